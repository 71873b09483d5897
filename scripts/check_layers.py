#!/usr/bin/env python3
"""Checks the layers: engine/ includes nothing from game/, content/ or app/; game/ includes nothing
from content/ or app/; content/ nothing from app/; a game library includes game headers only of the
libraries it links; no engine or game library links content; and the project's static libraries form no
cycle. The link graph comes from CMake's own graphviz output, so
the check sees the links the build uses."""

import pathlib
import re
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Folder -> the top-level folders its code must never include.
FORBIDDEN = {
    "engine": ("game/", "content/", "app/"),
    "game": ("content/", "app/"),
    "content": ("app/",),
}


def include_faults():
    faults = []
    files = subprocess.run(["git", "ls-files", "*.cpp", "*.h"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    for name in files:
        top = name.split("/", 1)[0]
        banned = FORBIDDEN.get(top)
        if not banned:
            continue
        for number, line in enumerate((ROOT / name).read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1).startswith(banned):
                faults.append(f"{name}:{number}: {top}/ must not include {m.group(1)}")
    return faults


def link_graph():
    """Project targets and their direct links, from a configure of its own."""
    with tempfile.TemporaryDirectory() as tmp:
        dot = pathlib.Path(tmp) / "deps.dot"
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(pathlib.Path(tmp) / "b"), "-G", "Ninja",
                        "-DBRISVANE_TESTS=OFF", "-DBRISVANE_BENCH=OFF", f"--graphviz={dot}"],
                       check=True, capture_output=True, text=True)
        text = dot.read_text()
    labels, kinds, edges = {}, {}, {}
    for m in re.finditer(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+)', text):
        labels[m.group(1)] = m.group(2)
        kinds[m.group(2)] = m.group(3)
    for m in re.finditer(r'"(node\d+)" -> "(node\d+)"', text):
        edges.setdefault(labels[m.group(1)], set()).add(labels[m.group(2)])
    return kinds, edges


def ours(name):
    return name.startswith(("engine_", "game_", "brisvane_")) and name != "brisvane_warnings"


def link_faults(kinds, edges):
    # Interface libraries (brisvane_engine, brisvane_game) stand for their members.
    def expand(name, seen=None):
        seen = seen if seen is not None else set()
        out = set()
        for dep in edges.get(name, ()):
            if dep in seen or not ours(dep):
                continue
            seen.add(dep)
            if kinds.get(dep) == "pentagon":
                out |= expand(dep, seen)
            else:
                out.add(dep)
        return out

    statics = [n for n, k in kinds.items() if k == "octagon" and ours(n)]
    graph = {n: expand(n) for n in statics}
    faults = []
    for lib, deps in graph.items():
        if lib.startswith(("engine_", "game_")) and "brisvane_content" in deps:
            faults.append(f"library {lib} links brisvane_content")
        if lib.startswith("engine_") and any(d.startswith("game_") for d in deps):
            faults.append(f"library {lib} links the game: {sorted(d for d in deps if d.startswith('game_'))}")
    # Cycles, by depth-first search with colours.
    colour, stack = {}, []

    def visit(n):
        colour[n] = 1
        stack.append(n)
        for d in sorted(graph.get(n, ())):
            if colour.get(d, 0) == 1:
                faults.append("library cycle: " + " -> ".join(stack[stack.index(d):] + [d]))
            elif colour.get(d, 0) == 0:
                visit(d)
        stack.pop()
        colour[n] = 2

    for n in sorted(graph):
        if colour.get(n, 0) == 0:
            visit(n)
    return faults


def closure(kinds, edges):
    """Every project library each static library links, directly or through others."""
    reach = {}
    for lib in (n for n, k in kinds.items() if k == "octagon" and ours(n)):
        todo, seen = list(edges.get(lib, ())), set()
        while todo:
            dep = todo.pop()
            if dep in seen or not ours(dep):
                continue
            seen.add(dep)
            todo.extend(edges.get(dep, ()))
        reach[lib] = seen
    return reach


def game_layer_faults(kinds, edges):
    """A game library includes only its own headers and those of the libraries it links, which keeps
    each folder on its layer (game/bonus/ above game/app/ and below game/play/, so the hero, the level
    and the application never reach into the bonus stage)."""
    links = closure(kinds, edges)
    faults = []
    files = subprocess.run(["git", "ls-files", "game/*.cpp", "game/*.h"], cwd=ROOT, check=True,
                           capture_output=True, text=True).stdout.split()
    for name in files:
        parts = name.split("/")
        if len(parts) < 3:
            continue
        lib = "game_" + parts[1]
        if lib not in links:
            continue
        for number, line in enumerate((ROOT / name).read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or not m.group(1).startswith("game/"):
                continue
            other = "game_" + m.group(1).split("/")[1]
            if other != lib and other in links and other not in links[lib]:
                faults.append(f"{name}:{number}: {lib} includes {m.group(1)} but does not link {other}")
    return faults


def main():
    kinds, edges = link_graph()
    faults = include_faults() + link_faults(kinds, edges) + game_layer_faults(kinds, edges)
    for f in faults:
        print("check: " + f, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
