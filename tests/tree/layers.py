#!/usr/bin/env python3
"""layers.py [ROOT]: the tree's layers, checked from its includes. Every file of src/ and tools/
belongs to a module (its folder; the graphics core's folder with its parts text/ and present/ is
one); a module includes only modules below it in LAYERS, the game reaches the graphics layer
through its public header alone, src/ includes everything from the src root, and no two
components (a header with its source) include each other, however indirectly. Includes written
with angle brackets count where they name a file of the tree. Prints every include that breaks a rule and exits 1 if there is one."""
import os.path
import pathlib
import re
import sys

# Top to bottom: a module may include the modules after it, never one before it or beside it.
LAYERS = [
    ["tools"],
    ["src/replay", "src/main.cpp"],  # the two programs' mains
    ["src/entry"],  # the game from its start, which both call
    ["src/modes"],
    ["src/screens"],
    ["src/game"],
    ["src/os/posix", "src/os/win32", "src/os/web"],
    ["src/os"],
    ["src/bgi/platform/headless", "src/bgi/platform/desktop", "src/bgi/platform/web", "src/bgi/platform/win32"],
    ["src/bgi/platform/sdl", "src/bgi/platform/wayland"],  # the two Linux windows the desktop chooses from
    ["src/bgi/platform/icon", "src/bgi/platform/typeface", "src/bgi/platform/posix"],
    ["src/bgi"],  # the core, with src/bgi/text and src/bgi/present
    ["src/bgi/platform"],  # the window and typeface seams
    ["src/bgi/include"],  # the game's whole view of the layer
]
CORE_PARTS = ("src/bgi/text", "src/bgi/present")
GAME = ("src/main.cpp", "src/entry", "src/modes", "src/screens", "src/game")
INCLUDE_ROOTS = ["src", "src/bgi/include"]

RANK = {module: rank for rank, layer in enumerate(LAYERS) for module in layer}
# "name" or <name>; a <name> that is no file under the include roots is the system's.
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)


def module_of(path):
    """The module of a file: the longest module name that is the path or a folder above it."""
    for part in CORE_PARTS:
        if path.startswith(part + "/"):
            return "src/bgi"
    best = None
    for module in RANK:
        if (path == module or path.startswith(module + "/")) and (best is None or len(module) > len(best)):
            best = module
    return best


def resolve(root, folders, name):
    """The tree's file that an #include names, looked up in folders, or None."""
    for folder in folders:
        candidate = os.path.normpath(os.path.join(folder, name))
        if (root / candidate).is_file():
            return candidate
    return None


def component(path):
    """A header and its source are one component: the path without its extension(s)."""
    return re.sub(r"\.(h|cpp|cpp\.in)$", "", path)


def find_cycle(graph):
    """One cycle of the component graph as a list of components, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    files = sorted(path.relative_to(root).as_posix() for folder in ("src", "tools")
                   for path in (root / folder).rglob("*") if re.search(r"\.(h|cpp|cpp\.in)$", path.name))
    faults = []
    graph = {}
    for source in files:
        module = module_of(source)
        if module is None:
            faults.append(f"{source}: in no module of the layers")
            continue
        for quoted, angled in INCLUDE.findall((root / source).read_text(encoding="utf-8")):
            # The compiler looks for <name> in the include roots alone, for "name" first beside the file.
            name = quoted or angled
            spelled = f'"{quoted}"' if quoted else f"<{angled}>"
            target = resolve(root, ([os.path.dirname(source)] if quoted else []) + INCLUDE_ROOTS, name)
            if target is None:
                if quoted:
                    faults.append(f'{source}: #include "{name}" names no file of the tree')
                continue
            if module != "tools" and resolve(root, INCLUDE_ROOTS, name) != target:
                faults.append(f'{source}: #include {spelled}: not from the src root')
            if component(target) != component(source):
                graph.setdefault(component(source), set()).add(component(target))
            other = module_of(target)
            if other == module:
                continue
            if RANK[other] <= RANK[module]:
                faults.append(f'{source}: #include {spelled}: {module} may not include {other}, which stands above or beside it')
            elif module.startswith(GAME) and other.startswith("src/bgi") and other != "src/bgi/include":
                faults.append(f'{source}: #include {spelled}: the game reaches the graphics layer through bgi/graphics.h alone')
    cycle = find_cycle(graph)
    if cycle:
        faults.append("components include each other: " + " -> ".join(cycle))
    for fault in faults:
        print(fault)
    print(f"layers.py: {len(files)} files, {sum(len(v) for v in graph.values())} component includes, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
