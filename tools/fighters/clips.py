"""The fighters' clip library, written as key poses and clip events.

Every strike follows the same shape: a wind-up, a fast move into the contact pose where the clip
fires Check4Hit, a short hold, and a recovery back to the stance. AttackLock fires during the
recovery (the next blow of a combo may start from there).

No clip fires ToIdle: the idle state's hook hands the fighter back when the action's state has
settled and no new action is pending. A ToIdle late in a clip would still fire while the clip
blends out into the next blow of a combo, and hand that blow back to idle.
"""
import reach
from poses import (AIR, AIR_B, CROUCH, GUARD, GUARD_BREATHE, GUARD_F, GUARD_F_BREATHE, JUMP_UP, KNEEL, LAND,
                   LYING, LYING_B, LYING_FRONT, SIT_UP, STAND, add, arm_strike, blend, mirror, pose, walk_pose)

FOLDER = "Animations/Fighter/Clips/"


class Clip:
    def __init__(self, name, keys, events=(), loop=False, smooth=False, kind=None, length=None):
        self.name = name
        self.keys = sorted(keys, key=lambda k: k[0])
        self.events = sorted(events, key=lambda e: e[0])
        self.loop = loop
        self.smooth = smooth
        self.kind = kind  # "strike", "jumpstrike", "grabstep", ... for the content checks
        self.length = length if length is not None else self.keys[-1][0]

    @property
    def path(self):
        return FOLDER + self.name

    def mirrored(self, name):
        return Clip(name, [(t, mirror(p)) for t, p in self.keys], self.events, self.loop, self.smooth, self.kind,
                    self.length)


LIB = {}
# Seconds into a dodge at which it releases the attack lock.
DODGE_LOCK = 0.18


def register(clip):
    assert clip.name not in LIB, clip.name
    LIB[clip.name] = clip
    return clip


def ev(t, fn, arg=None):
    return (t, fn, arg)


# ---------------------------------------------------------------- strikes

def strike(name, windup, contact, t_wind=0.14, t_hit=0.22, length=0.5, base=GUARD, lock=None, hold=0.06,
           whoosh=False, extra=(), kind="strike", follow=None, aim=None):
    """A blow: stance, wind-up, contact (Check4Hit), a short hold, recovery to the stance.
    `aim` = (fist or foot, target point): the contact pose is turned to land on the target."""
    if aim is not None:
        contact = reach.aim(contact, aim[0], aim[1])
    keys = [(0.0, base), (t_wind, windup), (t_hit, contact), (t_hit + hold, blend(contact, windup, 0.12))]
    if follow is not None:
        keys.append((t_hit + hold + (length - t_hit - hold) * 0.45, follow))
    keys.append((length, base))
    events = [ev(t_hit, "Check4Hit")]
    events.append(ev(lock if lock is not None else min(length - 0.06, t_hit + hold + 0.08), "AttackLock"))
    if whoosh:
        events.append(ev(t_wind, "PlaySFX", "Whoosh"))
    events += list(extra)
    return register(Clip(name, keys, events, kind=kind))


