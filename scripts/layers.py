#!/usr/bin/env python3
"""Checks the layering of the source folders from the code's own #include lines.

Each folder of src/ is a layer; LAYERS lists them from the top (the control library's entry) down to
the platform layer. Every #include "..." of a file under src/ is resolved to the file it names (beside
the including file first, then by its path's tail anywhere under src/) and becomes an arrow between the
two folders. An arrow from a folder to one above it, or a circle between folders, fails the check.

Usage: scripts/layers.py [--dot FILE]
  prints the folders' arrows (with how many includes make each) and the verdict; --dot also writes
  the drawing as Graphviz text (dot -Tpng FILE -o layers.png draws it).
Exit status: 0 when every arrow runs downward, 1 otherwise.
"""
import os
import re
import sys

LAYERS = ["control", "editor", "command", "operations", "document", "model", "services", "util", "platform"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE_EXT = (".h", ".hpp", ".cpp", ".c", ".inc")


def main(argv):
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    root = os.path.normpath(root)
    dot = None
    if len(argv) >= 2 and argv[0] == "--dot":
        dot = argv[1]
    files = []
    for top, _, names in os.walk(root):
        for name in names:
            if name.endswith(SOURCE_EXT):
                files.append(os.path.relpath(os.path.join(top, name), root).replace(os.sep, "/"))
    fileset = set(files)
    unknown = sorted({f.split("/")[0] for f in files if "/" in f} - set(LAYERS))
    if unknown:
        print("layers: folders not in the layer list: " + ", ".join(unknown))
        return 1

    def resolve(including, name):
        here = os.path.dirname(including)
        candidate = os.path.normpath(os.path.join(here, name)).replace(os.sep, "/")
        if candidate in fileset:
            return candidate
        tails = [f for f in files if f == name or f.endswith("/" + name)]
        return tails[0] if len(tails) == 1 else None

    edges = {}
    for f in files:
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as handle:
            text = handle.read()
        for name in INCLUDE.findall(text):
            target = resolve(f, name)
            if target is None or "/" not in target or "/" not in f:
                continue
            a, b = f.split("/")[0], target.split("/")[0]
            if a != b:
                edges.setdefault((a, b), []).append(f + " -> " + name)

    rank = {name: i for i, name in enumerate(LAYERS)}
    upward = [(a, b) for (a, b) in edges if rank[a] > rank[b]]
    for (a, b) in sorted(edges, key=lambda e: (rank[e[0]], rank[e[1]])):
        mark = "   UPWARD" if (a, b) in upward else ""
        print(f"{a:>11} -> {b:<11} {len(edges[(a, b)]):4d} includes{mark}")
    if dot:
        with open(dot, "w", encoding="utf-8") as out:
            out.write("digraph layers {\n  rankdir=TB;\n  node [shape=box];\n")
            for (a, b), why in sorted(edges.items()):
                colour = ' [color=red, penwidth=2]' if (a, b) in upward else ""
                out.write(f'  "{a}" -> "{b}"{colour};\n')
            out.write("}\n")
    if upward:
        print("layers: arrows running up:")
        for a, b in upward:
            for why in edges[(a, b)]:
                print("  " + why)
        return 1
    print("layers: every arrow runs downward (" + " > ".join(l for l in LAYERS if any(l in e for e in edges)) + ")")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
