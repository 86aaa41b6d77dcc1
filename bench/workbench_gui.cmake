# Assemble and load in the desktop program (offscreen), timed against vorlux-cli asm.
if(VORLUX_GUI)
  add_executable(workbench_gui_bench ${CMAKE_CURRENT_LIST_DIR}/workbench_gui_bench.cpp)
  target_link_libraries(workbench_gui_bench PRIVATE vorlux::workbench_qt)
  target_include_directories(workbench_gui_bench PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(workbench_gui_bench PRIVATE VORLUX_CLI="$<TARGET_FILE:vorlux-cli>")
  add_dependencies(workbench_gui_bench vorlux-cli)
endif()
