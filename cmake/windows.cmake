# windows.cmake: the Windows programs' own settings, and hanoi-windows.zip, the download for
# players: hanoi.exe, the font files it may need with their licences, and a read-me.

# hanoi.exe is a GUI program (no console window); its resources carry the DPI manifest.
set_target_properties(hanoi PROPERTIES WIN32_EXECUTABLE ON)
configure_file(windows/hanoi.rc.in ${CMAKE_CURRENT_BINARY_DIR}/hanoi.rc @ONLY)
target_sources(hanoi PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/hanoi.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/hanoi.rc PROPERTIES
  OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/windows/hanoi.manifest)

# The read-me with Windows line ends, for Notepad.
set(HANOI_ZIP_DIR ${CMAKE_CURRENT_BINARY_DIR}/zip/hanoi)
configure_file(windows/README.txt ${HANOI_ZIP_DIR}/README.txt COPYONLY)
file(READ ${HANOI_ZIP_DIR}/README.txt readme)
string(REPLACE "\n" "\r\n" readme "${readme}")
file(WRITE ${HANOI_ZIP_DIR}/README.txt "${readme}")

find_program(ZIP zip REQUIRED)
add_custom_command(OUTPUT hanoi-windows.zip
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:hanoi> ${HANOI_ZIP_DIR}/hanoi.exe
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${HANOI_ZIP_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${HANOI_FONT_DIR} ${HANOI_ZIP_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E rm -f hanoi-windows.zip
  COMMAND ${CMAKE_COMMAND} -E chdir zip ${ZIP} -q -X -r ${CMAKE_CURRENT_BINARY_DIR}/hanoi-windows.zip hanoi
  DEPENDS hanoi ${HANOI_FONT_DIR} ${PROJECT_SOURCE_DIR}/windows/README.txt
  COMMENT "Packing hanoi-windows.zip")
add_custom_target(windows_zip ALL DEPENDS hanoi-windows.zip)
