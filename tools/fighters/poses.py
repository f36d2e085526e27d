"""Key poses of the fighters' clips.

A pose maps bone names to local euler rotations in degrees [x, y, z] (applied z, then x, then y,
like the engine's transforms) plus "root": an offset of the Hips from their rest position.
Bones a pose leaves out stay at rest. With the model facing +z and its left at +x:

  arms   x < 0 swings the arm forward/up, x > 0 back; z > 0 lifts the left arm sideways
         (z < 0 the right); LowerArm x < 0 bends the elbow
  legs   UpperLeg x < 0 raises the knee forward; LowerLeg x > 0 bends the knee; sideways as arms
  trunk  Spine/Chest x > 0 leans forward; y > 0 twists to the left (right shoulder forward);
         z > 0 tilts to the right
  head   x > 0 nods down, x < 0 snaps back; y > 0 turns to the left
"""

SIDES = (("L", "R"), ("R", "L"))


def pose(*bases, **bones):
    """A pose from base poses (later ones win) and per-bone overrides (a bone's tuple replaces it)."""
    out = {}
    for b in bases:
        out.update(b)
    for k, v in bones.items():
        out[k] = tuple(v)
    return out


def add(base, **deltas):
    """A pose from `base` with the given rotations (or root offset) added on top."""
    out = dict(base)
    for k, v in deltas.items():
        old = out.get(k, (0, 0, 0))
        out[k] = tuple(a + b for a, b in zip(old, v))
    return out


def blend(a, b, t):
    """Linear blend of two poses, t = 0 gives a, 1 gives b."""
    out = {}
    for k in set(a) | set(b):
        va, vb = a.get(k, (0, 0, 0)), b.get(k, (0, 0, 0))
        out[k] = tuple(x + (y - x) * t for x, y in zip(va, vb))
    return out


def mirror(p):
    """The same pose with left and right swapped (for blows and reactions of the other side)."""
    out = {}
    for k, v in p.items():
        if k == "root":
            out[k] = (-v[0], v[1], v[2])
            continue
        name = k
        if k.endswith("L"):
            name = k[:-1] + "R"
        elif k.endswith("R"):
            name = k[:-1] + "L"
        out[name] = (v[0], -v[1], -v[2])
    return out


# ---------------------------------------------------------------- standing

STAND = pose(
    UpperArmL=(4, 0, 9), UpperArmR=(4, 0, -9), LowerArmL=(-12, 0, 0), LowerArmR=(-12, 0, 0),
)

# Fighting stance: left foot forward, fists up, trunk turned a little to the right.
GUARD = pose(
    root=(0, -0.06, 0),
    UpperLegL=(-22, 0, 3), LowerLegL=(24, 0, 0), FootL=(-4, 0, 0),
    UpperLegR=(12, 0, -4), LowerLegR=(18, 0, 0), FootR=(-8, 0, 0),
    Hips=(0, -12, 0), Spine=(6, -6, 0), Chest=(4, -4, 0), Neck=(0, 10, 0), Head=(2, 10, 0),
    ShoulderL=(0, 0, 0), UpperArmL=(-48, 0, 18), LowerArmL=(-112, 0, 0), HandL=(0, 0, 0),
    ShoulderR=(0, 0, 0), UpperArmR=(-32, 0, -22), LowerArmR=(-124, 0, 0), HandR=(0, 0, 0),
)

GUARD_BREATHE = add(GUARD, root=(0, -0.012, 0), Spine=(2, 0, 0), Chest=(2, 0, 0), ShoulderL=(0, 0, 3),
                    ShoulderR=(0, 0, -3), UpperArmL=(-3, 0, 0), UpperArmR=(-3, 0, 0))

# Female stance: a narrower, springier stance with the weight on the back leg.
GUARD_F = add(GUARD, Hips=(0, -6, -4), Spine=(0, 0, 3), UpperLegR=(4, 0, 0), LowerLegR=(6, 0, 0),
              UpperArmL=(6, 0, -4), UpperArmR=(6, 0, 4))
GUARD_F_BREATHE = add(GUARD_F, root=(0, -0.015, 0), Hips=(0, 0, 3), Spine=(2, 0, -2), Chest=(2, 0, 0))

# ---------------------------------------------------------------- walking (right leg forward at 0)

def walk_pose(phase, female=False):
    """Walk key at phase 0 (right foot forward, contact), 1 (passing, high), 2 (left forward), 3."""
    base = GUARD_F if female else GUARD
    sway = 5 if female else 2
    if phase == 0:
        p = pose(base, root=(0, -0.09, 0), UpperLegR=(-30, 0, -3), LowerLegR=(8, 0, 0), FootR=(-12, 0, 0),
                 UpperLegL=(20, 0, 3), LowerLegL=(20, 0, 0), FootL=(10, 0, 0))
        p = add(p, Hips=(0, 6, sway), Spine=(3, -4, 0), UpperArmL=(-14, 0, 0), UpperArmR=(8, 0, 0))
    elif phase == 1:
        p = pose(base, root=(0, -0.01, 0), UpperLegR=(-2, 0, -3), LowerLegR=(6, 0, 0),
                 UpperLegL=(-40, 0, 3), LowerLegL=(70, 0, 0), FootL=(0, 0, 0))
        p = add(p, Spine=(1, 0, 0))
    elif phase == 2:
        p = mirror(walk_pose(0, female))
        p = add(p, Hips=(0, -24, 0), Spine=(0, -12, 0), Chest=(0, -8, 0), Neck=(0, 20, 0), Head=(0, 20, 0))
    else:
        p = mirror(walk_pose(1, female))
        p = add(p, Hips=(0, -24, 0), Spine=(0, -12, 0), Chest=(0, -8, 0), Neck=(0, 20, 0), Head=(0, 20, 0))
    return p


