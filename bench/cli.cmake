# Timed commands for vorlux-cli: run bench/cli_bench.sh BUILD-DIR (or the target below).
add_custom_target(cli_bench
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/cli_bench.sh ${CMAKE_BINARY_DIR}
  DEPENDS vorlux-cli minimal_run
  USES_TERMINAL)
