#!/usr/bin/env python3
"""Generates the fighter content under resources/: the clip library, the fighter state machine,
the fighter templates with their attack, reaction and grab sets, the weapons, the props and the
fighter effects.

    tools/fighters/generate.py            write the files
    tools/fighters/generate.py --check    exit 1 (listing the files) when the committed output
                                          differs from what this script makes
Only the Python 3 standard library is used.
"""
import argparse
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import assets  # noqa: E402
import clips  # noqa: E402
import formats  # noqa: E402
import machine  # noqa: E402
import rig  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
# Folders this generator owns completely: files in them that it no longer makes are stale.
OWNED_DIRS = ["Animations/Fighter", "Fighters", "GameWeapons", "Props"]


def outputs():
    files = {}
    for name, clip in clips.build_all().items():
        files[clip.path] = formats.clip_json(clip)
    files[machine.PATH] = machine.controller()
    files["Animations/Fighter/Rig_Male"] = rig.rig_json("male", assets.PALETTES["male"])
    files["Animations/Fighter/Rig_Female"] = rig.rig_json("female", assets.PALETTES["female"])
    files.update(assets.data_sets())
    files.update(assets.fighters())
    files.update(assets.weapons())
    files.update(assets.props())
    files.update(assets.effects())
    return {path + ".json": formats.dump(data) for path, data in files.items()}


def existing_owned(root):
    found = set()
    for d in OWNED_DIRS:
        base = os.path.join(root, d)
        for folder, _, names in os.walk(base):
            for n in names:
                if n.endswith(".json"):
                    found.add(os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/"))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--root", default=ROOT, help="resources folder (default: the repository's)")
    args = ap.parse_args()
    files = outputs()
    stale = existing_owned(args.root) - set(files)
    if args.check:
        bad = []
        for rel, text in sorted(files.items()):
            path = os.path.join(args.root, rel)
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        bad.append("differs: " + rel)
            except FileNotFoundError:
                bad.append("missing: " + rel)
        bad += ["stale:   " + rel for rel in sorted(stale)]
        if bad:
            print("fighter content is out of date; run tools/fighters/generate.py", file=sys.stderr)
            for b in bad:
                print("  " + b, file=sys.stderr)
            return 1
        print("fighter content up to date (%d files)" % len(files))
        return 0
    for rel, text in sorted(files.items()):
        path = os.path.join(args.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for rel in stale:
        os.remove(os.path.join(args.root, rel))
    print("wrote %d files under %s" % (len(files), args.root))
    return 0


if __name__ == "__main__":
    sys.exit(main())
