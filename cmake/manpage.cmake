# vorlux_install_manpage(PAGE): the manual page PAGE of this folder (section from its name,
# e.g. vorlux-cli.1), with @PROJECT_VERSION@ filled in, compressed as Debian wants it (gzip -9n)
# and installed in the German section and in the default one, so that "man NAME" finds it in
# any language: every page of Vorlux is German.
function(vorlux_install_manpage page)
  string(REGEX MATCH "[0-9]$" section "${page}")
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/${page})
  configure_file(${page} ${configured} @ONLY)
  add_custom_command(OUTPUT ${configured}.gz
    COMMAND gzip -9nc ${configured} > ${configured}.gz
    DEPENDS ${configured}
    COMMENT "Compressing the manual page ${page}")
  add_custom_target(manpage_${page} ALL DEPENDS ${configured}.gz)
  include(GNUInstallDirs)
  install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man${section})
  install(FILES ${configured}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
