# settings.cmake: the language and the warnings of every build of the tree, the game's and the
# build machine's tools' own (tools/CMakeLists.txt), and the sanitizer build's flags.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()
if(MSVC)
  add_compile_options(/W4)
else()
  add_compile_options(-Wall -Wextra -Wpedantic)
endif()
# Warnings are shown, not fatal, unless CMAKE_COMPILE_WARNING_AS_ERROR is on (the Makefile turns
# it on for the project's own checks: make test, make lint).
# The JavaScript in EM_ASM bodies names its arguments $0, $1... and may take none: -Wpedantic's
# warnings on those C++ extensions (under C++20's name in emscripten 3.1.69's clang) do not apply
# to it. The web build is optimized for size, across
# files at link time: a phone downloads it.
if(EMSCRIPTEN)
  add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments -Wno-c++20-extensions)
  add_compile_options(-Oz -flto)
  add_link_options(-Oz -flto)
endif()

option(HANOI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HANOI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)
