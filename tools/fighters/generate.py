#!/usr/bin/env python3
"""Generates the fighter content under resources/: the clip library, the fighter state machine,
the fighter templates with their attack, reaction and grab sets, the weapons, the props and the
fighter effects.

    tools/fighters/generate.py            write the files
    tools/fighters/generate.py --check    exit 1 (listing the files) when the committed output
                                          differs from what this script makes
Only the Python 3 standard library is used.
"""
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
    files[machine.DISPLAY_PATH] = machine.display_controller(False)
    files[machine.DISPLAY_PATH + "_F"] = machine.display_controller(True)
    files["Animations/Fighter/Rig_Male"] = rig.rig_json("male", assets.PALETTES["male"])
    files["Animations/Fighter/Rig_Female"] = rig.rig_json("female", assets.PALETTES["female"])
    files.update(assets.data_sets())
    files.update(assets.fighters())
    files.update(assets.weapons())
    files.update(assets.props())
    files.update(assets.effects())
    return {path + ".json": formats.dump(data) for path, data in files.items()}


def main():
    return formats.generator_main(__doc__, ROOT, outputs, OWNED_DIRS, "fighter", "tools/fighters/generate.py")


if __name__ == "__main__":
    sys.exit(main())
