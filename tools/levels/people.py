"""The playable heroes, the enemy roster and the duel opponents.

Every template is built by the fighter generator's own `fighter()` (same rig, state machine, attack,
reaction and grab sets) and then given its palette, its controller and a few extra primitives that
make its silhouette: hoods, mohawks, helmets, a boxer's gloves, a kingpin's hat.
"""
import copy

import assets
from assets import mesh, node

# ---------------------------------------------------------------- looks

SKIN = {"light": "#e8b896", "tan": "#c98e62", "brown": "#9a6440", "dark": "#6a422a"}


def palette(skin, hair, top, sleeve=None, pants="#2b3b5c", shoes="#2a2a2a", gloves=None, belt="#1d1d1d",
            accent="#f5c542"):
    return {"skin": skin, "hair": hair, "top": top, "sleeve": sleeve or top, "pants": pants, "shoes": shoes,
            "gloves": gloves or skin, "belt": belt, "accent": accent}


def part(name, shape, size, color, position, rotation=None, emission=None):
    m = mesh(shape, size, color)
    if emission:
        m["emission"] = emission
    return node(name, [m], position=position, rotation=rotation)


def find(tree, name):
    if tree.get("name") == name:
        return tree
    for k in tree.get("children", []):
        hit = find(k, name)
        if hit:
            return hit
    return None


def attach(model, bone, *parts):
    b = find(model, bone)
    assert b is not None, bone
    b.setdefault("children", []).extend(parts)


