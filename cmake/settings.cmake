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
# The Makefile's builds turn it on, so that any new warning stops them (and make lint).
option(HANOI_WERROR "Treat compiler warnings as errors" OFF)
if(HANOI_WERROR)
  add_compile_options(-Werror)
endif()
# The JavaScript in EM_ASM bodies names its arguments $0, $1... and may take none: -Wpedantic's
# warnings on those C++ extensions do not apply to it. The web build is optimized for size, across
# files at link time: a phone downloads it.
if(EMSCRIPTEN)
  add_compile_options(-Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
  add_compile_options(-Oz -flto)
  add_link_options(-Oz -flto)
endif()

option(HANOI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(HANOI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)
