add_executable(assembler_bench ${CMAKE_CURRENT_LIST_DIR}/assembler_bench.cpp)
target_link_libraries(assembler_bench PRIVATE vorlux::assembler benchmark::benchmark benchmark::benchmark_main)
target_include_directories(assembler_bench PRIVATE ${CMAKE_SOURCE_DIR})
