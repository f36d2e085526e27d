"""Fighter templates, their attack, reaction and grab sets, the weapons, the props and the effects."""
from clips import FOLDER
from rig import humanoid
import machine

SETS = "Fighters/Sets/"


def anim(clip, speed=1.0, mirror=False):
    return {"_animation": FOLDER + clip, "_animationSpeed": speed, "_mirrorAnimation": mirror}


def attack(clip, kind, side, height, reach, half_height=0.55, powered=False, knock=False, speed=1.0, mirror=False,
           custom=()):
    return {"Attack": anim(clip, speed, mirror), "_attackType": kind, "_attackDirection": side, "_hitPosition": height,
            "_poweredAttack": powered, "_knockDown": knock, "CollSize": [reach, half_height],
            "_customReactions": list(custom)}


FACE, BODY, LEG, GROUND, JUMP = 1.62, 1.2, 0.55, 0.3, 1.5


# ---------------------------------------------------------------- attack sets

def attack_sets(speed):
    """Every attack set of one build, by resource name. `speed` scales the playback of all blows."""
    s = speed
    return {
        "Punches_Boxer": {"_comboStyle": True, "_attacks": [
            attack("Punch_Jab", "FaceAttack", "Left", FACE, 1.05, speed=s),
            attack("Punch_Cross", "FaceAttack", "Right", FACE, 1.1, speed=s),
            attack("Punch_Uppercut", "FaceAttack", "Left", FACE, 1.0, powered=True, speed=s)]},
        "Punches_Body": {"_comboStyle": True, "_attacks": [
            attack("Punch_BodyHookR", "BoddyAttack", "Right", BODY, 1.0, speed=s),
            attack("Punch_BodyHookL", "BoddyAttack", "Left", BODY, 1.0, speed=s),
            attack("Punch_Hammer", "FaceAttack", "Right", FACE, 1.1, knock=True, speed=s)]},
        "Punches_Street": {"_comboStyle": True, "_attacks": [
            attack("Punch_Hook", "FaceAttack", "Left", FACE, 1.0, speed=s),
            attack("Punch_Overhand", "FaceAttack", "Right", FACE, 1.05, speed=s),
            attack("Punch_Haymaker", "FaceAttack", "Right", FACE, 1.15, powered=True, knock=True, speed=s)]},
        "Kicks_Front": {"_comboStyle": True, "_attacks": [
            attack("Kick_Low", "LegAttack", "Right", LEG, 1.2, speed=s),
            attack("Kick_Front", "BoddyAttack", "Left", BODY, 1.3, speed=s),
            attack("Kick_Roundhouse", "FaceAttack", "Right", FACE, 1.3, knock=True, speed=s)]},
        "Kicks_Power": {"_comboStyle": True, "_attacks": [
            attack("Kick_Knee", "BoddyAttack", "Right", BODY, 0.95, speed=s),
            attack("Kick_Side", "BoddyAttack", "Left", BODY, 1.35, powered=True, speed=s),
            attack("Kick_Axe", "FaceAttack", "Right", FACE, 1.2, knock=True, speed=s)]},
        "PunchBacks": {"_comboStyle": False, "_attacks": [
            attack("Punch_BackElbow", "FaceAttack", "Right", FACE, 1.0, speed=s)]},
        "KickBacks": {"_comboStyle": False, "_attacks": [
            attack("Kick_Back", "BoddyAttack", "Right", BODY, 1.2, powered=True, speed=s)]},
        "JumpPunches": {"_comboStyle": False, "_attacks": [
            attack("JumpPunch", "JumpAttack", "Right", JUMP, 1.0, half_height=1.0, speed=s)]},
        "JumpKicks": {"_comboStyle": False, "_attacks": [
            attack("JumpKick", "JumpAttack", "Left", JUMP, 1.2, half_height=1.0, speed=s)]},
        # Ground blows reach low and far enough to find a fighter lying in front.
        "GroundPunches": {"_comboStyle": False, "_attacks": [
            attack("Punch_Ground", "GroundAttack", "Right", GROUND, 1.3, half_height=1.0, speed=s)]},
        "GroundKicks": {"_comboStyle": False, "_attacks": [
            attack("Kick_Stomp", "GroundAttack", "Right", GROUND, 1.2, half_height=1.0, speed=s)]},
    }


