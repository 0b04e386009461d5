#!/usr/bin/env bash
# zip_test.sh ZIP HANOI_REPLAY_EXE: what a Windows player downloads. The zip holds hanoi.exe, the
# read-me (CRLF line ends) and a fonts folder with the fonts for the three faces and the licence
# texts of their packages, and nothing else; the read-me tells the player what the screens do
# not. hanoi.exe is a GUI program, hanoi-replay.exe a console one; both are 64-bit and need no DLL
# beyond those every Windows has; hanoi.exe carries the DPI manifest.
set -u -o pipefail
zip=$1 replay_exe=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "$objdump is not installed"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

unzip -q "$zip" -d "$scratch" || fail "cannot unpack $zip"
listing=$(cd "$scratch" && find . -type f | sed 's|^\./||' | sort)
expected=$(printf '%s\n' hanoi/README.txt hanoi/hanoi.exe hanoi/fonts/LiberationSans-Regular.ttf \
    hanoi/fonts/LiberationSerif-Regular.ttf hanoi/fonts/Z003-MediumItalic.otf \
    hanoi/fonts/LICENCE-fonts-liberation2.txt hanoi/fonts/LICENCE-fonts-urw-base35.txt | sort)
[ "$listing" = "$expected" ] || fail "the zip holds:"$'\n'"$listing"$'\n'"expected:"$'\n'"$expected"

for licence in "$scratch"/hanoi/fonts/LICENCE-*; do
    grep -qi "licen[cs]e" "$licence" || fail "$(basename "$licence") holds no licence text"
done
readme="$scratch/hanoi/README.txt"
# What a player needs told: where the log goes, the Windows it needs, the screen's Romanian words.
for phrase in 'test.out' '64-bit Windows' 'Nothing marks the disk' '"Mutari" means' '"Mutari facute" (moves' \
    '"Minimul de mutari" (the fewest' '"Nu trisa..." means' 'message box'; do
    grep -qF "$phrase" <(tr '\r\n' '  ' <"$readme" | tr -s ' ') || fail "the read-me does not say: $phrase"
done
lf=$(tr -cd '\n' <"$readme" | wc -c)
crlf=$(grep -c $'\r$' "$readme")
((lf > 0 && lf == crlf)) || fail "expected every line of README.txt to end in CRLF: $crlf of $lf do"

# Subsystem 2 is a Windows GUI program, 3 a console one.
check_program() {
    local exe=$1 subsystem=$2 headers dll
    headers=$("$objdump" -p "$exe") || fail "$exe is no Windows program"
    grep -q '^architecture: *i386:x86-64' <<<"$headers" || grep -q 'file format pei-x86-64' <<<"$headers" ||
        fail "$exe is not 64-bit"
    grep -Eq "^Subsystem[[:space:]]+0*$subsystem[[:space:]]" <<<"$headers" ||
        fail "$exe: expected subsystem $subsystem, got $(grep '^Subsystem' <<<"$headers")"
    for dll in $(awk '/DLL Name:/ { print toupper($3) }' <<<"$headers"); do
        case $dll in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | WINMM.DLL | MSVCRT.DLL | ADVAPI32.DLL) ;;
        *) fail "$exe needs $dll, which Windows does not bring" ;;
        esac
    done
}
check_program "$scratch/hanoi/hanoi.exe" 2
check_program "$replay_exe" 3
grep -q 'PerMonitorV2' "$scratch/hanoi/hanoi.exe" || fail "hanoi.exe carries no DPI manifest"
echo "PASS: $(wc -c <"$zip") bytes"
