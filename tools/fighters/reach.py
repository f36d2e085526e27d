"""Aims a blow's contact pose: turns the striking arm or leg so that its fist or foot lands on a
target point in front of the fighter, staying as close as it can to the pose as authored.

Forward kinematics follow the engine: a bone's world rotation is parent * rest * key, with
euler keys applied z, then x, then y.
"""
import math

from rig import humanoid

BONES = humanoid("male")
BY_NAME = {b["name"]: b for b in BONES}


def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def _rz(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


def _mm(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


def _mv(a, v):
    return tuple(sum(a[i][k] * v[k] for k in range(3)) for i in range(3))


def _add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def euler(e):
    x, y, z = (math.radians(v) for v in e)
    return _mm(_ry(y), _mm(_rx(x), _rz(z)))


def world(pose):
    """World rotation and position of every bone in a pose (the model at the origin, facing +z)."""
    out = {}
    for b in BONES:
        r = _mm(euler(b["rotation"]), euler(pose.get(b["name"], (0, 0, 0))))
        pos = tuple(b["position"])
        if b["name"] == "Hips":
            pos = _add(pos, pose.get("root", (0, 0, 0)))
        if b["parent"]:
            pr, pp = out[b["parent"]]
            out[b["name"]] = (_mm(pr, r), _add(pp, _mv(pr, pos)))
        else:
            out[b["name"]] = (r, pos)
    return out


def centre(pose, name):
    """World centre of a bone's primitive."""
    r, p = world(pose)[name]
    return _add(p, _mv(r, BY_NAME[name]["offset"]))


CHAINS = {"HandL": ("UpperArmL", "LowerArmL"), "HandR": ("UpperArmR", "LowerArmR"),
          "FootL": ("UpperLegL", "LowerLegL"), "FootR": ("UpperLegR", "LowerLegR")}


def aim(pose, end, target, stiffness=0.35):
    """The pose with the chain ending in `end` turned to bring it onto `target` (x, y, z)."""
    upper, lower = CHAINS[end]
    w = world(pose)
    parent = BY_NAME[upper]["parent"]
    pr, pp = w[parent]
    up = _add(pp, _mv(pr, BY_NAME[upper]["position"]))
    lo_off = BY_NAME[lower]["position"]
    end_off = BY_NAME[end]["position"]
    end_centre = BY_NAME[end]["offset"]
    end_rot = euler(pose.get(end, (0, 0, 0)))
    u0 = pose.get(upper, (0, 0, 0))
    l0 = pose.get(lower, (0, 0, 0))

    lo_rot = {}

    def lower_rot(lx):
        if lx not in lo_rot:
            rl = euler((lx, l0[1], l0[2]))
            lo_rot[lx] = (rl, _mv(rl, end_off), _mv(_mm(rl, end_rot), end_centre))
        return lo_rot[lx]

    def keep(ux, uz, lx):
        return stiffness * 0.01 * ((ux - u0[0]) ** 2 + (uz - u0[2]) ** 2 + (lx - l0[0]) ** 2) / 10000.0

    def dist(ru, lp, lx):
        _, off, tip = lower_rot(lx)
        p = _add(_add(lp, _mv(ru, off)), _mv(ru, tip))
        return sum((a - b) ** 2 for a, b in zip(p, target))

    def cost(ux, uz, lx):
        ru = _mm(pr, euler((ux, u0[1], uz)))
        return dist(ru, _add(up, _mv(ru, lo_off)), lx) + keep(ux, uz, lx)

    best = (cost(u0[0], u0[2], l0[0]), u0[0], u0[2], l0[0])
    for span, step in ((64, 16), (16, 4), (4, 1)):
        _, bx, bz, bl = best
        n = int(span / step)
        for i in range(-n, n + 1):
            ux = bx + i * step
            for j in range(-n, n + 1):
                uz = bz + j * step
                ru = _mm(pr, euler((ux, u0[1], uz)))
                lp = _add(up, _mv(ru, lo_off))
                for k in range(-n, n + 1):
                    lx = bl + k * step
                    # Elbows and knees bend one way only.
                    if (end.startswith("Hand") and lx > 2) or (end.startswith("Foot") and lx < -2):
                        continue
                    c = dist(ru, lp, lx) + keep(ux, uz, lx)
                    if c < best[0]:
                        best = (c, ux, uz, lx)
    _, ux, uz, lx = best
    out = dict(pose)
    out[upper] = (round(ux, 1), u0[1], round(uz, 1))
    out[lower] = (round(lx, 1), l0[1], l0[2])
    return out


HOLDER = {"HandR": "HandAttachR", "HandL": "HandAttachL"}


def point_weapon(pose, hand, direction):
    """The pose with the wrist turned (about its own x axis) so that a weapon held in `hand`
    points as near to `direction` as it can."""
    n = math.sqrt(sum(v * v for v in direction))
    want = tuple(v / n for v in direction)
    best = None
    old = pose.get(hand, (0, 0, 0))
    for step in range(-100, 121, 5):
        p = dict(pose)
        p[hand] = (float(step), old[1], old[2])
        r, _ = world(p)[hand]
        d = _mv(_mm(r, euler(BY_NAME[HOLDER[hand]]["rotation"])), (0, 1, 0))
        score = sum(a * b for a, b in zip(d, want))
        if best is None or score > best[0]:
            best = (score, step)
    out = dict(pose)
    out[hand] = (float(best[1]), old[1], old[2])
    return out