def build_strikes():
    L = lambda up, lo, hand=(0, 0, 0): arm_strike("L", up, lo, hand)
    R = lambda up, lo, hand=(0, 0, 0): arm_strike("R", up, lo, hand)
    # Punch set A: jab, cross, uppercut.
    strike("Punch_Jab", pose(GUARD, Spine=(6, 8, 0), **L((-56, 0, 20), (-130, 0, 0))),
           pose(GUARD, root=(0, -0.06, 0.06), Spine=(8, -18, 0), Chest=(4, -10, 0), Head=(2, 26, 0),
                **L((-88, 0, 4), (-4, 0, 0))), t_wind=0.08, t_hit=0.14, length=0.38, aim=("HandL", (0, 1.55, 0.86)))
    strike("Punch_Cross", pose(GUARD, Hips=(0, -20, 0), Spine=(6, -14, 0), **R((-36, 0, -26), (-126, 0, 0))),
           pose(GUARD, root=(0, -0.08, 0.08), Hips=(0, 14, 0), Spine=(10, 22, 0), Chest=(4, 14, 0), Head=(0, -24, 0),
                FootR=(-20, 30, 0), **R((-88, 0, -4), (-4, 0, 0))), t_wind=0.12, t_hit=0.2, length=0.46,
           aim=("HandR", (0, 1.55, 0.9)))
    strike("Punch_Uppercut", pose(GUARD, root=(0, -0.2, 0), Spine=(22, -10, -6), **L((-20, 0, 18), (-96, 0, 0))),
           pose(GUARD, root=(0, 0.02, 0.06), Spine=(-12, -20, 0), Chest=(-6, -8, 0), Head=(-10, 20, 0),
                **L((-120, 0, 8), (-118, 0, 0))), t_wind=0.16, t_hit=0.26, length=0.62, whoosh=True,
           aim=("HandL", (0, 1.5, 0.8)))
    # Punch set B: right body hook, left body hook, overhead hammer fist.
    strike("Punch_BodyHookR", pose(GUARD, root=(0, -0.14, 0), Spine=(20, -22, 0), **R((-30, 0, -50), (-90, 0, 0))),
           pose(GUARD, root=(0, -0.18, 0.06), Spine=(24, 26, 0), Chest=(6, 12, 0), Head=(-10, -20, 0),
                **R((-52, 0, -36), (-88, 0, 0))), t_wind=0.12, t_hit=0.2, length=0.45, aim=("HandR", (0, 1.15, 0.72)))
    strike("Punch_BodyHookL", pose(GUARD, root=(0, -0.14, 0), Spine=(20, 16, 0), **L((-30, 0, 50), (-90, 0, 0))),
           pose(GUARD, root=(0, -0.18, 0.06), Spine=(24, -28, 0), Chest=(6, -12, 0), Head=(-10, 24, 0),
                **L((-52, 0, 36), (-88, 0, 0))), t_wind=0.12, t_hit=0.2, length=0.45, aim=("HandL", (0, 1.15, 0.72)))
    strike("Punch_Hammer", pose(GUARD, root=(0, 0.0, -0.04), Spine=(-10, 10, 0), Head=(-8, 0, 0),
                                **R((-172, 0, -12), (-70, 0, 0))),
           pose(GUARD, root=(0, -0.16, 0.1), Spine=(30, 8, 0), Chest=(8, 0, 0), Head=(-14, 0, 0),
                **R((-62, 0, -6), (-12, 0, 0))), t_wind=0.2, t_hit=0.3, length=0.72, whoosh=True,
           aim=("HandR", (0, 1.42, 0.8)))
    # Punch set C: left hook, right elbow, haymaker.
    strike("Punch_Hook", pose(GUARD, Spine=(6, 16, 0), **L((-20, 0, 70), (-96, 0, 0))),
           pose(GUARD, root=(0, -0.08, 0.04), Hips=(0, -26, 0), Spine=(8, -30, 0), Chest=(2, -12, 0),
                Head=(0, 30, 0), **L((-30, 0, 86), (-90, 0, 0))), t_wind=0.12, t_hit=0.2, length=0.46,
           aim=("HandL", (0, 1.55, 0.76)))
    strike("Punch_Overhand", pose(GUARD, root=(0, 0.0, -0.04), Spine=(-4, -20, 0), **R((-130, 0, -40), (-100, 0, 0))),
           pose(GUARD, root=(0, -0.12, 0.1), Hips=(0, 16, 0), Spine=(18, 30, 0), Chest=(6, 10, 0), Head=(0, -28, 0),
                **R((-80, 0, -10), (-20, 0, 0))), t_wind=0.14, t_hit=0.22, length=0.5, whoosh=True,
           aim=("HandR", (0, 1.5, 0.84)))
    strike("Punch_Haymaker", pose(GUARD, root=(0, -0.04, -0.06), Hips=(0, -30, 0), Spine=(-6, -34, 0),
                                  Head=(0, 30, 0), **R((-14, 0, -92), (-64, 0, 0))),
           pose(GUARD, root=(0, -0.12, 0.14), Hips=(0, 24, 0), Spine=(16, 40, 0), Chest=(6, 14, 0), Head=(0, -40, 0),
                FootR=(-20, 40, 0), **R((-86, 0, -30), (-22, 0, 0))), t_wind=0.24, t_hit=0.32, length=0.8,
           whoosh=True, aim=("HandR", (0, 1.55, 0.86)))

    # Kick set A: low kick, front kick, roundhouse.
    strike("Kick_Low", pose(GUARD, Spine=(-4, -10, 0), UpperLegR=(10, 0, -20), LowerLegR=(60, 0, 0)),
           pose(GUARD, Hips=(0, 24, 0), Spine=(-8, 14, -8), UpperLegR=(-44, 0, -24), LowerLegR=(10, 0, 0),
                FootR=(10, 0, 0), UpperLegL=(-14, 0, 3), LowerLegL=(30, 0, 0)), t_wind=0.12, t_hit=0.2, length=0.5,
           aim=("FootR", (0, 0.5, 0.8)))
    strike("Kick_Front", pose(GUARD, Spine=(-6, 0, 0), UpperLegL=(-92, 0, 4), LowerLegL=(110, 0, 0)),
           pose(GUARD, root=(0, 0.02, 0.08), Spine=(-18, 0, 0), Head=(10, 0, 0), UpperLegL=(-88, 0, 2),
                LowerLegL=(4, 0, 0), FootL=(-24, 0, 0), UpperLegR=(8, 0, -4), LowerLegR=(12, 0, 0)),
           t_wind=0.14, t_hit=0.22, length=0.55, aim=("FootL", (0, 1.05, 0.95)))
    strike("Kick_Roundhouse", pose(GUARD, Hips=(0, 30, 0), Spine=(-4, -10, -10), UpperLegR=(-66, 0, -50),
                                   LowerLegR=(110, 0, 0), FootR=(20, 0, 0)),
           pose(GUARD, root=(0, 0.04, 0.04), Hips=(0, 60, 0), Spine=(-10, -20, -28), Chest=(0, -10, 0), Head=(0, -40, 0),
                UpperLegR=(-60, 0, -86), LowerLegR=(8, 0, 0), FootR=(20, 0, 0), UpperLegL=(-6, 0, 3),
                LowerLegL=(14, 0, 0)), t_wind=0.18, t_hit=0.28, length=0.7, whoosh=True,
           aim=("FootR", (0, 1.45, 0.9)), follow=pose(GUARD, Hips=(0, 30, 0), Spine=(-4, -10, -10),
                                                       UpperLegR=(-66, 0, -50), LowerLegR=(110, 0, 0)))
    # Kick set B: knee, side kick, axe kick.
    strike("Kick_Knee", pose(GUARD, Spine=(10, 0, 0), UpperLegR=(20, 0, -4), LowerLegR=(40, 0, 0),
                             **L((-70, 0, 20), (-60, 0, 0)), **R((-70, 0, -20), (-60, 0, 0))),
           pose(GUARD, root=(0, 0.06, 0.22), Spine=(22, 0, 0), Head=(14, 0, 0), UpperLegR=(-118, 0, -4),
                LowerLegR=(118, 0, 0), UpperLegL=(10, 0, 3), LowerLegL=(20, 0, 0), **L((-40, 0, 16), (-40, 0, 0)), **R((-40, 0, -16), (-40, 0, 0))),
           t_wind=0.12, t_hit=0.2, length=0.5)
    strike("Kick_Side", pose(GUARD, Hips=(0, -60, 0), Spine=(0, 0, 14), UpperLegL=(-20, 0, 56), LowerLegL=(100, 0, 0)),
           pose(GUARD, root=(0, 0.0, 0.1), Hips=(0, -76, 0), Spine=(0, 10, 30), Head=(0, 70, -20),
                UpperLegL=(-6, 0, 86), LowerLegL=(4, 0, 0), FootL=(-10, 0, 0), UpperLegR=(6, 0, -6),
                LowerLegR=(20, 0, 0)), t_wind=0.16, t_hit=0.26, length=0.62, whoosh=True,
           aim=("FootL", (0, 1.15, 1.0)))
    strike("Kick_Axe", pose(GUARD, root=(0, 0.04, 0), Spine=(-16, 0, 0), Head=(-6, 0, 0), UpperLegR=(-150, 0, -10),
                            LowerLegR=(10, 0, 0), FootR=(-10, 0, 0), UpperLegL=(0, 0, 3), LowerLegL=(12, 0, 0)),
           pose(GUARD, root=(0, -0.12, 0.08), Spine=(18, 0, 0), Head=(10, 0, 0), UpperLegR=(-56, 0, -4),
                LowerLegR=(8, 0, 0), FootR=(10, 0, 0), UpperLegL=(-10, 0, 3), LowerLegL=(30, 0, 0)),
           t_wind=0.24, t_hit=0.32, length=0.78, whoosh=True, aim=("FootR", (0, 1.2, 0.85)), hold=0.04,
           follow=pose(GUARD, root=(0, -0.08, 0.04), Spine=(12, 0, 0), UpperLegR=(-20, 0, -4), LowerLegR=(70, 0, 0)))

    # Back blows: the fighter strikes behind itself and ends facing forward; AttackLock snaps the model.
    strike("Punch_BackElbow", pose(GUARD, Spine=(4, 20, 0), Head=(0, -40, 0), **R((-60, 0, -20), (-150, 0, 0))),
           pose(GUARD, root=(0, -0.06, -0.08), Spine=(0, -36, 0), Chest=(0, -14, 0), Head=(0, -90, 0),
                **R((56, 0, -14), (-128, 0, 0))), t_wind=0.1, t_hit=0.18, length=0.5, aim=("HandR", (-0.05, 1.45, -0.72)))
    strike("Kick_Back", pose(GUARD, Spine=(20, 0, 0), Head=(0, -50, 0), UpperLegR=(-40, 0, -4), LowerLegR=(110, 0, 0)),
           pose(GUARD, root=(0, -0.04, 0.06), Spine=(48, 0, 0), Chest=(10, 0, 0), Head=(-30, -70, 0),
                UpperLegR=(62, 0, -4), LowerLegR=(12, 0, 0), FootR=(30, 0, 0), UpperLegL=(-40, 0, 3),
                LowerLegL=(50, 0, 0)), t_wind=0.14, t_hit=0.22, length=0.58, aim=("FootR", (0, 1.0, -0.95)))

    # Jump strikes: held until landing; the attack routine checks hits while in the air.
    jp = strike("JumpPunch", pose(AIR, **R((-150, 0, -20), (-90, 0, 0))),
                pose(AIR, Spine=(24, 10, 0), Head=(10, 0, 0), **R((-64, 0, -6), (-6, 0, 0))),
                base=AIR, t_wind=0.08, t_hit=0.16, length=0.5, kind="jumpstrike")
    jk = strike("JumpKick", pose(AIR, UpperLegL=(-100, 0, 4), LowerLegL=(120, 0, 0)),
                pose(AIR, Spine=(-20, 0, 0), Head=(14, 0, 0), UpperLegL=(-82, 0, 2), LowerLegL=(4, 0, 0),
                     FootL=(-20, 0, 0), UpperLegR=(10, 0, -4), LowerLegR=(96, 0, 0)),
                base=AIR, t_wind=0.08, t_hit=0.16, length=0.5, kind="jumpstrike")
    for c in (jp, jk):  # hold the blow until landing instead of recovering in the air
        c.keys = [k for k in c.keys if k[0] < c.length] + [(c.length, c.keys[2][1])]

    # Ground blows on a fighter lying in front.
    strike("Punch_Ground", pose(KNEEL, Spine=(20, 0, 0), **R((-160, 0, -10), (-60, 0, 0))),
           pose(KNEEL, root=(0, -0.46, 0.06), Spine=(52, 0, 0), Head=(20, 0, 0), **R((-36, 0, -4), (-4, 0, 0))),
           base=GUARD, t_wind=0.22, t_hit=0.3, length=0.75, aim=("HandR", (0, 0.3, 0.85)))
    strike("Kick_Stomp", pose(GUARD, Spine=(-6, 0, 0), Head=(24, 0, 0), UpperLegR=(-92, 0, -4), LowerLegR=(96, 0, 0),
                              FootR=(-10, 0, 0)),
           pose(GUARD, root=(0, -0.08, 0.04), Spine=(14, 0, 0), Head=(34, 0, 0), UpperLegR=(-36, 0, -4),
                LowerLegR=(20, 0, 0), FootR=(10, 0, 0), UpperLegL=(-6, 0, 3), LowerLegL=(30, 0, 0)),
           t_wind=0.2, t_hit=0.28, length=0.62, aim=("FootR", (0, 0.18, 0.78)))


