#!/usr/bin/python3
"""Checks that keep the modules inside each layer in order.

    layer_checks.py circles SOURCE_DIR LAYER_DIR...
    layer_checks.py resets SOURCE_DIR LAYER_DIR...

LAYER_DIR is a layer's folder below SOURCE_DIR (src/platform, src/editor/terminal); a
folder inside it (src/platform/tui) belongs to the same layer. Each check prints what
it found wrong and fails, or says all is well.

circles: no module reaches itself through the includes of its layer. A module is a
header and its source side by side (with its _test.cpp); it depends on another module
of its own layer when one of its files includes that module's header. The layers
themselves run one way through their include roots (CMakeLists.txt); this keeps the
modules inside each layer one way too, so each can be read, tested and replaced from
the bottom up.

resets: no module state is left out of its layer's reset. Each module of the editor
keeps its state in one global instance (`extern SessionState session;` in its
header). Tests, fuzzers and benchmarks start a session from the layers' resets
(resetTerminalState, ...), so a state the reset of its layer does not assign would
carry one run's leftovers into the next. Each LAYER_DIR that declares such a global
must hold one *_reset.cpp assigning each.
"""

import glob
import os
import re
import sys

# Edges a circle may still run through, as (module, module it includes).
KNOWN_EXCEPTIONS = {
    # The tests of running a program drive the child's terminal and line hand-over.
    ("src/platform/run_program", "src/platform/child_program"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_ENDINGS = (".h", ".cpp")
# A test fixture (terminal_test_support.h) is shared by the tests of a layer and stands
# above all they test: it is no module, and what it includes makes no edge.
FIXTURE_ENDING = "_test_support.h"


def module_of(path):
    """src/platform/console_test.cpp -> src/platform/console"""
    stem = os.path.splitext(path)[0]
    return stem[: -len("_test")] if stem.endswith("_test") else stem


def layer_files(source_dir, layer_dir):
    for folder, _, names in os.walk(os.path.join(source_dir, layer_dir)):
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS) and not name.endswith(FIXTURE_ENDING):
                yield os.path.relpath(os.path.join(folder, name), source_dir)


def included_module(source_dir, including, target):
    """The module a quoted include names, or None for one outside the source tree."""
    for base in (os.path.join(source_dir, "src"), os.path.join(source_dir, os.path.dirname(including))):
        path = os.path.normpath(os.path.join(base, target))
        if os.path.isfile(path):
            return module_of(os.path.relpath(path, source_dir))
    return None


def layer_graph(source_dir, layer_dir):
    """module -> {module it includes: the file whose include makes the edge}"""
    files = list(layer_files(source_dir, layer_dir))
    modules = {module_of(f) for f in files}
    graph = {m: {} for m in modules}
    for f in files:
        with open(os.path.join(source_dir, f), encoding="utf-8", errors="replace") as text:
            targets = INCLUDE.findall(text.read())
        here = module_of(f)
        for target in targets:
            there = included_module(source_dir, f, target)
            if there in modules and there != here:
                graph[here].setdefault(there, f)
    return graph


def circles(graph):
    """The strongly connected groups of more than one module (Tarjan), each sorted."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(start):
        # Iterative, so a long chain of modules cannot exhaust Python's recursion.
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph[nxt]))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    found.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def one_circle(graph, group):
    """A shortest way round from the group's first module back to it, as a path."""
    members = set(group)
    start = group[0]
    paths = {start: [start]}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for nxt in sorted(graph[node]):
            if nxt == start:
                return paths[node] + [start]
            if nxt in members and nxt not in paths:
                paths[nxt] = paths[node] + [nxt]
                queue.append(nxt)
    return group


def check_circles(source_dir, layer_dirs):
    problems = []
    seen_exceptions = set()
    for layer_dir in layer_dirs:
        graph = layer_graph(source_dir, layer_dir)
        for here, edges in graph.items():
            for there in list(edges):
                if (here, there) in KNOWN_EXCEPTIONS:
                    seen_exceptions.add((here, there))
                    del edges[there]
        for group in circles(graph):
            path = one_circle(graph, group)
            problems.append(f"circle in {layer_dir}: " + " -> ".join(os.path.basename(m) for m in path))
            for here, there in zip(path, path[1:]):
                problems.append(f"  {graph[here][there]} includes {os.path.basename(there)}.h")
            rest = sorted(set(group) - set(path))
            if rest:
                problems.append("  also in the circle: " + ", ".join(os.path.basename(m) for m in rest))
    for here, there in sorted(KNOWN_EXCEPTIONS - seen_exceptions):
        problems.append(f"known exception {here} -> {there} is gone: take it off the list in {sys.argv[0]}")
    return problems, f"no circle in {len(layer_dirs)} layers"


GLOBAL = re.compile(r"^extern\s+(?!const\b)[\w:<>]+\s+(\w+)\s*;", re.MULTILINE)


def check_resets(source_dir, layer_dirs):
    problems = []
    for layer_dir in layer_dirs:
        folder = os.path.join(source_dir, layer_dir)
        states = {}
        for header in sorted(glob.glob(os.path.join(folder, "*.h"))):
            if header.endswith(FIXTURE_ENDING):
                continue
            with open(header, encoding="utf-8") as text:
                for name in GLOBAL.findall(text.read()):
                    states[name] = os.path.relpath(header, source_dir)
        if not states:
            continue
        resets = sorted(glob.glob(os.path.join(folder, "*_reset.cpp")))
        if len(resets) != 1:
            problems.append(f"{layer_dir}: one *_reset.cpp should reset {', '.join(sorted(states))}; found {len(resets)}")
            continue
        with open(resets[0], encoding="utf-8") as text:
            body = text.read()
        for name, header in sorted(states.items()):
            if not re.search(rf"^\s*{name}\s*=", body, re.MULTILINE):
                problems.append(f"{os.path.relpath(resets[0], source_dir)} does not reset `{name}` ({header})")
    return problems, f"every state of {len(layer_dirs)} layers is reset"


CHECKS = {"circles": check_circles, "resets": check_resets}


def main(argv):
    if len(argv) < 4 or argv[1] not in CHECKS:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems, all_well = CHECKS[argv[1]](argv[2], argv[3:])
    print("\n".join(problems) if problems else all_well)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
