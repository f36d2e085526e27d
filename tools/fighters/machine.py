"""The fighter state machine: which states play which clips, how they hand over to each other,
and where the hooks sit that keep the fighter's own state in step with the animation.

The fighter never asks the state machine what it plays; it writes parameters and the states
answer through hooks (StateMachineScr brings the fighter back to idle, ChangeState writes a
state, JumpState, KnockDownState and PoweringUpScr call the fighter at the right moment).
"""
from clips import FOLDER

PATH = "Animations/Fighter/FighterController"

PARAMETERS = [
    ("Speed", "Float", 0.0), ("GroundDist", "Float", 0.2),
    ("IdleSpeed", "Float", 1.0), ("WalkSpeed", "Float", 1.0), ("AttackSpeed", "Float", 1.0),
    ("ReactionSpeed", "Float", 1.0), ("DieSpeed", "Float", 1.0), ("LiftSpeed", "Float", 1.0),
    ("PickHand", "Float", 1.0),
    ("IdleMirror", "Bool", False), ("WalkMirror", "Bool", False), ("AttackMirror", "Bool", False),
    ("ReactionMirror", "Bool", False), ("DieMirror", "Bool", False), ("LiftMirror", "Bool", False),
    ("PowerUpMirror", "Bool", False),
    ("Jump", "Bool", False),
    # Standing fighters touch the ground; only take-off and walking off an edge clear it.
    ("Col2Ground", "Bool", True),
    ("JumpAttacking", "Bool", False), ("KnockingDown", "Bool", False), ("StandUp", "Bool", False),
    ("Death", "Bool", False), ("Defence", "Bool", False), ("Grab", "Bool", False),
    ("Attack", "Trigger", None), ("Reaction", "Trigger", None), ("Die", "Trigger", None), ("Lift", "Trigger", None),
    ("KnockDown", "Trigger", None), ("PickUp", "Trigger", None), ("Throw", "Trigger", None),
    ("PowerUp", "Trigger", None),
]


def If(p):
    return {"parameter": p, "mode": "If"}


def IfNot(p):
    return {"parameter": p, "mode": "IfNot"}


def Greater(p, v):
    return {"parameter": p, "mode": "Greater", "threshold": v}


def Less(p, v):
    return {"parameter": p, "mode": "Less", "threshold": v}


def go(to, *conds, exit=None, duration=0.1, self_ok=None):
    t = {"to": to}
    if conds:
        t["conditions"] = list(conds)
    if exit is not None:
        t["exitTime"] = exit
    t["duration"] = duration
    if self_ok is not None:
        t["canTransitionToSelf"] = self_ok
    return t


def state(name, clip, slot=None, speed=None, mirror=None, hooks=(), transitions=(), tag=""):
    s = {"name": name}
    if tag:
        s["tag"] = tag
    if slot:
        s["slot"] = slot
    s["clip"] = FOLDER + clip
    s["speed"] = 1
    if speed:
        s["speedParameter"] = speed
    if mirror:
        s["mirrorParameter"] = mirror
    if hooks:
        s["behaviours"] = list(hooks)
    s["transitions"] = list(transitions)
    return s


TO_IDLE = {"type": "StateMachineScr"}


def change_state(value, check_grab=True):
    return {"type": "ChangeState", "_checkGrabCondition": check_grab, "_animStates": value}


# Leaving a hit or a grab step: back into the hold while the grab lasts, onto the ground after a
# knock-down or a ground grab (getting up if the stand-up timer has already fired), else idle.
AFTER_REACTION = [
    go("GrabIdle", If("Grab"), exit=1.0, duration=0.1),
    go("StandUp", IfNot("Grab"), If("KnockingDown"), If("StandUp"), exit=1.0, duration=0.15),
    go("Lying", IfNot("Grab"), If("KnockingDown"), IfNot("StandUp"), exit=1.0, duration=0.15),
    go("Idle", IfNot("Grab"), IfNot("KnockingDown"), exit=1.0, duration=0.12),
]

