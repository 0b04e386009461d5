#!/usr/bin/env bash
# hanoi.sh: hanoi.exe under wine, for tests/window/lib.sh's start_game. Replaced by wine itself
# (exec), so that the process the test watches and kills is the game; no terminal on its input.
exec wine "${HANOI_EXE:?HANOI_EXE must name hanoi.exe}" </dev/null
