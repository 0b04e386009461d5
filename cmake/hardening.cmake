# hardening.cmake: the hardening of the programs. On Linux, what Debian's own packages get:
# dpkg-buildflags' flags with every hardening feature on (stack protector, fortified functions,
# format checks, full RELRO with immediate binding; on newer releases stack clash and control flow
# protection too), without its optimisation and debug flags, which the build type sets; and
# position-independent executables. On Windows, address space randomisation (high-entropy on
# 64 bits) and no execution from data pages. The sanitizer build keeps its own checks alone.
if(EMSCRIPTEN OR HANOI_SANITIZE)
  return()
endif()

if(WIN32)
  add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# Without dpkg-buildflags (a system without Debian's tools), the same features by their flags.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(fallback_CPPFLAGS -D_FORTIFY_SOURCE=2)
set(fallback_CXXFLAGS -fstack-protector-strong -Wformat -Wformat-security)
set(fallback_LDFLAGS -Wl,-z,relro -Wl,-z,now)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  if(DPKG_BUILDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
        ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
  else()
    set(flags ${fallback_${kind}})
  endif()
  list(FILTER flags EXCLUDE REGEX "^-(O|g|f[a-z-]*prefix-map=)")
  # A warning stops only the project's own checks (CMAKE_COMPILE_WARNING_AS_ERROR), never a
  # user's build: Debian's format-security error stays a warning here.
  list(TRANSFORM flags REPLACE "^-Werror=" "-W")
  # Stack clash and control flow protection, where this release's dpkg-buildflags does not add them
  # yet (Debian 12): those of Debian 13's, which hardening-check asks for.
  if(kind STREQUAL CXXFLAGS)
    list(APPEND flags -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
      list(APPEND flags -fcf-protection)
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
      list(APPEND flags -mbranch-protection=standard)
    endif()
    list(REMOVE_DUPLICATES flags)
  endif()
  if(kind STREQUAL LDFLAGS)
    add_link_options(${flags})
  elseif(kind STREQUAL CPPFLAGS)
    # Fortified functions need the optimiser: a debug build would only warn that they are off.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${flags}>")
  else()
    add_compile_options(${flags})
  endif()
endforeach()