# Extra pieces per look, as (bone, part) pairs; colours come from the template's palette.
def extras(look, p):
    a, top, hair, pants, acc = p["accent"], p["top"], p["hair"], p["pants"], p["accent"]
    out = {
        "hood": [("Head", part("Hood", "Sphere", (0.36, 0.34, 0.36), top, (0, 0.17, -0.04))),
                 ("Chest", part("Pocket", "Box", (0.3, 0.12, 0.04), p["sleeve"], (0, 0.04, 0.15)))],
        "mohawk": [("Hair", part("Mohawk", "Box", (0.07, 0.2, 0.3), a, (0, 0.1, 0))),
                   ("ShoulderL", part("SpikeL", "Box", (0.05, 0.12, 0.05), "#c9ced6", (0.05, 0.08, 0))),
                   ("ShoulderR", part("SpikeR", "Box", (0.05, 0.12, 0.05), "#c9ced6", (-0.05, 0.08, 0)))],
        "biker": [("Head", part("Bandana", "Box", (0.33, 0.07, 0.33), a, (0, 0.24, 0))),
                  ("Chest", part("Collar", "Box", (0.52, 0.1, 0.32), "#151515", (0, 0.26, 0))),
                  ("Head", part("Shades", "Box", (0.26, 0.05, 0.04), "#0d0d0d", (0, 0.17, 0.15)))],
        "knife": [("Head", part("Mask", "Box", (0.3, 0.09, 0.04), a, (0, 0.09, 0.15))),
                  ("Hips", part("Holster", "Box", (0.06, 0.18, 0.1), "#151515", (0.2, -0.05, 0)))],
        "bruiser": [("Chest", part("Belly", "Sphere", (0.48, 0.36, 0.36), top, (0, 0.0, 0.06))),
                    ("Head", part("Scar", "Box", (0.04, 0.14, 0.02), "#8a3a30", (0.08, 0.16, 0.155)))],
        "leader": [("Head", part("Cap", "Cylinder", (0.34, 0.1, 0.34), a, (0, 0.28, 0))),
                   ("Head", part("Brim", "Box", (0.3, 0.03, 0.16), a, (0, 0.25, 0.16))),
                   ("Chest", part("Chain", "Box", (0.3, 0.04, 0.03), "#d4a62a", (0, 0.05, 0.16)))],
        "queen": [("Hair", part("Crest", "Box", (0.05, 0.16, 0.36), a, (0, 0.1, 0))),
                  ("Chest", part("Harness", "Box", (0.42, 0.06, 0.27), "#151515", (0, 0.08, 0)))],
        "enforcer": [("Chest", part("Vest", "Box", (0.53, 0.3, 0.32), a, (0, 0.0, 0))),
                     ("Head", part("Shades", "Box", (0.26, 0.05, 0.04), "#0d0d0d", (0, 0.17, 0.15)))],
        "giant": [("Chest", part("Shoulders", "Box", (0.66, 0.16, 0.34), top, (0, 0.22, 0))),
                  ("Head", part("Beard", "Sphere", (0.26, 0.16, 0.14), hair, (0, 0.03, 0.1)))],
        "boxer": [("HandL", part("GloveL", "Sphere", (0.26, 0.26, 0.26), a, (0, -0.07, 0.02))),
                  ("HandR", part("GloveR", "Sphere", (0.26, 0.26, 0.26), a, (0, -0.07, 0.02))),
                  ("Head", part("Headband", "Box", (0.33, 0.06, 0.33), a, (0, 0.22, 0))),
                  ("Hips", part("Trunks", "Box", (0.42, 0.24, 0.28), a, (0, -0.06, 0)))],
        "kingpin": [("Head", part("HatBrim", "Cylinder", (0.5, 0.03, 0.5), "#141216", (0, 0.28, 0))),
                    ("Head", part("HatTop", "Cylinder", (0.3, 0.2, 0.3), "#141216", (0, 0.38, 0))),
                    ("Head", part("HatBand", "Cylinder", (0.31, 0.04, 0.31), "#9a1428", (0, 0.3, 0))),
                    ("Chest", part("Chain", "Box", (0.34, 0.05, 0.03), "#d4a62a", (0, 0.0, 0.16),
                                   emission=[0.3, 0.24, 0.05, 1])),
                    ("Chest", part("Tie", "Box", (0.06, 0.24, 0.02), "#9a1428", (0, 0.05, 0.155)))],
        "butcher": [("Chest", part("Apron", "Box", (0.46, 0.5, 0.04), "#e8e4dc", (0, -0.12, 0.16))),
                    ("Head", part("Cap", "Cylinder", (0.33, 0.12, 0.33), "#f0ece4", (0, 0.27, 0)))],
        "conductor": [("Head", part("Cap", "Cylinder", (0.34, 0.1, 0.34), "#1d3a2a", (0, 0.28, 0))),
                      ("Head", part("Badge", "Box", (0.08, 0.05, 0.02), "#f2c81e", (0, 0.3, 0.17))),
                      ("Chest", part("Stripe", "Box", (0.52, 0.06, 0.32), "#f2c81e", (0, 0.0, 0)))],
        "viper": [("Head", part("Mask", "Box", (0.32, 0.08, 0.05), "#151515", (0, 0.17, 0.15))),
                  ("Chest", part("Scarf", "Box", (0.44, 0.08, 0.3), a, (0, 0.25, 0))),
                  ("Ponytail", part("Tail", "Capsule", (0.08, 0.3, 0.08), a, (0, -0.3, -0.04)))],
        "neon": [("Hair", part("Crest", "Box", (0.05, 0.18, 0.34), a, (0, 0.1, 0), emission=[0.8, 0.1, 0.5, 1])),
                 ("Chest", part("Jacket", "Box", (0.43, 0.34, 0.27), top, (0, 0.0, 0)))],
        # Hero looks.
        "jacket": [("Chest", part("Lapels", "Box", (0.3, 0.24, 0.03), "#f2f0ea", (0, 0.04, 0.155)))],
        "wraps": [("HandL", part("WrapL", "Cylinder", (0.15, 0.08, 0.15), a, (0, 0.02, 0))),
                  ("HandR", part("WrapR", "Cylinder", (0.15, 0.08, 0.15), a, (0, 0.02, 0)))],
        "capoeira": [("Hips", part("Cord", "Box", (0.42, 0.05, 0.27), a, (0, 0.06, 0))),
                     ("Hair", part("Locks", "Box", (0.3, 0.12, 0.3), hair, (0, 0.02, -0.04)))],
        "wrestler": [("Chest", part("Singlet", "Box", (0.54, 0.36, 0.32), top, (0, -0.02, 0))),
                     ("Head", part("Mask", "Sphere", (0.33, 0.34, 0.33), a, (0, 0.15, 0.0))),
                     ("Hips", part("Belt", "Box", (0.44, 0.1, 0.3), "#d4a62a", (0, 0.08, 0)))],
        "dancer": [("Head", part("Cap", "Cylinder", (0.34, 0.08, 0.34), a, (0, 0.27, 0))),
                   ("Head", part("Visor", "Box", (0.3, 0.03, 0.18), a, (0, 0.25, -0.17))),
                   ("Chest", part("Hoodie", "Box", (0.42, 0.34, 0.27), top, (0, 0.0, 0)))],
        "silhouette": [],
    }
    return out[look]


