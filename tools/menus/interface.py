"""The main interface window (hero page and weapon page over the 3D stage), its hero head, the
floating tip and the interface animations the code plays by name.

Layout (1280 x 720 reference; corners stay in the corners from 4:3 to 21:9): settings and the two
page tabs top left, diamonds top right, the name plate top centre, the skill list on the left,
the stage's hero or weapon in the middle between the arrows, hero heads bottom left, PLAY bottom
right with the duel button beside it.
"""
from ui import WHITE, animator, button, image, label, node, rect, stretch, text

ANIM = "UIInterface/Menu/Animations/"
ORANGE, GREEN, BLUE, SLATE, DARK = "#ff8a1c", "#2fbf4a", "#2f7de1", "#56607a", "#1c2230"
GOLD = "#ffd24a"

HERO_SKILLS = [  # skill, label, icon, bar colour
    ("Health", "HEALTH", "Sprites/IconHealth", "#e8412c"),
    ("PunchPower", "PUNCH", "Sprites/IconPunch", "#ff8a1c"),
    ("KickPower", "KICK", "Sprites/IconKick", "#ffc21a"),
    ("WeaponPower", "WEAPON", "Sprites/IconWeapon", "#3fc4ff"),
    ("DefenceSkill", "DEFENCE", "Sprites/IconDefence", "#6fe05a"),
]
WEAPON_SKILLS = [
    ("Damage", "DAMAGE", "Sprites/IconDamage", "#e8412c"),
    ("Durability", "DURABILITY", "Sprites/IconDurability", "#6fe05a"),
    ("SpawnRate", "SPAWN RATE", "Sprites/IconSpawnRate", "#3fc4ff"),
]
ARCHETYPES = ["STREET BRAWLER", "KICKBOXER", "CAPOEIRA FIGHTER", "HEAVY WRESTLER", "STREET DANCER"]

ROW_H, ROW_STEP, LIST_W, BAR_W = 66, 72, 420, 206
FILL_W = BAR_W - 6  # the fill's width at 100 %
BOTTOM_BTN = (300, 112)
SIDE_BTN = (210, 112)


def skill_row(index, skill, title, icon, colour, path, weapon):
    """One skill row; `path` is the row's path from the window root."""
    comp = {
        "type": "WeaponSkillUpgradeItem" if weapon else "RoleSkillUpgradeItem",
        "upgradeBtn": path + "/UpgradeBtn",
        "upgradePriceTxt": path + "/UpgradeBtn/Price",
        "roleSkillValueTxt": path + "/Value",
        "roleSkillBarImg": path + "/Bar/Fill",
        "upgradeTipsImg": path + "/UpgradeBtn/Mark",
        "skillValueFillImageWidth": FILL_W,
        "skillValueFillImageHeight": 16,
        "maxTipObj": path + "/UpgradeBtn/Max",
    }
    if weapon:
        comp["weaponSkill"] = skill
        comp["costIconImg"] = path + "/UpgradeBtn/Image_CostIcon"
    else:
        comp["roleSkill"] = skill
        comp["costIconObj"] = path + "/UpgradeBtn/Image_CostIcon"
    y = -56 - index * ROW_STEP
    return node(skill, [rect((0, 1), (0, 1), (LIST_W - 28, ROW_H), (14, y)), comp], [
        node("Badge", [rect((0, 0.5), (0, 0.5), (56, 56), (4, 0)), image("Sprites/RoundButton", colour)], [
            node("Glyph", [rect(size=(36, 36)), image(icon)]),
        ]),
        label("Label", title, 20, rect((0, 1), (0, 1), (150, 26), (70, -6)), align="MiddleLeft"),
        label("Value", "0", 20, rect((0, 1), (1, 1), (90, 26), (276, -6)), color=GOLD, align="MiddleRight",
              extra=[animator(ANIM + "ValuePulse")]),
        node("Bar", [rect((0, 1), (0, 1), (BAR_W, 22), (70, -36)), image("Sprites/BarBack", "#0b0f16", 12)], [
            node("Fill", [rect((0, 0), (0, 0.5), (FILL_W, -6), (3, 0), anchor_max=(0, 1)), image("Sprites/BarFill", colour)]),
            node("Pips", [stretch(), image("Sprites/PipOverlay")]),
        ]),
        button("UpgradeBtn", rect((1, 0.5), (1, 0.5), (104, 52), (-6, 0)), ORANGE, [
            node("Image_CostIcon", [rect((0, 0.5), (0, 0.5), (28, 28), (10, 1)), image("Sprites/Diamond")]),
            label("Price", "0", 22, rect((1, 0.5), (1, 0.5), (62, 40), (-10, 1)), align="MiddleRight"),
            label("Max", "MAX", 24, rect(size=(96, 40)), color=GOLD, active=False),
            node("Mark", [rect((1, 1), (0.5, 0.5), (30, 30), (-4, -4)), image("Sprites/UpgradeMark"),
                          animator(ANIM + "UpgradeMark")], active=False),
        ]),
    ])


