"""The scene "Menu": a lit stage on the Neon Alley street with the hero holder in the middle and the
weapon rack a few metres along the street, the menu camera gliding between them, the window
layers, the sound player and the menu manager with its records; plus the weapon menu items and
the upgrade effects.
"""
import json
import os

from ui import image, node, rect, stretch

HEROES = ["Heroes/StreetBrawler", "Heroes/Kickboxer", "Heroes/Capoeira", "Heroes/Wrestler", "Heroes/StreetDancer",
          "Heroes/ComingSoon"]  # the Level scene's hero list: the last entry is the coming-soon placeholder
WEAPON_NAMES = ["0Bat", "1Pipe", "2Crowbar", "3Mallet", "4Wrench", "5Pickaxe", "6Pan", "7Hammer", "8Sauron",
                "9Machete", "10Fireaxe", "11Katana"]  # Config.WeaponNames
WEAPON_PRICES = [0, 250, 500, 800, 1100, 1500, 1900, 2400, 3000, 3600, 4300, 5000]

# Where things stand. The camera looks along -x at the stage; the weapon page glides it to -z.
HERO_POS = [0, 0, 0]
RACK_Z = -4.5
CAMERA_FIRST = [6.4, 1.3, 0.0]
CAMERA_SECOND = [6.4, 1.3, RACK_Z]
STREET = {"prefab": "Streets/Map2", "position": [1, 0, -14]}  # lamps fall behind the camera, stage between two

# Online duel battlefields: a map and the levels of it the duel draws from (the last entry is
# the map's level count and is never drawn while others are listed).
ONLINE_FIELDS = [
    {"mapId": 0, "mapLevels": [2, 3, 4, 5]},
    {"mapId": 1, "mapLevels": [2, 5, 9, 13, 17, 21, 24]},
    {"mapId": 2, "mapLevels": [3, 6, 10, 14, 18, 22, 24]},
    {"mapId": 3, "mapLevels": [2, 7, 11, 15, 19, 23, 24]},
    {"mapId": 4, "mapLevels": [3, 6, 10, 14, 18, 22, 24]},
    {"mapId": 0, "mapLevels": [1, 5]},
]


def mesh(name, shape, size, pos, colour, emission=None, rotation=None, shadow=True):
    c = {"type": "MeshRenderer", "shape": shape, "size": size, "offset": [0, 0, 0], "color": colour}
    if emission:
        c["emission"] = emission
    if not shadow:
        c["castShadow"] = False
    n = {"name": name, "position": pos}
    if rotation:
        n["rotation"] = rotation
    n["components"] = [c]
    return n


def hero_stage():
    return {"name": "HeroStage", "position": HERO_POS, "children": [
        mesh("Base", "Cylinder", [2.5, 0.14, 2.5], [0, 0.07, 0], "#20242e", shadow=False),
        mesh("Rim", "Cylinder", [2.62, 0.05, 2.62], [0, 0.025, 0], "#ffb21a", emission="#b86a00", shadow=False),
        mesh("Top", "Cylinder", [2.2, 0.02, 2.2], [0, 0.145, 0], "#3a2a4e", emission="#3a1c5a", shadow=False),
        mesh("Spot", "Cylinder", [1.3, 0.01, 1.3], [0, 0.158, 0], "#ffe9c0", emission="#a08050", shadow=False),
        {"name": "Sparkles", "position": [0, 0.2, 0], "components": [{
            "type": "ParticleSystem", "playOnAwake": True, "looping": True, "duration": 2, "emissionRate": 7,
            "startLifetime": [1.4, 2.4], "startSpeed": [0.15, 0.35], "startSize": [0.04, 0.08],
            "startColor": [1, 0.85, 0.45, 0.9], "startColorB": [1, 0.55, 0.9, 0.7],
            "colorOverLife": [[1, 1, 1, 0], [1, 1, 1, 1], [1, 1, 1, 0]], "sizeOverLife": [1, 0.4], "gravity": -0.15,
            "drag": 0.5, "shape": "Circle", "radius": 1.1, "look": "Dot", "additive": True, "maxParticles": 40}]},
    ]}