def build(name, sex, pal, look, controller, side, scale=1.0, speed=None, variants=None, head=None):
    base = "StreetBrawler" if sex == "male" else "Kickboxer"
    f = assets.fighter(sex, pal, "player", base)
    f["name"] = name
    comps = f["components"]
    cc = next(c for c in comps if c["type"] == "CharacterControl")
    cc["_dontRun"] = side == "player"
    if speed:
        cc["_speed"] = speed
    comps[:] = [c for c in comps if c["type"] not in ("PlayerControl", "EnemyControl")]
    comps.append(controller)
    f["layer"] = "Player" if side == "player" else "Enemy"
    model = f["children"][0]
    for bone, p in extras(look, pal):
        attach(model, bone, copy.deepcopy(p))
    if scale != 1.0:
        model["scale"] = [scale, scale, scale]
    if head:
        cc["headSprite"] = head  # the HUD's enemy panel picture
    if variants:
        # Skin variants tint every part of the model; each has its own HUD head picture.
        comps.append({"type": "RandomMaterials", "_materials": ["Skins/%s" % v for v in variants],
                      "headSprites": ["Portrait/%s%d" % (name, i) for i in range(len(variants))]})
    return f


# ---------------------------------------------------------------- heroes

def hero_controller(hid, name, unlocked, price, health, punch, kick, tech, defence, up=(20, 15, 30, 35, 65)):
    return {"type": "PlayerControl", "_name": name, "_portrait": "Portrait/Hero%d" % hid, "_id": hid,
            "_unlocked": unlocked, "_price": price, "_healthUpPrice": up[0], "_weaponTecUpPrice": up[1],
            "_punchUpgradePrice": up[2], "_kickUpgradePrice": up[3], "_defenceSkillUpgradePrice": up[4],
            "_health": health, "_punchPower": punch, "_kickPower": kick, "_weaponTecnique": tech,
            "_defenceSkill": defence}


# The coming-soon placeholder is recognised by its name: the menus show it locked and unbuyable.
COMING_SOON_NAME = "Coming Soon"

# Template name, sex, palette, look, speed, (name, unlocked, price, health, punch, kick, technique, defence)
HEROES = [
    ("StreetBrawler", "male", palette(SKIN["tan"], "#2a1d16", "#c8262b", "#b32024", "#2b3b5c", "#f2f0ea",
                                      accent="#f5c542"), "jacket", None,
     ("Rex", True, 0, 25, 5, 5, 1.0, 30)),
    ("Kickboxer", "female", palette(SKIN["light"], "#5a2e1b", "#2f6fd6", SKIN["light"], "#1f2230", "#2f6fd6",
                                    gloves="#f4f1ea", belt="#2f6fd6", accent="#8fd3ff"), "wraps", 2.7,
     ("Mia", True, 0, 22, 4.5, 6.5, 1.0, 40)),
    ("Capoeira", "male", palette(SKIN["brown"], "#1a120c", "#2f9a4a", SKIN["brown"], "#f2f0ea", SKIN["brown"],
                                 accent="#1f6f33"), "capoeira", 2.8,
     ("Tiago", False, 600, 23, 4.5, 7.5, 1.1, 45)),
    ("Wrestler", "male", palette(SKIN["light"], "#6b3a1a", "#f2c81e", SKIN["light"], "#f2c81e", "#2a2a2a",
                                 accent="#e0322b"), "wrestler", 2.3,
     ("Titan", False, 900, 34, 7, 4.5, 0.9, 25)),
    ("StreetDancer", "female", palette(SKIN["dark"], "#151515", "#8a3ad6", "#7a2fc4", "#2a2240", "#f2f0ea",
                                       accent="#d6a3ff"), "dancer", 3.1,
     ("Jade", False, 1400, 21, 5.5, 6.5, 1.3, 50)),
]


def heroes():
    out = {}
    names = []
    for hid, (tname, sex, pal, look, speed, (name, unlocked, price, hp, pu, ki, tech, de)) in enumerate(HEROES):
        ctrl = hero_controller(hid, name, unlocked, price, hp, pu, ki, tech, de)
        out["Heroes/" + tname] = build(tname, sex, pal, look, ctrl, "player", speed=speed)
        names.append("Heroes/" + tname)
    dark = palette("#1a1a20", "#101014", "#1a1a20", pants="#141418", shoes="#101014", belt="#101014",
                   accent="#22222a")
    cid = len(HEROES)
    soon = hero_controller(cid, COMING_SOON_NAME, False, 0, 25, 5, 5, 1.0, 30)
    out["Heroes/ComingSoon"] = build("ComingSoon", "male", dark, "silhouette", soon, "player")
    names.append("Heroes/ComingSoon")
    out["Heroes/HeroList"] = {"heroes": names}
    return out


