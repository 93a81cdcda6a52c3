#!/usr/bin/python3
"""Fails when a module's state is left out of its layer's reset.

Each module of the editor keeps its state in one global instance (`extern SessionState
session;` in its header). Tests, fuzzers and benchmarks start a session from the
layers' resets (resetTerminalState, ...), so a state the reset of its layer does not
assign would carry one run's leftovers into the next.

    state_resets.py SOURCE_DIR LAYER_DIR...

Each LAYER_DIR that declares such a global must hold one *_reset.cpp assigning each.
"""

import glob
import os
import re
import sys

GLOBAL = re.compile(r"^extern\s+(?!const\b)[\w:<>]+\s+(\w+)\s*;", re.MULTILINE)


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source_dir, layer_dirs = argv[1], argv[2:]
    failed = False
    for layer_dir in layer_dirs:
        folder = os.path.join(source_dir, layer_dir)
        states = {}
        for header in sorted(glob.glob(os.path.join(folder, "*.h"))):
            if header.endswith("_test_support.h"):
                continue
            with open(header, encoding="utf-8") as text:
                for name in GLOBAL.findall(text.read()):
                    states[name] = os.path.relpath(header, source_dir)
        if not states:
            continue
        resets = sorted(glob.glob(os.path.join(folder, "*_reset.cpp")))
        if len(resets) != 1:
            failed = True
            print(f"{layer_dir}: one *_reset.cpp should reset {', '.join(sorted(states))}; found {len(resets)}")
            continue
        with open(resets[0], encoding="utf-8") as text:
            body = text.read()
        for name, header in sorted(states.items()):
            if not re.search(rf"^\s*{name}\s*=", body, re.MULTILINE):
                failed = True
                print(f"{os.path.relpath(resets[0], source_dir)} does not reset `{name}` ({header})")
    if not failed:
        print(f"every state of {len(layer_dirs)} layers is reset")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
