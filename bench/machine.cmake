add_executable(machine_bench ${CMAKE_CURRENT_LIST_DIR}/machine_bench.cpp)
target_link_libraries(machine_bench PRIVATE vorlux::machine benchmark::benchmark)
target_include_directories(machine_bench PRIVATE ${CMAKE_SOURCE_DIR})

# The same machine with the quiet loop's portable switch dispatch instead of the threaded
# one, for the comparison: machine_switch_bench.
add_library(vorlux_machine_switch STATIC
  ${CMAKE_SOURCE_DIR}/machine/cpu.cpp ${CMAKE_SOURCE_DIR}/machine/cpu_execute.cpp
  ${CMAKE_SOURCE_DIR}/machine/cpu_run.cpp ${CMAKE_SOURCE_DIR}/machine/cpu_file.cpp
  ${CMAKE_SOURCE_DIR}/machine/cpu_debug.cpp ${CMAKE_SOURCE_DIR}/machine/history.cpp
  ${CMAKE_SOURCE_DIR}/machine/status.cpp ${CMAKE_SOURCE_DIR}/machine/operations.cpp
  ${CMAKE_SOURCE_DIR}/machine/program_run.cpp)
target_compile_definitions(vorlux_machine_switch PRIVATE VORLUX_THREADED_DISPATCH=0)
target_include_directories(vorlux_machine_switch PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vorlux_machine_switch PUBLIC vorlux::common)
set_target_properties(vorlux_machine_switch PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
add_executable(machine_switch_bench ${CMAKE_CURRENT_LIST_DIR}/machine_bench.cpp)
target_link_libraries(machine_switch_bench PRIVATE vorlux_machine_switch benchmark::benchmark)
target_include_directories(machine_switch_bench PRIVATE ${CMAKE_SOURCE_DIR})
