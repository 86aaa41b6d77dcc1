# The sources of the workbench's toolkit-free libraries, one list per library;
# workbench/CMakeLists.txt and the browser edition's core (web/CMakeLists.txt) build from
# them.
# vorlux::workflow: the assemble-and-load workflow, the program menu's commands, the menu
# state, source files and history, the window arrangement, the print order, the command
# line, the installed examples, unsaved texts kept for recovery and the session.
set(VORLUX_WORKFLOW_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/workflow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/assemble_and_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_assembly.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/window_layout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/source_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/own_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/recovery.cpp)
# vorlux::search: the search routine of the editor's find and replace commands.
set(VORLUX_SEARCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/search.cpp)
# vorlux::exercise: exercises (TOML files read with toml++), checking programs against
# their cases, the class report and a class's programs.
set(VORLUX_EXERCISE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exercise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/class_check.cpp)

# Where the installed examples and exercises are looked for (own_files.cpp): in the data
# folder, then in the source tree.
include(GNUInstallDirs)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH _vorlux_source_dir)
set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/own_files.cpp APPEND PROPERTY COMPILE_DEFINITIONS
  VORLUX_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/vorlux" VORLUX_SOURCE_DIR="${_vorlux_source_dir}")
unset(_vorlux_source_dir)