def reaction_set():
    def two(a, b):
        return [anim(a), anim(b)]
    return {
        "_leftFaceWeak": two("Hit_Face_Weak_A_L", "Hit_Face_Weak_B_L"),
        "_rightFaceWeak": two("Hit_Face_Weak_A_R", "Hit_Face_Weak_B_R"),
        "_leftFaceHeavy": two("Hit_Face_Heavy_L", "Hit_Face_Heavy_Spin_L"),
        "_rightFaceHeavy": two("Hit_Face_Heavy_R", "Hit_Face_Heavy_Spin_R"),
        "_leftBodyWeak": two("Hit_Body_Weak_A_L", "Hit_Body_Weak_B_L"),
        "_rightBodyWeak": two("Hit_Body_Weak_A_R", "Hit_Body_Weak_B_R"),
        "_leftBodyHeavy": [anim("Hit_Body_Heavy_L")],
        "_rightBodyHeavy": [anim("Hit_Body_Heavy_R")],
        "_leftLegWeak": [anim("Hit_Leg_Weak_L")],
        "_rightLegWeak": [anim("Hit_Leg_Weak_R")],
        "_leftLegHeavy": [anim("Hit_Leg_Heavy_L")],
        "_rightLegHeavy": [anim("Hit_Leg_Heavy_R")],
        "_ground": two("Hit_Ground_A", "Hit_Ground_B"),
        "_leftFaceEskiv": two("Dodge_SwayBack_L", "Dodge_Duck_L"),
        "_rightFaceEskiv": two("Dodge_SwayBack_R", "Dodge_Duck_R"),
        "_diesGround": [anim("Die_Ground")],
        "_diesStandingUp": [anim("Die_StandingUp")],
        "_diesStand": two("Die_Stand_Back", "Die_Stand_Front"),
    }


def grab_step(prefix, idle, held_idle, height, speed=1.0, first=False):
    return {"Attack": FOLDER + prefix + "_Attack", "AttackIdle": FOLDER + idle, "Reaction": FOLDER + prefix + "_Reaction",
            "ReactionIdle": FOLDER + held_idle, "_animSpeed": speed, "_hitPosition": height}


def grab_sets():
    def grab(name, idle, held, heights, escape, position):
        steps = [grab_step("Grab_%s_%d" % (name, i + 1), idle, held, h) for i, h in enumerate(heights)]
        esc = {"Attack": FOLDER + escape + "_Attack", "AttackIdle": None, "Reaction": FOLDER + escape + "_Reaction",
               "ReactionIdle": None, "_animSpeed": 1.0, "_hitPosition": heights[0]}
        return {"_grapPosition": position, "_releaseTime": 0.9, "_grabbCombos": steps, "_escape": esc, "_comboInd": 0}
    return {
        "Grab_Clinch": grab("Clinch", "Grab_Clinch_Idle", "Grab_Clinch_HeldIdle", [BODY, BODY, FACE], "Grab_Escape", 0.72),
        "Grab_Collar": grab("Collar", "Grab_Collar_Idle", "Grab_Collar_HeldIdle", [FACE, BODY, FACE], "Grab_Escape", 0.7),
        "Grab_GroundPin": grab("Ground", "Grab_Ground_Idle", "Grab_Ground_HeldIdle", [GROUND, GROUND, GROUND],
                               "Grab_Escape_Ground", 0.4),
    }


# ---------------------------------------------------------------- shapes

def mesh(shape, size, color, offset=(0, 0, 0), material=None, shadow=True, emission=None):
    m = {"type": "MeshRenderer", "shape": shape, "size": list(size), "offset": list(offset), "color": color}
    if emission:
        m["emission"] = emission
    if not shadow:
        m["castShadow"] = False
    if material:
        m["material"] = material
    return m


def node(name, components=(), children=(), position=None, rotation=None, scale=None, layer=None, active=None):
    n = {"name": name}
    if layer:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    if position is not None:
        n["position"] = list(position)
    if rotation is not None:
        n["rotation"] = list(rotation)
    if scale is not None:
        n["scale"] = list(scale)
    n["components"] = list(components)
    if children:
        n["children"] = list(children)
    return n


# ---------------------------------------------------------------- fighters

PALETTES = {
    # The hero-side street brawler: red jacket, dark jeans, white trainers.
    "male": {"skin": "#c98e62", "hair": "#2a1d16", "top": "#c8262b", "sleeve": "#b32024", "pants": "#2b3b5c",
             "shoes": "#f2f0ea", "gloves": "#c98e62", "belt": "#1d1d1d", "accent": "#f5c542"},
    # The kickboxer: blue top, black training trousers, white hand wraps.
    "female": {"skin": "#e2b28c", "hair": "#5a2e1b", "top": "#2f6fd6", "sleeve": "#e2b28c", "pants": "#1f2230",
               "shoes": "#2f6fd6", "gloves": "#f4f1ea", "belt": "#2f6fd6", "accent": "#8fd3ff"},
    # Street thugs: grey hoodie, jeans, dark trainers (enemy side).
    "thug_male": {"skin": "#b47c55", "hair": "#151515", "top": "#5d636b", "sleeve": "#545a61", "pants": "#34465e",
                  "shoes": "#2a2a2a", "gloves": "#b47c55", "belt": "#222222", "accent": "#9aa2ab"},
    "thug_female": {"skin": "#d9a47c", "hair": "#8c1c3a", "top": "#2c2c2c", "sleeve": "#2c2c2c", "pants": "#6b2138",
                    "shoes": "#151515", "gloves": "#d9a47c", "belt": "#8c1c3a", "accent": "#ff4f8b"},
}


