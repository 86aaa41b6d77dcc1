# What an installation carries beyond the programs, and the Debian package built from it
# (cmake --build BUILD --target package, or cpack in BUILD).
include(GNUInstallDirs)

# The example programs, for vorlux-cli and the desktop program alike.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlux/examples)
# The exercises that check themselves (Programm > Prüfen, vorlux-cli check), beside them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/aufgaben/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlux/aufgaben)

# The browser edition, when web/build.sh has made it before (./vorlux-dev.sh package does):
# static files for a school's web server, with a note on serving them.
set(VORLUX_WEB_SITE ${PROJECT_SOURCE_DIR}/build-web/site)
if(EXISTS ${VORLUX_WEB_SITE}/index.html)
  install(DIRECTORY ${VORLUX_WEB_SITE}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlux/web)
  install(FILES ${PROJECT_SOURCE_DIR}/web/README.web DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vorlux)
  set(_vorlux_web_note " Die Browser-Ausgabe
(feste Dateien für den Webserver der Schule) liegt in /usr/share/vorlux/web.")
endif()

# Who built the package. A school overrides it with its own IT's name and address:
#   -DVORLUX_PACKAGE_CONTACT='IT der Schule <it@schule.example>'
set(VORLUX_PACKAGE_CONTACT "Vorlux-Paketbau <vorlux@schule.example>" CACHE STRING
    "Maintainer named in the Debian package (who built it, e.g. the school's IT)")

set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORLUX_HOMEPAGE}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
# The Debian revision: a package of this version built from the unchanged source.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "${VORLUX_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Lernumgebung für maschinennahes Programmieren an einem 16-Bit-Modellrechner")
# Lines of at most 80 columns, as Debian wants them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vorlux ist eine Werkbank für den Unterricht: Man schreibt ein Programm in
der Assemblersprache eines kleinen simulierten 16-Bit-Modellrechners,
assembliert es, liest Listing und Querverweisliste und sieht dem
Modellrechner beim Laufen zu, Register für Register und Speicherwort für
Speicherwort. Die Lehrkraft schränkt Register, Stacks und die Speichergröße
hinter einem Systempasswort ein.

Das Paket enthält das Programm vorlux (Anwendungsmenü: Bildung), das
Kommandozeilenwerkzeug vorlux-cli, Beispielprogramme in
/usr/share/vorlux/examples und Aufgaben, die sich selbst prüfen, in
/usr/share/vorlux/aufgaben. Das anfängliche Systempasswort wurde beim Bau
dieses Pakets festgelegt.${_vorlux_web_note}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (Qt 6 Widgets and Print Support, the C++ runtime)
# come from dpkg-shlibdeps. The desktop program needs more than its libraries name: the
# platform plugins (the Qt libraries only recommend them), the SVG icon engine that draws
# its pictures, the German Qt translations for the standard dialogs and buttons, the fonts
# it sets and a real sans-serif font as the default one (without it, fontconfig may answer
# "sans-serif" with a monospaced font).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(VORLUX_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "qt6-qpa-plugins, libqt6svg6, qt6-translations-l10n, fonts-liberation2, fonts-dejavu-core")
  # The desktop's database of file types and of the programs that open them, so that a
  # double click on a source, machine code or an exercise opens Vorlux.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
endif()

# What Debian wants beside the programs: the copyright file (machine-readable, pointing to
# the licence text in /usr/share/common-licenses) and the changelog, compressed.
set(VORLUX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vorlux)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${VORLUX_DOC_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d "${VORLUX_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE VORLUX_RELEASE_DATE_RFC OUTPUT_STRIP_TRAILING_WHITESPACE)
set(_changelog ${PROJECT_BINARY_DIR}/debian/changelog.Debian)
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${_changelog} @ONLY)
execute_process(COMMAND gzip -9nf ${_changelog} RESULT_VARIABLE _gzip)
if(NOT _gzip EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${_changelog}")
endif()
install(FILES ${_changelog}.gz DESTINATION ${VORLUX_DOC_DIR})

include(CPack)
