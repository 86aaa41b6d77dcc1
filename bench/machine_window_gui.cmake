# The machine window on screen under a run (a timed command; needs the desktop program).
if(VORLUX_GUI)
  add_executable(machine_window_gui_bench ${CMAKE_CURRENT_LIST_DIR}/machine_window_gui_bench.cpp)
  target_link_libraries(machine_window_gui_bench PRIVATE vorlux::machine_window_qt Qt6::Widgets)
  target_include_directories(machine_window_gui_bench PRIVATE ${CMAKE_SOURCE_DIR})
endif()
