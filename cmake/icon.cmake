# icon.cmake: bgi_icon, the window icons' rasterizer with the game's picture (data/hanoi.svg) built
# in as text, for the desktop windows (Linux, Windows) and the build machine's icon tool.
set(HANOI_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
file(READ ${HANOI_ROOT}/data/hanoi.svg HANOI_ICON_SVG)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HANOI_ROOT}/data/hanoi.svg)
configure_file(${HANOI_ROOT}/src/bgi/platform/icon/icon_svg.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/generated/icon_svg.cpp @ONLY)
add_library(bgi_icon STATIC ${HANOI_ROOT}/src/bgi/platform/icon/icon.cpp ${CMAKE_CURRENT_BINARY_DIR}/generated/icon_svg.cpp)
target_include_directories(bgi_icon PUBLIC ${HANOI_ROOT}/src)
