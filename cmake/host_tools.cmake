# host_tools.cmake: the build machine's tools (tools/) for a cross build, whose own compiler makes
# programs this machine cannot run: a project of their own, built with the build machine's compiler
# and the tree's warnings in host-tools/ of the build tree (which has its own compile commands).
# HANOI_ICONS names the icon tool there.
include(ExternalProject)
find_program(HANOI_HOST_CXX NAMES c++ g++ REQUIRED)
set(HANOI_HOST_TOOLS ${PROJECT_BINARY_DIR}/host-tools)
set(HANOI_ICONS ${HANOI_HOST_TOOLS}/hanoi-icons)
ExternalProject_Add(host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools
  BINARY_DIR ${HANOI_HOST_TOOLS}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${HANOI_HOST_CXX} -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
    -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF
  INSTALL_COMMAND ""
  LOG_CONFIGURE ON LOG_OUTPUT_ON_FAILURE ON
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${HANOI_ICONS})