def rig_nodes(build, palette):
    """The model's bone objects, each drawn as one primitive in the template's colours."""
    bones = humanoid(build)
    by_parent = {}
    for b in bones:
        by_parent.setdefault(b["parent"], []).append(b)

    def make(b):
        comps = []
        if b["shape"]:
            comps.append(mesh(b["shape"], b["size"], palette[b["slot"]], b["offset"]))
        kids = [make(c) for c in by_parent.get(b["name"], [])]
        return node(b["name"], comps, kids, position=b["position"], rotation=b["rotation"])

    return [make(b) for b in by_parent[None]]


def bone_path(build, name):
    parents = {b["name"]: b["parent"] for b in humanoid(build)}
    path = [name]
    while parents[path[-1]]:
        path.append(parents[path[-1]])
    return "Model/" + "/".join(reversed(path))


# The controller of each template: the heroes' base strength (upgrades and prices on top) and the
# street enemies' manners (the level director sets their strength per level).
CONTROLLERS = {
    "StreetBrawler": {"type": "PlayerControl", "_name": "Rex", "_id": 0, "_unlocked": True, "_price": 0,
                      "_health": 25, "_punchPower": 5, "_kickPower": 5, "_weaponTecnique": 1, "_defenceSkill": 30},
    "Kickboxer": {"type": "PlayerControl", "_name": "Mia", "_id": 1, "_unlocked": False, "_price": 400,
                  "_health": 22, "_punchPower": 4.5, "_kickPower": 6.5, "_weaponTecnique": 1, "_defenceSkill": 40},
    "StreetThug": {"type": "EnemyControl", "_health": 10, "_punchPower": 2, "_kickPower": 2, "_weaponTecnique": 0.5,
                   "_attackFreq": 50, "_grabFreq": 10, "_defenceFreq": 10, "_eskivFreq": 10, "_avoidGrabFreq": 10,
                   "_canPickWeapon": True, "_canLift": True},
    "StreetGirl": {"type": "EnemyControl", "_health": 9, "_punchPower": 1.8, "_kickPower": 2.4, "_weaponTecnique": 0.6,
                   "_attackFreq": 55, "_grabFreq": 5, "_defenceFreq": 15, "_eskivFreq": 20, "_avoidGrabFreq": 15,
                   "_jumpAttackFreq": 10, "_canPickWeapon": True, "_canAttackWhilePlayerInAir": True},
}