def build_weapon_strikes():
    R = lambda up, lo, hand=(0, 0, 0): arm_strike("R", up, lo, hand)
    L = lambda up, lo, hand=(0, 0, 0): arm_strike("L", up, lo, hand)
    hold1 = pose(GUARD, HandR=(40, 0, 0), **R((-20, 0, -20), (-70, 0, 0)))

    # The wrist cocks the weapon back in the wind-up and flicks it out level at contact, so the
    # head of the weapon leads the blow (a held weapon points out of the fist along the hand).
    BACK, AHEAD = (0, 0.8, -0.6), (0, -0.2, 1.0)

    def wrist(p, direction, both=False):
        p = reach.point_weapon(p, "HandR", direction)
        return pose(p, HandL=p["HandR"]) if both else p

    def wstrike(name, windup, contact, both=False, **kw):
        return strike(name, wrist(windup, BACK, both), wrist(contact, AHEAD, both), **kw)

    # One-hand weapons (made for the right hand; a weapon in the left hand plays them mirrored).
    wstrike("Weapon1H_Overhead", pose(hold1, root=(0, 0, -0.04), Spine=(-10, -10, 0), **R((-176, 0, -14), (-86, 0, 0))),
           pose(hold1, root=(0, -0.12, 0.1), Spine=(26, 14, 0), Chest=(6, 6, 0), **R((-54, 0, -6), (-8, 0, 0))),
           base=hold1, t_wind=0.2, t_hit=0.3, length=0.68, whoosh=True)
    wstrike("Weapon1H_Side", pose(hold1, Hips=(0, -24, 0), Spine=(0, -36, 0), **R((-30, 0, -96), (-40, 0, 0))),
           pose(hold1, root=(0, -0.06, 0.08), Hips=(0, 20, 0), Spine=(8, 40, 0), Chest=(2, 12, 0), Head=(0, -36, 0),
                **R((-84, 0, -8), (-6, 0, 0))), base=hold1, t_wind=0.18, t_hit=0.26, length=0.62, whoosh=True)
    wstrike("Weapon1H_Backhand", pose(hold1, Spine=(4, 30, 0), **R((-84, 0, 36), (-110, 0, 0))),
           pose(hold1, root=(0, -0.06, 0.06), Spine=(6, -30, 0), Head=(0, 30, 0), **R((-86, 0, -70), (-10, 0, 0))),
           base=hold1, t_wind=0.16, t_hit=0.24, length=0.58, whoosh=True)
    wstrike("Weapon1H_Stab", pose(hold1, root=(0, -0.04, -0.06), Spine=(0, -20, 0), **R((20, 0, -20), (-120, 0, 0))),
           pose(hold1, root=(0, -0.12, 0.16), Hips=(0, 16, 0), Spine=(18, 24, 0), Head=(0, -22, 0),
                UpperLegL=(-44, 0, 3), LowerLegL=(50, 0, 0), **R((-84, 0, -2), (-2, 0, 0))),
           base=hold1, t_wind=0.14, t_hit=0.22, length=0.55)
    # Two-hand weapons: both fists on the grip; the left arm follows the right.
    hold2 = pose(GUARD, HandR=(40, 0, 0), HandL=(40, 0, 0), **R((-40, 0, -10), (-60, 0, 0)),
                 **L((-50, 0, -16), (-64, 0, 0)))

    def both(up_r, lo_r):
        return dict(**R(up_r, lo_r), **L((up_r[0] + 6, 0, -18 - up_r[2] * 0.3), (lo_r[0] - 14, 0, 0)))

    wstrike("Weapon2H_Overhead", pose(hold2, root=(0, 0.02, -0.06), Spine=(-16, 0, 0), Head=(-8, 0, 0),
                                     **both((-176, 0, -6), (-84, 0, 0))),
           pose(hold2, root=(0, -0.18, 0.12), Spine=(34, 0, 0), Chest=(8, 0, 0), Head=(-12, 0, 0),
                UpperLegL=(-50, 0, 3), LowerLegL=(60, 0, 0), **both((-50, 0, -4), (-6, 0, 0))),
           base=hold2, both=True, t_wind=0.26, t_hit=0.36, length=0.86, whoosh=True)
    wstrike("Weapon2H_Side", pose(hold2, Hips=(0, -34, 0), Spine=(0, -40, 0), Head=(0, 40, 0),
                                 **both((-40, 0, -90), (-30, 0, 0))),
           pose(hold2, root=(0, -0.1, 0.1), Hips=(0, 30, 0), Spine=(10, 44, 0), Chest=(2, 14, 0), Head=(0, -44, 0),
                **both((-86, 0, -10), (-4, 0, 0))), base=hold2, both=True, t_wind=0.24, t_hit=0.32, length=0.8, whoosh=True)
    wstrike("Weapon2H_Low", pose(hold2, root=(0, -0.1, 0), Spine=(16, -30, 0), **both((-10, 0, -70), (-40, 0, 0))),
           pose(hold2, root=(0, -0.22, 0.08), Spine=(30, 30, 0), Head=(10, -30, 0), UpperLegL=(-56, 0, 3),
                LowerLegL=(70, 0, 0), **both((-40, 0, -6), (-4, 0, 0))), base=hold2, both=True, t_wind=0.2, t_hit=0.28,
           length=0.7, whoosh=True)
    wstrike("Weapon2H_Thrust", pose(hold2, root=(0, -0.04, -0.08), Spine=(-4, -16, 0), **both((-20, 0, -20), (-110, 0, 0))),
           pose(hold2, root=(0, -0.14, 0.18), Hips=(0, 10, 0), Spine=(20, 12, 0), UpperLegL=(-50, 0, 3),
                LowerLegL=(50, 0, 0), **both((-86, 0, -2), (-4, 0, 0))), base=hold2, both=True, t_wind=0.16, t_hit=0.24,
           length=0.62)
    # Weapon throws: ThrowWeapon lets go of it at the release frame.
    for name, base, wind, rel in (
        ("Weapon1H_Throw", hold1, wrist(pose(hold1, Spine=(-14, -26, 0), **R((-178, 0, -20), (-100, 0, 0))), BACK),
         wrist(pose(hold1, root=(0, -0.08, 0.1), Spine=(24, 24, 0), **R((-70, 0, -6), (-10, 0, 0))), AHEAD)),
        ("Weapon2H_Throw", hold2, wrist(pose(hold2, Spine=(-20, 0, 0), Head=(-10, 0, 0), **both((-178, 0, -4), (-90, 0, 0))),
                                        BACK, True),
         wrist(pose(hold2, root=(0, -0.1, 0.12), Spine=(30, 0, 0), **both((-76, 0, -4), (-8, 0, 0))), AHEAD, True)),
    ):
        keys = [(0.0, base), (0.22, wind), (0.3, rel), (0.42, blend(rel, GUARD, 0.3)), (0.7, GUARD)]
        register(Clip(name, keys, [ev(0.22, "PlaySFX", "Whoosh"), ev(0.3, "ThrowWeapon"), ev(0.5, "AttackLock")], kind="weaponthrow"))


