"""The map records the menus show and a level design for every level of every map.

A 24-level map is played in six acts of four levels: three street levels, then a special-boss level
in the fixed arena. In an act the first street level ends with one of the map's little bosses, the
second with another (with an escort later on the map) and the third with the map's boss, which closes
the act; the special-boss fight ends it. The first map is one act of five street levels ending with its
boss; the last map is six special-boss fights, one special boss after another.

Every level gets a shape of its own from its own random seed: how many waves and how long each is,
where the camera's scrolling starts, how deep the street is, which of the district's three streets
(time of day, weather, layout) it is fought on, and how each wave mixes the street's kinds. Difficulty
rises along a map with p = (level - 1) / (levels - 1) and with the map.
"""
import random

from people import LIEUTENANTS, LITTLE_BOSSES
from streets import variant_names

LEVEL_COUNTS = [5, 24, 24, 24, 24, 6]  # Config.MapLevelsOfEachMap

MAPS = [
    # name, price, stars needed, unlocked from the start, every 4th level special, all special
    ("Harbor Docks", 0, 0, True, False, False),
    ("Neon Alley", 1500, 10, False, True, False),
    ("Old Market", 3000, 45, False, True, False),
    ("Subway Line", 5000, 90, False, True, False),
    ("Rooftops", 8000, 140, False, True, False),
    ("Kingpin Tower", 12000, 200, False, False, True),
]

# Who walks each street: street enemies (easiest first: later kinds join further along the map),
# little bosses, the map's boss, its special bosses and the weapons handed to entering enemies (ids of
# Config.WeaponNames; 8 and 11 stay with the hero). `heavy` and `fast` are the kinds the heavy and the
# fast waves draw from.
ROSTERS = [
    dict(street=["Hoodlum", "HoodieGirl", "Bruiser"], little=["GangLeader", "Enforcer"], boss="Giant", special=[],
         weapons=[1, 4], heavy=["Bruiser", "Hoodlum"], fast=["HoodieGirl", "Hoodlum"]),
    dict(street=["Punk", "PunkGirl", "Hoodlum", "KnifeGirl"], little=["BikerQueen", "GangLeader"], boss="Boxer",
         special=["NeonQueen"], weapons=[2, 9, 1], heavy=["Hoodlum", "Punk"], fast=["PunkGirl", "KnifeGirl"]),
    dict(street=["Hoodlum", "HoodieGirl", "Bruiser", "KnifeGirl"], little=["GangLeader", "Enforcer"], boss="Giant",
         special=["Butcher"], weapons=[6, 7, 3], heavy=["Bruiser", "Hoodlum"], fast=["HoodieGirl", "KnifeGirl"]),
    dict(street=["Punk", "PunkGirl", "Biker", "KnifeGirl"], little=["Enforcer", "BikerQueen"], boss="Boxer",
         special=["RailKing"], weapons=[1, 2, 4, 5], heavy=["Biker", "Punk"], fast=["PunkGirl", "KnifeGirl"]),
    dict(street=["Biker", "Punk", "KnifeGirl", "Bruiser", "HoodieGirl"], little=LITTLE_BOSSES, boss="Kingpin",
         special=["SkyViper"], weapons=[9, 10, 5, 7], heavy=["Biker", "Bruiser"], fast=["KnifeGirl", "Punk"]),
    dict(street=["Biker", "KnifeGirl", "Bruiser", "PunkGirl", "Punk", "Hoodlum"], little=LITTLE_BOSSES,
         boss="Kingpin", special=["NeonQueen", "Butcher", "RailKing", "SkyViper", "Giant", "KingpinPrime"],
         weapons=[9, 10, 5, 3, 7], heavy=["Bruiser", "Biker"], fast=["KnifeGirl", "PunkGirl"]),
]

# Depth bands of the walking floor (x from _up to _down; the floor is 2.8 deep on either side).
BANDS = [(-2.5, 2.5), (-2.2, 2.0), (-1.8, 2.4), (-2.6, 1.6), (-2.0, 2.6), (-1.6, 1.8)]
START_POINTS = [-4.0, -2.0, 0.0, 0.0, 1.0, 2.0]
MIXES = ["mixed", "pack", "pair", "heavy", "fast"]
# Special-boss arenas: half width 4.5, or 3.6 with _specialBossSceneSpecialPZSize.
ARENA, NARROW = 4.5, 3.6


