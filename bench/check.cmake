add_executable(check_bench ${CMAKE_CURRENT_LIST_DIR}/check_bench.cpp)
target_link_libraries(check_bench PRIVATE vorlux::exercise benchmark::benchmark benchmark::benchmark_main)
target_include_directories(check_bench PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(check_bench PRIVATE VORLUX_AUFGABEN="${CMAKE_SOURCE_DIR}/aufgaben"
  VORLUX_EXAMPLES="${CMAKE_SOURCE_DIR}/examples")
