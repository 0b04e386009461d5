# platform_windows.cmake: the Windows build's seams (mingw-w64, `make windows`: the Windows window,
# the font folders, Windows' own calls) and extras: the programs' icon and resources, the delay
# benchmark, the tests that
# run them under wine (tests/wine), and hanoi-windows.zip, the download for
# players: hanoi.exe, the font files it may need with their licences, and a read-me.
set(PLATFORM ${PROJECT_SOURCE_DIR}/src/bgi/platform)
set(OS ${PROJECT_SOURCE_DIR}/src/os)

# The typeface lookup in the known font files of the system's and the program's font folders; the
# move log's file, the snapshot files and the replay tool's host through Windows' own calls, the
# snapshots compressed by mingw-w64's zlib, linked statically (libz.a, not its DLL's import
# library).
add_library(bgi_typeface STATIC ${PLATFORM}/typeface/typeface_files.cpp ${PLATFORM}/typeface/known_fonts.cpp
  ${PLATFORM}/win32/fonts.cpp)
add_library(os_log_file STATIC ${OS}/win32/log_file.cpp ${OS}/win32/system_text.cpp)
target_link_libraries(bgi_typeface PRIVATE bgi_internals)
target_link_libraries(os_log_file PRIVATE bgi_internals)
find_library(ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_package(ZLIB REQUIRED)
target_sources(replay PRIVATE src/replay/zlib_library.cpp ${OS}/win32/snapshot_file.cpp ${OS}/win32/replay_host.cpp)
target_link_libraries(replay PUBLIC ZLIB::ZLIB)

include(cmake/icon.cmake)
add_library(bgi_window OBJECT ${PLATFORM}/win32/window.cpp ${PLATFORM}/win32/wait.cpp ${PLATFORM}/win32/font_alert.cpp)
target_link_libraries(bgi_window PUBLIC bgi_core bgi_icon user32 gdi32 winmm PRIVATE bgi_internals)

# hanoi.ico, the program's icon for Explorer: the game's picture drawn by the window icons'
# rasterizer, by the icon tool built for this machine and run here.
include(cmake/host_tools.cmake)
add_custom_command(OUTPUT hanoi.ico COMMAND ${HANOI_ICONS} windows hanoi.ico
  DEPENDS host_tools ${HANOI_ICONS} COMMENT "Drawing hanoi.ico" VERBATIM)

# hanoi.exe is a GUI program (no console window); its resources carry the DPI manifest and the icon.
set_target_properties(hanoi PROPERTIES WIN32_EXECUTABLE ON)
configure_file(windows/hanoi.rc.in ${CMAKE_CURRENT_BINARY_DIR}/hanoi.rc @ONLY)
target_sources(hanoi PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/hanoi.rc ${CMAKE_CURRENT_BINARY_DIR}/hanoi.ico)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/hanoi.rc PROPERTIES
  OBJECT_DEPENDS "${PROJECT_SOURCE_DIR}/windows/hanoi.manifest;${CMAKE_CURRENT_BINARY_DIR}/hanoi.ico")

# The fonts folder beside the programs, where they look for the fonts the system lacks.
hanoi_copy_fonts(${CMAKE_CURRENT_BINARY_DIR}/fonts HANOI_FONT_COPIES)

# The read-me with Windows line ends, for Notepad.
set(HANOI_ZIP_DIR ${CMAKE_CURRENT_BINARY_DIR}/zip/hanoi)
configure_file(windows/README.txt ${HANOI_ZIP_DIR}/README.txt COPYONLY)
file(READ ${HANOI_ZIP_DIR}/README.txt readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${HANOI_ZIP_DIR}/README.txt "${readme}")

find_program(ZIP zip REQUIRED)
add_custom_command(OUTPUT hanoi-windows.zip
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:hanoi> ${HANOI_ZIP_DIR}/hanoi.exe
  COMMAND ${CMAKE_STRIP} ${HANOI_ZIP_DIR}/hanoi.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HANOI_ZIP_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_BINARY_DIR}/fonts ${HANOI_ZIP_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E rm -f hanoi-windows.zip
  COMMAND ${CMAKE_COMMAND} -E chdir zip ${ZIP} -q -X -r ${CMAKE_CURRENT_BINARY_DIR}/hanoi-windows.zip hanoi
  DEPENDS hanoi ${HANOI_FONT_COPIES} ${HANOI_ZIP_DIR}/README.txt
  COMMENT "Packing hanoi-windows.zip")
add_custom_target(windows_zip ALL DEPENDS hanoi-windows.zip)

# make bench: how far delay(300) overshoots in the real window.
add_executable(delay_bench bench/delay_bench.cpp)
set_target_properties(delay_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY bench)
target_link_libraries(delay_bench PRIVATE bgi_window)

# Built on Linux and tested there under wine, against the Linux build's replay tool.
if(BUILD_TESTING)
  add_subdirectory(tests/wine)
endif()
