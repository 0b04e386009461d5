#!/usr/bin/env python3
"""layers_test.py: layers.py against the tree with one include added, a row per include. Each row
copies src/ and tools/, appends the include to one file and checks layers.py's verdict: the fault
it must print, or none."""
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]

# (file, line added, fault layers.py must print, or None for a tree it must pass)
ROWS = [
    ("src/bgi/input.cpp", '#include "game/move_log.h"', "src/bgi may not include src/game"),
    ("src/bgi/input.cpp", "#include <game/move_log.h>", "src/bgi may not include src/game"),
    ("src/bgi/palette.cpp", "#include <bgi/platform/wayland/wayland.h>", "src/bgi may not include src/bgi/platform/wayland"),
    ("src/game/towers.cpp", "#include <bgi/framebuffer.h>", "through bgi/graphics.h alone"),
    ("src/game/towers.cpp", "#include <bgi/graphics.h>", None),
    ("src/game/towers.cpp", "#include <os/log_file.h>", None),
    ("src/game/towers.cpp", "#include <vector>", None),
    ("src/game/towers.cpp", '#include "nowhere.h"', 'names no file of the tree'),
    ("src/game/move_log.cpp", '#include "state.h"', 'not from the src root'),
    ("src/game/state.h", "#include <game/towers.h>", "components include each other"),
]


def verdict(file, line):
    """layers.py's exit status and output on a copy of the tree with line appended to file."""
    with tempfile.TemporaryDirectory() as work:
        copy = pathlib.Path(work)
        for folder in ("src", "tools"):
            shutil.copytree(ROOT / folder, copy / folder)
        with open(copy / file, "a", encoding="utf-8") as out:
            out.write(line + "\n")
        run = subprocess.run([sys.executable, str(HERE / "layers.py"), str(copy)], capture_output=True, text=True)
        return run.returncode, run.stdout


def main():
    failures = 0
    for file, line, fault in ROWS:
        status, output = verdict(file, line)
        if fault is None:
            good = status == 0
        else:
            good = status == 1 and any(fault in row for row in output.splitlines() if "faults" not in row)
        if not good:
            failures += 1
            wanted = f'the fault "{fault}"' if fault else "no fault"
            print(f"FAIL {file} + {line}: wanted {wanted}, got status {status}:\n{output}")
    print(f"layers_test.py: {len(ROWS) - failures} of {len(ROWS)} rows as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
