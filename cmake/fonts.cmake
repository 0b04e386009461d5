# The font files the game's typefaces use on Debian, with the licence texts they travel with:
# Liberation Sans and Serif (fonts-liberation2) for Arial and Times New Roman, URW's Z003
# (fonts-urw-base35) for the script face. Builds that ship their fonts copy them with
# hanoi_copy_fonts; the files must then exist at configure time.
set(HANOI_FONT_SANS /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)
set(HANOI_FONT_SERIF /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf)
set(HANOI_FONT_SCRIPT /usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf)
set(HANOI_FONT_FILES ${HANOI_FONT_SANS} ${HANOI_FONT_SERIF} ${HANOI_FONT_SCRIPT})
# Each licence text under the name it is copied as.
set(HANOI_FONT_LICENCES
    /usr/share/doc/fonts-liberation2/copyright:LICENCE-fonts-liberation2.txt
    /usr/share/doc/fonts-urw-base35/copyright:LICENCE-fonts-urw-base35.txt)

# hanoi_copy_fonts(DIR [FILES_VAR]): copies the three font files and their licence texts into DIR
# (a folder of the build tree); FILES_VAR receives the paths of the copies.
function(hanoi_copy_fonts dir)
  set(copies "")
  foreach(font ${HANOI_FONT_FILES})
    if(NOT EXISTS ${font})
      message(FATAL_ERROR "font file ${font} not found: install fonts-liberation2 and fonts-urw-base35")
    endif()
    file(COPY ${font} DESTINATION ${dir})
    get_filename_component(name ${font} NAME)
    list(APPEND copies ${dir}/${name})
  endforeach()
  foreach(entry ${HANOI_FONT_LICENCES})
    string(REPLACE ":" ";" parts ${entry})
    list(GET parts 0 licence)
    list(GET parts 1 name)
    if(NOT EXISTS ${licence})
      message(FATAL_ERROR "font licence ${licence} not found")
    endif()
    configure_file(${licence} ${dir}/${name} COPYONLY)
    list(APPEND copies ${dir}/${name})
  endforeach()
  if(ARGC GREATER 1)
    set(${ARGV1} ${copies} PARENT_SCOPE)
  endif()
endfunction()
