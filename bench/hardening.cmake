# Timed commands for vorlux-cli on hostile inputs: bench/hardening_bench.sh BUILD-DIR.
add_custom_target(hardening_bench
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/hardening_bench.sh ${CMAKE_BINARY_DIR}
  DEPENDS vorlux-cli
  USES_TERMINAL)
