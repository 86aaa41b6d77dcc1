# Timed commands for vorlux-cli: run bench/cli_bench.sh BUILD-DIR (or the target below).
add_executable(minimal_run ${CMAKE_CURRENT_LIST_DIR}/minimal_run.cpp)
add_executable(peak_rss ${CMAKE_CURRENT_LIST_DIR}/peak_rss.cpp)
add_custom_target(cli_bench
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/cli_bench.sh ${CMAKE_BINARY_DIR}
  DEPENDS vorlux-cli minimal_run peak_rss
  USES_TERMINAL)
