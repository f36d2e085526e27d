#!/usr/bin/env python3
"""Generates the game's level content under resources/: the six streets, the map records, a level
design for every level of every map, the heroes and the hero list, the enemy roster, the duel
opponents and the heroes' display models.

    tools/levels/generate.py            write the files
    tools/levels/generate.py --check    exit 1 (listing the files) when the committed output
                                        differs from what this script makes
Fighters are built with tools/fighters' own functions, so both generators agree on rigs and sets.
Only the Python 3 standard library is used.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "fighters"))

import designs  # noqa: E402
import formats  # noqa: E402  (tools/fighters: stable JSON layout)
import people  # noqa: E402
import streets  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
# Folders this generator owns completely: files in them that it no longer makes are stale.
OWNED_DIRS = ["Streets", "Maps", "MapLevels", "Heroes", "Enemies", "OnlineEnemy", "UIMatchingHero"]


def outputs():
    files = {}
    files.update(streets.streets())
    files["Maps/MapList"] = designs.map_list()
    files.update(designs.designs())
    files.update(people.heroes())
    files.update(people.enemies())
    files.update(people.duel_opponents())
    files.update(people.display_models())
    return {path + ".json": formats.dump(data) for path, data in files.items()}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--root", default=ROOT, help="resources folder (default: the repository's)")
    ap.add_argument("--stats", action="store_true", help="print each street's primitive count")
    args = ap.parse_args()
    if args.stats:
        for path, tree in sorted(streets.streets().items()):
            print("%s: %d primitives" % (path, streets.primitive_count(tree)))
    return formats.sync(outputs(), args.root, OWNED_DIRS, args.check, "level", "tools/levels/generate.py")


if __name__ == "__main__":
    sys.exit(main())
