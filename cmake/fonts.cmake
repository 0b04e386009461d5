# The font files the game's typefaces use on Debian, with the licence texts they travel with:
# Liberation Sans and Serif (fonts-liberation2) for Arial and Times New Roman, URW's Z003
# (fonts-urw-base35) for the script face. Builds that ship their fonts copy them with
# hanoi_copy_fonts, or subsets of them with hanoi_subset_fonts; the files must then exist at
# configure time.
set(HANOI_FONT_SANS /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)
set(HANOI_FONT_SERIF /usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf)
set(HANOI_FONT_SCRIPT /usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf)
set(HANOI_FONT_FILES ${HANOI_FONT_SANS} ${HANOI_FONT_SERIF} ${HANOI_FONT_SCRIPT})
# Each licence text under the name it is copied as.
set(HANOI_FONT_LICENCES
    /usr/share/doc/fonts-liberation2/copyright:LICENCE-fonts-liberation2.txt
    /usr/share/doc/fonts-urw-base35/copyright:LICENCE-fonts-urw-base35.txt)

# hanoi_copy_font_licences(DIR FILES_VAR): copies the licence texts into DIR; FILES_VAR receives
# the paths of the copies.
function(hanoi_copy_font_licences dir files_var)
  set(copies "")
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
  set(${files_var} ${copies} PARENT_SCOPE)
endfunction()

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
  hanoi_copy_font_licences(${dir} licences)
  list(APPEND copies ${licences})
  if(ARGC GREATER 1)
    set(${ARGV1} ${copies} PARENT_SCOPE)
  endif()
endfunction()

# The characters the game draws: a-z and the space, whose advances also set each face's horizontal
# scale, A-Z, the digits, and the punctuation of its texts.
set(HANOI_FONT_TEXT "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !(),+-.:>")
# Each font file and the name of its subset; a subset of a font whose licence reserves its name
# (the Liberation fonts' OFL reserves "Liberation") goes by the family name given after it.
set(HANOI_FONT_SUBSETS
    "${HANOI_FONT_SANS}:HanoiSans-Regular.ttf:Hanoi Sans"
    "${HANOI_FONT_SERIF}:HanoiSerif-Regular.ttf:Hanoi Serif"
    "${HANOI_FONT_SCRIPT}:Z003-MediumItalic.otf")

# hanoi_subset_fonts(DIR FILES_VAR): build rules that write into DIR the subsets of the three fonts
# for HANOI_FONT_TEXT (tools/subset_font.py, with Debian's fontTools) and copy the licence texts
# beside them; FILES_VAR receives the paths of the subsets, the licence texts after them.
function(hanoi_subset_fonts dir files_var)
  find_program(HANOI_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
  execute_process(COMMAND ${HANOI_PYTHON3} -c "import fontTools.subset" RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
  if(missing)
    message(FATAL_ERROR "${HANOI_PYTHON3} cannot import fontTools: install python3-fonttools")
  endif()
  set(tool ${PROJECT_SOURCE_DIR}/tools/subset_font.py)
  set(subsets "")
  foreach(entry ${HANOI_FONT_SUBSETS})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 font)
    list(GET parts 1 name)
    set(family "")
    list(LENGTH parts count)
    if(count GREATER 2)
      list(GET parts 2 family)
    endif()
    if(NOT EXISTS ${font})
      message(FATAL_ERROR "font file ${font} not found: install fonts-liberation2 and fonts-urw-base35")
    endif()
    add_custom_command(OUTPUT ${dir}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${HANOI_PYTHON3} ${tool} ${font} ${dir}/${name} ${HANOI_FONT_TEXT} ${family}
      DEPENDS ${tool} ${font} COMMENT "Subsetting ${name}" VERBATIM)
    list(APPEND subsets ${dir}/${name})
  endforeach()
  hanoi_copy_font_licences(${dir} licences)
  set(${files_var} ${subsets} ${licences} PARENT_SCOPE)
endfunction()
