"""The fighters' humanoid rig: bone hierarchy, rest pose and the primitive each bone is drawn with.

Axes as the street uses them: the model faces +z, y is up and the fighter's left is +x.
Bones at rest all have identity rotation (arms and legs hang straight down) except the weapon
holders, which turn so that a held weapon's +y points out of the fist (forward at rest).
"""

# Colour slots a fighter template fills: skin, hair, top (jacket or shirt), sleeves, trousers,
# shoes, gloves, belt and an accent (stripes, wraps).
SLOTS = ("skin", "hair", "top", "sleeve", "pants", "shoes", "gloves", "belt", "accent")


def bone(name, parent, pos, shape=None, size=None, offset=(0, 0, 0), slot=None, rot=(0, 0, 0)):
    return {"name": name, "parent": parent, "position": list(pos), "rotation": list(rot),
            "shape": shape, "size": list(size) if size else None, "offset": list(offset), "slot": slot}


def humanoid(build):
    """A chunky street fighter. `build` is "male" (broad shoulders, big fists) or "female"
    (narrower shoulders, wider hips, ponytail). Heights: about 1.9 units, head 0.31."""
    male = build == "male"
    sh = 0.19 if male else 0.16      # shoulder half width
    hip = 0.10 if male else 0.11     # hip joint half width
    chest = (0.50, 0.34, 0.30) if male else (0.40, 0.32, 0.25)
    fist = 0.17 if male else 0.14
    bones = [
        bone("Hips", None, (0, 0.98, 0), "Box", (0.38 if male else 0.40, 0.20, 0.25), (0, -0.02, 0), "pants"),
        bone("Spine", "Hips", (0, 0.09, 0), "Capsule", (0.34 if male else 0.30, 0.28, 0.24), (0, 0.10, 0), "top"),
        bone("Chest", "Spine", (0, 0.21, 0), "Box", chest, (0, 0.13, 0), "top"),
        bone("Neck", "Chest", (0, 0.28, 0), "Capsule", (0.13, 0.12, 0.13), (0, 0.04, 0), "skin"),
        bone("Head", "Neck", (0, 0.07, 0), "Sphere", (0.31, 0.33, 0.31), (0, 0.15, 0.01), "skin"),
        bone("Hair", "Head", (0, 0.24, -0.03), "Sphere", (0.32, 0.16, 0.32) if male else (0.33, 0.2, 0.34),
             (0, 0, 0), "hair"),
        bone("Nose", "Head", (0, 0.13, 0.15), "Box", (0.05, 0.06, 0.05), (0, 0, 0), "skin"),
    ]
    if not male:
        bones.append(bone("Ponytail", "Hair", (0, -0.02, -0.17), "Capsule", (0.1, 0.26, 0.1), (0, -0.1, -0.03), "hair"))
    for side, sx in (("L", 1), ("R", -1)):
        bones += [
            bone("Shoulder" + side, "Chest", (sx * sh, 0.24, 0), "Sphere", (0.17, 0.17, 0.17), (sx * 0.03, 0, 0), "top"),
            bone("UpperArm" + side, "Shoulder" + side, (sx * 0.07, -0.02, 0), "Capsule", (0.14 if male else 0.11, 0.32, 0.14),
                 (0, -0.14, 0), "sleeve"),
            bone("LowerArm" + side, "UpperArm" + side, (0, -0.29, 0), "Capsule", (0.12 if male else 0.10, 0.28, 0.12),
                 (0, -0.13, 0), "skin"),
            bone("Hand" + side, "LowerArm" + side, (0, -0.27, 0), "Sphere", (fist, fist * 1.05, fist),
                 (0, -0.07, 0.01), "gloves"),
            bone("HandAttach" + side, "Hand" + side, (0, -0.08, 0.02), rot=(90, 0, 0)),
            bone("UpperLeg" + side, "Hips", (sx * hip, -0.06, 0), "Capsule", (0.19 if male else 0.18, 0.44, 0.19),
                 (0, -0.2, 0), "pants"),
            bone("LowerLeg" + side, "UpperLeg" + side, (0, -0.42, 0), "Capsule", (0.16 if male else 0.14, 0.42, 0.16),
                 (0, -0.2, 0), "pants"),
            bone("Foot" + side, "LowerLeg" + side, (0, -0.43, 0), "Box", (0.16, 0.11, 0.30), (0, -0.01, 0.06), "shoes"),
        ]
    return bones


def bone_names(build="male"):
    return [b["name"] for b in humanoid(build)]


# Bones the carry pose (layer 1) drives: the upper body above the hips.
UPPER_BODY = ["Spine", "Chest", "Neck", "Head", "ShoulderL", "UpperArmL", "LowerArmL", "HandL",
              "ShoulderR", "UpperArmR", "LowerArmR", "HandR"]

# Bones that clips animate (shape-only bones like Hair and Nose follow their parents).
ANIMATED = ["Hips", "Spine", "Chest", "Neck", "Head", "ShoulderL", "UpperArmL", "LowerArmL", "HandL",
            "ShoulderR", "UpperArmR", "LowerArmR", "HandR", "UpperLegL", "LowerLegL", "FootL",
            "UpperLegR", "LowerLegR", "FootR"]


def rig_json(build, palette):
    """The rig in the engine's rig format (for display models built with RigInstance)."""
    bones = []
    for b in humanoid(build):
        out = {"name": b["name"]}
        if b["parent"]:
            out["parent"] = b["parent"]
        out["position"] = b["position"]
        if any(b["rotation"]):
            out["rotation"] = b["rotation"]
        if b["shape"]:
            out.update(shape=b["shape"], size=b["size"], offset=b["offset"], slot=b["slot"])
        bones.append(out)
    return {"slots": [{"name": s, "color": palette[s]} for s in SLOTS], "bones": bones,
            "attachments": [{"name": "LeftHand", "bone": "HandAttachL"}, {"name": "RightHand", "bone": "HandAttachR"}]}
