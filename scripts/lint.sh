#!/usr/bin/env bash
# lint.sh BUILD: the tree's formatting (clang-format) and static checks (clang-tidy, with the
# compile commands of BUILD). Exits non-zero on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
cd "$root"

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

# Every file the build compiles (the fuzz target is built apart, by clang alone; another
# platform's files are checked by that platform's build).
mapfile -t compiled < <(git ls-files '*.cpp' | grep -v '^tests/fuzz/' |
    while read -r f; do grep -qF "\"file\": \"$root/$f\"" "$build/compile_commands.json" && echo "$f"; done)
printf '%s\n' "${compiled[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
echo "format and static checks clean: ${#sources[@]} files"
