# The settings' sources, one list per part; settings/CMakeLists.txt and the browser
# edition's core (web/CMakeLists.txt) build from them.
# The application-wide settings (needs the generated header initial_password.h).
set(VORLUX_SETTINGS_SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings.cpp)
# The configuration file "Vorlux.Cfg" and the rules of the teacher's dialogs, with the
# system password (vorlux::password, libsodium).
set(VORLUX_SETTINGS_FILE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/config_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/opt_dialogs.cpp)
