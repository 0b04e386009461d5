# site.cmake: cmake -DSITE=DIR -DSOURCE=WEB -P site.cmake, once the page's files are in DIR (the web
# build runs it after every change to them): names the build after its content and writes
# DIR/index.html and DIR/sw.js from their templates in WEB. The name is derived from the SHA-256 of
# every file of the page but these two; index.html carries the digests of its scripts and style
# (for the browser's subresource integrity check) and the sizes and digests of the game's files
# (the page checks what it loads), sw.js the digests of every file (the service worker checks
# what it caches and serves).
cmake_minimum_required(VERSION 3.20)
foreach(var SITE SOURCE)
  if(NOT ${var})
    message(FATAL_ERROR "site.cmake needs -D${var}=...")
  endif()
endforeach()

set(GAME hanoi.js hanoi.wasm hanoi.data)
file(GLOB licences RELATIVE ${SITE} ${SITE}/fonts/LICENCE-*.txt)
set(PAGE page.js progress.js page.css hanoi.svg manifest.webmanifest icon-192.png icon-512.png favicon.ico ${GAME} ${licences})

# The base64 form of a SHA-256 digest given in hex, as an integrity attribute has it.
function(sha256_base64 hex var)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(out "")
  foreach(at RANGE 0 60 6) # 32 bytes: ten groups of three, then two and a padding byte
    string(SUBSTRING "${hex}00" ${at} 6 group)
    math(EXPR value "0x${group}")
    foreach(shift 18 12 6 0)
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 char)
      string(APPEND out "${char}")
    endforeach()
  endforeach()
  string(SUBSTRING "${out}" 0 43 out)
  set(${var} "sha256-${out}=" PARENT_SCOPE)
endfunction()

set(contents "")
set(GAME_FILES "")
set(SITE_FILES "")
foreach(name ${PAGE})
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "site.cmake: ${SITE}/${name} is missing")
  endif()
  file(SHA256 ${SITE}/${name} digest)
  file(SIZE ${SITE}/${name} size)
  string(APPEND contents "${name} ${digest}\n")
  string(APPEND SITE_FILES "\n  \"${name}\": \"${digest}\",")
  if(name STREQUAL "page.js")
    sha256_base64(${digest} SCRIPT_INTEGRITY)
  elseif(name STREQUAL "progress.js")
    sha256_base64(${digest} PROGRESS_INTEGRITY)
  elseif(name STREQUAL "page.css")
    sha256_base64(${digest} STYLE_INTEGRITY)
  endif()
  if(name IN_LIST GAME)
    string(APPEND GAME_FILES "\"${name}\": { \"size\": ${size}, \"sha256\": \"${digest}\" }, ")
  endif()
endforeach()
string(SHA256 BUILD "${contents}")
string(SUBSTRING ${BUILD} 0 16 BUILD)
string(REGEX REPLACE ", $" "" GAME_FILES "{ ${GAME_FILES}")
string(APPEND GAME_FILES " }")
configure_file(${SOURCE}/index.html ${SITE}/index.html @ONLY)

file(SHA256 ${SITE}/index.html digest)
string(REGEX REPLACE ",$" "" SITE_FILES "${SITE_FILES}")
set(SITE_FILES "{\n  \"index.html\": \"${digest}\",${SITE_FILES}\n}")
configure_file(${SOURCE}/sw.js ${SITE}/sw.js @ONLY)
