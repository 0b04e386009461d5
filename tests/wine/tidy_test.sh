#!/usr/bin/env bash
# tidy_test.sh WINDOWS_BUILD LINUX_BUILD: clang-tidy over the files that the Windows build compiles
# and the Linux build does not (the Linux build's lint checks the others), with the Windows build's
# compile commands; clang is pointed at mingw-w64's target and its C++ headers.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
cd "$root"
args=(--extra-arg=--target=x86_64-w64-mingw32)
while read -r dir; do
    args+=("--extra-arg=-isystem$dir")
done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
    sed -n '/#include <...> search starts here/,/End of search list/p' | grep '/c++')
compiled_in() { grep -qF "\"file\": \"$root/$2\"" "$1/compile_commands.json"; }
files=()
while read -r file; do
    compiled_in "$windows" "$file" && ! compiled_in "$linux" "$file" && files+=("$file")
done < <(git ls-files '*.cpp')
((${#files[@]} > 0)) || { echo "FAIL: no Windows-only file found in $windows/compile_commands.json" >&2; exit 1; }
clang-tidy -p "$windows" --quiet "${args[@]}" "${files[@]}" 2>/dev/null
echo "static checks clean: ${files[*]}"
