"""Writes the content in the engine's file formats (clips, state machines, rigs, prefabs)."""
import argparse
import json
import os
import sys

from rig import ANIMATED


def num(v, places=3):
    r = round(float(v), places)
    if r == 0:
        return 0
    return int(r) if r == int(r) else r


def clip_json(clip):
    """An AnimationClip file: one rotation curve per animated bone (plus the hips' position)."""
    interp = "Smooth" if clip.smooth else "Linear"
    bones = {}
    for bone in ANIMATED:
        rot = [[num(t)] + [num(a, 1) for a in p.get(bone, (0, 0, 0))] for t, p in clip.keys]
        curves = {}
        if any(any(v != 0 for v in k[1:]) for k in rot):
            curves["rotation"] = {"keys": rot, "interpolation": interp} if clip.smooth else rot
        if bone == "Hips":
            pos = [[num(t)] + [num(a) for a in p.get("root", (0, 0, 0))] for t, p in clip.keys]
            if any(any(v != 0 for v in k[1:]) for k in pos):
                curves["position"] = {"keys": pos, "interpolation": interp} if clip.smooth else pos
        if curves:
            bones[bone] = curves
    out = {"length": num(clip.length), "loop": clip.loop, "bones": bones}
    events = []
    for t, fn, arg in clip.events:
        e = {"time": num(t), "function": fn}
        if isinstance(arg, str):
            e["string"] = arg
        elif isinstance(arg, (int, float)):
            e["float"] = num(arg)
        events.append(e)
    if events:
        out["events"] = events
    return out


def dump(obj):
    """Stable, diff-friendly JSON: lists of plain values (keys, vectors) stay on one line."""
    return _dump(obj, 0) + "\n"


def _inline(v):
    return json.dumps(v, separators=(", ", ": "))


def _dump(v, depth):
    pad, inner = " " * depth, " " * (depth + 1)
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [inner + json.dumps(k) + ": " + _dump(x, depth + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if all(not isinstance(x, (dict, list)) for x in v):
            return _inline(v)
        if all(isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x) for x in v):
            return "[\n" + ",\n".join(inner + _inline(x) for x in v) + "\n" + pad + "]"
        return "[\n" + ",\n".join(inner + _dump(x, depth + 1) for x in v) + "\n" + pad + "]"
    return json.dumps(v)


# ---------------------------------------------------------------- generated folders

def owned_files(root, dirs):
    """Every .json file under the given folders of `root`, as paths relative to it."""
    found = set()
    for d in dirs:
        for folder, _, names in os.walk(os.path.join(root, d)):
            for n in names:
                if n.endswith(".json"):
                    found.add(os.path.relpath(os.path.join(folder, n), root).replace(os.sep, "/"))
    return found


def sync(files, root, dirs, check, what, regenerate):
    """Writes `files` (relative path -> text) under `root` and removes the stale files of the owned
    `dirs`; with `check`, only compares and lists what differs. Returns the exit code."""
    stale = owned_files(root, dirs) - set(files)
    if check:
        bad = []
        for rel, text in sorted(files.items()):
            try:
                with open(os.path.join(root, rel), encoding="utf-8") as f:
                    if f.read() != text:
                        bad.append("differs: " + rel)
            except FileNotFoundError:
                bad.append("missing: " + rel)
        bad += ["stale:   " + rel for rel in sorted(stale)]
        if bad:
            print("%s content is out of date; run %s" % (what, regenerate), file=sys.stderr)
            for b in bad:
                print("  " + b, file=sys.stderr)
            return 1
        print("%s content up to date (%d files)" % (what, len(files)))
        return 0
    for rel, text in sorted(files.items()):
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    for rel in stale:
        os.remove(os.path.join(root, rel))
    print("wrote %d files under %s" % (len(files), root))
    return 0


def generator_main(doc, root, outputs, dirs, what, regenerate):
    """The command line every content generator shares: writes `outputs()` under the resources
    folder, or with --check only compares. Returns the exit code."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--check", action="store_true", help="compare instead of writing")
    ap.add_argument("--root", default=root, help="resources folder (default: the repository's)")
    args = ap.parse_args()
    return sync(outputs(), args.root, dirs, args.check, what, regenerate)
