"""The map records the menus show and a level design for every level of every map.

Difficulty rises along a map with p = (level - 1) / (levels - 1): more waves, more pre-placed enemies,
more and faster reinforcements, little bosses in the middle waves, a boss at the end of every fifth
level and of the last, weapons handed out more often. Special-boss levels (every fourth level on the
maps that have them, every level of the last map) are short fights in a fixed arena ending with the
map's special boss.
"""
import random

from people import LITTLE_BOSSES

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

# Who walks each street: street enemies, little bosses, the map's boss, its special bosses and the
# weapons handed to entering enemies (ids of Config.WeaponNames; 8 and 11 stay with the hero).
ROSTERS = [
    dict(street=["Hoodlum", "HoodieGirl", "Bruiser"], little=["GangLeader"], boss="Giant", special=[],
         weapons=[1, 4]),
    dict(street=["Punk", "PunkGirl", "KnifeGirl", "Hoodlum"], little=["BikerQueen"], boss="Boxer",
         special=["NeonQueen"], weapons=[2, 9, 1]),
    dict(street=["Hoodlum", "HoodieGirl", "Bruiser", "KnifeGirl"], little=["GangLeader", "Enforcer"], boss="Giant",
         special=["Butcher"], weapons=[6, 7, 3]),
    dict(street=["Punk", "PunkGirl", "Biker", "KnifeGirl"], little=["Enforcer", "BikerQueen"], boss="Boxer",
         special=["RailKing"], weapons=[1, 2, 4, 5]),
    dict(street=["Biker", "KnifeGirl", "Punk", "Bruiser", "HoodieGirl"], little=LITTLE_BOSSES, boss="Kingpin",
         special=["SkyViper"], weapons=[9, 10, 5, 7]),
    dict(street=["Biker", "KnifeGirl", "Bruiser", "PunkGirl", "Punk", "Hoodlum"], little=LITTLE_BOSSES,
         boss="Kingpin", special=["NeonQueen", "Butcher", "RailKing", "SkyViper", "Giant", "KingpinPrime"],
         weapons=[9, 10, 5, 3, 7]),
]

UP, DOWN = -2.5, 2.5
WAVE_LENGTH = 14.0  # camera scroll per wave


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


def normal_level(mid, level, rng):
    n = LEVEL_COUNTS[mid]
    p = (level - 1) / max(1, n - 1)
    roster = ROSTERS[mid]
    hardness = p + mid * 0.25  # later maps start harder
    waves_n = min(4, 1 + int(p * 3.2 + mid * 0.35)) if level > 1 or mid > 0 else 1
    street = roster["street"]
    waves = []
    prev_end = 0.0
    for w in range(waves_n):
        end = WAVE_LENGTH * (w + 1)
        last = w == waves_n - 1
        still_n = min(4, 1 + int(hardness * 1.5) + (w % 2)) if (level > 1 or mid > 0) else 2
        still = []
        for s in range(still_n):
            z = rnd(prev_end + 6 + (end - prev_end) * (s + 1) / (still_n + 1))
            x = rnd(rng.uniform(UP + 0.5, DOWN - 0.5))
            still.append({"_enemy": enemy(rng.choice(street[:2 + min(len(street) - 2, int(hardness * 2 + w))])),
                          "_position": [x, 0, z]})
        reinforcements = [enemy(rng.choice(street)) for _ in range(min(6, 1 + int(hardness * 3) + w))]
        if mid == 0 and level == 1:
            reinforcements = [enemy("Hoodlum")]
        if not last and w >= 1 and p > 0.3:
            reinforcements.append(enemy(rng.choice(roster["little"])))
        bosses = []
        if last and (level % 5 == 0 or level == n):
            bosses.append(enemy(roster["boss"]))
            if p > 0.6:
                bosses.append(enemy(rng.choice(roster["little"])))
        elif last and level > 2:
            bosses.append(enemy(rng.choice(roster["little"])))
        cap = min(4, 2 + int(hardness * 1.5))
        waves.append({"_maxSpawnEnemyCount": cap, "stillEnemies": still, "waweEnemies": reinforcements,
                      "bossEnemies": bosses, "_endPoint": end})
        prev_end = end
    return waves


def special_level(mid, level, rng):
    """A fixed arena around z = 0: the boss's crew first, then the special boss itself."""
    roster = ROSTERS[mid]
    specials = roster["special"]
    if MAPS[mid][5]:  # the last map meets every special boss in turn, the strongest last
        boss = specials[min(level - 1, len(specials) - 1)]
    else:
        boss = specials[0]
    crew = roster["street"]
    p = (level - 1) / max(1, LEVEL_COUNTS[mid] - 1)
    first = {"_maxSpawnEnemyCount": 2 + int(p * 2),
             "stillEnemies": [{"_enemy": enemy(rng.choice(crew)), "_position": [-1.0, 0, 3.0]},
                              {"_enemy": enemy(rng.choice(crew)), "_position": [1.0, 0, -3.0]}],
             "waweEnemies": [enemy(rng.choice(crew)) for _ in range(1 + int(p * 3))],
             "bossEnemies": [], "_endPoint": 0.0}
    second = {"_maxSpawnEnemyCount": 2,
              "stillEnemies": [{"_enemy": enemy(rng.choice(roster["little"])), "_position": [0.0, 0, 3.5]}],
              "waweEnemies": [], "bossEnemies": [enemy(boss)], "_endPoint": 0.0}
    if MAPS[mid][5] and level == LEVEL_COUNTS[mid]:
        second["bossEnemies"].append(enemy("Kingpin"))  # the final fight: the Kingpin and his double
    return [first, second]


def design(mid, level):
    rng = random.Random(1000 * (mid + 1) + level)
    n = LEVEL_COUNTS[mid]
    p = (level - 1) / max(1, n - 1)
    special = is_special(mid, level)
    waves = special_level(mid, level, rng) if special else normal_level(mid, level, rng)
    weapons = []
    if level > 1 or mid > 0:
        percent = int(10 + 30 * p + 5 * mid)
        weapons = [{"_weapon": w, "_percent": percent} for w in ROSTERS[mid]["weapons"]]
    script = {"type": "LevelDesignScript", "_level": level, "_specialBossScene": special,
              # The rooftop arenas are narrower: the roof ends sooner.
              "_specialBossSceneSpecialPZSize": special and mid == 4,
              "_giveWeapons": weapons, "_dropPercent": int(15 + 20 * p + 3 * mid),
              "_dropCratefreqSecond": rnd(10 - 3 * p), "_dropCreateDamage": 6, "_down": DOWN, "_up": UP,
              "_startPoint": 0.0, "_waves": waves}
    return {"name": "Level%d" % level, "components": [script],
            "children": [{"prefab": "Streets/Map%d" % (mid + 1), "name": "Street"}]}


def designs():
    out = {}
    for mid, n in enumerate(LEVEL_COUNTS):
        for level in range(1, n + 1):
            out["MapLevels/Map%d/Level%d" % (mid + 1, level)] = design(mid, level)
    return out
