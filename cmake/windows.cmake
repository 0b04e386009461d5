# windows.cmake: the Windows programs' own settings, and hanoi-windows.zip, the download for
# players: hanoi.exe, the font files it may need with their licences, and a read-me.

# hanoi.ico, the program's icon for Explorer: the game's picture drawn by the window icons'
# rasterizer, in a tool built with this machine's own compiler and run here.
find_program(HANOI_HOST_CXX NAMES c++ g++ REQUIRED)
set(HANOI_ICO_TOOL_SOURCES ${PROJECT_SOURCE_DIR}/tools/make_ico.cpp ${PROJECT_SOURCE_DIR}/src/bgi/platform/icon/icon.cpp
  ${PROJECT_SOURCE_DIR}/tools/ico_file.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/generated/icon_svg.cpp)
add_custom_command(OUTPUT hanoi-ico
  COMMAND ${HANOI_HOST_CXX} -std=c++17 -O2 -I${PROJECT_SOURCE_DIR}/src -I${PROJECT_SOURCE_DIR}/tools ${HANOI_ICO_TOOL_SOURCES} -o hanoi-ico
  DEPENDS ${HANOI_ICO_TOOL_SOURCES} ${PROJECT_SOURCE_DIR}/src/bgi/platform/icon/icon.h ${PROJECT_SOURCE_DIR}/tools/ico_file.h
  COMMENT "Building hanoi-ico for the build machine" VERBATIM)
add_custom_command(OUTPUT hanoi.ico COMMAND ./hanoi-ico hanoi.ico
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/hanoi-ico COMMENT "Drawing hanoi.ico" VERBATIM)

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
target_link_libraries(delay_bench PRIVATE bgi_core bgi_platform bgi_window bgi_icon)
