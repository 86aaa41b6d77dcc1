# vorlux_install_manpage(PAGE ENGLISH ENGLISH_PAGE): the German manual page PAGE of this
# folder (section from its name, e.g. vorlux-cli.1) in the German section and its English
# translation ENGLISH_PAGE in the default one, so that "man NAME" shows the page in the
# reader's language. Each with @PROJECT_VERSION@ filled in and compressed as Debian wants
# it (gzip -9n).
function(vorlux_manpage_gz source configured)
  configure_file(${source} ${configured} @ONLY)
  add_custom_command(OUTPUT ${configured}.gz
    COMMAND gzip -9nc ${configured} > ${configured}.gz
    DEPENDS ${configured}
    COMMENT "Compressing the manual page ${source}")
endfunction()

function(vorlux_install_manpage page)
  cmake_parse_arguments(M "" "ENGLISH" "" ${ARGN})
  string(REGEX MATCH "[0-9]$" section "${page}")
  set(german ${CMAKE_CURRENT_BINARY_DIR}/de/${page})
  set(english ${CMAKE_CURRENT_BINARY_DIR}/${page})
  vorlux_manpage_gz(${page} ${german})
  vorlux_manpage_gz(${M_ENGLISH} ${english})
  add_custom_target(manpage_${page} ALL DEPENDS ${german}.gz ${english}.gz)
  include(GNUInstallDirs)
  install(FILES ${german}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man${section})
  install(FILES ${english}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()
