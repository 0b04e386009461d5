# Installation (the game, the replay tool, the desktop entry and the icon) and the Debian package.
include(GNUInstallDirs)

install(TARGETS hanoi hanoi-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/hanoi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/hanoi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hanoi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Turnurile din Hanoi developers <hanoi@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tower of Hanoi puzzle game with a Romanian interface")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Turnurile din Hanoi is the Tower of Hanoi puzzle in one window,
 played with the mouse: watch the program solve 1 to 6 disks, or move them yourself.
 Includes hanoi-replay, the same game driven by a script on a virtual clock.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.0.18), libfreetype6, libfontconfig1, libpng16-16, fontconfig, fonts-liberation2, fonts-urw-base35")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
