# The ratios with their limits, in one run: bench/ratios.sh BUILD-DIR (or the target below).
add_custom_target(ratios
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/ratios.sh ${CMAKE_BINARY_DIR}
  USES_TERMINAL)
add_dependencies(ratios vorlux-cli minimal_run)
if(VORLUX_GUI)
  add_dependencies(ratios machine_window_gui_bench)
endif()
