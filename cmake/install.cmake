# Installation (the game, the replay tool, the desktop entry with its launcher, the icon, the AppStream
# metadata, the manual pages, the copyright notice and the changelog) and the Debian package.
include(GNUInstallDirs)

# Directories the installation creates get mode 755 rather than 775 under a group-writable umask
# (002, usual where each user has a group of their own). A stricter umask still narrows them: the
# Makefile's install and package rules set 022.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Installing, and so packaging, takes the game and the replay tool as built (the Makefile's install
# and package rules build them first), not every target: a build with the tests does not build them.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Debian installs games in games/ beside bin/ (in its users' PATH): the Makefile's builds say so.
set(HANOI_GAMES_DIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Where hanoi and hanoi-replay are installed, under the prefix")
install(TARGETS hanoi hanoi-replay RUNTIME DESTINATION ${HANOI_GAMES_DIR})
# The desktop entry's launcher, which no user runs directly: where the file system's standard, and
# so Debian's policy, keeps such programs, in a folder of the package's own (/usr/libexec/hanoi).
# The entry names it by its full path, written once the install's prefix is known (CPack's own).
set(HANOI_START_DIR ${CMAKE_INSTALL_LIBEXECDIR}/hanoi)
install(PROGRAMS data/hanoi-start DESTINATION ${HANOI_START_DIR})
include(cmake/desktop_entry.cmake)
# Written beside the build tree and removed once installed: an install as root leaves nothing of
# root's there.
set(entry_staging ${PROJECT_BINARY_DIR}/installing)
install(CODE "include(\"${PROJECT_SOURCE_DIR}/cmake/desktop_entry.cmake\")
  hanoi_desktop_entry(\"${entry_staging}/hanoi.desktop\" \"\${CMAKE_INSTALL_PREFIX}/${HANOI_START_DIR}/hanoi-start\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
    FILES \"${entry_staging}/hanoi.desktop\")
  file(REMOVE_RECURSE \"${entry_staging}\")")
# The build tree's entry runs the source tree's launcher (tests/package/desktop_entry_test.sh).
hanoi_desktop_entry("${PROJECT_BINARY_DIR}/hanoi.desktop" "${PROJECT_SOURCE_DIR}/data/hanoi-start")
install(FILES data/hanoi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES data/org.example.hanoi.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages and the changelog, compressed as Debian keeps them (no name or time in the gzip
# header, so that every build gives the same bytes); built with the game.
set(compressed "")
foreach(file hanoi.6 hanoi-replay.6 changelog)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${file} ${file}
    COMMAND gzip -9 -n -f ${file}
    DEPENDS data/${file} VERBATIM)
  list(APPEND compressed ${CMAKE_CURRENT_BINARY_DIR}/${file}.gz)
endforeach()
add_custom_target(compressed_docs DEPENDS ${compressed})
add_dependencies(hanoi compressed_docs)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hanoi.6.gz ${CMAKE_CURRENT_BINARY_DIR}/hanoi-replay.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES data/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hanoi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Turnurile din Hanoi developers <hanoi@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tower of Hanoi puzzle game with a Romanian interface")
# CPack indents every line of the long description itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Turnurile din Hanoi is the Tower of Hanoi puzzle in one window,
played with the mouse: watch the program solve 1 to 6 disks, or move them
yourself. Includes hanoi-replay, the same game driven by a script on a virtual
clock.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The binaries are built with debug information; the package ships them without it.
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps (dpkg-dev) reads the libraries the binaries link and names their packages with the
# versions the symbols in use need: the Wayland client libraries, xkbcommon, libdecor,
# fontconfig, zlib and the C and C++ runtimes.
# It needs the file utility to find the binaries among the installed files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no binary links but the game needs at run time: SDL2, which the X11 window loads as it opens
# (2.26 is the first with every call it makes), fontconfig, which keeps the font cache, and the
# faces fontconfig picks for the game's typefaces: Liberation Sans and Serif for Arial and Times New
# Roman, URW's Z003 for the script face; a plugin of libdecor, which libdecor loads to draw the
# Wayland window's frame where the compositor draws none (GNOME, weston).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.26), fontconfig, fonts-liberation2, fonts-urw-base35, libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
include(CPack)
