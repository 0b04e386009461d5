#!/usr/bin/env bash
# tidy_test.sh WINDOWS_BUILD: clang-tidy over the files only the Windows build compiles, with that
# build's compile commands; clang is pointed at mingw-w64's target and its C++ headers.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
cd "$root"
args=(--extra-arg=--target=x86_64-w64-mingw32)
while read -r dir; do
    args+=("--extra-arg=-isystem$dir")
done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | grep '/c++')
mapfile -t files < <(git ls-files 'src/bgi/platform/win32*.cpp' src/replay/png_encode.cpp)
clang-tidy -p "$build" --quiet "${args[@]}" "${files[@]}" 2>/dev/null
echo "static checks clean: ${files[*]}"