# ---------------------------------------------------------------- enemies

def enemy(boss=False, little=False, name="", see=5.0, rate=(1, 3), attack=50, grab=10, defence=10, eskiv=10,
          avoid=10, jump=0, weapon=False, lift=False, air=False, banana=False, health=10, punch=2, kick=2, tech=0.5):
    c = {"type": "EnemyControl", "_boss": boss, "_littleBoss": little, "_health": health, "_punchPower": punch,
         "_kickPower": kick, "_weaponTecnique": tech, "_seeDistance": see, "_combatRate": list(rate),
         "_attackFreq": attack, "_grabFreq": grab, "_defenceFreq": defence, "_eskivFreq": eskiv,
         "_avoidGrabFreq": avoid, "_jumpAttackFreq": jump, "_canPickWeapon": weapon, "_canLift": lift,
         "_canAttackWhilePlayerInAir": air, "_canPickBanana": banana}
    if name:
        c["_name"] = name
    return c


# name, sex, palette, look, controller, model scale, walking speed, skin variants
ENEMIES = [
    # Street enemies.
    ("Hoodlum", "male", palette(SKIN["tan"], "#151515", "#5d636b", "#545a61", "#34465e"), "hood",
     enemy(attack=45, grab=12, weapon=True, lift=True), 1.0, 2.4, ["Warm", "Cool", "Dusk"]),
    ("HoodieGirl", "female", palette(SKIN["light"], "#3a2418", "#7a3a4a", "#6a3040", "#2a3550"), "hood",
     enemy(attack=50, grab=5, eskiv=20, defence=12, banana=True, weapon=True), 1.0, 2.6, ["Warm", "Cool", "Pale"]),
    ("Punk", "male", palette(SKIN["light"], "#151515", "#1f1f22", "#1f1f22", "#5a1f2a", "#3a2a1a",
                             accent="#39e05a"), "mohawk",
     enemy(rate=(0.8, 2.2), attack=60, grab=8, jump=25, air=True, eskiv=15), 1.0, 2.7, ["Warm", "Cool", "Pale"]),
    ("PunkGirl", "female", palette(SKIN["tan"], "#151515", "#2a1f2f", "#2a1f2f", "#1f2a3a", "#151515",
                                   accent="#ff4f8b"), "mohawk",
     enemy(rate=(0.7, 2.0), attack=60, grab=4, jump=30, air=True, eskiv=25, banana=True), 1.0, 2.9,
     ["Warm", "Cool", "Dusk"]),
    ("Biker", "male", palette(SKIN["brown"], "#2a1d16", "#2a2422", "#2a2422", "#23252a", "#151515",
                              gloves="#151515", accent="#b5562b"), "biker",
     enemy(rate=(1.2, 3.0), attack=50, grab=25, defence=20, avoid=25, weapon=True, lift=True), 1.05, 2.3,
     ["Warm", "Cool", "Dusk"]),
    ("KnifeGirl", "female", palette(SKIN["light"], "#8c1c3a", "#2c2c2c", "#2c2c2c", "#6b2138", "#151515",
                                    accent="#ff4f8b"), "knife",
     enemy(rate=(0.6, 1.8), attack=65, grab=5, defence=15, eskiv=30, avoid=20, jump=10, weapon=True, air=True),
     1.0, 3.0, ["Warm", "Pale", "Dusk"]),
    ("Bruiser", "male", palette(SKIN["dark"], "#151515", "#6b4a2a", SKIN["dark"], "#3a3a44", "#2a2a2a"),
     "bruiser", enemy(rate=(1.5, 3.5), attack=40, grab=30, defence=25, eskiv=0, avoid=35, lift=True, banana=True,
                      weapon=True), 1.15, 2.0, ["Warm", "Cool", "Dusk"]),
    # Little bosses: gang leaders. They close levels, so they are bosses by the strength rules (a little
    # boss's health, never a special boss's).
    ("GangLeader", "male", palette(SKIN["tan"], "#151515", "#1d1d24", "#1d1d24", "#2a2a30", "#8a6a2a",
                                   accent="#c8262b"), "leader",
     enemy(boss=True, little=True, name="Slick Vince", see=8, rate=(0.8, 2.0), attack=65, grab=20, defence=30, eskiv=25,
           avoid=30, jump=10, weapon=True, lift=True, air=True), 1.08, 2.6, ["Warm", "Cool"]),
    ("BikerQueen", "female", palette(SKIN["tan"], "#e8d8c0", "#2a2422", "#2a2422", "#1f1f22", "#151515",
                                     gloves="#151515", accent="#ff8c1a"), "queen",
     enemy(boss=True, little=True, name="Roxy Chain", see=8, rate=(0.6, 1.6), attack=70, grab=15, defence=25, eskiv=35,
           avoid=30, jump=25, weapon=True, air=True, banana=True), 1.05, 3.0, ["Warm", "Pale"]),
    ("Enforcer", "male", palette(SKIN["dark"], "#151515", "#f2f0ea", "#f2f0ea", "#1d1d24", "#151515",
                                 accent="#1d1d24"), "enforcer",
     enemy(boss=True, little=True, name="Big Moe", see=8, rate=(1.0, 2.4), attack=55, grab=35, defence=40, eskiv=10,
           avoid=45, lift=True, weapon=True, banana=True), 1.15, 2.3, ["Warm", "Cool"]),
    # Lieutenants: a gang leader's right hands, who guard the special bosses. Little bosses that are not
    # bosses: in a special-boss level they fight with seven tenths of a little boss's health.
    ("GangLieutenant", "male", palette(SKIN["brown"], "#151515", "#3a2a1d", "#3a2a1d", "#2a2a30", "#5a4a2a",
                                       accent="#8a6a2a"), "leader",
     enemy(little=True, see=7, rate=(0.9, 2.2), attack=60, grab=18, defence=25, eskiv=20, avoid=25, jump=8,
           weapon=True, lift=True, air=True), 1.04, 2.5, ["Warm", "Cool", "Dusk"]),
    ("BikerLieutenant", "female", palette(SKIN["light"], "#2a1d16", "#3a2422", "#3a2422", "#1f1f22", "#151515",
                                          gloves="#151515", accent="#c86a1a"), "queen",
     enemy(little=True, see=7, rate=(0.7, 1.8), attack=65, grab=12, defence=20, eskiv=30, avoid=25, jump=20,
           weapon=True, air=True), 1.02, 2.9, ["Warm", "Pale", "Dusk"]),
    ("EnforcerLieutenant", "male", palette(SKIN["tan"], "#151515", "#c8c4bc", "#c8c4bc", "#1d1d24", "#151515",
                                           accent="#3a3a44"), "enforcer",
     enemy(little=True, see=7, rate=(1.1, 2.6), attack=50, grab=30, defence=35, eskiv=8, avoid=40, lift=True,
           weapon=True), 1.1, 2.2, ["Warm", "Cool", "Pale"]),
    # Bosses: each with a silhouette of its own.
    ("Giant", "male", palette(SKIN["light"], "#6b3a1a", "#4a5a3a", SKIN["light"], "#3a3026", "#2a1d16"), "giant",
     enemy(boss=True, name="Goliath", see=10, rate=(1.4, 3.0), attack=55, grab=40, defence=20, eskiv=0, avoid=60,
           lift=True, banana=True), 1.35, 1.9, None),
    ("Boxer", "male", palette(SKIN["brown"], "#151515", SKIN["brown"], SKIN["brown"], "#c8262b", "#f2f0ea",
                              gloves="#c8262b", accent="#c8262b"), "boxer",
     enemy(boss=True, name="Iron Duke", see=10, rate=(0.5, 1.4), attack=80, grab=5, defence=45, eskiv=40, avoid=30,
           jump=5, air=True), 1.12, 2.9, None),
    ("Kingpin", "male", palette(SKIN["tan"], "#d8d8d8", "#f2f0ea", "#f2f0ea", "#f2f0ea", "#141216",
                                accent="#d4a62a"), "kingpin",
     enemy(boss=True, name="The Kingpin", see=12, rate=(0.7, 1.8), attack=70, grab=25, defence=40, eskiv=30,
           avoid=50, jump=15, weapon=True, air=True, banana=True), 1.15, 2.5, None),
    # Special bosses: the master of each street's boss levels.
    ("NeonQueen", "female", palette(SKIN["light"], "#2fe6ff", "#3a1f5c", "#3a1f5c", "#101a3d", "#ff2fb4",
                                    accent="#ff2fb4"), "neon",
     enemy(boss=True, name="Neon Nyx", rate=(0.5, 1.4), attack=75, grab=15, defence=30, eskiv=40, avoid=40, jump=35,
           weapon=True, air=True, banana=True), 1.1, 3.1, None),
    ("Butcher", "male", palette(SKIN["light"], "#3a2418", "#d9d4ca", SKIN["light"], "#5a4a3a", "#2a1d16"),
     "butcher", enemy(boss=True, name="The Butcher", rate=(1.2, 2.6), attack=60, grab=40, defence=25, eskiv=5,
                      avoid=55, weapon=True, lift=True, banana=True), 1.3, 2.1, None),
    ("RailKing", "male", palette(SKIN["dark"], "#151515", "#1d3a2a", "#1d3a2a", "#1d2a24", "#151515",
                                 accent="#f2c81e"), "conductor",
     enemy(boss=True, name="Rail King", rate=(0.8, 2.0), attack=65, grab=30, defence=35, eskiv=20, avoid=45, jump=15,
           weapon=True, lift=True, air=True), 1.2, 2.5, None),
    ("SkyViper", "female", palette(SKIN["tan"], "#151515", "#151515", "#151515", "#2a1f3a", "#151515",
                                   accent="#ff8a3a"), "viper",
     enemy(boss=True, name="Sky Viper", rate=(0.4, 1.2), attack=80, grab=10, defence=30, eskiv=50, avoid=40,
           jump=45, weapon=True, air=True, banana=True), 1.05, 3.3, None),
    ("KingpinPrime", "male", palette(SKIN["tan"], "#d8d8d8", "#141216", "#141216", "#141216", "#d4a62a",
                                     gloves="#d4a62a", accent="#d4a62a"), "kingpin",
     enemy(boss=True, name="Kingpin Prime", rate=(0.5, 1.4), attack=80, grab=30, defence=45, eskiv=35, avoid=60,
           jump=20, weapon=True, lift=True, air=True, banana=True), 1.25, 2.6, None),
]

