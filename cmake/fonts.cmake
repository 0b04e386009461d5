# The font files the game's typefaces use, with the licence texts they travel with: Liberation Sans
# and Serif 2 for Arial and Times New Roman (Debian 12's fonts-liberation2, Debian 13's
# fonts-liberation), URW's Z003 (fonts-urw-base35) for the script face. Each file is the one
# fontconfig lists under its family and style, by its file name, the newest version where several
# are installed; its licence text is the copyright file of the package that installed it. Builds
# that ship their fonts copy them with hanoi_copy_fonts, or subsets of them with
# hanoi_subset_fonts; the files must then be found at configure time.
find_program(HANOI_FC_LIST fc-list NO_CMAKE_FIND_ROOT_PATH)
find_program(HANOI_DPKG_QUERY dpkg-query NO_CMAKE_FIND_ROOT_PATH)
set(HANOI_FONT_MISSING "install fontconfig, fonts-liberation2 (Debian 13: fonts-liberation) and fonts-urw-base35")

# hanoi_find_font(VAR PATTERN NAME): sets VAR to the file called NAME that fontconfig lists for
# PATTERN, or to NAME-NOTFOUND.
function(hanoi_find_font var pattern name)
  set(found ${name}-NOTFOUND)
  if(HANOI_FC_LIST)
    execute_process(COMMAND ${HANOI_FC_LIST} --format "%{fontversion} %{file}\n" ${pattern}
      OUTPUT_VARIABLE listed ERROR_QUIET)
    string(REPLACE "\n" ";" listed "${listed}")
    set(best -1)
    foreach(line ${listed})
      if(line MATCHES "^([0-9]+) (.*/${name})$" AND CMAKE_MATCH_1 GREATER best)
        set(best ${CMAKE_MATCH_1})
        set(found ${CMAKE_MATCH_2})
      endif()
    endforeach()
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

hanoi_find_font(HANOI_FONT_SANS "Liberation Sans:style=Regular" LiberationSans-Regular.ttf)
hanoi_find_font(HANOI_FONT_SERIF "Liberation Serif:style=Regular" LiberationSerif-Regular.ttf)
hanoi_find_font(HANOI_FONT_SCRIPT "Z003:style=Medium Italic" Z003-MediumItalic.otf)
set(HANOI_FONT_FILES ${HANOI_FONT_SANS} ${HANOI_FONT_SERIF} ${HANOI_FONT_SCRIPT})

# hanoi_font_licence(VAR FONT): sets VAR to the copyright file of the package that installed FONT.
function(hanoi_font_licence var font)
  set(licence "")
  if(HANOI_DPKG_QUERY AND EXISTS ${font})
    get_filename_component(real ${font} REALPATH)
    execute_process(COMMAND ${HANOI_DPKG_QUERY} -S ${real} OUTPUT_VARIABLE owner ERROR_QUIET)
    if(owner MATCHES "^([^:, ]+):")
      set(licence /usr/share/doc/${CMAKE_MATCH_1}/copyright)
    endif()
  endif()
  set(${var} ${licence} PARENT_SCOPE)
endfunction()

# Each licence text, from the package of its font, under the name it is copied as.
hanoi_font_licence(licence ${HANOI_FONT_SANS})
set(HANOI_FONT_LICENCES "${licence}:LICENCE-fonts-liberation2.txt")
hanoi_font_licence(licence ${HANOI_FONT_SCRIPT})
list(APPEND HANOI_FONT_LICENCES "${licence}:LICENCE-fonts-urw-base35.txt")

# hanoi_copy_font_licences(DIR FILES_VAR): copies the licence texts into DIR; FILES_VAR receives
# the paths of the copies.
function(hanoi_copy_font_licences dir files_var)
  set(copies "")
  foreach(entry ${HANOI_FONT_LICENCES})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 licence)
    list(GET parts 1 name)
    if(NOT EXISTS "${licence}")
      message(FATAL_ERROR "the licence text for ${name} not found (the font packages' copyright file): ${HANOI_FONT_MISSING}")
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
      message(FATAL_ERROR "font file ${font} not found: ${HANOI_FONT_MISSING}")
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
      message(FATAL_ERROR "font file ${font} not found: ${HANOI_FONT_MISSING}")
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
