add_executable(search_bench ${CMAKE_CURRENT_LIST_DIR}/search_bench.cpp)
target_link_libraries(search_bench PRIVATE vorlux::search benchmark::benchmark benchmark::benchmark_main)
target_include_directories(search_bench PRIVATE ${CMAKE_SOURCE_DIR})