# Checked before walking and standing, so that raising the guard while the walk settles into
# idle is not handed straight back to idle by the idle hook.
LOCOMOTION_EXITS = [
    go("Defence", If("Defence"), duration=0.08),
    go("JumpStart", If("Jump"), duration=0.05),
    go("Air", IfNot("Col2Ground"), duration=0.15),
]


# Always true: the ground distance is never negative.
ALWAYS = Greater("GroundDist", -1.0)
HOOKED = ("Idle", "Land")


def with_settle_states(states):
    """Actions leave for idle through a settle state that holds their last frame.

    Exit times are taken before pending triggers, and entering idle hands the fighter back to
    IDLE. A blow started in the very frame its previous clip ends would be handed back at once.
    So the clip's exit cuts (no blend) to a twin of the state that holds the last frame and has no
    hooks; from there the triggers are checked first, and only when none is pending does the twin
    blend into idle."""
    out = []
    for st in states:
        exits = [t for t in st["transitions"] if "exitTime" in t]
        if not exits or not any(t["to"] in HOOKED for t in exits):
            out.append(st)
            continue
        twin = {k: v for k, v in st.items() if k not in ("behaviours", "transitions", "name")}
        twin = dict(name=st["name"] + "Settle", **twin)
        twin_transitions = []
        for t in exits:
            t2 = dict(t)
            point = t2.pop("exitTime")
            if "conditions" not in t2:
                t2["conditions"] = [ALWAYS]
            twin_transitions.append(t2)
        twin["transitions"] = twin_transitions
        offset = max(t["exitTime"] for t in exits)
        st = dict(st)
        st["transitions"] = [t for t in st["transitions"] if "exitTime" not in t] + [
            {"to": twin["name"], "exitTime": min(t["exitTime"] for t in exits), "duration": 0, "offset": offset}]
        out += [st, twin]
    return out