# ---------------------------------------------------------------- locomotion and jumps

def build_locomotion():
    register(Clip("Idle", [(0, GUARD), (1.0, GUARD_BREATHE), (2.0, GUARD)], loop=True, smooth=True, kind="loop"))
    register(Clip("Idle_F", [(0, GUARD_F), (0.9, GUARD_F_BREATHE), (1.8, GUARD_F)], loop=True, smooth=True, kind="loop"))
    for name, female, step in (("Walk", False, 0.2), ("Walk_F", True, 0.18)):
        keys = [(i * step, walk_pose(i % 4, female)) for i in range(4)] + [(4 * step, walk_pose(0, female))]
        register(Clip(name, keys, loop=True, smooth=True, kind="loop"))
    block = pose(GUARD, root=(0, -0.1, 0), Spine=(12, 0, 0), Head=(12, 0, 0), UpperArmL=(-70, 0, 6), LowerArmL=(-140, 0, 0),
                 UpperArmR=(-70, 0, -6), LowerArmR=(-140, 0, 0))
    loop("Defence_Block", block, add(block, root=(0, -0.01, 0), Spine=(2, 0, 0)), length=1.0)
    register(Clip("Jump_Start", [(0, GUARD), (0.06, CROUCH), (0.16, JUMP_UP), (0.3, AIR)], kind="jump"))
    register(Clip("Jump_Air", [(0, AIR), (0.3, AIR_B), (0.6, AIR)], loop=True, smooth=True, kind="loop"))
    register(Clip("Jump_Land", [(0, AIR), (0.05, LAND), (0.16, blend(LAND, GUARD, 0.5)), (0.34, GUARD)], kind="land"))


# ---------------------------------------------------------------- reactions

def reaction(name, snap, t_snap=0.06, length=0.5, settle=None, kind="reaction", base=GUARD):
    """A hit reaction: the blow snaps the body at once, it holds a moment and comes back."""
    keys = [(0, base), (t_snap, snap), (t_snap + 0.1, blend(snap, base, 0.15))]
    if settle is not None:
        keys.append((t_snap + 0.1 + (length - t_snap - 0.1) * 0.5, settle))
    keys.append((length, base))
    return register(Clip(name, keys, kind=kind))


def both_sides(clip, right_name):
    return register(clip.mirrored(right_name))


