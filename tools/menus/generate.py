#!/usr/bin/env python3
"""Generates the menu scene and the main interface under resources/: the scene "Menu" (stage,
camera glide, window layers, sound, the menu manager's records), the main interface window, its
hero head, floating tip and weapon menu items (one per weapon of Config.WeaponNames), the
interface animations they play by name and the upgrade effects.

    tools/menus/generate.py            write the files
    tools/menus/generate.py --check    exit 1 (listing the files) when the committed output
                                       differs from what this script makes
Only the Python 3 standard library is used.
"""
import json
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(1, os.path.join(HERE, "..", "fighters"))
sys.path.insert(2, os.path.join(HERE, "..", "levels"))

import designs  # noqa: E402  (tools/levels: the map records and their special-boss rules)
import formats  # noqa: E402  (tools/fighters: stable JSON layout)
import interface  # noqa: E402
import stage  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
# Folders this generator owns completely: files in them that it no longer makes are stale.
OWNED_DIRS = ["MenuWeapons", "UIInterface/Menu"]


def outputs():
    files = {}
    files["Scenes/Menu"] = stage.menu_scene(designs.map_list()["maps"])
    files["UIInterface/MainInterface"] = interface.main_interface()
    files.update(interface.widgets())
    files.update(interface.animations())
    files.update(stage.weapon_items(ROOT))
    files.update(stage.effects())
    return {path + ".json": formats.dump(data) for path, data in files.items()}


def main():
    return formats.generator_main(__doc__, ROOT, outputs, OWNED_DIRS, "menu", "tools/menus/generate.py")


if __name__ == "__main__":
    sys.exit(main())
