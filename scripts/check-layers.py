#!/usr/bin/env python3
"""Checks that the folders of src/ depend on each other one way.

A folder depends on another when one of its files has `#include "other/..."`. The check fails
(exit 1, naming what is wrong) when
  - folders depend on each other in a circle, directly or through others;
  - a folder includes a folder its library (discmenu_<folder>, made by discmenu_folder_library in
    src/CMakeLists.txt) does not link, or links one it includes nothing of;
  - a folder's header includes a folder its library links only PRIVATE (whoever includes that
    header needs the other library too);
  - a folder with sources has no library.
The core (discmenu_core, rules without pixels) is linked by every folder library and includes no
other folder.

    scripts/check-layers.py [TOP]    (TOP: the source tree, by default the one holding this script)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')
LIBRARY_CALL = re.compile(r"discmenu_folder_library\(([^)]*)\)", re.S)
SOURCE_SUFFIXES = (".h", ".cpp")
# Libraries made elsewhere than by discmenu_folder_library, with the folders they link.
OTHER_LIBRARIES = {"core": {}}


def read_includes(src, folders):
    """{folder: {other folder: [(file, line number, in a header)]}} for every include of another
    folder."""
    includes = {folder: {} for folder in folders}
    for folder in folders:
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(1) == folder or match.group(1) not in folders:
                    continue
                where = (path.relative_to(src.parent), number, path.suffix == ".h")
                includes[folder].setdefault(match.group(1), []).append(where)
    return includes


def read_libraries(src):
    """{folder: {linked folder: "PUBLIC" or "PRIVATE"}} from the discmenu_folder_library calls of
    the CMake files of src/."""
    libraries = {name: dict(links) for name, links in OTHER_LIBRARIES.items()}
    for cmake in [src / "CMakeLists.txt", *sorted(src.glob("*/CMakeLists.txt"))]:
        if not cmake.is_file():
            continue
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
        for call in LIBRARY_CALL.finditer(text):
            words = call.group(1).split()
            if not words:
                continue
            folder, scope, links = words[0], "PUBLIC", {"core": "PUBLIC"}
            for word in words[1:]:
                if word in ("PUBLIC", "PRIVATE"):
                    scope = word
                elif word.startswith("discmenu_"):
                    links[word[len("discmenu_"):]] = scope
            libraries[folder] = links
    return libraries


def find_cycles(graph):
    """Every circle of the graph once, each as the list of its folders starting at its smallest."""
    cycles = set()

    def visit(node, path, on_path):
        for nxt in sorted(graph.get(node, ())):
            if nxt in on_path:
                cycle = path[path.index(nxt):]
                start = cycle.index(min(cycle))
                cycles.add(tuple(cycle[start:] + cycle[:start]))
            else:
                visit(nxt, path + [nxt], on_path | {nxt})

    for node in sorted(graph):
        visit(node, [node], {node})
    return sorted(cycles)


def check(top):
    src = top / "src"
    folders = sorted(
        p.name for p in src.iterdir()
        if p.is_dir() and any(f.suffix in SOURCE_SUFFIXES for f in p.rglob("*")))
    includes = read_includes(src, folders)
    libraries = read_libraries(src)
    faults = []

    for folder in folders:
        if folder not in libraries:
            faults.append(f"src/{folder}/ has sources but no library: add a "
                          f"discmenu_folder_library({folder} ...) line to src/CMakeLists.txt")
            continue
        links = libraries[folder]
        for other, places in sorted(includes[folder].items()):
            file, number, _ = places[0]
            if other not in links:
                faults.append(f"{file}:{number}: {folder} includes {other}, but discmenu_{folder}"
                              f" does not link discmenu_{other}")
            elif links[other] == "PRIVATE":
                for file, number, in_header in places:
                    if in_header:
                        faults.append(f"{file}:{number}: a header of {folder} includes {other}: "
                                      f"discmenu_{folder} links discmenu_{other} PRIVATE, not "
                                      "PUBLIC")
                        break
        for other in sorted(links):
            if other != "core" and other not in includes[folder]:
                faults.append(f"discmenu_{folder} links discmenu_{other}, but {folder} includes "
                              f"nothing of {other}")

    # A folder depends on what it includes and on what its library links.
    graph = {folder: set(includes[folder]) for folder in folders}
    for folder, links in libraries.items():
        graph.setdefault(folder, set()).update(links)
    for cycle in find_cycles(graph):
        steps = []
        for here, there in zip(cycle, cycle[1:] + cycle[:1]):
            places = includes.get(here, {}).get(there)
            how = f"{places[0][0]}:{places[0][1]}" if places else f"discmenu_{here} links it"
            steps.append(f"  {here} -> {there} ({how})")
        faults.append("folders depend on each other in a circle: "
                      + " -> ".join(cycle + (cycle[0],)) + "\n" + "\n".join(steps))
    return faults


def main(argv):
    top = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    if not (top / "src").is_dir():
        print(f"check-layers: no src/ in {top}", file=sys.stderr)
        return 2
    faults = check(top)
    for fault in faults:
        print(f"check-layers: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