def build_reactions():
    # Named for the side the blow comes from (the striker's hand): a blow from the left turns the
    # head to the victim's left. The right-side clips are mirrors.
    face_a = reaction("Hit_Face_Weak_A_L", pose(GUARD, root=(0, -0.04, -0.06), Spine=(-10, 10, 0), Chest=(-6, 8, 0),
                                                Neck=(-10, 20, 0), Head=(-22, 34, -8)), length=0.42)
    face_b = reaction("Hit_Face_Weak_B_L", pose(GUARD, root=(0, -0.06, -0.1), Spine=(-14, 14, -6), Chest=(-8, 10, 0),
                                                Neck=(-10, 26, 0), Head=(-28, 40, -14),
                                                UpperArmL=(-20, 0, 40), UpperArmR=(-20, 0, -24)), length=0.5)
    face_h = reaction("Hit_Face_Heavy_L", pose(GUARD, root=(0, -0.02, -0.2), Hips=(-8, 10, 0), Spine=(-24, 20, -10),
                                               Chest=(-14, 12, 0), Neck=(-16, 26, 0), Head=(-34, 44, -16),
                                               UpperArmL=(-70, 0, 70), LowerArmL=(-30, 0, 0), UpperArmR=(-50, 0, -60),
                                               LowerArmR=(-30, 0, 0), UpperLegL=(-30, 0, 6), LowerLegL=(20, 0, 0)),
                      length=0.8, settle=pose(GUARD, root=(0, -0.12, -0.08), Spine=(14, 6, 0), Head=(12, 10, 0),
                                              UpperLegR=(-20, 0, -4), LowerLegR=(40, 0, 0)))
    face_h2 = reaction("Hit_Face_Heavy_Spin_L", pose(GUARD, root=(0, -0.08, -0.16), Hips=(0, 40, 0), Spine=(-10, 30, -6),
                                                     Chest=(-6, 16, 0), Head=(-20, 50, -20), UpperArmL=(-40, 0, 80),
                                                     UpperArmR=(-40, 0, -30)),
                       length=0.85, settle=pose(GUARD, root=(0, -0.16, -0.06), Hips=(0, 20, 0), Spine=(24, 10, 0),
                                                Head=(20, 10, 0)))
    body_a = reaction("Hit_Body_Weak_A_L", pose(GUARD, root=(0, -0.1, -0.06), Spine=(30, 10, 0), Chest=(14, 6, 0),
                                                Head=(16, 10, 0), UpperArmL=(-30, 0, 10), LowerArmL=(-100, 0, 0),
                                                UpperArmR=(-30, 0, -10), LowerArmR=(-100, 0, 0)), length=0.45)
    body_b = reaction("Hit_Body_Weak_B_L", pose(GUARD, root=(0, -0.14, -0.08), Spine=(36, 18, 8), Chest=(16, 10, 0),
                                                Head=(20, 16, 0), UpperArmL=(-20, 0, 20), LowerArmL=(-110, 0, 0),
                                                UpperArmR=(-40, 0, -6), LowerArmR=(-120, 0, 0)), length=0.52)
    body_h = reaction("Hit_Body_Heavy_L", pose(GUARD, root=(0, -0.26, -0.16), Spine=(44, 16, 6), Chest=(20, 10, 0),
                                               Head=(24, 10, 0), UpperLegL=(-50, 0, 4), LowerLegL=(70, 0, 0),
                                               UpperLegR=(-20, 0, -4), LowerLegR=(80, 0, 0),
                                               UpperArmL=(-20, 0, 14), LowerArmL=(-120, 0, 0), UpperArmR=(-30, 0, -14),
                                               LowerArmR=(-120, 0, 0)),
                      length=0.85, settle=pose(GUARD, root=(0, -0.2, -0.04), Spine=(30, 0, 0), Head=(14, 0, 0)))
    # A blow from the left lands on the victim's right leg.
    leg_w = reaction("Hit_Leg_Weak_L", pose(GUARD, root=(0, -0.12, -0.04), Hips=(0, 0, -8), Spine=(6, 0, 10),
                                            UpperLegR=(-10, 0, -10), LowerLegR=(50, 0, 0), FootR=(10, 0, 0),
                                            Head=(6, 0, -6)), length=0.45)
    leg_h = reaction("Hit_Leg_Heavy_L", pose(GUARD, root=(0, -0.4, -0.06), Hips=(0, 0, -10), Spine=(16, 0, 14),
                                             UpperLegR=(0, 0, -10), LowerLegR=(110, 0, 0), FootR=(30, 0, 0),
                                             UpperLegL=(-80, 0, 4), LowerLegL=(90, 0, 0), Head=(10, 0, -10),
                                             UpperArmR=(-20, 0, -40), LowerArmR=(-20, 0, 0)),
                     length=0.85, settle=pose(KNEEL, root=(0, -0.36, 0)))
    for c, name in ((face_a, "Hit_Face_Weak_A_R"), (face_b, "Hit_Face_Weak_B_R"), (face_h, "Hit_Face_Heavy_R"),
                    (face_h2, "Hit_Face_Heavy_Spin_R"), (body_a, "Hit_Body_Weak_A_R"), (body_b, "Hit_Body_Weak_B_R"),
                    (body_h, "Hit_Body_Heavy_R"), (leg_w, "Hit_Leg_Weak_R"), (leg_h, "Hit_Leg_Heavy_R")):
        both_sides(c, name)
    # Blows taken while lying: the body jolts off the ground and drops back.
    register(Clip("Hit_Ground_A", [(0, LYING), (0.05, add(LYING, root=(0, 0.1, 0), Spine=(24, 0, 0), Chest=(10, 0, 0),
                                                            Head=(20, 0, 0), UpperLegL=(-30, 0, 0), UpperLegR=(-30, 0, 0),
                                                            LowerLegL=(40, 0, 0), LowerLegR=(40, 0, 0))),
                                   (0.2, add(LYING, root=(0, 0.02, 0))), (0.45, LYING)], kind="groundreaction"))
    register(Clip("Hit_Ground_B", [(0, LYING), (0.05, add(LYING, root=(0, 0.06, 0), Hips=(0, 0, 20), Spine=(10, 0, 10),
                                                            Head=(6, 30, 0), UpperArmL=(40, 0, 0))),
                                   (0.22, add(LYING, Hips=(0, 0, 6))), (0.5, LYING)], kind="groundreaction"))
    # Dodges, played in the attack slot: sway back or duck away from the blow. The lock opens once
    # the sway is done, before an enemy's counter-attack (0.2 s at the earliest) comes.
    for name, p, t in (
        ("Dodge_SwayBack_L", pose(GUARD, root=(0, -0.04, -0.2), Spine=(-24, -10, 14), Chest=(-8, 0, 6), Head=(-10, 0, 10),
                                  UpperLegR=(22, 0, -4), LowerLegR=(30, 0, 0)), 0.5),
        ("Dodge_Duck_L", pose(CROUCH, root=(0, -0.36, -0.1), Spine=(36, -20, -10), Head=(10, 20, 0),
                              UpperArmL=(-70, 0, 30), LowerArmL=(-110, 0, 0)), 0.55),
    ):
        c = register(Clip(name, [(0, GUARD), (0.1, p), (0.26, p), (t, GUARD)],
                          [ev(0.02, "PlaySFX", "Whoosh"), ev(DODGE_LOCK, "AttackLock")],
                          kind="dodge"))
        both_sides(c, name[:-2] + "_R")


