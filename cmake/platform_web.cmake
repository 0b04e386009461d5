# platform_web.cmake: the web build's seams (emscripten, `make web`: the page's canvas, the known
# font files, node's POSIX calls and zlib) and extras. The site, in
# build-web/site and nothing else there: index.html with its script, style, icons and web app
# manifest, hanoi.js and hanoi.wasm, the game on the web backend, whose memory file system holds
# the fonts (hanoi.data), sw.js, the service worker that keeps the build for offline play, the
# fonts' licence texts, and a gzip and a brotli copy of every file that compresses. The replay
# tool for node: hanoi-replay.js, one file, on the real file system, with the fonts in
# build-web/fonts. The browser benchmark's page. Its tests run from the Linux build
# (tests/browser, given this build).
set(PLATFORM ${PROJECT_SOURCE_DIR}/src/bgi/platform)
set(OS ${PROJECT_SOURCE_DIR}/src/os)

# The typeface lookup in the known font files (the font folder differs between the page and node:
# each program adds its font_directories); the move log's file and the snapshots through node's
# POSIX calls, the snapshots compressed by node's zlib (zlib_node.js, linked below).
add_library(bgi_typeface STATIC ${PLATFORM}/typeface/typeface_files.cpp ${PLATFORM}/typeface/known_fonts.cpp)
add_library(os_log_file STATIC ${OS}/posix/log_file.cpp)
target_link_libraries(bgi_typeface PRIVATE bgi_internals)
target_link_libraries(os_log_file PRIVATE bgi_internals)
target_sources(replay PRIVATE src/replay/zlib_node.cpp ${OS}/posix/snapshot_file.cpp ${OS}/web/replay_host.cpp)

add_library(bgi_window OBJECT ${PLATFORM}/web/window.cpp)
target_link_libraries(bgi_window PUBLIC bgi_core PRIVATE bgi_internals)
# The replay tool's fonts, beside it.
target_sources(hanoi-replay PRIVATE ${PLATFORM}/web/node_fonts.cpp)

set(WEB_LIBRARY ${PROJECT_SOURCE_DIR}/src/bgi/platform/web/library.js)
set(WEB_SITE ${PROJECT_BINARY_DIR}/site)

# Subsets of the fonts, with their licence texts, in build-web/fonts: the replay tool reads them
# there, the page preloads them into its memory file system (hanoi.data).
hanoi_subset_fonts(${PROJECT_BINARY_DIR}/fonts WEB_FONTS)
add_custom_target(web_fonts DEPENDS ${WEB_FONTS})
set(WEB_PRELOAD "")
foreach(font ${WEB_FONTS})
  get_filename_component(name ${font} NAME)
  if(NOT name MATCHES "^LICENCE-")
    list(APPEND WEB_PRELOAD "SHELL:--preload-file ${font}@/fonts/${name}")
  endif()
endforeach()
hanoi_copy_font_licences(${WEB_SITE}/fonts WEB_LICENCES)

# The game's blocking loop sleeps through ASYNCIFY in the one import that can unwind it. Every
# function that can reach that import (-sASYNCIFY_ADVISE lists them: the game's waiting loops,
# delay, kbhit, the pace's poll, initgraph's opening of the page, main) calls it through direct
# calls only, and none of them has its address taken; the one function pointer of the page's
# build (the trace sink) is never set in it. So no indirect call is ever on the stack while the
# game sleeps, and asyncify need not instrument them (a third of the code). The smaller
# allocator: the game allocates little, and all of it at the start.
set_target_properties(hanoi PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WEB_SITE})
target_link_options(hanoi PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_IMPORTS=['hanoi_web_sleep'] -sASYNCIFY_IGNORE_INDIRECT -sALLOW_MEMORY_GROWTH -sMALLOC=emmalloc
  -sEXPORTED_RUNTIME_METHODS=['FS']
  --js-library ${WEB_LIBRARY} ${WEB_PRELOAD})
set_property(TARGET hanoi APPEND PROPERTY LINK_DEPENDS ${WEB_LIBRARY} ${WEB_FONTS})
add_dependencies(hanoi web_fonts)
add_dependencies(hanoi-replay web_fonts)