def weapon_rack():
    """The weapon holder: its first child is the parent of the weapon items (the code's rule)."""
    return {"name": "WeaponHolder", "position": [0, 0, RACK_Z], "children": [
        {"name": "Items", "position": [0, 0, 0]},
        mesh("Plinth", "Cylinder", [1.3, 0.5, 1.3], [0, 0.25, 0], "#2a2f3a", shadow=False),
        mesh("PlinthRim", "Cylinder", [1.42, 0.06, 1.42], [0, 0.5, 0], "#3fc4ff", emission="#1a6a9a", shadow=False),
        mesh("PlinthTop", "Cylinder", [1.1, 0.02, 1.1], [0, 0.52, 0], "#dff4ff", emission="#4a7a9a", shadow=False),
        # The rack behind: two posts, two rails and the weapons waiting on it as dark shapes.
        mesh("PostL", "Box", [0.12, 2.2, 0.12], [-1.6, 1.1, -1.3], "#5a3a22"),
        mesh("PostR", "Box", [0.12, 2.2, 0.12], [-1.6, 1.1, 1.3], "#5a3a22"),
        mesh("RailTop", "Box", [0.1, 0.1, 2.7], [-1.6, 1.9, 0], "#6b4a2c"),
        mesh("RailLow", "Box", [0.1, 0.1, 2.7], [-1.6, 0.7, 0], "#6b4a2c"),
        mesh("Board", "Box", [0.05, 1.5, 2.5], [-1.68, 1.3, 0], "#2b2230"),
        mesh("HungA", "Capsule", [0.08, 0.8, 0.08], [-1.58, 1.3, -0.8], "#3a3140", rotation=[0, 0, 0]),
        mesh("HungB", "Cylinder", [0.05, 0.9, 0.05], [-1.58, 1.3, 0.75], "#3a3140", rotation=[14, 0, 0]),
        mesh("HungC", "Box", [0.05, 0.7, 0.16], [-1.58, 1.25, 0.15], "#3a3140", rotation=[-10, 0, 0]),
    ]}


def menu_manager(maps):
    records = []
    for m in maps:
        r = dict(m)
        records.append(r)
    return {
        "type": "MainUIManager",
        "_playersHolder": "Stage/HeroStage/PlayersHolder",
        "upgradeParticle": "UIInterface/Menu/UpgradeEffect",
        "upgradeParticle_Weapon": "UIInterface/Menu/WeaponUpgradeEffect",
        "iFader": "Overlay/Fader",
        "loadingPlane": "Overlay/LoadingPlane",
        "onlineMapAndLevels": ONLINE_FIELDS,
        "mapItemDataList": records,
        "charactersPrefabList": HEROES,
        "_weaponHolder": "Stage/WeaponHolder",
        "weaponItemPrefabList": ["MenuWeapons/" + w for w in WEAPON_NAMES],
    }


def canvas_components(order):
    return [stretch(), {"type": "Canvas", "sortingOrder": order}, {"type": "CanvasScaler"}, {"type": "UIAdaptation"}]


def menu_scene(maps):
    stage_root = {"name": "Stage", "children": [
        STREET,
        hero_stage(),
        weapon_rack(),
    ]}
    # The heroes stand on the stage facing the camera three-quarters, turning slowly.
    stage_root["children"][1]["children"].append({
        "name": "PlayersHolder", "position": [0, 0.16, 0], "rotation": [0, 62, 0],
        "components": [{"type": "WeaponSelfRotateInMain", "rotateSpeed": 8}]})
    manager = {"name": "MainUIManager", "components": [menu_manager(maps)], "children": [
        {"name": "MenuCamera", "position": CAMERA_FIRST, "rotation": [4, -90, 0], "components": [
            {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 120},
            {"type": "CameraMove", "firstPosition": CAMERA_FIRST, "secondPosition": CAMERA_SECOND, "moveSpeed": 7}]},
        stage_root,
        node("Overlay", canvas_components(100), [
            node("Tips", [stretch(), {"type": "GlobalTipsListener", "globalTipsPrefab": "UIInterface/Menu/GlobalTipsItem"}]),
            # The fade-in only darkens the menu's first second: taps go through to the buttons beneath.
            node("Fader", [stretch(), image("", "#000000ff", raycast=False), {"type": "UIFader", "img": "Overlay/Fader"}],
                 active=False),
            {"prefab": "UIInterface/LoadingPlane", "name": "LoadingPlane", "active": False},
        ]),
    ]}
    windows = node("UICanvas", canvas_components(10) + [{"type": "UiSpriteArt"}], [
        node("UIRootBack", [stretch(), {"type": "GameUIRoot"}]),
        node("UIRootFront", [stretch(), {"type": "GameUIRoot"}]),
        node("UIRootHelp", [stretch(), {"type": "GameUIRoot"}]),
    ])
    controller = {"name": "UIMainController", "components": [{"type": "UIMainController"}], "children": [
        # Interface cameras for the layers' particle masks; never the scene's main camera.
        {"name": "UICameraBack", "active": False, "components": [{"type": "Camera"}]},
        {"name": "UICameraFront", "active": False, "components": [{"type": "Camera"}]},
    ]}
    sound = {"name": "SoundMusicManager", "components": [{
        "type": "SoundMusicManager", "audioSource_Music": {"volume": 0.7, "loop": True},
        "audioSource_Sound": {"volume": 1.0, "loop": False}}]}
    return {"objects": [windows, controller, sound, manager]}