def build_knockdown_and_death():
    flight = pose(LYING, root=(0, -0.3, -0.06), Hips=(-50, 0, 0), Spine=(-20, 0, 0), Head=(-30, 0, 0),
                  UpperArmL=(-170, 0, 50), UpperArmR=(-160, 0, -60), UpperLegL=(-50, 0, 10), LowerLegL=(40, 0, 0),
                  UpperLegR=(-30, 0, -10), LowerLegR=(70, 0, 0))
    register(Clip("KnockDown_Flight", [(0, GUARD), (0.06, pose(GUARD, root=(0, 0, -0.1), Spine=(-30, 0, 0),
                                                                  Head=(-40, 0, 0), UpperArmL=(-120, 0, 60),
                                                                  UpperArmR=(-110, 0, -60))),
                                       (0.3, flight), (0.6, add(flight, Hips=(-20, 0, 0), root=(0, -0.2, 0)))],
                  kind="knockflight"))
    register(Clip("KnockDown_Lying", [(0, LYING), (1.2, LYING_B), (2.4, LYING)], loop=True, smooth=True, kind="loop"))
    register(Clip("KnockDown_StandUp", [(0, LYING), (0.3, SIT_UP), (0.55, KNEEL), (0.8, CROUCH), (1.0, GUARD)],
                  [ev(0.3, "PlaySFX", "Whoosh")], kind="standup"))
    # Deaths: the body ends on the ground and stays; Drop plays the thud and the dust.
    register(Clip("Die_Stand_Back", [(0, GUARD),
                                     (0.1, pose(GUARD, root=(0, -0.04, -0.1), Spine=(-20, 0, 0), Head=(-40, 0, 0),
                                                UpperArmL=(-80, 0, 60), UpperArmR=(-70, 0, -60))),
                                     (0.45, pose(KNEEL, root=(0, -0.46, -0.1), Spine=(-10, 0, 0), Head=(-30, 0, 0),
                                                 UpperArmL=(-40, 0, 50), UpperArmR=(-40, 0, -50))),
                                     (0.8, add(LYING, root=(0, 0.08, 0))), (0.95, LYING), (1.6, LYING)],
                  [ev(0.8, "Drop")], kind="death"))
    register(Clip("Die_Stand_Front", [(0, GUARD),
                                      (0.12, pose(GUARD, root=(0, -0.1, 0), Spine=(30, 0, 0), Head=(30, 0, 0))),
                                      (0.5, pose(KNEEL, root=(0, -0.5, 0.06), Spine=(50, 0, 0), Head=(20, 0, 0),
                                                 UpperArmL=(10, 0, 20), UpperArmR=(10, 0, -20))),
                                      (0.85, add(LYING_FRONT, root=(0, 0.06, 0))), (1.0, LYING_FRONT), (1.6, LYING_FRONT)],
                  [ev(0.85, "Drop")], kind="death"))
    still = pose(LYING, UpperArmL=(-100, 0, 80), UpperArmR=(-100, 0, -80), Head=(10, 40, 0))
    register(Clip("Die_Ground", [(0, LYING), (0.1, add(LYING, root=(0, 0.08, 0), Spine=(20, 0, 0), Head=(20, 0, 0))),
                                 (0.3, LYING), (0.5, add(LYING, Chest=(6, 0, 0))), (0.9, still), (1.5, still)],
                  [ev(0.3, "Drop")], kind="death"))
    register(Clip("Die_StandingUp", [(0, SIT_UP), (0.15, add(SIT_UP, Spine=(-20, 0, 0), Head=(-30, 0, 0))),
                                     (0.55, add(LYING, root=(0, 0.06, 0))), (0.7, still), (1.4, still)],
                  [ev(0.55, "Drop")], kind="death"))


# ---------------------------------------------------------------- grabs

def grab_step(prefix, hold, strike_wind, strike_hit, held, held_hit, t_hit=0.24, length=0.6):
    """One grab step: the grabber's clip (GrabHit at contact, GrabReaction at its end) and the
    held fighter's clip, which jolts on the same frame."""
    a = register(Clip(prefix + "_Attack", [(0, hold), (t_hit - 0.1, strike_wind), (t_hit, strike_hit),
                                            (t_hit + 0.08, blend(strike_hit, hold, 0.3)), (length, hold)],
                      [ev(t_hit - 0.1, "PlaySFX", "Whoosh"), ev(t_hit, "GrabHit"), ev(length - 0.02, "GrabReaction")],
                      kind="grabstep"))
    r = register(Clip(prefix + "_Reaction", [(0, held), (t_hit, held), (t_hit + 0.05, held_hit),
                                              (t_hit + 0.2, blend(held_hit, held, 0.5)), (length, held)],
                      kind="grabreaction"))
    return a, r


def loop(name, p, q=None, length=1.2):
    q = q if q is not None else add(p, Chest=(2, 0, 0), root=(0, -0.01, 0))
    return register(Clip(name, [(0, p), (length / 2, q), (length, p)], loop=True, smooth=True, kind="loop"))


