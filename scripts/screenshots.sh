#!/usr/bin/env bash
# screenshots.sh BUILD [OUT]: renders the README's pictures of every screen through hanoi-replay
# and docs/screens.script into OUT (docs/ by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=$(cd "${1:-build}" && pwd)/hanoi-replay
out=$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$replay" <"$root/docs/screens.script" >/dev/null)
for picture in title credits menu autorun nu_trisa victory; do
    mv "$work/$picture.png" "$out/$picture.png"
done
echo "pictures written to $out"