def _weapon_values(root, name):
    with open(os.path.join(root, "GameWeapons", name + ".json"), encoding="utf-8") as f:
        w = json.load(f)
    fight = next(c for c in w["components"] if c["type"] == "Weapons")
    model = next(c for c in w["children"] if c["name"] == "Model")
    return fight["_damage"], fight["_useCount"], model


def weapon_items(root):
    """One menu item per weapon: its price and start values, and a copy of the weapon's model
    (the item's first child) turning above the plinth."""
    out = {}
    for wid, full in enumerate(WEAPON_NAMES):
        short = full[len(str(wid)):]
        damage, uses, model = _weapon_values(root, full)
        start_damage = int(round(damage * 4))
        start_dur = max(1, min(4, int(round(uses / 4.0 + 1e-6))))
        shown = {"name": "Model", "position": [0, 0.86, 0], "rotation": [0, 0, 0], "scale": [1.6, 1.6, 1.6],
                 "components": [{"type": "WeaponSelfRotateInMain", "rotateSpeed": 45}],
                 "children": [dict(model, name="Mesh", position=[0, 0, 0], rotation=[0, 0, 18])]}
        out["MenuWeapons/" + full] = {"name": full, "components": [{
            "type": "WeaponItemInMainUI", "id": wid, "isStartOwned": wid == 0, "price": WEAPON_PRICES[wid],
            "weaponName": short, "startInitDamage": start_damage, "currentWeaponMaxDamage": min(30, start_damage + 10),
            "maxDamage": 30, "upgradeDamageInitPrice": 40 + 15 * wid, "startInitDurability": start_dur,
            "currentWeaponMaxDurability": min(5, start_dur + 2), "maxDurability": 5,
            "upgradeDurabilityInitPrice": 60 + 15 * wid, "startInitSpawnRate": 30, "maxSpawnRate": 50,
            "upgradeSpawnRateInitPrices": [200, 500, 1000, 2000]}], "children": [shown]}
    return out


def effects():
    def burst(name, colour_a, colour_b, radius):
        return {"name": name, "components": [{"type": "DestroyItemDelayTime", "delayTime": 2.0}], "children": [
            {"name": "Burst", "components": [{
                "type": "ParticleSystem", "playOnAwake": True, "looping": False, "duration": 0.6,
                "bursts": [{"time": 0, "count": 36}], "emissionRate": 0, "startLifetime": [0.6, 1.1],
                "startSpeed": [0.8, 2.0], "startSize": [0.06, 0.14], "startColor": colour_a, "startColorB": colour_b,
                "colorOverLife": [[1, 1, 1, 1], [1, 1, 1, 0]], "sizeOverLife": [1, 0.2], "gravity": -0.6, "drag": 1.5,
                "shape": "Circle", "radius": radius, "look": "Spark", "additive": True, "stretch": 0.04,
                "maxParticles": 60}]},
        ]}
    return {"UIInterface/Menu/UpgradeEffect": burst("UpgradeEffect", [1, 0.85, 0.3, 1], [1, 1, 0.8, 0.9], 0.6),
            "UIInterface/Menu/WeaponUpgradeEffect": burst("WeaponUpgradeEffect", [0.45, 0.85, 1, 1], [1, 1, 1, 0.9], 0.4)}