def build_grabs():
    R = lambda up, lo, hand=(0, 0, 0): arm_strike("R", up, lo, hand)
    L = lambda up, lo, hand=(0, 0, 0): arm_strike("L", up, lo, hand)
    grabs = {}
    # Clinch: both hands behind the opponent's neck, knees to the body, then a shove.
    clinch = pose(GUARD, Spine=(16, 0, 0), Head=(6, 0, 0), **L((-84, 0, -8), (-64, 0, 0)), **R((-84, 0, 8), (-64, 0, 0)))
    bent = pose(GUARD, root=(0, -0.12, 0), Spine=(38, 0, 0), Chest=(14, 0, 0), Head=(20, 0, 0),
                UpperArmL=(-50, 0, 10), LowerArmL=(-40, 0, 0), UpperArmR=(-50, 0, -10), LowerArmR=(-40, 0, 0))
    jolt = add(bent, root=(0, 0.06, -0.04), Spine=(14, 0, 0), Head=(14, 0, 0))
    loop("Grab_Clinch_Idle", clinch)
    loop("Grab_Clinch_HeldIdle", bent)
    grab_step("Grab_Clinch_1", clinch, pose(clinch, UpperLegR=(24, 0, -4), LowerLegR=(50, 0, 0)),
              pose(clinch, root=(0, 0.04, 0), Spine=(10, 0, 0), UpperLegR=(-108, 0, -4), LowerLegR=(120, 0, 0)),
              bent, jolt)
    grab_step("Grab_Clinch_2", clinch, pose(clinch, UpperLegL=(24, 0, 4), LowerLegL=(50, 0, 0)),
              pose(clinch, root=(0, 0.04, 0), Spine=(10, 0, 0), UpperLegL=(-108, 0, 4), LowerLegL=(120, 0, 0)),
              bent, add(jolt, Spine=(0, -10, 0)))
    shove = pose(GUARD, root=(0, -0.08, 0.12), Spine=(20, 0, 0), **L((-88, 0, 10), (-6, 0, 0)), **R((-88, 0, -10), (-6, 0, 0)))
    grab_step("Grab_Clinch_3", clinch, pose(clinch, root=(0, -0.06, -0.06), Spine=(4, 0, 0),
                                            **L((-70, 0, 6), (-120, 0, 0)), **R((-70, 0, -6), (-120, 0, 0))),
              shove, bent, pose(GUARD, root=(0, -0.06, -0.22), Spine=(-26, 0, 0), Head=(-30, 0, 0),
                                UpperArmL=(-70, 0, 60), UpperArmR=(-70, 0, -60)), length=0.7)
    # Collar: the left hand holds the collar, the right hand punches, then a headbutt.
    collar = pose(GUARD, Spine=(8, -10, 0), **L((-86, 0, 6), (-20, 0, 0)), **R((-30, 0, -24), (-120, 0, 0)))
    held_up = pose(GUARD, root=(0, -0.02, 0), Spine=(-8, 0, 0), Head=(-6, 0, 0), UpperArmL=(-60, 0, -10),
                   LowerArmL=(-70, 0, 0), UpperArmR=(-60, 0, 10), LowerArmR=(-70, 0, 0))
    snap = add(held_up, root=(0, -0.02, -0.05), Spine=(-12, 14, 0), Head=(-26, 34, -10))
    loop("Grab_Collar_Idle", collar)
    loop("Grab_Collar_HeldIdle", held_up)
    grab_step("Grab_Collar_1", collar, pose(collar, Spine=(6, -24, 0), **R((-20, 0, -40), (-130, 0, 0))),
              pose(collar, Spine=(10, 20, 0), Head=(0, -20, 0), **R((-88, 0, -4), (-6, 0, 0))), held_up, snap)
    grab_step("Grab_Collar_2", collar, pose(collar, root=(0, -0.1, 0), Spine=(18, -20, 0), **R((-20, 0, -50), (-90, 0, 0))),
              pose(collar, root=(0, -0.12, 0), Spine=(20, 24, 0), **R((-50, 0, -30), (-90, 0, 0))), held_up,
              add(held_up, root=(0, -0.08, 0), Spine=(30, 0, 0), Head=(20, 0, 0)))
    grab_step("Grab_Collar_3", collar, pose(collar, Spine=(-14, 0, 0), Neck=(-16, 0, 0), Head=(-20, 0, 0)),
              pose(collar, root=(0, -0.02, 0.06), Spine=(24, 0, 0), Neck=(20, 0, 0), Head=(30, 0, 0)), held_up,
              pose(GUARD, root=(0, -0.04, -0.2), Spine=(-28, 0, 0), Head=(-40, 0, 0), UpperArmL=(-90, 0, 60),
                   UpperArmR=(-90, 0, -60)), length=0.7)
    # Ground pin: kneeling over the lying opponent, two punches down and an elbow drop.
    pin = pose(KNEEL, Spine=(40, 0, 0), Head=(20, 0, 0), **L((-40, 0, 4), (-10, 0, 0)), **R((-60, 0, -20), (-110, 0, 0)))
    lying_jolt = add(LYING, root=(0, 0.06, 0), Spine=(16, 0, 0), Head=(16, 0, 0), UpperLegL=(-20, 0, 0))
    loop("Grab_Ground_Idle", pin)
    loop("Grab_Ground_HeldIdle", LYING, LYING_B)
    grab_step("Grab_Ground_1", pin, pose(pin, Spine=(30, -10, 0), **R((-150, 0, -10), (-70, 0, 0))),
              pose(pin, Spine=(54, 10, 0), **R((-36, 0, -4), (-4, 0, 0))), LYING, lying_jolt)
    grab_step("Grab_Ground_2", pin, pose(pin, Spine=(30, -16, 0), **R((-160, 0, -20), (-80, 0, 0))),
              pose(pin, Spine=(56, 16, 0), **R((-30, 0, -4), (-6, 0, 0))), LYING, add(lying_jolt, Head=(0, 30, 0)))
    grab_step("Grab_Ground_3", pin, pose(pin, root=(0, -0.3, 0), Spine=(10, 0, 0), **R((-140, 0, -40), (-140, 0, 0))),
              pose(pin, root=(0, -0.56, 0.04), Spine=(66, 0, 0), **R((-10, 0, -30), (-140, 0, 0))), LYING,
              add(lying_jolt, root=(0, 0.04, 0), Spine=(10, 0, 0)), length=0.75)
    # Escapes: the held fighter shoves free; the grabber stumbles back.
    for name, start_a, start_r in (("Grab_Escape", clinch, bent), ("Grab_Escape_Ground", pin, LYING)):
        stumble = pose(GUARD, root=(0, -0.06, -0.22), Spine=(-22, 0, 0), Head=(-20, 0, 0), UpperArmL=(-70, 0, 50),
                       UpperArmR=(-70, 0, -50), UpperLegL=(-40, 0, 4), LowerLegL=(30, 0, 0))
        register(Clip(name + "_Attack", [(0, start_a), (0.1, stumble), (0.35, blend(stumble, GUARD, 0.5)), (0.6, GUARD)],
                      [ev(0.4, "AttackLock")], kind="grabescape"))
        if start_r is LYING:
            push = add(LYING, UpperLegL=(-70, 0, 0), LowerLegL=(-10, 0, 0), root=(0, 0.04, 0))
            register(Clip(name + "_Reaction", [(0, LYING), (0.1, push), (0.3, LYING), (0.6, LYING)], kind="grabescape"))
        else:
            push = pose(GUARD, root=(0, -0.04, -0.1), Spine=(12, 0, 0), **L((-88, 0, 10), (-6, 0, 0)),
                        **R((-88, 0, -10), (-6, 0, 0)))
            register(Clip(name + "_Reaction", [(0, start_r), (0.1, push), (0.3, push), (0.6, GUARD)], kind="grabescape"))
    # The missed grab: both hands close on air.
    reach = pose(GUARD, root=(0, -0.1, 0.12), Spine=(24, 0, 0), **L((-86, 0, -6), (-10, 0, 0)), **R((-86, 0, 6), (-10, 0, 0)))
    register(Clip("Grab_Miss", [(0, GUARD), (0.14, reach), (0.3, add(reach, LowerArmL=(-60, 0, 0), LowerArmR=(-60, 0, 0))),
                                (0.42, add(reach, root=(0, -0.04, 0.02), Spine=(10, 0, 0))), (0.7, GUARD)],
                  [ev(0.1, "PlaySFX", "Whoosh"), ev(0.55, "AttackLock")], kind="grabmiss"))
    return grabs


