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
# clang-tidy counts on stderr the warnings it found in headers outside the tree and did not show;
# everything else it says there is kept.
printf '%s\n' "${compiled[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2> >(grep -Ev '^[0-9]+ warnings? generated\.$' >&2)
echo "format and static checks clean: ${#sources[@]} files"
