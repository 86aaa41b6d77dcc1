add_executable(machine_bench ${CMAKE_CURRENT_LIST_DIR}/machine_bench.cpp)
target_link_libraries(machine_bench PRIVATE vorlux::machine benchmark::benchmark)
target_include_directories(machine_bench PRIVATE ${CMAKE_SOURCE_DIR})
