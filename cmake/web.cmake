# web.cmake: the web build (emscripten, `make web`). The page: index.html with its script, style
# and icon, and hanoi.js and hanoi.wasm, the game on the web backend, whose memory file system
# holds the fonts. The replay tool for node: hanoi-replay.js, one file, on the real file system.
set(WEB_LIBRARY ${PROJECT_SOURCE_DIR}/src/bgi/platform/web/library.js)

# The fonts and their licence texts in build-web/fonts; the page preloads the fonts into its memory
# file system (hanoi.data), the replay tool reads them there.
hanoi_copy_fonts(${PROJECT_BINARY_DIR}/fonts)
set(WEB_PRELOAD "")
foreach(font ${HANOI_FONT_FILES})
  get_filename_component(name ${font} NAME)
  list(APPEND WEB_PRELOAD "SHELL:--preload-file ${PROJECT_BINARY_DIR}/fonts/${name}@/fonts/${name}")
endforeach()

# The game's blocking loop sleeps through ASYNCIFY in the one import that can unwind it.
target_link_options(hanoi PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_IMPORTS=['hanoi_web_sleep'] -sALLOW_MEMORY_GROWTH
  -sEXPORTED_RUNTIME_METHODS=['FS']
  --js-library ${WEB_LIBRARY} ${WEB_PRELOAD})
set_property(TARGET hanoi APPEND PROPERTY LINK_DEPENDS ${WEB_LIBRARY})

set(WEB_PAGE_FILES web/index.html web/page.js web/page.css data/hanoi.svg)
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${PROJECT_BINARY_DIR}/${name} COPYONLY)
endforeach()

# node: no fetch of a separate .wasm (which node 18 and later cannot do from a path), the working
# directory's files for test.out and the snapshots, and exit statuses that reach the shell.
target_link_options(hanoi-replay PRIVATE
  -sENVIRONMENT=node -sSINGLE_FILE -sNODERAWFS -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH)

# The browser benchmark's delay probe (bench/browser.js, `make bench`), a page of its own.
add_executable(browser_delay EXCLUDE_FROM_ALL bench/delay_bench.cpp)
target_link_libraries(browser_delay PRIVATE bgi_core bgi_platform bgi_window)
target_link_options(browser_delay PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_IMPORTS=['hanoi_web_sleep'] --js-library ${WEB_LIBRARY})
set_target_properties(browser_delay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
configure_file(bench/browser_delay.html ${PROJECT_BINARY_DIR}/bench/browser_delay.html COPYONLY)
