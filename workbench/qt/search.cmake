# The find and replace dialogs as a library of their own, for their tests and for a
# program that wants the search without the rest of the desktop shell.
if(NOT TARGET vorlux_search_qt)
  add_library(vorlux_search_qt STATIC ${CMAKE_CURRENT_LIST_DIR}/search_dialogs.cpp)
  set_target_properties(vorlux_search_qt PROPERTIES AUTOMOC ON)
  target_link_libraries(vorlux_search_qt PUBLIC vorlux_search vorlux_common_qt Qt6::Widgets)
endif()
