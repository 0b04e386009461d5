#!/usr/bin/env bash
# lint.sh BUILD [WEB_BUILD [WINDOWS_BUILD]]: the tree's formatting (clang-format) and static checks
# (clang-tidy through run-clang-tidy, JOBS at once, one a core by default) of every build given,
# each from its own compile commands: the native build (the game, the replay tool, the host tools,
# the tests and benchmarks), the web build (emscripten's target and headers) and the Windows build
# (mingw-w64's). Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# The tree's files that build BUILD compiles (the fuzz target is built apart, by clang alone; the
# files CMake generates are not the tree's), through the build's compile commands, with clang
# told the build's target by the extra arguments. Prints how many files it checked.
tidy() {
    local build=$1
    shift
    local files
    files=$(python3 -c 'import json, re, sys
root, tree = sys.argv[1], re.compile(r"(src|bench|tools|web|windows|tests/(?!fuzz/))")
print(len({e["file"] for e in json.load(open(sys.argv[2])) if e["file"].startswith(root + "/")
           and tree.match(e["file"][len(root) + 1:])}))' "$root" "$build/compile_commands.json")
    ((files > 0)) || { echo "lint.sh: $build compiles none of the tree's files" >&2; exit 1; }
    # run-clang-tidy prints each command it runs, and its findings in colour; clang-tidy counts on
    # stderr the warnings it found in headers outside the tree and did not show. Everything else
    # either says is kept.
    run-clang-tidy -quiet -j "${JOBS:-$(nproc)}" -p "$build" "$@" \
        "^$root/(src|bench|tools|web|windows|tests/(?!fuzz/))" \
        > >(sed 's/\x1b\[[0-9;]*m//g' | grep -Ev '^clang-tidy(-[0-9]+)? ' || true) \
        2> >(grep -Ev '^[0-9]+ warnings? generated\.$' >&2)
    echo "  $files files of $build"
}

echo "format clean: ${#sources[@]} files; static checks clean:"
tidy "$(cd "$1" && pwd)"
if [ -n "${2:-}" ]; then
    # emcc's own flags for clang (target, sysroot, defines) but its code generator's (-mllvm).
    # On the wasm32 target clang-tidy 14 takes every extern declaration in a header for a variable
    # initialized at run time: that check is the other builds'.
    read -ra flags < <(em++ --cflags | sed 's/-mllvm [^ ]*//g')
    tidy "$(cd "$2" && pwd)" "${flags[@]/#/-extra-arg=}" -checks=-bugprone-dynamic-static-initializers
fi
if [ -n "${3:-}" ]; then
    # mingw-w64's target, and its C++ headers, which clang does not find by itself.
    args=(-extra-arg=--target=x86_64-w64-mingw32)
    while read -r dir; do
        args+=("-extra-arg=-isystem$dir")
    done < <(x86_64-w64-mingw32-g++-posix -E -x c++ -v - </dev/null 2>&1 |
        sed -n '/#include <...> search starts here/,/End of search list/p' | grep '/c++')
    tidy "$(cd "$3" && pwd)" "${args[@]}"
fi