def base_layer():
    states = [
        state("Idle", "Idle", slot="Idle", speed="IdleSpeed", mirror="IdleMirror", hooks=[TO_IDLE],
              transitions=LOCOMOTION_EXITS + [go("Walk", Greater("Speed", 0.1), duration=0.15)]),
        state("Walk", "Walk", slot="Walk", speed="WalkSpeed", mirror="WalkMirror",
              transitions=LOCOMOTION_EXITS + [go("Idle", Less("Speed", 0.1), duration=0.15)]),
        state("JumpStart", "Jump_Start", hooks=[{"type": "JumpState"}],
              transitions=[go("Air", IfNot("Col2Ground"), exit=1.0, duration=0.1),
                           go("Land", If("Col2Ground"), exit=1.0, duration=0.05)]),
        state("Air", "Jump_Air", transitions=[go("Land", If("Col2Ground"), duration=0.05)]),
        # Landing ends a jump or a jump attack: the fighter is idle again unless a grab holds it.
        state("Land", "Jump_Land", hooks=[change_state("IDLE")],
              transitions=[go("Idle", exit=0.9, duration=0.1)]),
        # Every clip of the attack slot (strikes, throws, dodges, missed grabs) holds the fighter in
        # ATTACK, so the attack lock lasts until the clip releases it; grab steps and escapes
        # leave the grab states alone.
        state("Attack", "Punch_Jab", slot="Attack", speed="AttackSpeed", mirror="AttackMirror",
              hooks=[change_state("ATTACK")],
              transitions=[go("GrabIdle", If("Grab"), exit=1.0, duration=0.1),
                           go("Idle", IfNot("Grab"), exit=1.0, duration=0.12)]),
        # A jump attack holds its blow until the fighter touches the ground.
        state("JumpAttack", "JumpKick", slot="Attack", speed="AttackSpeed", mirror="AttackMirror",
              transitions=[go("Land", If("Col2Ground"), duration=0.05),
                           go("Land", IfNot("JumpAttacking"), duration=0.05)]),
        state("Reaction", "Hit_Face_Weak_A_L", slot="Reaction", speed="ReactionSpeed", mirror="ReactionMirror",
              transitions=AFTER_REACTION),
        state("GrabIdle", "Grab_Clinch_Idle", slot="GrabIdle",
              transitions=[t for t in (dict(x) for x in AFTER_REACTION[1:])]),
        # Flying after a knock-down: lie down once the ground is under the fighter again.
        state("KnockFlight", "KnockDown_Flight", transitions=[go("Lying", If("Col2Ground"), exit=1.0, duration=0.1)]),
        state("Lying", "KnockDown_Lying", hooks=[{"type": "KnockDownState"}],
              transitions=[go("StandUp", If("StandUp"), duration=0.15),
                           go("StandUp", IfNot("KnockingDown"), duration=0.15)]),
        state("StandUp", "KnockDown_StandUp", transitions=[go("Idle", exit=1.0, duration=0.12)]),
        state("Defence", "Defence_Block", transitions=[go("Idle", IfNot("Defence"), duration=0.1)]),
        state("PickLeft", "PickUp_Left", transitions=[go("Idle", exit=1.0, duration=0.1)]),
        state("PickBoth", "PickUp_Both", transitions=[go("Idle", exit=1.0, duration=0.1)]),
        state("PickRight", "PickUp_Right", transitions=[go("Idle", exit=1.0, duration=0.1)]),
        state("Lift", "Prop_Lift", slot="Lift", speed="LiftSpeed", mirror="LiftMirror",
              transitions=[go("Idle", exit=1.0, duration=0.1)]),
        state("Die", "Die_Stand_Back", slot="Die", speed="DieSpeed", mirror="DieMirror",
              transitions=[go("Idle", IfNot("Death"), duration=0.2)]),
        state("PowerUp", "PowerUp", mirror="PowerUpMirror", hooks=[{"type": "PoweringUpScr"}],
              transitions=[go("Idle", exit=1.0, duration=0.15)]),
    ]
    # GrabIdle's exits need no exit time (the hold loops): drop it from the copies.
    for t in states[8]["transitions"]:
        t.pop("exitTime", None)
    states = with_settle_states(states)
    alive = IfNot("Death")
    any_state = [
        go("Die", If("Die"), duration=0.1),
        go("KnockFlight", If("KnockDown"), alive, duration=0.05),
        go("Reaction", If("Reaction"), alive, duration=0.03, self_ok=True),
        go("JumpAttack", If("Attack"), If("JumpAttacking"), alive, duration=0.05, self_ok=True),
        go("Attack", If("Attack"), IfNot("JumpAttacking"), alive, duration=0.05, self_ok=True),
        go("PickLeft", If("PickUp"), Less("PickHand", -0.5), alive, duration=0.08),
        go("PickRight", If("PickUp"), Greater("PickHand", 0.5), alive, duration=0.08),
        go("PickBoth", If("PickUp"), alive, duration=0.08),
        go("Lift", If("Lift"), alive, duration=0.08),
        go("PowerUp", If("PowerUp"), alive, duration=0.1),
    ]
    return {"name": "Base", "weight": 1, "defaultState": "Idle", "states": states, "anyStateTransitions": any_state}


def carry_layer(mask):
    # Upper body only: the carry pose over whatever the legs do. Weight 1 only while carrying.
    return {"name": "Carry", "weight": 0, "mask": list(mask), "defaultState": "LiftLayer",
            "states": [state("LiftLayer", "Prop_Carry", slot="LiftLayer")], "anyStateTransitions": []}


def controller():
    params = []
    for name, kind, default in PARAMETERS:
        p = {"name": name, "type": kind}
        if default is not None:
            p["default"] = default
        params.append(p)
    return {"parameters": params, "layers": [base_layer(), carry_layer(["Spine"])]}


DISPLAY_PATH = "Animations/Fighter/DisplayController"


def display_controller(female):
    """The display models' machine: an idle that loops and the two round-end poses, each played
    by name; no parameters, no hooks."""
    idle = "Idle_F" if female else "Idle"
    return {"parameters": [], "layers": [{"name": "Base", "states": [
        state("LoopIdle", idle), state("RoundWinAnimator", "Display_Victory"), state("RoundLoseAnimator", "Display_Defeated")]}]}