def fighter(build, palette, side, name):
    female = build == "female"
    prefix = "Fighters/" + ("Female" if female else "Male") + "/"
    sets = lambda *names: [prefix + n for n in names]
    cc = {
        "type": "CharacterControl",
        "_dontRun": side == "player",
        "_stayInStage": True,
        "_cinsiyet": "Female" if female else "Male",
        "_rotSpeed": 10, "_speed": 2.7 if female else 2.5, "_jumpForce": 4, "_hitZdistance": 1.5,
        "_standUpTime": 1.2 if female else 1.4,
        "_idle": anim("Idle_F" if female else "Idle"),
        "_walk": anim("Walk_F" if female else "Walk"),
        "_punches": sets("Punches_Boxer", "Punches_Body", "Punches_Street"),
        "_kicks": sets("Kicks_Front", "Kicks_Power"),
        "_punchBacks": prefix + "PunchBacks", "_kickBacks": prefix + "KickBacks",
        "_jumpPunches": prefix + "JumpPunches", "_jumpKicks": prefix + "JumpKicks",
        "_groundPunches": prefix + "GroundPunches", "_groundKicks": prefix + "GroundKicks",
        "_reactions": prefix + "Reactions",
        "LeftHandWeaponHolder": bone_path(build, "HandAttachL"),
        "RightHandWeaponHolder": bone_path(build, "HandAttachR"),
        "_grabEmpty": anim("Grab_Miss"),
        "_standingGrabs": [SETS + "Grab_Clinch", SETS + "Grab_Collar"],
        "_groundGrabs": [SETS + "Grab_GroundPin"],
    }
    root_components = [
        {"type": "Rigidbody", "mass": 4, "freezeRotation": True},
        {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        cc,
        {"type": "Flicker", "GFX": ["Model"]},
    ]
    root_components.append(dict(CONTROLLERS[name]))
    model = node("Model", [{"type": "Animator", "controller": machine.PATH}, {"type": "AnimationEvents"}],
                 rig_nodes(build, palette))
    return node(name, root_components, [model], layer="Player" if side == "player" else "Enemy")


# ---------------------------------------------------------------- weapons

WOOD, DARKWOOD, STEEL, IRON, RUST, RED, BLACK, TAPE = ("#b8854f", "#6e4a2b", "#c9ced6", "#6b7078", "#9a5a35",
                                                       "#c0282d", "#222326", "#3a3a3a")
GOLD = [1.0, 0.8, 0.25, 1.0]


def part(name, shape, size, color, position, rotation=(0, 0, 0)):
    return node(name, [mesh(shape, size, color)], position=position, rotation=rotation)


def weapon_models():
    """The intact model of each weapon, built along +y from the grip (the holder's origin)."""
    return {
        "0Bat": [part("Handle", "Cylinder", (0.05, 0.3, 0.05), TAPE, (0, 0.1, 0)),
                 part("Barrel", "Capsule", (0.09, 0.62, 0.09), WOOD, (0, 0.52, 0))],
        "1Pipe": [part("Pipe", "Cylinder", (0.055, 0.85, 0.055), IRON, (0, 0.38, 0)),
                  part("Joint", "Cylinder", (0.08, 0.07, 0.08), RUST, (0, 0.8, 0))],
        "2Crowbar": [part("Shaft", "Cylinder", (0.04, 0.72, 0.04), RED, (0, 0.33, 0)),
                     part("Claw", "Box", (0.04, 0.05, 0.16), RED, (0, 0.7, 0.06), (20, 0, 0))],
        "3Mallet": [part("Handle", "Cylinder", (0.05, 0.8, 0.05), WOOD, (0, 0.36, 0)),
                    part("Head", "Cylinder", (0.2, 0.34, 0.2), DARKWOOD, (0, 0.8, 0), (0, 0, 90))],
        "4Wrench": [part("Shaft", "Box", (0.05, 0.5, 0.025), STEEL, (0, 0.22, 0)),
                    part("Jaw", "Box", (0.14, 0.08, 0.03), STEEL, (0, 0.5, 0)),
                    part("Grip", "Cylinder", (0.045, 0.16, 0.045), RED, (0, 0.04, 0))],
        "5Pickaxe": [part("Handle", "Cylinder", (0.05, 0.9, 0.05), WOOD, (0, 0.4, 0)),
                     part("Head", "Box", (0.05, 0.05, 0.62), IRON, (0, 0.84, 0)),
                     part("Tip", "Box", (0.03, 0.03, 0.12), STEEL, (0, 0.83, 0.34), (-20, 0, 0))],
        "6Pan": [part("Handle", "Cylinder", (0.04, 0.26, 0.04), BLACK, (0, 0.1, 0)),
                 part("Pan", "Cylinder", (0.34, 0.05, 0.34), IRON, (0, 0.4, 0), (90, 0, 0))],
        "7Hammer": [part("Handle", "Cylinder", (0.045, 0.42, 0.045), WOOD, (0, 0.18, 0)),
                    part("Head", "Box", (0.07, 0.07, 0.2), STEEL, (0, 0.42, 0.02))],
        "8Sauron": [part("Shaft", "Cylinder", (0.06, 0.9, 0.06), BLACK, (0, 0.4, 0)),
                    part("Head", "Sphere", (0.24, 0.24, 0.24), IRON, (0, 0.88, 0)),
                    part("SpikeA", "Box", (0.04, 0.04, 0.34), STEEL, (0, 0.88, 0), (0, 45, 0)),
                    part("SpikeB", "Box", (0.34, 0.04, 0.04), STEEL, (0, 0.88, 0), (0, 45, 0)),
                    part("SpikeC", "Box", (0.04, 0.34, 0.04), STEEL, (0, 0.88, 0))],
        "9Machete": [part("Grip", "Cylinder", (0.045, 0.16, 0.045), BLACK, (0, 0.05, 0)),
                     part("Blade", "Box", (0.02, 0.55, 0.08), STEEL, (0, 0.42, 0.01))],
        "10Fireaxe": [part("Handle", "Cylinder", (0.05, 0.9, 0.05), RED, (0, 0.4, 0)),
                      part("Blade", "Box", (0.03, 0.2, 0.26), STEEL, (0, 0.8, 0.12)),
                      part("Back", "Box", (0.05, 0.06, 0.1), STEEL, (0, 0.8, -0.06))],
        "11Katana": [part("Grip", "Cylinder", (0.04, 0.26, 0.04), BLACK, (0, 0.08, 0)),
                     part("Guard", "Cylinder", (0.1, 0.02, 0.1), "#c9a13b", (0, 0.22, 0)),
                     part("Blade", "Box", (0.015, 0.78, 0.035), "#e8edf2", (0, 0.62, 0))],
    }


def weapon_broken():
    """Worn-out looks for the weapons that can break: the splintered or bent remains."""
    return {
        "0Bat": [part("Stump", "Cylinder", (0.05, 0.3, 0.05), TAPE, (0, 0.1, 0)),
                 part("Splinter", "Box", (0.07, 0.2, 0.06), WOOD, (0, 0.32, 0), (0, 0, 12))],
        "3Mallet": [part("Handle", "Cylinder", (0.05, 0.55, 0.05), WOOD, (0, 0.24, 0))],
        "6Pan": [part("Handle", "Cylinder", (0.04, 0.26, 0.04), BLACK, (0, 0.1, 0)),
                 part("Pan", "Cylinder", (0.3, 0.05, 0.22), IRON, (0, 0.38, 0.04), (70, 0, 20))],
        "11Katana": [part("Grip", "Cylinder", (0.04, 0.26, 0.04), BLACK, (0, 0.08, 0)),
                     part("Guard", "Cylinder", (0.1, 0.02, 0.1), "#c9a13b", (0, 0.22, 0)),
                     part("Blade", "Box", (0.015, 0.3, 0.035), "#e8edf2", (0, 0.38, 0))],
    }


# name: hand, damage, throw damage, swings, throws, pick-up range, reach, attacks, hit sound, drop sound,
#       throw force, length
WEAPONS = [
    ("0Bat", "Both", 3.0, 2.5, 10, 2, 1.0, 1.6, ["Weapon2H_Side", "Weapon2H_Overhead", "Weapon2H_Low"], "Wood", 0.85),
    ("1Pipe", "Right", 2.2, 2.0, 12, 3, 1.0, 1.5, ["Weapon1H_Overhead", "Weapon1H_Side", "Weapon1H_Backhand"], "Metal", 0.85),
    ("2Crowbar", "Right", 2.6, 2.4, 9, 2, 1.0, 1.45, ["Weapon1H_Overhead", "Weapon1H_Backhand"], "Metal", 0.75),
    ("3Mallet", "Both", 3.6, 3.0, 6, 1, 1.1, 1.6, ["Weapon2H_Overhead", "Weapon2H_Side"], "Wood", 0.95),
    ("4Wrench", "Right", 2.0, 2.8, 14, 3, 1.0, 1.3, ["Weapon1H_Side", "Weapon1H_Overhead"], "Metal", 0.55),
    ("5Pickaxe", "Both", 4.0, 3.2, 6, 1, 1.1, 1.7, ["Weapon2H_Overhead", "Weapon2H_Low"], "Blade", 0.95),
    ("6Pan", "Left", 1.8, 1.5, 16, 4, 1.0, 1.3, ["Weapon1H_Side", "Weapon1H_Backhand"], "Pan", 0.6),
    ("7Hammer", "Right", 2.8, 3.5, 10, 2, 1.0, 1.3, ["Weapon1H_Overhead", "Weapon1H_Side"], "Metal", 0.5),
    ("8Sauron", "Both", 4.5, 3.8, 8, 1, 1.2, 1.75, ["Weapon2H_Overhead", "Weapon2H_Side"], "Metal", 1.0),
    ("9Machete", "Right", 3.2, 3.0, 10, 2, 1.0, 1.5, ["Weapon1H_Side", "Weapon1H_Backhand", "Weapon1H_Stab"], "Blade", 0.7),
    ("10Fireaxe", "Both", 4.2, 4.0, 7, 1, 1.1, 1.7, ["Weapon2H_Overhead", "Weapon2H_Side"], "Blade", 0.95),
    ("11Katana", "Both", 3.8, 3.4, 14, 1, 1.1, 1.8, ["Weapon2H_Side", "Weapon2H_Thrust", "Weapon2H_Overhead"], "Blade", 1.05),
]

# Blow type, side, hit height and flags of each weapon clip as made for the right hand.
WEAPON_CLIPS = {
    "Weapon1H_Overhead": ("FaceAttack", "Right", FACE, False, False),
    "Weapon1H_Side": ("BoddyAttack", "Right", BODY, False, False),
    "Weapon1H_Backhand": ("FaceAttack", "Left", FACE, False, False),
    "Weapon1H_Stab": ("BoddyAttack", "Right", BODY, True, False),
    "Weapon2H_Overhead": ("FaceAttack", "Right", FACE, True, True),
    "Weapon2H_Side": ("BoddyAttack", "Right", BODY, True, False),
    "Weapon2H_Low": ("LegAttack", "Right", LEG, False, False),
    "Weapon2H_Thrust": ("BoddyAttack", "Right", BODY, True, False),
}


def weapon(entry):
    name, hand, dmg, tdmg, uses, throws, pick, reach, clips, material, length = entry
    left = hand == "Left"
    attacks = []
    for c in clips:
        kind, side, height, powered, knock = WEAPON_CLIPS[c]
        if left:  # made for the left hand: the right-hand clips mirrored, sides swapped
            side = "Left" if side == "Right" else "Right"
        attacks.append(attack(c, kind, side, height, reach, half_height=0.7, powered=powered, knock=knock, mirror=left))
    throw_clip = "Weapon2H_Throw" if hand == "Both" else "Weapon1H_Throw"
    throw = attack(throw_clip, "FaceAttack", "Left" if left else "Right", BODY, 0.7, half_height=0.6,
                   knock=dmg >= 3.0, mirror=left)
    children = [node("Model", [], weapon_models()[name])]
    broken = weapon_broken().get(name)
    if broken:
        children.append(node("Broken", [], broken, active=False))
    children.append(node("SwingTrail", [particles("WeaponTrail")], position=(0, length * 0.8, 0), active=False))
    w = {
        "type": "Weapons", "_enemyCantPick": name in ("11Katana", "8Sauron"),
        "_damage": dmg, "_throwDamage": tdmg, "_pickUpRange": pick, "_animationHand": hand, "_useCount": uses,
        "_defaultMaterail": "", "_shiningMaterial": "Glow",
        "_broken": "Broken" if broken else None,
        "_weaponAttacks": attacks,
        "_throwForce": [1.6, 0.4], "_instantHide": False, "_throwCount": throws, "_throwAttack": throw,
        "_attackEffect": "SwingTrail",
        "_hitSound": "WeaponHit" + material, "_dropSound": "WeaponDrop" + ("Metal" if material == "Pan" else material),
    }
    comps = [{"type": "Rigidbody", "mass": 1, "drag": 0.2},
             {"type": "BoxCollider", "center": [0, length / 2, 0], "size": [0.14, length, 0.14]},
             {"type": "Flicker"}, w]
    return node(name, comps, children, layer="Item")


# ---------------------------------------------------------------- props

def prop(name, intact, pieces, size, break_sound, throw_damage, throw_force=(2.4, 0.8)):
    b = {
        "type": "BreakableObj", "_breakSound": break_sound,
        "_liftAnimation": anim("Prop_Lift"), "_liftOwerWriteAnimation": anim("Prop_Carry"),
        "_throwAttack": attack("Prop_Throw", "FaceAttack", "Right", BODY, size[2] + 0.3, half_height=0.7, knock=True),
        "_throwDamage": throw_damage, "_throwForce": list(throw_force),
    }
    comps = [{"type": "Rigidbody", "mass": 2, "isKinematic": True},
             {"type": "BoxCollider", "center": [0, size[1] / 2, 0], "size": list(size)}, b]
    broken = node("Pieces", [{"type": "Flicker", "GFX": ["Pieces"]}], pieces)
    return node(name, comps, [node("Intact", [], intact), broken], layer="DestroyableObject")


def crate_parts(color, trim, s=0.7):
    h = s / 2
    return [part("Box", "Box", (s, s, s), color, (0, h, 0)),
            part("SlatA", "Box", (s + 0.02, 0.08, s + 0.02), trim, (0, s * 0.2, 0)),
            part("SlatB", "Box", (s + 0.02, 0.08, s + 0.02), trim, (0, s * 0.8, 0)),
            part("Cross", "Box", (0.06, s * 1.2, s + 0.03), trim, (0, h, 0), (45, 0, 0))]


def crate_pieces(color, trim, s=0.7):
    return [part("PlankA", "Box", (s, 0.05, 0.14), color, (-0.1, 0.03, 0.2), (0, 30, 0)),
            part("PlankB", "Box", (s * 0.8, 0.05, 0.14), trim, (0.15, 0.03, -0.15), (0, -20, 4)),
            part("PlankC", "Box", (0.14, 0.05, s * 0.7), color, (0.25, 0.05, 0.1), (6, 10, 0)),
            part("Chip", "Box", (0.12, 0.08, 0.1), trim, (-0.2, 0.04, -0.2), (0, 45, 0))]


def props():
    barrel_parts = [part("Drum", "Cylinder", (0.56, 0.86, 0.56), "#2f7d4a", (0, 0.43, 0)),
                    part("RibA", "Cylinder", (0.6, 0.04, 0.6), "#25613a", (0, 0.25, 0)),
                    part("RibB", "Cylinder", (0.6, 0.04, 0.6), "#25613a", (0, 0.62, 0)),
                    part("Lid", "Cylinder", (0.5, 0.02, 0.5), "#1f4f30", (0, 0.865, 0))]
    barrel_pieces = [part("ShellA", "Box", (0.4, 0.04, 0.5), "#2f7d4a", (-0.1, 0.03, 0.1), (0, 20, 8)),
                     part("ShellB", "Box", (0.3, 0.04, 0.45), "#25613a", (0.2, 0.03, -0.1), (0, -40, -6)),
                     part("Lid", "Cylinder", (0.5, 0.02, 0.5), "#1f4f30", (0.05, 0.02, 0.3), (10, 0, 0))]
    box_parts = [part("Box", "Box", (0.6, 0.45, 0.5), "#c9a26b", (0, 0.225, 0)),
                 part("Tape", "Box", (0.61, 0.06, 0.12), "#e3d2a8", (0, 0.45, 0)),
                 part("Label", "Box", (0.2, 0.12, 0.01), "#f4f1ea", (0.1, 0.25, 0.255))]
    box_pieces = [part("FlapA", "Box", (0.5, 0.02, 0.4), "#c9a26b", (-0.1, 0.02, 0.05), (0, 25, 0)),
                  part("FlapB", "Box", (0.35, 0.02, 0.3), "#b8915c", (0.2, 0.02, -0.15), (4, -30, 0))]
    return {
        "Props/Crate": prop("Crate", crate_parts("#a86f3b", "#7a4c24"), crate_pieces("#a86f3b", "#7a4c24"),
                            (0.7, 0.7, 0.7), "WoodBreak", 3.0),
        "Props/Barrel": prop("Barrel", barrel_parts, barrel_pieces, (0.56, 0.86, 0.56), "MetalBreak", 3.5, (2.2, 0.7)),
        "Props/Box": prop("Box", box_parts, box_pieces, (0.6, 0.45, 0.5), "CardboardBreak", 2.0, (2.6, 0.9)),
        # Crates dropped into the street from above: a heavier, banded crate.
        "Crate": prop("Crate", crate_parts("#8e5a2c", "#3f3f46"), crate_pieces("#8e5a2c", "#3f3f46"),
                      (0.7, 0.7, 0.7), "WoodBreak", 3.0),
    }


# ---------------------------------------------------------------- effects

PARTICLES = {
    "HitSparks": dict(duration=0.3, looping=False, bursts=[{"time": 0, "count": 18}], emissionRate=0,
                      startLifetime=[0.12, 0.3], startSpeed=[4, 9], startSize=[0.05, 0.12],
                      startColor=[1, 1, 0.92, 1], startColorB=[1, 0.86, 0.32, 1],
                      colorOverLife=[[1, 1, 1, 1], [1, 0.85, 0.4, 1], [1, 0.5, 0.1, 0]], sizeOverLife=[1, 0.4],
                      gravity=0.6, drag=3, shape="Sphere", radius=0.05, look="Spark", additive=True, stretch=0.045),
    "HitFlash": dict(duration=0.15, looping=False, bursts=[{"time": 0, "count": 1}], emissionRate=0,
                     startLifetime=[0.1, 0.1], startSpeed=[0, 0], startSize=[0.6, 0.6],
                     startColor=[1, 1, 0.85, 1], startColorB=[1, 0.95, 0.7, 1],
                     colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]], sizeOverLife=[0.6, 1.4],
                     gravity=0, drag=0, shape="Sphere", radius=0, look="Dot", additive=True, stretch=0),
    "BlockRing": dict(duration=0.3, looping=False, bursts=[{"time": 0, "count": 1}, {"time": 0.08, "count": 1}],
                      emissionRate=0, startLifetime=[0.3, 0.3], startSpeed=[0, 0], startSize=[0.55, 0.55],
                      startColor=[0.45, 0.72, 1, 1], startColorB=[0.6, 0.85, 1, 1],
                      colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0]], sizeOverLife=[0.3, 2.2],
                      gravity=0, drag=0, shape="Sphere", radius=0, look="Ring", additive=True, stretch=0),
    "DustJump": dict(duration=0.3, looping=False, bursts=[{"time": 0, "count": 6}], emissionRate=0,
                     startLifetime=[0.4, 0.7], startSpeed=[0.5, 1.1], startSize=[0.2, 0.35],
                     startColor=[0.62, 0.6, 0.58, 0.7], startColorB=[0.76, 0.74, 0.7, 0.6],
                     colorOverLife=[[1, 1, 1, 0.9], [1, 1, 1, 0]], sizeOverLife=[0.6, 1.6],
                     gravity=-0.02, drag=2.5, shape="Circle", radius=0.15, look="Puff", additive=False, stretch=0),
    "DustLand": dict(duration=0.3, looping=False, bursts=[{"time": 0, "count": 10}], emissionRate=0,
                     startLifetime=[0.5, 0.9], startSpeed=[0.8, 1.8], startSize=[0.25, 0.45],
                     startColor=[0.62, 0.6, 0.58, 0.7], startColorB=[0.76, 0.74, 0.7, 0.6],
                     colorOverLife=[[1, 1, 1, 0.9], [1, 1, 1, 0]], sizeOverLife=[0.6, 1.8],
                     gravity=-0.02, drag=2.5, shape="Circle", radius=0.25, look="Puff", additive=False, stretch=0),
    "PowerUpGlow": dict(duration=1, looping=True, bursts=[], emissionRate=30, startLifetime=[0.6, 1.1],
                        startSpeed=[0.4, 1.2], startSize=[0.12, 0.28], startColor=[1, 0.55, 0.1, 1],
                        startColorB=[1, 0.86, 0.3, 1], colorOverLife=[[1, 1, 1, 0], [1, 1, 1, 1], [1, 1, 1, 0]],
                        sizeOverLife=[0.5, 1, 0.3], gravity=-0.25, drag=0.5, shape="Cone", coneAngle=20, radius=0.45,
                        look="Dot", additive=True, stretch=0, maxParticles=120),
    "HealthBurst": dict(duration=0.8, looping=False, bursts=[{"time": 0, "count": 24}], emissionRate=6,
                        startLifetime=[0.6, 1.0], startSpeed=[0.6, 1.6], startSize=[0.1, 0.22],
                        startColor=[0.45, 1, 0.45, 1], startColorB=[1, 0.95, 0.5, 1],
                        colorOverLife=[[1, 1, 1, 1], [1, 1, 1, 0.8], [1, 1, 1, 0]], sizeOverLife=[1, 0.4],
                        gravity=-0.3, drag=1.5, shape="Cone", coneAngle=35, radius=0.4, look="Dot", additive=True,
                        stretch=0, maxParticles=80),
    "WeaponTrail": dict(duration=0.25, looping=False, bursts=[{"time": 0, "count": 6}], emissionRate=30,
                        startLifetime=[0.12, 0.2], startSpeed=[0.2, 0.6], startSize=[0.08, 0.14],
                        startColor=[1, 1, 1, 0.8], startColorB=[0.85, 0.9, 1, 0.6],
                        colorOverLife=[[1, 1, 1, 0.8], [1, 1, 1, 0]], sizeOverLife=[1, 0.3],
                        gravity=0, drag=2, shape="Sphere", radius=0.05, look="Dot", additive=True, stretch=0.02,
                        maxParticles=40),
}