# ---------------------------------------------------------------- props, weapons, power-up

def build_props_and_pickups():
    R = lambda up, lo, hand=(0, 0, 0): arm_strike("R", up, lo, hand)
    L = lambda up, lo, hand=(0, 0, 0): arm_strike("L", up, lo, hand)
    overhead = pose(STAND, root=(0, -0.02, 0), Spine=(-6, 0, 0), **L((-168, 0, 10), (-40, 0, 0)),
                    **R((-168, 0, -10), (-40, 0, 0)))
    low = pose(CROUCH, root=(0, -0.4, 0.04), Spine=(42, 0, 0), Head=(10, 0, 0), **L((-50, 0, 10), (-10, 0, 0)),
               **R((-50, 0, -10), (-10, 0, 0)))
    register(Clip("Prop_Lift", [(0, GUARD), (0.28, low), (0.4, low), (0.62, pose(CROUCH, Spine=(10, 0, 0),
                                                                                **L((-120, 0, 10), (-80, 0, 0)),
                                                                                **R((-120, 0, -10), (-80, 0, 0)))),
                                (0.85, overhead), (0.95, overhead)],
                  [ev(0.36, "Lifting"), ev(0.9, "Lifted")], kind="lift"))
    # The carry pose fills both the idle slot and the upper-body layer while a prop is held.
    loop("Prop_Carry", overhead, add(overhead, root=(0, -0.02, 0), UpperArmL=(4, 0, 0), UpperArmR=(4, 0, 0)), length=1.0)
    heave = pose(GUARD, root=(0, -0.1, 0.1), Spine=(26, 0, 0), **L((-70, 0, 10), (-10, 0, 0)), **R((-70, 0, -10), (-10, 0, 0)))
    register(Clip("Prop_Throw", [(0, overhead), (0.16, add(overhead, Spine=(-20, 0, 0), UpperArmL=(-10, 0, 0),
                                                           UpperArmR=(-10, 0, 0), root=(0, -0.04, -0.06))),
                                 (0.28, heave), (0.4, heave), (0.7, GUARD)],
                  [ev(0.28, "LiftThrowed"), ev(0.5, "AttackLock")], kind="propthrow"))
    # Weapon pick-ups: crouch, the hand closes on the weapon (PickWeapon), stand up.
    # The hands close on a weapon lying on the ground just in front.
    low = pose(CROUCH, root=(0, -0.5, 0.04), Spine=(52, -10, 0), Chest=(10, 0, 0), Head=(14, 0, 0))
    reach_r = reach.aim(pose(low, **R((-58, 0, -6), (-6, 0, 0))), "HandR", (-0.12, 0.12, 0.5))
    reach_b = reach.aim(reach.aim(pose(low, Spine=(52, 0, 0), **R((-58, 0, 4), (-6, 0, 0)), **L((-58, 0, -4), (-6, 0, 0))),
                                  "HandR", (-0.06, 0.12, 0.5)), "HandL", (0.06, 0.12, 0.5))
    for name, grip in (("PickUp_Right", reach_r), ("PickUp_Both", reach_b), ("PickUp_Left", mirror(reach_r))):
        register(Clip(name, [(0, GUARD), (0.22, grip), (0.36, grip), (0.7, GUARD)],
                      [ev(0.3, "PickWeapon")], kind="pickup"))
    # Power-up: gather, then burst upwards with the arms spread.
    gather = pose(CROUCH, root=(0, -0.2, 0), Spine=(30, 0, 0), Head=(20, 0, 0), **L((-10, 0, 30), (-130, 0, 0)),
                  **R((-10, 0, -30), (-130, 0, 0)))
    burst = pose(STAND, root=(0, 0.02, 0), Spine=(-16, 0, 0), Chest=(-8, 0, 0), Head=(-24, 0, 0),
                 **L((-150, 0, 50), (-20, 0, 0)), **R((-150, 0, -50), (-20, 0, 0)))
    register(Clip("PowerUp", [(0, GUARD), (0.3, gather), (0.55, add(gather, root=(0, -0.03, 0))), (0.7, burst),
                              (1.1, add(burst, UpperArmL=(-6, 0, 0), UpperArmR=(-6, 0, 0))), (1.4, GUARD)],
                  [ev(0.7, "ShowDustEffectLand")], kind="powerup"))


# ---------------------------------------------------------------- display poses

def build_display():
    """The display models' round-end poses (matching screen, between-rounds screen): a fist in
    the air for a won round, down on one knee for a lost one. Both loop so the model keeps
    moving while the countdown runs."""
    win = pose(STAND, root=(0, 0.01, 0), Hips=(0, 8, 0), Spine=(-6, 6, 0), Chest=(-4, 6, 0), Neck=(-6, -6, 0),
               Head=(-14, -10, 0), UpperLegL=(-6, 0, 8), LowerLegL=(6, 0, 0), UpperLegR=(4, 0, -8), LowerLegR=(4, 0, 0),
               UpperArmR=(-168, 0, -12), LowerArmR=(-24, 0, 0), UpperArmL=(6, 0, 34), LowerArmL=(-104, 0, 0))
    pump = add(win, root=(0, 0.035, 0), Spine=(-3, 0, 0), Head=(-6, 0, 0), UpperArmR=(-6, 0, 2), LowerArmR=(20, 0, 0),
               UpperArmL=(0, 0, 4))
    register(Clip("Display_Victory", [(0, win), (0.32, pump), (0.8, win)], loop=True, smooth=True, kind="loop"))
    lose = pose(KNEEL, Spine=(30, -6, 0), Chest=(12, 0, 0), Neck=(12, 0, 0), Head=(26, -8, 0),
                UpperArmL=(-44, 0, 6), LowerArmL=(-36, 0, 0), UpperArmR=(12, 0, -10), LowerArmR=(-14, 0, 0))
    gasp = add(lose, root=(0, 0.02, 0), Spine=(-6, 0, 0), Chest=(-4, 0, 0), Head=(-8, 0, 0), UpperArmR=(-4, 0, 0))
    register(Clip("Display_Defeated", [(0, lose), (0.7, gasp), (1.6, lose)], loop=True, smooth=True, kind="loop"))


def build_all():
    LIB.clear()
    build_locomotion()
    build_strikes()
    build_weapon_strikes()
    build_reactions()
    build_knockdown_and_death()
    build_grabs()
    build_props_and_pickups()
    build_display()
    return LIB