# ---------------------------------------------------------------- air and ground

CROUCH = pose(GUARD, root=(0, -0.28, 0), UpperLegL=(-70, 0, 4), LowerLegL=(95, 0, 0), FootL=(-20, 0, 0),
              UpperLegR=(-40, 0, -4), LowerLegR=(100, 0, 0), FootR=(-30, 0, 0), Spine=(22, -6, 0))

JUMP_UP = pose(GUARD, root=(0, 0.05, 0), UpperLegL=(-20, 0, 4), LowerLegL=(30, 0, 0), FootL=(30, 0, 0),
               UpperLegR=(10, 0, -4), LowerLegR=(20, 0, 0), FootR=(30, 0, 0), Spine=(-4, 0, 0),
               UpperArmL=(-120, 0, 30), LowerArmL=(-60, 0, 0), UpperArmR=(-110, 0, -30), LowerArmR=(-60, 0, 0))

AIR = pose(GUARD, root=(0, 0.02, 0), UpperLegL=(-70, 0, 6), LowerLegL=(100, 0, 0), FootL=(10, 0, 0),
           UpperLegR=(-35, 0, -6), LowerLegR=(110, 0, 0), FootR=(10, 0, 0), Spine=(8, 0, 0),
           UpperArmL=(-70, 0, 40), LowerArmL=(-80, 0, 0), UpperArmR=(-60, 0, -40), LowerArmR=(-80, 0, 0))
AIR_B = add(AIR, UpperLegL=(6, 0, 0), UpperLegR=(6, 0, 0), UpperArmL=(-8, 0, 4), UpperArmR=(-8, 0, -4))

LAND = pose(CROUCH, root=(0, -0.34, 0), Spine=(30, -6, 0), UpperArmL=(-30, 0, 40), UpperArmR=(-20, 0, -40),
            LowerArmL=(-60, 0, 0), LowerArmR=(-60, 0, 0))

# On the back, head away from the facing (the way a knocked fighter falls).
LYING = pose(root=(0, -0.82, -0.1), Hips=(-90, 0, 0), Spine=(-4, 0, 0), Chest=(-2, 0, 0), Neck=(8, 0, 0),
             Head=(10, 10, 0), UpperArmL=(-150, 0, 40), LowerArmL=(-40, 0, 0), UpperArmR=(-120, 0, -55),
             LowerArmR=(-20, 0, 0), UpperLegL=(-12, 0, 10), LowerLegL=(25, 0, 0), UpperLegR=(-4, 0, -8),
             LowerLegR=(8, 0, 0), FootL=(20, 0, 0), FootR=(25, 0, 0))
LYING_B = add(LYING, Chest=(-3, 0, 0), Neck=(2, 0, 0), UpperArmL=(4, 0, 0))

# Face down, head forward (a death falling forwards).
LYING_FRONT = pose(root=(0, -0.84, 0.12), Hips=(90, 0, 0), Spine=(2, 0, 0), Neck=(-20, 0, 0), Head=(-25, -40, 0),
                   UpperArmL=(-160, 0, 30), LowerArmL=(-30, 0, 0), UpperArmR=(-30, 0, -60), LowerArmR=(-30, 0, 0),
                   UpperLegL=(4, 0, 8), LowerLegL=(10, 0, 0), UpperLegR=(0, 0, -6), LowerLegR=(30, 0, 0),
                   FootL=(40, 0, 0), FootR=(40, 0, 0))

SIT_UP = pose(root=(0, -0.66, -0.12), Hips=(-40, 0, 0), Spine=(40, 0, 0), Chest=(15, 0, 0), Head=(10, 0, 0),
              UpperArmL=(20, 0, 25), LowerArmL=(-20, 0, 0), UpperArmR=(30, 0, -25), LowerArmR=(-20, 0, 0),
              UpperLegL=(-60, 0, 10), LowerLegL=(110, 0, 0), UpperLegR=(-25, 0, -6), LowerLegR=(40, 0, 0))

KNEEL = pose(root=(0, -0.42, 0), UpperLegL=(-88, 0, 6), LowerLegL=(92, 0, 0), FootL=(-4, 0, 0),
             UpperLegR=(-8, 0, -6), LowerLegR=(100, 0, 0), FootR=(30, 0, 0), Spine=(24, 0, 0),
             UpperArmL=(-30, 0, 20), LowerArmL=(-70, 0, 0), UpperArmR=(-30, 0, -20), LowerArmR=(-70, 0, 0))


def arm_strike(side, upper, lower, hand=(0, 0, 0)):
    """Rotations for one arm, given for the left arm and mirrored for the right."""
    if side == "L":
        out = {"UpperArmL": upper, "LowerArmL": lower}
        if any(hand):
            out["HandL"] = hand
        return out
    out = {"UpperArmR": (upper[0], -upper[1], -upper[2]), "LowerArmR": (lower[0], -lower[1], -lower[2])}
    if any(hand):
        out["HandR"] = (hand[0], -hand[1], -hand[2])
    return out
