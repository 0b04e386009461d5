# desktop_entry.cmake: hanoi_desktop_entry(OUTPUT LAUNCHER) writes the desktop entry
# (data/hanoi.desktop.in) to OUTPUT with Exec naming LAUNCHER, the full path of hanoi-start:
# quoted as desktop entries quote, where it holds more than letters, digits and "/._+-".
# Included by the build, which writes the build tree's entry for its tests, and by the install,
# which writes the installed one once the prefix is known.
set(HANOI_DESKTOP_TEMPLATE "${CMAKE_CURRENT_LIST_DIR}/../data/hanoi.desktop.in")

function(hanoi_desktop_entry output launcher)
  if(launcher MATCHES "[^A-Za-z0-9/._+-]")
    # Within quotes a backslash escapes " ` $ and itself, and the file's own escaping doubles each
    # backslash; % is doubled for Exec's field codes.
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" launcher "${launcher}")
    string(REPLACE "\\" "\\\\" launcher "${launcher}")
    string(REPLACE "%" "%%" launcher "${launcher}")
    set(launcher "\"${launcher}\"")
  endif()
  set(HANOI_START "${launcher}")
  configure_file("${HANOI_DESKTOP_TEMPLATE}" "${output}" @ONLY)
endfunction()