def skill_list(name, title, skills, path, weapon, caption=None):
    rows = [skill_row(i, s, t, ic, c, path + "/" + s, weapon) for i, (s, t, ic, c) in enumerate(skills)]
    height = 56 + len(skills) * ROW_STEP + (58 if caption else 8)
    children = [label("Title", title, 24, rect((0, 1), (0, 1), (300, 40), (18, -8)), color=GOLD, align="MiddleLeft")] + rows
    if caption:
        children.append(node("Caption", [rect((0, 0), (0, 0), (LIST_W - 36, 50), (18, 8))] +
                             text(caption, 16, "#c8d0e0", "MiddleLeft", bold=False, best_fit=(12, 16))))
    return node(name, [rect((0, 0.5), (0, 0.5), (LIST_W, height), (24, 11)), image("Sprites/Panel", WHITE, 32),
                       animator(ANIM + "ListSlide")], children)


def plate(name, colour, title_size, title, sub=None, sub_name="Sub", active=True, y=-16):
    children = [label("Name", title, title_size, rect((0, 0), (0.5, 0.5), (-120, -14), (0, 6), anchor_max=(1, 1)))]
    if sub is not None:
        children.append(label(sub_name, sub, 22, rect((0.5, 0), (0.5, 1), (460, 32), (0, -10)), color="#ffe6a8"))
    return node(name, [rect((0.5, 1), (0.5, 1), (370, 88), (0, y)), image("Sprites/Ribbon", colour, (64, 0, 64, 0)),
                       animator(ANIM + "PopIn")], children, active=active)


def arrow_button(name, x, flip, path):
    return button(name, rect(size=(76, 76), pos=(x, 30)), "#1c2230", [
        node("Arrow", [rect(size=(48, 48)), image("Sprites/Arrow")], rotation=(0, 0, 180) if flip else None),
    ], sprite="Sprites/RoundButton", extra=[animator(ANIM + "PopIn")])


def bottom_right(name, colour, children, x=-24, size=BOTTOM_BTN, active=True, sprite="Sprites/Button", pop=True):
    extra = [animator(ANIM + "PopIn")] if pop else None
    return button(name, rect((1, 0), (1, 0), size, (x, 24)), colour, children, sprite=sprite, active=active, extra=extra)


def price_line(path_name, size=30):
    return node("Cost", [rect((0.5, 0), (0.5, 0), (200, 40), (0, 12))], [
        node("Icon", [rect((0.5, 0.5), (0.5, 0.5), (34, 34), (-46, 0)), image("Sprites/Diamond")]),
        label(path_name, "0", size, rect((0, 0.5), (0, 0.5), (120, 40), (84, 0)), align="MiddleLeft"),
    ])


def notice(name, first_line, name_txt="Name", x=-24, active=False):
    """The "unlock X first" notice in the buy button's place."""
    return button(name, rect((1, 0), (1, 0), BOTTOM_BTN, (x, 24)), "#232b3b", [
        node("Lock", [rect((0, 0.5), (0, 0.5), (56, 56), (18, 0)), image("Sprites/Padlock", "#c8d0e0")]),
        label("Line", first_line, 20, rect((0, 1), (0, 1), (210, 34), (84, -16)), color="#c8d0e0", align="MiddleLeft"),
        label(name_txt, "", 32, rect((0, 0), (0, 0), (210, 44), (84, 16)), color=GOLD, align="MiddleLeft"),
        label("Line2", "FIRST", 20, rect((1, 0), (1, 0), (80, 30), (-14, 22)), color="#c8d0e0", align="MiddleRight"),
    ], sprite="Sprites/Panel", active=active)