def map_list():
    out = []
    for mid, (name, price, stars, start, had, all_) in enumerate(MAPS):
        out.append({"mapId": mid, "mapName": name, "mapSprite_MainInterface": "MapPicture/Main%d" % mid,
                    "mapSprite_MapchoosePlane": "MapPicture/%d" % mid, "unlockMapPrice": price,
                    "unlockMapNeedStarNum": stars, "totalLevelNum": LEVEL_COUNTS[mid], "isHadSpecialScenes": had,
                    "isAllSpecialScenes": all_, "isUnlockedStart": start})
    return {"maps": out}


def is_special(mid, level):
    _, _, _, _, had, all_ = MAPS[mid]
    return all_ or (had and level % 4 == 0)


def enemy(name):
    return "Enemies/" + name


def rnd(v):
    return round(v, 2)


def act_of(mid, level):
    """(act, place in the act): four levels an act on the long maps, one act on the first map."""
    if LEVEL_COUNTS[mid] <= 6:
        return 0, level - 1
    return (level - 1) // 4, (level - 1) % 4


def street_kinds(mid, p):
    street = ROSTERS[mid]["street"]
    n = min(len(street), 2 + int(p * (len(street) - 1) + 0.5) + (1 if mid >= 2 else 0))
    return street[:n]


def draw_wave(rng, mid, kinds, mix, count):
    """`count` enemies of the wave's mix: all of one kind, two kinds by turns, the heavies, the fast
    ones, or any of the kinds met so far."""
    roster = ROSTERS[mid]
    if mix == "pack":
        one = rng.choice(kinds)
        return [one] * count
    if mix == "pair":
        two = rng.sample(kinds, 2) if len(kinds) >= 2 else kinds * 2
        return [two[i % 2] for i in range(count)]
    if mix == "heavy":
        pool = [k for k in roster["heavy"] if k in kinds] or kinds
        return [rng.choice(pool) for _ in range(count)]
    if mix == "fast":
        pool = [k for k in roster["fast"] if k in kinds] or kinds
        return [rng.choice(pool) for _ in range(count)]
    return [rng.choice(kinds) for _ in range(count)]


def closing_bosses(mid, level, act, place, p):
    """The bosses that end a street level: little bosses first, the map's boss at the act's end."""
    roster = ROSTERS[mid]
    little = roster["little"]
    if mid == 0:
        return [[little[0]], [little[1]], [little[0]], [little[1], little[0]], [roster["boss"]]][level - 1]
    if place == 2:
        out = [roster["boss"]]
        if act >= 3:
            out.append(little[act % len(little)])
        return out
    chief = little[(act + place) % len(little)]
    out = [chief]
    if place == 1 and act >= 4:
        out.append(little[(act + place + 1) % len(little)])
    return out


def tutorial_level():
    """The first level of the game: two hoodlums, one more, and a gang leader."""
    return [{"_maxSpawnEnemyCount": 2,
             "stillEnemies": [{"_enemy": enemy("Hoodlum"), "_position": [-0.8, 0, 9.0]},
                              {"_enemy": enemy("Hoodlum"), "_position": [1.0, 0, 11.5]}],
             "waweEnemies": [enemy("Hoodlum")], "bossEnemies": [enemy("GangLeader")], "_endPoint": 12.0}]


