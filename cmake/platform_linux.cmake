# platform_linux.cmake: the Linux build's seams (the desktop window: the game's own on Wayland, or
# SDL's on X11; fontconfig; POSIX calls) and extras: the build machine's icon tool, the tests, the
# benchmarks, the installation and the Debian package.
set(PLATFORM ${PROJECT_SOURCE_DIR}/src/bgi/platform)
set(OS ${PROJECT_SOURCE_DIR}/src/os)

# The typeface lookup through fontconfig; the move log's file, the snapshot files and the replay
# tool's host through POSIX calls.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
add_library(bgi_typeface STATIC ${PLATFORM}/typeface/typeface_fontconfig.cpp ${PLATFORM}/typeface/known_fonts.cpp)
target_link_libraries(bgi_typeface PUBLIC PkgConfig::FONTCONFIG PRIVATE bgi_internals)
add_library(os_log_file STATIC ${OS}/posix/log_file.cpp)
target_link_libraries(os_log_file PRIVATE bgi_internals)

# The replay tool's snapshots compressed by the zlib library.
find_package(ZLIB REQUIRED)
target_sources(replay PRIVATE src/replay/zlib_library.cpp ${OS}/posix/snapshot_file.cpp ${OS}/posix/replay_host.cpp)
target_link_libraries(replay PUBLIC ZLIB::ZLIB)

# The window: the desktop chooser over its two peers, the game's own on Wayland
# (cmake/wayland.cmake) and SDL's on X11, with the game's icon. SDL is loaded only when its window
# opens (sdl/library.h): its headers are used here, its library is not linked.
include(cmake/icon.cmake)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED x11)
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client)
add_library(bgi_window OBJECT ${PLATFORM}/desktop/chooser.cpp ${PLATFORM}/sdl/window.cpp ${PLATFORM}/sdl/library.cpp
  ${PLATFORM}/sdl/desktop_scale.cpp ${PLATFORM}/posix/ending_signals.cpp)
target_include_directories(bgi_window SYSTEM PRIVATE ${SDL2_INCLUDE_DIRS} ${X11_INCLUDE_DIRS})
target_compile_options(bgi_window PRIVATE ${SDL2_CFLAGS_OTHER})
target_link_libraries(bgi_window PUBLIC bgi_core bgi_icon PkgConfig::WAYLAND ${CMAKE_DL_LIBS} PRIVATE bgi_internals)
include(cmake/wayland.cmake)

# The icon tool, built and checked here like any program (the cross builds run their own copy).
add_subdirectory(tools)

include(cmake/install.cmake)

if(NOT BUILD_TESTING)
  return()
endif()

# The tests: unit tests (layer and game logic, in process on the headless backend), scenario tests
# (scripts run through hanoi-replay), real-window tests under Xvfb and under sway and weston, the pictures,
# the fuzzer, the fonts, the monkey test, the packages, the web build's tests (given that build)
# and the tree's layers. Linting is `make lint`'s.
find_package(GTest REQUIRED)
include(GoogleTest)
# libpng reads the pictures back (test_support's reader, and the PNG writer's own test).
find_package(PNG REQUIRED)
# The probes (tests/support), as the window, Wayland and package tests are told them.
set(PROBE_ENVIRONMENT "PNG_PROBE=$<TARGET_FILE:png_probe>;WAIT_PROBE=$<TARGET_FILE:wait_probe>")
set(TEST_ENVIRONMENT "")
if(HANOI_SANITIZE)
  set(TEST_ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
endif()
foreach(folder support unit scenario window wayland docs fuzz fonts monkey package browser tree)
  add_subdirectory(tests/${folder})
endforeach()

# The benchmarks (make bench, bench/run.sh), in bench/ of the build tree; they need the tests'
# packages too (libXtst among them). delay_bench: how far delay(300) overshoots in the real window.
add_executable(delay_bench EXCLUDE_FROM_ALL bench/delay_bench.cpp)
target_link_libraries(delay_bench PRIVATE bgi_window)
# spin: the reference for idle processor use, an SDL window polling without ever waiting.
add_executable(spin EXCLUDE_FROM_ALL bench/spin.cpp)
target_link_libraries(spin PRIVATE PkgConfig::SDL2)
# present_probe: preloaded into the game, it writes when the window presents a picture.
add_library(present_probe MODULE EXCLUDE_FROM_ALL bench/present_probe.cpp)
set_target_properties(present_probe PROPERTIES PREFIX "")
target_include_directories(present_probe PRIVATE ${SDL2_INCLUDE_DIRS} ${WAYLAND_INCLUDE_DIRS})
target_link_libraries(present_probe PRIVATE dl PkgConfig::WAYLAND)
# click_latency: click-to-screen latency of the real window.
find_package(X11 REQUIRED)
add_executable(click_latency EXCLUDE_FROM_ALL bench/click_latency.cpp)
target_link_libraries(click_latency PRIVATE X11::X11 X11::Xtst)
# fill_bench: the framebuffer's fill against memset, built with the flags of the game's own build.
add_executable(fill_bench EXCLUDE_FROM_ALL bench/fill_bench.cpp)
target_link_libraries(fill_bench PRIVATE bgi_core bgi_internals)
set_target_properties(delay_bench spin present_probe click_latency fill_bench PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