def hero_page():
    p = "RolePlane"
    return node(p, [stretch()], [
        plate("NamePlate", "#e8412c", 46, "REX", "STREET BRAWLER", sub_name="Archetype"),
        plate("ComingSoon", SLATE, 40, "COMING SOON", "MORE FIGHTERS ON THE WAY", active=False),
        skill_list("SkillList", "HERO SKILLS", HERO_SKILLS, p + "/SkillList", weapon=False),
        arrow_button("PrevBtn", -142, True, p),
        arrow_button("NextBtn", 142, False, p),
        node("HeroHeads", [rect((0, 0), (0, 0), (500, 96), (24, 24))]),
        bottom_right("PlayBtn", ORANGE, [
            node("Icon", [rect((0, 0.5), (0, 0.5), (64, 64), (26, 2)), image("Sprites/Play")]),
            label("Text", "PLAY", 56, rect((1, 0.5), (1, 0.5), (190, 80), (-22, 2))),
            # The street the battle is on, above the button and gone with it.
            label("Map", "HARBOR DOCKS", 22, rect((1, 1), (1, 0), (520, 30), (-6, 8)), color="#e8eefc", align="MiddleRight"),
        ]),
        bottom_right("OnlineBtn", BLUE, [
            label("Text", "DUEL", 40, rect((0.5, 1), (0.5, 1), (190, 50), (0, -14))),
            label("Sub", "ONLINE 1 VS 1", 18, rect((0.5, 0), (0.5, 0), (190, 30), (0, 16)), color="#d6e8ff"),
            node("Lock", [stretch(), image("Sprites/Button", "#1a2234", 36, raycast=False)], [
                node("Padlock", [rect((0, 0.5), (0, 0.5), (58, 58), (16, 4)), image("Sprites/Padlock", GOLD)]),
                node("Star", [rect((1, 0.5), (1, 0.5), (40, 40), (-14, 22)), image("Sprites/StarSmall")]),
                label("Stars", "<color=#ffc619>0</color>/6", 34, rect((1, 0.5), (1, 0.5), (110, 44), (-56, 22)),
                      align="MiddleRight"),
                label("Hint", "DUEL", 22, rect((1, 0.5), (1, 0.5), (130, 30), (-16, -26)), color="#c8d0e0",
                      align="MiddleRight"),
            ]),
        ], x=-340, size=SIDE_BTN),
        bottom_right("UnlockBtn", GREEN, [
            label("Text", "UNLOCK", 34, rect((0.5, 1), (0.5, 1), (280, 46), (0, -10))),
            price_line("Price"),
        ], active=False),
        notice("LastRoleTips", "UNLOCK", active=False),
    ])


def weapon_page():
    p = "WeaponPlane"
    return node(p, [stretch()], [
        plate("NamePlate", BLUE, 46, "BAT", "1 / 12", sub_name="Index"),
        skill_list("SkillList", "WEAPON UPGRADES", WEAPON_SKILLS, p + "/SkillList", weapon=True,
                   caption="Weapons you own drop from broken crates and barrels. Spawn rate counts for every weapon."),
        arrow_button("PrevBtn", -142, True, p),
        arrow_button("NextBtn", 142, False, p),
        bottom_right("UnlockBtn", GREEN, [
            label("Text", "UNLOCK", 34, rect((0.5, 1), (0.5, 1), (280, 46), (0, -10))),
            price_line("Price"),
        ], active=False),
        notice("LastWeaponTips", "UNLOCK", active=False),
        node("Owned", [rect((1, 0), (1, 0), BOTTOM_BTN, (-24, 24)), image("Sprites/Panel", WHITE, 32),
                       animator(ANIM + "PopIn")], [
            node("Check", [rect((0, 0.5), (0, 0.5), (60, 60), (24, 0)), image("Sprites/Check", "#6fe05a")]),
            label("Text", "OWNED", 40, rect((1, 0.5), (1, 0.5), (190, 60), (-24, 0)), color="#b8f5a8"),
        ], active=False),
        bottom_right("BackRoleBtn", SLATE, [
            node("Arrow", [rect((0, 0.5), (0.5, 0.5), (44, 44), (40, 0)), image("Sprites/Arrow")], rotation=(0, 0, 180)),
            label("Text", "HEROES", 32, rect((1, 0.5), (1, 0.5), (140, 50), (-16, 0))),
        ], x=-340, size=SIDE_BTN),
    ], active=False)