def normal_level(mid, level, rng, shape):
    n = LEVEL_COUNTS[mid]
    p = (level - 1) / max(1, n - 1)
    act, place = act_of(mid, level)
    hardness = p + mid * 0.25  # later maps start harder
    if mid == 0:
        waves_n = [1, 2, 2, 3, 3][level - 1]
    else:
        waves_n = max(2, min(4, 2 + int(p * 2.4 + mid * 0.2) + rng.choice([-1, 0, 0, 1])))
    up, down = shape["band"]
    kinds = street_kinds(mid, p)
    mixes = rng.sample(MIXES, len(MIXES))
    waves = []
    prev_end = shape["start"]
    mid_boss_wave = waves_n // 2 - 1 if waves_n >= 4 and p > 0.5 else -1
    for w in range(waves_n):
        length = rng.choice([9.0, 10.5, 12.0, 13.5, 15.0, 17.0])
        end = rnd(prev_end + length)
        last = w == waves_n - 1
        mix = mixes[w % len(mixes)]
        still_n = max(1, min(4, 1 + int(hardness * 1.4) + rng.choice([0, 0, 1]) - (1 if mix == "pack" else 0)))
        still_kinds = draw_wave(rng, mid, kinds, mix, still_n)
        still = []
        for s, kind in enumerate(still_kinds):
            # Ahead of the hero (who starts at z = 2) and spread over the wave's stretch.
            z = rnd(max(6.0 + s, prev_end + 5 + (length + 2) * (s + 1) / (still_n + 1)))
            x = rnd(rng.uniform(up + 0.4, down - 0.4))
            still.append({"_enemy": enemy(kind), "_position": [x, 0, z]})
        count = max(1, min(6, 1 + int(hardness * 2.2) + w // 2 + rng.choice([0, 1])))
        reinforcements = [enemy(k) for k in draw_wave(rng, mid, kinds, mixes[(w + 1) % len(mixes)], count)]
        bosses = []
        if last:
            bosses = [enemy(b) for b in closing_bosses(mid, level, act, place, p)]
        elif w == mid_boss_wave:
            bosses = [enemy(rng.choice(ROSTERS[mid]["little"]))]
        cap = max(2, min(4, 2 + int(hardness * 1.3) + rng.choice([-1, 0, 0])))
        waves.append({"_maxSpawnEnemyCount": cap, "stillEnemies": still, "waweEnemies": reinforcements,
                      "bossEnemies": bosses, "_endPoint": end})
        prev_end = end
    return waves


def arena_spot(rng, half, up, down, side):
    """A place in the special-boss arena on the given side (-1 or 1), clear of the arena's ends."""
    z = side * rng.uniform(1.2, half - 1.0)
    return [rnd(rng.uniform(up + 0.4, down - 0.4)), 0, rnd(z)]


def special_level(mid, level, rng, shape):
    """A fixed arena around z = 0, fought differently in each act: the boss's crew, lieutenants or a
    little boss first, then the special boss with a lieutenant at its side, joined by a little boss in
    the later acts."""
    roster = ROSTERS[mid]
    specials = roster["special"]
    act = act_of(mid, level)[0] if LEVEL_COUNTS[mid] > 6 else level - 1
    boss = specials[min(act, len(specials) - 1)] if MAPS[mid][5] else specials[0]
    p = (level - 1) / max(1, LEVEL_COUNTS[mid] - 1)
    up, down = shape["band"]
    half = shape["half"]
    kinds = street_kinds(mid, p)
    little = roster["little"]
    chief = little[act % len(little)]
    second = LIEUTENANTS[chief]
    crew_n = 1 + int(p * 3) + (1 if mid >= 3 else 0)

    def crew_wave(mix, still_n, rein, cap, bosses=()):
        kinds_drawn = draw_wave(rng, mid, kinds, mix, still_n)
        still = [{"_enemy": enemy(k), "_position": arena_spot(rng, half, up, down, 1 if i % 2 == 0 else -1)}
                 for i, k in enumerate(kinds_drawn)]
        return {"_maxSpawnEnemyCount": cap, "stillEnemies": still,
                "waweEnemies": [enemy(k) for k in draw_wave(rng, mid, kinds, mix, rein)],
                "bossEnemies": [enemy(b) for b in bosses], "_endPoint": 0.0}

    final_bosses = [boss]
    if MAPS[mid][5] and level == LEVEL_COUNTS[mid]:
        final_bosses.append("Kingpin")  # the final fight: the Kingpin and his double
    elif act >= 4:
        final_bosses.append(little[(act + 1) % len(little)])
    final = {"_maxSpawnEnemyCount": 2,
             "stillEnemies": [{"_enemy": enemy(second), "_position": arena_spot(rng, half, up, down, 1)}],
             "waweEnemies": [], "bossEnemies": [enemy(b) for b in final_bosses], "_endPoint": 0.0}
    pattern = act % 6
    if pattern == 0:  # the crew, then the boss and its lieutenant
        waves = [crew_wave("mixed", 2, crew_n, 2 + int(p * 2)), final]
    elif pattern == 1:  # two crews of different make, then the boss
        waves = [crew_wave("pack", 2, crew_n, 2), crew_wave("fast", 2, max(1, crew_n - 1), 3), final]
    elif pattern == 2:  # the crew with their chief, then the boss
        waves = [crew_wave("heavy", 2, crew_n, 3, bosses=[chief]), final]
    elif pattern == 3:  # lieutenants hold the arena; the boss comes with a street crew
        first = {"_maxSpawnEnemyCount": 2,
                 "stillEnemies": [{"_enemy": enemy(LIEUTENANTS[l]), "_position": arena_spot(rng, half, up, down, s)}
                                  for l, s in ((little[0], 1), (little[-1], -1))],
                 "waweEnemies": [enemy(k) for k in draw_wave(rng, mid, kinds, "pair", crew_n)],
                 "bossEnemies": [], "_endPoint": 0.0}
        final["stillEnemies"].append({"_enemy": enemy(rng.choice(kinds)), "_position": arena_spot(rng, half, up, down, -1)})
        waves = [first, final]
    elif pattern == 4:  # a crew in two waves, then the boss and a little boss together
        waves = [crew_wave("pair", 2, crew_n, 2), crew_wave("heavy", 1, crew_n, 3), final]
    else:  # the map's finale: every crew, a chief in the middle, then the boss and its second
        waves = [crew_wave("mixed", 3, crew_n, 3), crew_wave("fast", 1, crew_n - 1, 2, bosses=[chief]), final]
    return waves


def level_shape(mid, level, rng, special):
    """The level's ground: depth band, start of the camera's scroll, street and (in arenas) width."""
    names = variant_names(mid)
    act = act_of(mid, level)[0]
    if LEVEL_COUNTS[mid] <= 6:
        street = names[(level - 1) % len(names)]
    else:
        # One street per act; the special-boss fight moves to another of the district's streets.
        street = names[(act + (1 if special else 0)) % len(names)]
    band = (-2.5, 2.5) if mid == 0 and level == 1 else rng.choice(BANDS)
    start = 0.0 if mid == 0 and level == 1 else rng.choice(START_POINTS)
    narrow = special and (mid == 4 or act_of(mid, level)[0] % 3 == 1 or (MAPS[mid][5] and level % 2 == 0))
    return {"band": band, "start": 0.0 if special else start, "street": street, "narrow": narrow,
            "half": NARROW if narrow else ARENA}


def design(mid, level):
    rng = random.Random(1000 * (mid + 1) + level)
    n = LEVEL_COUNTS[mid]
    p = (level - 1) / max(1, n - 1)
    special = is_special(mid, level)
    shape = level_shape(mid, level, rng, special)
    if special:
        waves = special_level(mid, level, rng, shape)
    elif mid == 0 and level == 1:
        waves = tutorial_level()
    else:
        waves = normal_level(mid, level, rng, shape)
    weapons = []
    if level > 1 or mid > 0:
        # Some streets are armed to the teeth, some bare-handed.
        percent = int((10 + 30 * p + 5 * mid) * rng.choice([0.5, 1.0, 1.0, 1.5]))
        choice = ROSTERS[mid]["weapons"]
        weapons = [{"_weapon": w, "_percent": max(1, min(100, percent))}
                   for w in rng.sample(choice, max(1, len(choice) - rng.choice([0, 1])))]
    script = {"type": "LevelDesignScript", "_level": level, "_specialBossScene": special,
              "_specialBossSceneSpecialPZSize": shape["narrow"],
              "_giveWeapons": weapons, "_dropPercent": int(10 + 20 * p + 3 * mid + rng.choice([0, 5, 10])),
              "_dropCratefreqSecond": rnd(rng.choice([6.0, 8.0, 10.0]) - 3 * p), "_dropCreateDamage": 6,
              "_down": shape["band"][1], "_up": shape["band"][0], "_startPoint": shape["start"], "_waves": waves}
    return {"name": "Level%d" % level, "components": [script],
            "children": [{"prefab": shape["street"], "name": "Street"}]}


def designs():
    out = {}
    for mid, n in enumerate(LEVEL_COUNTS):
        for level in range(1, n + 1):
            out["MapLevels/Map%d/Level%d" % (mid + 1, level)] = design(mid, level)
    return out