set(WEB_PAGE_FILES web/page.js web/progress.js web/page.css web/manifest.webmanifest data/hanoi.svg)
set(WEB_PAGE_COPIES "")
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${WEB_SITE}/${name} COPYONLY)
  list(APPEND WEB_PAGE_COPIES ${WEB_SITE}/${name})
endforeach()

# The icons (the manifest's at 192 and 512 pixels, favicon.ico), drawn from data/hanoi.svg by the
# window icons' rasterizer, by the icon tool built for this machine and run here.
include(cmake/host_tools.cmake)
set(WEB_ICONS ${WEB_SITE}/icon-192.png ${WEB_SITE}/icon-512.png ${WEB_SITE}/favicon.ico)
add_custom_command(OUTPUT ${WEB_ICONS} COMMAND ${HANOI_ICONS} web ${WEB_SITE}
  DEPENDS host_tools ${HANOI_ICONS} COMMENT "Drawing the page's icons" VERBATIM)

# index.html and sw.js, named after the build's content (web/site.cmake), whenever a file changes;
# then the compressed copies (web/compress.js).
set(WEB_SITE_SCRIPT ${PROJECT_SOURCE_DIR}/web/site.cmake)
set(WEB_COMPRESS ${PROJECT_SOURCE_DIR}/web/compress.js)
# It reads the copies that configuring made, and so depends on them rather than on their sources.
set(WEB_SITE_INPUTS ${WEB_PAGE_COPIES} ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/web/sw.js)
find_program(NODE node REQUIRED)
add_custom_command(OUTPUT ${WEB_SITE}/index.html ${WEB_SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${WEB_SITE} -DSOURCE=${PROJECT_SOURCE_DIR}/web -P ${WEB_SITE_SCRIPT}
  COMMAND ${NODE} ${WEB_COMPRESS} ${WEB_SITE}
  DEPENDS hanoi ${WEB_ICONS} ${WEB_LICENCES} ${WEB_SITE_INPUTS} ${WEB_SITE_SCRIPT} ${WEB_COMPRESS}
  COMMENT "Naming the page's build" VERBATIM)
add_custom_target(web_site ALL DEPENDS ${WEB_SITE}/index.html ${WEB_SITE}/sw.js)

# node: no fetch of a separate .wasm (which node 18 and later cannot do from a path), the working
# directory's files for test.out and the snapshots, exit statuses that reach the shell, and node's
# zlib and file calls for the snapshots.
set(REPLAY_ZLIB_LIBRARY ${PROJECT_SOURCE_DIR}/src/replay/zlib_node.js)
set(REPLAY_FILES_LIBRARY ${PROJECT_SOURCE_DIR}/src/os/web/snapshot_node.js)
target_link_options(hanoi-replay PRIVATE
  -sENVIRONMENT=node -sSINGLE_FILE -sNODERAWFS -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH
  "SHELL:--js-library ${REPLAY_ZLIB_LIBRARY}" "SHELL:--js-library ${REPLAY_FILES_LIBRARY}")
set_property(TARGET hanoi-replay APPEND PROPERTY LINK_DEPENDS ${REPLAY_ZLIB_LIBRARY} ${REPLAY_FILES_LIBRARY})

# The browser benchmark's delay probe (bench/browser.js, `make bench`), a page of its own.
add_executable(browser_delay EXCLUDE_FROM_ALL bench/delay_bench.cpp)
target_link_libraries(browser_delay PRIVATE bgi_window)
target_link_options(browser_delay PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_IMPORTS=['hanoi_web_sleep'] --js-library ${WEB_LIBRARY})
set_target_properties(browser_delay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
configure_file(bench/browser_delay.html ${PROJECT_BINARY_DIR}/bench/browser_delay.html COPYONLY)

# The floor of the page's first picture (bench/browser.js): a program that fills the canvas once.
add_executable(floor_page EXCLUDE_FROM_ALL bench/floor_page.cpp)
target_link_libraries(floor_page PRIVATE bgi_core bgi_typeface bgi_window)
target_link_options(floor_page PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_IMPORTS=['hanoi_web_sleep'] --js-library ${WEB_LIBRARY})
set_target_properties(floor_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
configure_file(bench/floor_page.html ${PROJECT_BINARY_DIR}/bench/floor_page.html COPYONLY)
