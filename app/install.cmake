# Installs the desktop program with what a desktop needs to offer it in its application
# menu and to open its files with it: the desktop entry, the icon in the hicolor theme, the
# AppStream metainfo, the MIME types of its files and their icons.
# The desktop entry's name (de.vorlux.Vorlux) is also the program's AppStream id.
include(GNUInstallDirs)
install(TARGETS vorlux RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/de.vorlux.Vorlux.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(data/de.vorlux.Vorlux.metainfo.xml de.vorlux.Vorlux.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/de.vorlux.Vorlux.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
vorlux_install_manpage(vorlux.1 ENGLISH vorlux.en.1)
# The program's icon is the one its windows show (workbench/qt/icons/), with the PNG made from it.
install(FILES ${PROJECT_SOURCE_DIR}/workbench/qt/icons/vorlux.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/workbench/qt/icons/vorlux-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME vorlux.png)
# The kinds of files it opens (shared-mime-info names the package file after the program)
# and an icon for each (named after its type).
install(FILES data/de.vorlux.Vorlux.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES data/mime/text-x-vorlux-source.svg data/mime/text-x-vorlux-code.svg
              data/mime/text-x-vorlux-exercise.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)