def particles(preset, **over):
    d = {"type": "ParticleSystem", "playOnAwake": True}
    d.update(PARTICLES[preset])
    d.update(over)
    return d


def effects():
    return {
        "HitEffect": node("HitEffect", [particles("HitSparks")], [node("Flash", [particles("HitFlash")])]),
        "DefendEffect": node("DefendEffect", [particles("BlockRing")]),
        "DustEffectJump": node("DustEffectJump", [particles("DustJump")]),
        "DustEffectLand": node("DustEffectLand", [particles("DustLand")]),
        # Parented to a hand at one twentieth of its scale; the glow is sized for that.
        "PowerUpEffect": node("PowerUpEffect", [particles("PowerUpGlow", scalingFactor=20.0)]),
        "HealthBuffEffect": node("HealthBuffEffect", [particles("HealthBurst")]),
    }


def fighters():
    return {
        "Fighters/StreetBrawler": fighter("male", PALETTES["male"], "player", "StreetBrawler"),
        "Fighters/Kickboxer": fighter("female", PALETTES["female"], "player", "Kickboxer"),
        "Fighters/Enemies/StreetThug": fighter("male", PALETTES["thug_male"], "enemy", "StreetThug"),
        "Fighters/Enemies/StreetGirl": fighter("female", PALETTES["thug_female"], "enemy", "StreetGirl"),
    }


def data_sets():
    out = {}
    for build, speed in (("Male", 1.0), ("Female", 1.1)):
        for name, s in attack_sets(speed).items():
            out["Fighters/%s/%s" % (build, name)] = s
        out["Fighters/%s/Reactions" % build] = reaction_set()
    for name, g in grab_sets().items():
        out[SETS + name] = g
    return out


def weapons():
    return {"GameWeapons/" + w[0]: weapon(w) for w in WEAPONS}