def top_bar():
    return [
        button("SettingBtn", rect((0, 1), (0, 1), (84, 84), (20, -18)), SLATE, [
            node("Icon", [rect(size=(54, 54)), image("Sprites/Gear")]),
        ], sprite="Sprites/RoundButton"),
        button("RoleTab", rect((0, 1), (0, 1), (160, 68), (118, -26)), ORANGE, [
            label("Text", "HEROES", 26, stretch()),
        ]),
        button("WeaponTab", rect((0, 1), (0, 1), (170, 68), (286, -26)), "#424c62", [
            label("Text", "WEAPONS", 26, stretch()),
        ]),
        node("Diamonds", [rect((1, 1), (1, 1), (240, 72), (-20, -22)), image("Sprites/Panel", WHITE, 32),
                          {"type": "DiamondItem", "diamondNumTxt": "Diamonds/Count"}], [
            node("Icon", [rect((0, 0.5), (0, 0.5), (58, 58), (10, 0)), image("Sprites/Diamond")]),
            label("Count", "0", 36, rect((1, 0.5), (1, 0.5), (160, 56), (-18, 0)), align="MiddleRight"),
        ]),
    ]


def main_interface():
    r, w = "RolePlane/", "WeaponPlane/"
    comp = {
        "type": "MainInterface",
        "goNextBtn": r + "NextBtn", "goPreviousBtn": r + "PrevBtn",
        "playBtn": r + "PlayBtn", "onlinePlayBtn": r + "OnlineBtn", "settingBtn": "SettingBtn",
        "weaponBtn": "WeaponTab", "roleBtn": "RoleTab", "backRoleBtn": w + "BackRoleBtn",
        "unlockRoleBtn": r + "UnlockBtn", "unlockRoleCostTxt": r + "UnlockBtn/Cost/Price",
        "lastRoleLockedTipsBtn": r + "LastRoleTips", "lastRoleNameTxt": r + "LastRoleTips/Name",
        "playerNameObj": r + "NamePlate", "commingSoonObj": r + "ComingSoon",
        "onlineModeLockedTipsObj": r + "OnlineBtn/Lock", "onlineModeStarNumTxt": r + "OnlineBtn/Lock/Stars",
        "roleUpgradePlane": "RolePlane", "weaponUpgradePlane": "WeaponPlane",
        "unlockWeaponBtn": w + "UnlockBtn", "unlockWeaponPriceTxt": w + "UnlockBtn/Cost/Price",
        "lastWeaponLockedTipsBtn": w + "LastWeaponTips", "lastWeaponNameTxt": w + "LastWeaponTips/Name",
        "goWeaponNextBtn": w + "NextBtn", "goWeaponPreviousBtn": w + "PrevBtn",
        "weaponUpgradeItemListMoveAnimator": w + "SkillList", "roleUpgradeItemListMoveAnimator": r + "SkillList",
        "weaponUpgradePlaneScales": [w + "NamePlate", w + "PrevBtn", w + "NextBtn", w + "UnlockBtn", w + "Owned",
                                     w + "BackRoleBtn"],
        "roleUpgradePlaneScales": [r + "NamePlate", r + "ComingSoon", r + "PrevBtn", r + "NextBtn", r + "PlayBtn",
                                   r + "OnlineBtn", r + "UnlockBtn"],
        "weaponNameObj": w + "NamePlate",
        "mainInterfaceHeroHeadItemPrefab": "UIInterface/Menu/MainInterfaceHeroHeadItem",
        "mainInterfaceHeroHeadItemParent": r + "HeroHeads",
        "heroHeadItemSpacing": 100,
        "roleSkillUpgradeItemsList": [r + "SkillList/" + s[0] for s in HERO_SKILLS],
        "weaponSkillUpgradeItemsList": [w + "SkillList/" + s[0] for s in WEAPON_SKILLS],
        "roleArchetypeTxt": r + "NamePlate/Archetype", "heroArchetypes": ARCHETYPES,
        "weaponOwnedObj": w + "Owned", "weaponIndexTxt": w + "NamePlate/Index", "mapNameTxt": r + "PlayBtn/Map",
        "roleTabImg": "RoleTab", "weaponTabImg": "WeaponTab",
        "matchingPlane": "MatchingPlane",
    }
    # The matching screen is a hidden panel of this window, drawn over both pages when shown.
    return node("MainInterface", [{"type": "UiSpriteArt"}, stretch(), comp],
                top_bar() + [hero_page(), weapon_page(), {"prefab": "UIInterface/MatchingPlane"}])


