#!/usr/bin/env bash
# screenshots.sh BUILD [OUT]: renders the README's pictures through hanoi-replay into OUT (docs/
# by default): a picture of every screen from docs/screens.script, and the animation
# animation.png (an animated PNG) of docs/animation.script. The animation has a frame for every
# moment the game draws, snapped once that moment's drawing is done, shown for as long as the
# game shows it; its last frame lasts until the script's last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
replay=$(cd "${1:-build}" && pwd)/hanoi-replay
out=$(mkdir -p "${2:-$root/docs}" && cd "${2:-$root/docs}" && pwd)
command -v apngasm >/dev/null || { echo "screenshots.sh: apngasm is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$replay" <"$root/docs/screens.script" >/dev/null)
for picture in title credits menu autorun nu_trisa victory; do
    mv "$work/$picture.png" "$out/$picture.png"
done

# The session once for its trace; the times of its drawing calls, before the last line's.
mkdir "$work/animation"
cd "$work/animation"
events=$root/docs/animation.script
"$replay" <"$events" >trace
end=$(awk '!/^#/ && NF { t = $1 } END { print t }' "$events")
mapfile -t times < <(awk -v end="$end" '$2 ~ /^(bar|line|outtextxy)$/ && $1 < end { print $1 + 1 }' trace | uniq)
# Again with a snapshot after each; frame N's delay, in ms, runs to the next frame (apngasm reads
# it from the text file beside the frame).
{
    for i in "${!times[@]}"; do printf '%d snap frame%03d.png\n' "${times[i]}" "$i"; done
    grep -v '^#' "$events"
} | sort -s -n -k 1,1 | "$replay" >/dev/null
times+=("$end")
for ((i = 0; i + 1 < ${#times[@]}; i++)); do
    printf 'delay=%d/1000\n' $((times[i + 1] - times[i])) >"$(printf 'frame%03d.txt' "$i")"
done
apngasm "$out/animation.png" frame*.png -z0 >/dev/null
echo "pictures written to $out"
