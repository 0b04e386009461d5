#!/usr/bin/env bash
# wine_hanoi.sh: hanoi.exe under wine, for x11_lib.sh's start_game. Replaced by wine itself
# (exec), so that the process the test watches and kills is the game; no terminal on its input.
exec wine "${HANOI_EXE:?HANOI_EXE must name hanoi.exe}" </dev/null