STREET = ["Hoodlum", "HoodieGirl", "Punk", "PunkGirl", "Biker", "KnifeGirl", "Bruiser"]
LITTLE_BOSSES = ["GangLeader", "BikerQueen", "Enforcer"]
LIEUTENANTS = {"GangLeader": "GangLieutenant", "BikerQueen": "BikerLieutenant", "Enforcer": "EnforcerLieutenant"}
BOSSES = ["Giant", "Boxer", "Kingpin"]
SPECIAL_BOSSES = ["NeonQueen", "Butcher", "RailKing", "SkyViper", "KingpinPrime"]


def enemies():
    out = {}
    for name, sex, pal, look, ctrl, scale, speed, variants in ENEMIES:
        out["Enemies/" + name] = build(name, sex, pal, look, dict(ctrl), "enemy", scale=scale, speed=speed,
                                       variants=variants, head=None if variants else "Portrait/" + name)
    return out


def duel_opponents():
    """One opponent per hero, looking like that hero. The director sets health and powers from the
    hero's own template; the manners here are an even, human-like opponent's."""
    out = {}
    for hid, (tname, sex, pal, look, speed, (name, *_)) in enumerate(HEROES):
        ctrl = enemy(name=name, see=4, rate=(0.6, 1.8), attack=60, grab=15, defence=30, eskiv=25, avoid=30,
                     jump=15, weapon=True, lift=True, air=True, banana=True, tech=1.0)
        out["OnlineEnemy/" + tname] = build(tname, sex, pal, look, ctrl, "enemy", speed=speed,
                                            head="Portrait/Hero%d" % hid)
    return out


# ---------------------------------------------------------------- display models

def display_models():
    """The heroes as the matching screen and the between-rounds screen show them: the same model
    and look as the hero's template, driven by the display machine (an idle and the two
    round-end poses), and nothing else (no body, no brain)."""
    import machine
    out = {}
    for hid, (tname, sex, pal, look, speed, _) in enumerate(HEROES):
        f = build(tname, sex, pal, look, {"type": "PlayerControl"}, "player")
        model = copy.deepcopy(f["children"][0])
        controller = machine.DISPLAY_PATH + ("_F" if sex == "female" else "")
        model["components"] = [{"type": "Animator", "controller": controller}]
        out["UIMatchingHero/" + tname] = node(tname, [], [model])
    return out
