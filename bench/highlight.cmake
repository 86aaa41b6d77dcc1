# Syntax colours of a 20,000-line source: classifying, colouring once, and a keystroke in
# the editor with colours and line numbers against a plain text control.
add_executable(highlight_bench ${CMAKE_CURRENT_LIST_DIR}/highlight_bench.cpp)
target_link_libraries(highlight_bench PRIVATE vorlux::assembler benchmark::benchmark)
target_include_directories(highlight_bench PRIVATE ${CMAKE_SOURCE_DIR})
if(VORLUX_GUI)
  target_link_libraries(highlight_bench PRIVATE vorlux::workbench_qt)
  target_compile_definitions(highlight_bench PRIVATE VORLUX_BENCH_GUI=1)
endif()
