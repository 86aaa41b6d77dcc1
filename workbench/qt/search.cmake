# The find and replace dialogs as a library of their own, for their tests and for a
# program that wants the search without the rest of the desktop program.
add_library(vorlux_search_qt STATIC ${CMAKE_CURRENT_LIST_DIR}/search_dialogs.cpp)
add_library(vorlux::search_qt ALIAS vorlux_search_qt)
set_target_properties(vorlux_search_qt PROPERTIES AUTOMOC ON)
target_link_libraries(vorlux_search_qt PUBLIC vorlux::search vorlux::common_qt Qt6::Widgets)