def widgets():
    head = node("MainInterfaceHeroHeadItem", [
        rect((0, 0), (0, 0), (92, 92), (0, 0)), image("Sprites/Button", "#2a3244", 36, raycast=True), {"type": "Button"},
        {"type": "MainInterfaceHeroHeadItem", "heroHeadImg": "Head", "heroSelectedImg": "Selected", "heroHeadBtn": "",
         "lockedObj": "Lock"},
    ], [
        node("Head", [rect(size=(78, 78)), image("", WHITE)]),
        node("Lock", [stretch(), image("Sprites/Button", "#0d1220a0", 36)], [
            node("Padlock", [rect((1, 0), (1, 0), (36, 36), (-2, 2)), image("Sprites/Padlock", "#e8eefc")]),
        ], active=False),
        node("Selected", [rect(size=(104, 104)), image("Sprites/SelectRing", WHITE, 24)], active=False),
    ])
    tip = node("GlobalTipsItem", [
        rect(size=(760, 84), pos=(0, 120)), {"type": "CanvasGroup", "alpha": 0, "blocksRaycasts": False},
        image("Sprites/Panel", "#ffffffee", 32), animator(ANIM + "GlobalTip"), {"type": "GlobalTipsItem"},
    ], [
        node("Text", [stretch()] + text("", 30, WHITE) + [{"type": "Shadow", "effectDistance": [2, -3],
                                                              "effectColor": [0, 0, 0, 0.6]}]),
    ])
    return {"UIInterface/Menu/MainInterfaceHeroHeadItem": head, "UIInterface/Menu/GlobalTipsItem": tip}


def _clip(length, props, loop=False):
    c = {"length": length}
    if loop:
        c["loop"] = True
    c["properties"] = props
    return c


def _controller(states):
    return {"parameters": [], "layers": [{"name": "Base", "states": states}]}


def animations():
    a = {}
    # The skill list slides in from the left edge with a little overshoot.
    a[ANIM + "ListSlideClip"] = _clip(0.3, [{"path": "", "property": "anchoredPosition",
                                             "keys": [[0, -380, 11], [0.22, 36, 11], [0.3, 24, 11]]}])
    a[ANIM + "ListSlide"] = _controller([{"name": "Idle"}, {"name": "MainMoveAnimator", "clip": ANIM + "ListSlideClip"}])
    a[ANIM + "PopInClip"] = _clip(0.25, [{"path": "", "property": "localScale",
                                          "keys": [[0, 0, 0, 1], [0.16, 1.12, 1.12, 1], [0.25, 1, 1, 1]]}])
    a[ANIM + "PopIn"] = _controller([{"name": "Idle"}, {"name": "MainScale", "clip": ANIM + "PopInClip"}])
    a[ANIM + "UpgradeMarkClip"] = _clip(0.8, [{"path": "", "property": "localScale",
                                               "keys": [[0, 1, 1, 1], [0.4, 1.2, 1.2, 1], [0.8, 1, 1, 1]]}], loop=True)
    a[ANIM + "UpgradeMark"] = _controller([{"name": "Null"}, {"name": "UpgradeTip", "clip": ANIM + "UpgradeMarkClip"}])
    a[ANIM + "ValuePulseClip"] = _clip(0.3, [{"path": "", "property": "localScale",
                                              "keys": [[0, 1, 1, 1], [0.1, 1.35, 1.35, 1], [0.3, 1, 1, 1]]}])
    a[ANIM + "ValuePulse"] = _controller([{"name": "Idle"}, {"name": "UpgradeTips", "clip": ANIM + "ValuePulseClip"}])
    # A tip pops in, holds, then rises and fades within its 2.5 s.
    a[ANIM + "GlobalTipClip"] = _clip(2.4, [
        {"path": "", "property": "alpha", "keys": [[0, 0], [0.15, 1], [1.8, 1], [2.4, 0]]},
        {"path": "", "property": "anchoredPosition", "keys": [[0, 0, 90], [0.15, 0, 120], [1.8, 0, 130], [2.4, 0, 190]]},
        {"path": "", "property": "localScale", "keys": [[0, 0.8, 0.8, 1], [0.15, 1.05, 1.05, 1], [0.25, 1, 1, 1], [2.4, 1, 1, 1]]},
    ])
    a[ANIM + "GlobalTip"] = _controller([{"name": "Show", "clip": ANIM + "GlobalTipClip"}])
    return a
