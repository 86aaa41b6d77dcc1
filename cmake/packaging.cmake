# What an installation carries beyond the programs, and the Debian package built from it
# (cmake --build BUILD --target package, or cpack in BUILD).
include(GNUInstallDirs)

# The example programs, for vorlux-cli and the desktop program alike.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlux/examples)
# The exercises that check themselves (Programm > Prüfen, vorlux-cli check), beside them.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/aufgaben/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlux/aufgaben)

set(VORLUX_PACKAGE_CONTACT "Vorlux <root@localhost>" CACHE STRING
    "Maintainer named in the Debian package (who built it, e.g. the school's IT)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlux)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VORLUX_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Lernumgebung für maschinennahes Programmieren an einem 16-Bit-Modellrechner")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Vorlux ist eine Werkbank für den Unterricht: Man schreibt ein Programm in der
Assemblersprache eines kleinen simulierten 16-Bit-Modellrechners, assembliert es,
liest Listing und Querverweisliste und sieht dem Modellrechner beim Laufen zu,
Register für Register und Speicherwort für Speicherwort. Die Lehrkraft schränkt
Register, Stacks und die Speichergröße hinter einem Systempasswort ein.

Das Paket enthält das Programm vorlux (Anwendungsmenü: Bildung), das
Kommandozeilenwerkzeug vorlux-cli, Beispielprogramme in /usr/share/vorlux/examples und
Aufgaben, die sich selbst prüfen, in /usr/share/vorlux/aufgaben.
Das anfängliche Systempasswort wurde beim Bau dieses Pakets festgelegt.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (Qt 6 Widgets and Print Support, the C++ runtime)
# come from dpkg-shlibdeps. The desktop program needs more than its libraries name: the
# platform plugins (the Qt libraries only recommend them), the German Qt translations for
# the standard dialogs and buttons, and the fonts it sets.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET vorlux)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation2")
endif()

include(CPack)
