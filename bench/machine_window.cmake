add_executable(machine_window_bench ${CMAKE_CURRENT_LIST_DIR}/machine_window_bench.cpp)
target_link_libraries(machine_window_bench PRIVATE vorlux::machine_window benchmark::benchmark)
target_include_directories(machine_window_bench PRIVATE ${CMAKE_SOURCE_DIR})
