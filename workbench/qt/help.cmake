# The built-in help: the help window and its pages (one HTML file per page, UTF-8, in
# help/), compiled into the program as Qt resources. Included by this folder's
# CMakeLists.txt.
add_library(vorlux_help_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.h
  ${CMAKE_CURRENT_LIST_DIR}/help/hilfe.qrc
)
add_library(vorlux::help_qt ALIAS vorlux_help_qt)
set_target_properties(vorlux_help_qt PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(vorlux_help_qt PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(vorlux_help_qt PUBLIC vorlux::common_qt Qt6::Widgets)
