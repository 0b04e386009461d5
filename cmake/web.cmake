# web.cmake: the web build (emscripten, `make web`). The page: index.html with its script, style,
# icons and web app manifest, hanoi.js and hanoi.wasm, the game on the web backend, whose memory
# file system holds the fonts (hanoi.data), and sw.js, the service worker that keeps the build for
# offline play. The replay tool for node: hanoi-replay.js, one file, on the real file system.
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

set(WEB_PAGE_FILES web/page.js web/page.css web/manifest.webmanifest data/hanoi.svg)
foreach(file ${WEB_PAGE_FILES})
  get_filename_component(name ${file} NAME)
  configure_file(${file} ${PROJECT_BINARY_DIR}/${name} COPYONLY)
endforeach()

# The icons (the manifest's at 192 and 512 pixels, favicon.ico), drawn from data/hanoi.svg by the
# window icons' rasterizer, in a tool built with this machine's own compiler and run here.
find_program(HANOI_HOST_CXX NAMES c++ g++ REQUIRED)
set(WEB_ICON_TOOL_SOURCES ${PROJECT_SOURCE_DIR}/web/make_icons.cpp ${PROJECT_SOURCE_DIR}/src/bgi/icon.cpp
  ${PROJECT_SOURCE_DIR}/src/bgi/ico_file.cpp
  ${PROJECT_BINARY_DIR}/generated/icon_svg.cpp)
add_custom_command(OUTPUT hanoi-web-icons
  COMMAND ${HANOI_HOST_CXX} -std=c++17 -O2 -I${PROJECT_SOURCE_DIR}/src ${WEB_ICON_TOOL_SOURCES} -lpng -o hanoi-web-icons
  DEPENDS ${WEB_ICON_TOOL_SOURCES} ${PROJECT_SOURCE_DIR}/src/bgi/icon.h ${PROJECT_SOURCE_DIR}/src/bgi/ico_file.h
  COMMENT "Building hanoi-web-icons for the build machine" VERBATIM)
set(WEB_ICONS ${PROJECT_BINARY_DIR}/icon-192.png ${PROJECT_BINARY_DIR}/icon-512.png ${PROJECT_BINARY_DIR}/favicon.ico)
add_custom_command(OUTPUT ${WEB_ICONS} COMMAND ./hanoi-web-icons ${PROJECT_BINARY_DIR}
  DEPENDS ${PROJECT_BINARY_DIR}/hanoi-web-icons COMMENT "Drawing the page's icons" VERBATIM)

# index.html and sw.js, named after the build's content (web/site.cmake), whenever a file changes.
set(WEB_SITE_SCRIPT ${PROJECT_SOURCE_DIR}/web/site.cmake)
set(WEB_SITE_INPUTS ${WEB_PAGE_FILES} web/index.html web/sw.js)
list(TRANSFORM WEB_SITE_INPUTS PREPEND ${PROJECT_SOURCE_DIR}/)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/index.html ${PROJECT_BINARY_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${PROJECT_BINARY_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}/web -P ${WEB_SITE_SCRIPT}
  DEPENDS hanoi ${WEB_ICONS} ${WEB_SITE_INPUTS} ${WEB_SITE_SCRIPT} COMMENT "Naming the page's build" VERBATIM)
add_custom_target(web_site ALL DEPENDS ${PROJECT_BINARY_DIR}/index.html ${PROJECT_BINARY_DIR}/sw.js)

# node: no fetch of a separate .wasm (which node 18 and later cannot do from a path), the working
# directory's files for test.out and the snapshots, exit statuses that reach the shell, and node's
# zlib for the snapshots.
set(REPLAY_ZLIB_LIBRARY ${PROJECT_SOURCE_DIR}/src/replay/zlib_node.js)
target_link_options(hanoi-replay PRIVATE
  -sENVIRONMENT=node -sSINGLE_FILE -sNODERAWFS -sEXIT_RUNTIME -sALLOW_MEMORY_GROWTH --js-library ${REPLAY_ZLIB_LIBRARY})
set_property(TARGET hanoi-replay APPEND PROPERTY LINK_DEPENDS ${REPLAY_ZLIB_LIBRARY})

# The browser benchmark's delay probe (bench/browser.js, `make bench`), a page of its own.
add_executable(browser_delay EXCLUDE_FROM_ALL bench/delay_bench.cpp)
target_link_libraries(browser_delay PRIVATE bgi_core bgi_platform bgi_window)
target_link_options(browser_delay PRIVATE
  -sENVIRONMENT=web -sASYNCIFY -sASYNCIFY_IMPORTS=['hanoi_web_sleep'] --js-library ${WEB_LIBRARY})
set_target_properties(browser_delay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
configure_file(bench/browser_delay.html ${PROJECT_BINARY_DIR}/bench/browser_delay.html COPYONLY)
