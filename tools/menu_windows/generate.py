#!/usr/bin/env python3
"""Writes the map choice, settings and controls windows of the menu and the level tile they make.

    tools/menu_windows/generate.py            write resources/UIInterface/{MapChoosePlane,SettingPlane,
                                              ControlsPlane}.json and resources/UIInterface/Items/LevelChooseItem.json
    tools/menu_windows/generate.py --check    exit 1 (listing the files) when the committed output
                                              differs from what this script makes

The layout is for a phone held sideways, on the 1280 x 720 reference canvas (the canvas keeps the
width up to 16:9 and the height beyond). The map strip's numbers are chosen so that whichever map
is opened, its card and its level strip stay on screen from 4:3 to 21:9: the strip scrolls to
0.4 x map id of its travel while the cards step 260 apart, so the cards start 140 in.
Only the Python 3 standard library is used.
"""
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "fighters"))

import formats  # noqa: E402  (tools/fighters: stable JSON layout and the write-or-check step)

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))

# Colours of the interface (see the other windows): panels dark blue, accents orange and yellow.
ORANGE = "#ff8a1c"
YELLOW = "#ffd23a"
WHITE = "#ffffff"
STEEL = "#56607a"
RED = "#e8412c"
SOFT = "#c9d3e6"

# ---------------------------------------------------------------- node helpers


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {
        "type": "RectTransform",
        "anchorMin": list(anchor),
        "anchorMax": list(anchor_max if anchor_max else anchor),
        "pivot": list(pivot),
        "sizeDelta": list(size),
        "anchoredPosition": list(pos),
    }


def stretch():
    return rect((0, 0), anchor=(0, 0), anchor_max=(1, 1))


def image(sprite=None, color=WHITE, sliced=None, raycast=False):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    c["color"] = color
    c["raycastTarget"] = raycast
    if sliced is not None:
        c["imageType"] = "Sliced"
        c["sliceBorder"] = [sliced] * 4
    return c


def text(value, size, color=WHITE, align="MiddleCenter", bold=True):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False, "horizontalOverflow": "Overflow"}
    if bold:
        c["fontStyle"] = "Bold"
    return c


def outline(width=2):
    return {"type": "Outline", "effectDistance": [width, -width], "effectColor": [0, 0, 0, 0.85]}


def node(name, *components, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["components"] = list(components)
    if children:
        n["children"] = children
    return n


def label(name, value, size, pos, width, color=WHITE, align="MiddleCenter", anchor=(0.5, 0.5), pivot=(0.5, 0.5),
          height=None):
    return node(name, rect((width, height or size + 16), pos, anchor=anchor, pivot=pivot),
                text(value, size, color, align), outline(2 if size >= 24 else 1))


def icon(name, sprite, size, pos, color=WHITE, anchor=(0.5, 0.5)):
    return node(name, rect((size, size), pos, anchor=anchor), image(sprite, color))


def button(name, size, pos, sprite, color, children, anchor=(0.5, 0.5), pivot=(0.5, 0.5), sliced=None):
    return node(name, rect(size, pos, anchor=anchor, pivot=pivot), image(sprite, color, sliced, raycast=True),
                {"type": "Button"}, children=children)


def round_button(name, size, pos, color, glyph, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return button(name, (size, size), pos, "Sprites/RoundButton", color,
                  [icon("Icon", glyph, int(size * 0.58), (0, 2))], anchor=anchor, pivot=pivot)


def ribbon(name, title, width, pos, anchor=(0.5, 1), pivot=(0.5, 0.5), title_name="Text"):
    return node(name, rect((width, 84), pos, anchor=anchor, pivot=pivot),
                {"type": "Image", "sprite": "Sprites/Ribbon", "color": ORANGE, "raycastTarget": False,
                 "imageType": "Sliced", "sliceBorder": [64, 0, 64, 0]},
                children=[node(title_name, rect((-150, -26), (0, 6), anchor=(0, 0), anchor_max=(1, 1)),
                               text(title, 40, WHITE), outline(3))])


def backdrop():
    """A dark blue wash over the whole screen, lighter at the top."""
    return node("Backdrop", stretch(), image(None, WHITE, raycast=True),
                {"type": "UIVerticalGradient", "topColor": "#1d2c4d", "bottomColor": "#06090f"})


# ---------------------------------------------------------------- map choice window

CARD_W, CARD_H = 240, 200
CARD_STEP = 260
CARD_X0 = 140
CARD_Y = -12
STRIP_X0 = 148
STRIP_Y = -226
STRIP_W, STRIP_H = 640, 320
MAP_VIEW_H = 552
MAP_CONTENT_W = 2100
MAPS = 6

# Level tiles: a 120 x 140 item (tile on top, stars under it), two rows staggered by 100, one
# column every 174.4, so the tiles' parent is 520 wide for 5 levels, 620 for 6 and 2190 for 24.
ITEM_W, ITEM_H = 120, 140
TILE = 104
ROW_Y = 72
ROW1_X, ROW2_X, COLUMN = 25.5, 125.5, 174.4


def map_card(i):
    picture = node("Image_Map", rect((224, 112), (0, -8), anchor=(0.5, 1), pivot=(0.5, 1)),
                   image("MapPicture/%d" % i, WHITE), outline(2))
    stars = node("Stars", rect((160, 34), (0, 24), anchor=(0.5, 0), pivot=(0.5, 0.5)), children=[
        icon("Star", "Sprites/StarSmall", 32, (-44, 1)),
        label("Text_MapUnlockStar", "0/15", 26, (20, 0), 110, YELLOW, "MiddleLeft", pivot=(0.5, 0.5)),
    ])
    card = button("Button_MapItem", (CARD_W, CARD_H), (0, 0), "MenuSprites/Card", WHITE, [
        picture,
        label("Text_MapName", "MAP", 24, (0, -140), 224, WHITE, anchor=(0.5, 1)),
        stars,
    ], anchor=(0, 0), pivot=(0.5, 0.5), sliced=32)
    card["components"][0] = stretch()
    lock = node("Image_Unlock", rect((224, 112), (0, -8), anchor=(0.5, 1), pivot=(0.5, 1)), image(None, "#000000a8"),
                children=[
                    icon("Padlock", "MenuSprites/Padlock", 54, (-58, 14)),
                    icon("Star", "Sprites/StarSmall", 26, (-76, -34)),
                    label("Text_StarNumTxt", "0", 24, (-30, -34), 64, WHITE, "MiddleLeft"),
                    label("Caption", "UNLOCK", 18, (48, 30), 120, SOFT),
                    button("Button_UnlockMap", (116, 50), (48, -16), "Sprites/Button", ORANGE, [
                        icon("Diamond", "Sprites/Diamond", 30, (-34, 1)),
                        label("Text_CostDiamondNum", "0", 24, (14, 0), 76, WHITE),
                    ], sliced=36),
                ])
    ring = node("Image_OutLine", rect((CARD_W + 16, CARD_H + 16), (0, 0)),
                image("MenuSprites/CardOutline", WHITE, sliced=32))
    return node("Map%d" % i, rect((CARD_W, CARD_H), (CARD_X0 + CARD_STEP * i, CARD_Y), anchor=(0, 1), pivot=(0, 1)),
                {"type": "MapChooseItem"}, children=[card, lock, ring])


def level_strip():
    # Centred, so the 520 of a five-level map sits in the middle of the 620 view.
    content = node("Content", rect((620, 0), anchor=(0.5, 0), anchor_max=(0.5, 1), pivot=(0.5, 0.5)))
    viewport = node("Viewport", rect((620, 310), (0, 0)), {"type": "RectMask2D"},
                    image(None, "#00000001", raycast=True),
                    {"type": "ScrollRect", "content": "MapStrip/Content/LevelStrip/Viewport/Content",
                     "horizontal": True, "vertical": False, "movementType": "Elastic"},
                    children=[content])
    return node("LevelStrip", rect((STRIP_W, STRIP_H), (STRIP_X0, STRIP_Y), anchor=(0, 1), pivot=(0, 1)),
                image("Sprites/Panel", WHITE, sliced=32),
                {"type": "LevelChoosePlane", "levelChooseItemPrefab": "UIInterface/Items/LevelChooseItem",
                 "levelChooseItemParent": "MapStrip/Content/LevelStrip/Viewport/Content",
                 "levelChoosePlaneScrollRect": "MapStrip/Content/LevelStrip/Viewport",
                 "lineOneYPosition": ROW_Y, "lineOneXStartPosition": ROW1_X,
                 "lineTwoYPosition": -ROW_Y, "lineTwoXStartPositon": ROW2_X,
                 "lineSpaceAndXWidth": COLUMN},
                children=[viewport])


def map_choose_plane():
    cards = [map_card(i) for i in range(MAPS)]
    content = node("Content", rect((MAP_CONTENT_W, 0), anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5)),
                   children=cards + [level_strip()])
    strip = node("MapStrip", rect((0, MAP_VIEW_H), (0, 0), anchor=(0, 0.5), anchor_max=(1, 0.5)),
                 {"type": "RectMask2D"}, image(None, "#00000001", raycast=True),
                 {"type": "ScrollRect", "content": "MapStrip/Content", "horizontal": True, "vertical": False,
                  "movementType": "Elastic"},
                 children=[content])
    diamonds = node("Diamonds", rect((230, 64), (-20, -12), anchor=(1, 1), pivot=(1, 1)),
                    image("Sprites/Panel", WHITE, sliced=32),
                    {"type": "DiamondItem", "diamondNumTxt": "TopBar/Diamonds/Text"},
                    children=[icon("Icon", "Sprites/Diamond", 52, (-80, 1)),
                              label("Text", "0", 34, (22, 0), 150, WHITE)])
    top = node("TopBar", rect((0, 84), (0, 0), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)), children=[
        round_button("BackBtn", 72, (20, -6), STEEL, "MenuSprites/ArrowLeft", anchor=(0, 1), pivot=(0, 1)),
        ribbon("Title", "MAP", 560, (0, -44), title_name="Text"),
        diamonds,
    ])
    total = node("TotalStars", rect((200, 64), (20, 10), anchor=(0, 0), pivot=(0, 0)),
                 image("Sprites/Panel", WHITE, sliced=32),
                 children=[icon("Icon", "Sprites/StarSmall", 44, (-60, 1)),
                           label("Text", "0", 34, (24, 0), 120, YELLOW)])
    start = button("StartBtn", (280, 76), (-20, 8), "Sprites/Button", ORANGE,
                   [label("Text", "START", 38, (0, 2), 260, WHITE)], anchor=(1, 0), pivot=(1, 0), sliced=36)
    window = {
        "type": "MapChoosePlane",
        "backBtn": "TopBar/BackBtn",
        "startGameBtn": "StartBtn",
        "backTitleTxt": "TopBar/Title/Text",
        "mapChooseItemList": ["MapStrip/Content/Map%d" % i for i in range(MAPS)],
        "mapChoosePlane": "MapStrip",
        "levelChoosePlane_Script": "MapStrip/Content/LevelStrip",
        "mapItemScrollRect": "MapStrip",
        "mapItemStartXPosition": CARD_X0,
        "xAddWidthForMapItem": CARD_STEP,
        "yForMapItemPosition": CARD_Y,
        "levelChoosePlaneXStartPosition": STRIP_X0,
        "xAddWidthForLevelChoosePlane": 0,
        "yForLevelChoosePlanePosition": STRIP_Y,
        "totalStarNumTxt": "TotalStars/Text",
    }
    return node("MapChoosePlane", {"type": "UiSpriteArt"}, stretch(), window,
                children=[backdrop(), strip, top, total, start])


def level_choose_item():
    tile_y = 18
    star_y = -52
    tile = node("Tile", rect((TILE, TILE), (0, tile_y)), image("MenuSprites/LevelTile", ORANGE, raycast=True),
                {"type": "Button"}, children=[
        node("Text_Level", stretch(), text("1", 46, WHITE), outline(3)),
        node("Locked", stretch(), image("MenuSprites/LevelTileLocked", WHITE),
             children=[icon("Padlock", "MenuSprites/Padlock", 52, (0, 0))]),
        icon("Special", "MenuSprites/Skull", 40, (36, 36)),
        icon("SpecialLocked", "MenuSprites/SkullLocked", 40, (36, 36)),
    ])
    stars = [icon("Star%d" % n, "Sprites/StarEmptySmall", 28, (-32 + 32 * (n - 1), star_y)) for n in (1, 2, 3)]
    item = {
        "type": "LevelChooseItem",
        "levelTxt": "Tile/Text_Level",
        "selectedImg": "Selected",
        "lockedImg": "Tile/Locked",
        "star1Img": "Star1",
        "star2Img": "Star2",
        "star3Img": "Star3",
        "onStarImgSprite": "Sprites/StarSmall",
        "offStarImgSprite": "Sprites/StarEmptySmall",
        "selectedBtn": "Tile",
        "specialScenesImg": "Tile/Special",
        "lockedSpecialScenesImg": "Tile/SpecialLocked",
    }
    ring = node("Selected", rect((TILE + 24, TILE + 24), (0, tile_y)), image("MenuSprites/TileRing", WHITE))
    return node("LevelChooseItem", rect((ITEM_W, ITEM_H), (0, 0), anchor=(0, 0.5), pivot=(0, 0.5)), item,
                children=[ring, tile] + stars)


# ---------------------------------------------------------------- settings window

DIFFICULTY_COLOURS = ["#53d769", "#ffd23a", "#ff8a1c", "#ff3b30"]  # easy, normal, hard, insane
TRACK_W = 340
ROWS = {"Music": 150, "Sound": 70, "Vibration": -10, "Difficulty": -90}
CONTROL_X = 150


def row_label(name, sprite, caption, y):
    return node(name + "Label", rect((280, 56), (-210, y)), children=[
        icon("Icon", sprite, 46, (-110, 0)),
        label("Text", caption, 30, (30, 0), 200, WHITE, "MiddleLeft"),
    ])


def volume_slider(name, y):
    base = "Panel/" + name
    return node(name, rect((TRACK_W, 30), (CONTROL_X, y)), image("Sprites/BarBack", "#0b0f16", sliced=12, raycast=True),
                {"type": "Slider", "handleRect": base + "/Handle"}, children=[
        node("Fill", rect((0, -8), (4, 0), anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5)),
             image("Sprites/BarFill", ORANGE)),
        node("Handle", rect((48, 48), (0, 0)), image("Sprites/Knob", WHITE)),
    ])


def setting_plane():
    panel_children = [
        ribbon("Title", "SETTINGS", 460, (0, 0), anchor=(0.5, 1)),
        round_button("CloseBtn", 72, (-14, -14), RED, "MenuSprites/Close", anchor=(1, 1), pivot=(1, 1)),
        row_label("Music", "MenuSprites/IconMusic", "MUSIC", ROWS["Music"]),
        volume_slider("Music", ROWS["Music"]),
        row_label("Sound", "MenuSprites/IconSound", "SOUND", ROWS["Sound"]),
        volume_slider("Sound", ROWS["Sound"]),
        row_label("Vibration", "MenuSprites/IconVibration", "VIBRATION", ROWS["Vibration"]),
        node("VibrationBtn", rect((128, 64), (CONTROL_X, ROWS["Vibration"])),
             image("MenuSprites/SwitchOn", WHITE, raycast=True), {"type": "Button"}),
        row_label("Difficulty", "MenuSprites/IconDifficulty", "DIFFICULTY", ROWS["Difficulty"]),
        round_button("DifficultyPreBtn", 64, (CONTROL_X - 140, ROWS["Difficulty"]), STEEL, "MenuSprites/ArrowLeft"),
        node("Difficulty", rect((210, 56), (CONTROL_X, ROWS["Difficulty"])),
             text("EASY", 38, DIFFICULTY_COLOURS[0]), outline(3)),
        round_button("DifficultyNextBtn", 64, (CONTROL_X + 140, ROWS["Difficulty"]), STEEL, "MenuSprites/ArrowRight"),
        button("ControlsBtn", (300, 80), (-165, 36), "Sprites/Button", STEEL,
               [icon("Icon", "Sprites/Gear", 44, (-108, 2)),
                label("Text", "CONTROLS", 32, (22, 2), 220, WHITE)], anchor=(0.5, 0), pivot=(0.5, 0), sliced=36),
        button("QuitBtn", (300, 80), (165, 36), "Sprites/Button", "#d63a2a",
               [label("Text", "QUIT GAME", 32, (0, 2), 280, WHITE)], anchor=(0.5, 0), pivot=(0.5, 0), sliced=36),
    ]
    panel = node("Panel", rect((780, 560), (0, -10)), image("MenuSprites/Card", WHITE, sliced=32, raycast=True),
                 children=panel_children)
    window = {
        "type": "SettingPlane",
        "difficultyGoNextBtn": "Panel/DifficultyNextBtn",
        "difficultyGoPreBtn": "Panel/DifficultyPreBtn",
        "difficultyTxt": "Panel/Difficulty",
        "difficultyColorList": DIFFICULTY_COLOURS,
        "quitGameBtn": "Panel/QuitBtn",
        "vibrationBtn": "Panel/VibrationBtn",
        "vibrationOnOrOffImg": "Panel/VibrationBtn",
        "onAndOffSprite": ["MenuSprites/SwitchOn", "MenuSprites/SwitchOff"],
        "closeBtn": "Panel/CloseBtn",
        "controlsBtn": "Panel/ControlsBtn",
        "musicVolumeBar": "Panel/Music",
        "soundVolumeBar": "Panel/Sound",
        "musicVolumeImg": "Panel/Music/Fill",
        "soundVolumeImg": "Panel/Sound/Fill",
        "volumeImgWidth": TRACK_W - 8,
    }
    return node("SettingPlane", {"type": "UiSpriteArt"}, stretch(), window, children=[panel])


# ---------------------------------------------------------------- controls window

# Rebindable actions in the engine's order, split over two columns of the buttons page.
ACTIONS = [("walkLeft", "WALK LEFT"), ("walkRight", "WALK RIGHT"), ("walkUp", "WALK UP"), ("walkDown", "WALK DOWN"),
           ("punch", "PUNCH"), ("kick", "KICK"), ("grab", "GRAB"), ("jump", "JUMP"), ("guard", "GUARD"),
           ("powerUp", "POWER-UP"), ("pause", "PAUSE")]
KEYS_PANEL_W, KEYS_PANEL_H = 1160, 570
COLUMN_X = (-290, 290)
ROWS_PER_COLUMN = 6
ROW_Y0, ROW_STEP = -112, 64
GLYPH_H = 48
KEY_CAP_W = 150
TOOLS_W, TOOLS_H = 640, 250
# Placed from the middle of the screen, not its top: at 16:9 and wider the bar meets the top edge,
# on taller screens it stays over the page, below the test banner's strip.
TOP_BAR_Y = 315
TOOLS_TOP = 256


def glyph(path, width, pos=(0, 0), value="-"):
    """A control's picture: a cap image with its name written on it (InputGlyph fills both)."""
    return node(path.split("/")[-1], rect((width, GLYPH_H), pos), image("Sprites/Button", STEEL, sliced=20),
                {"type": "InputGlyph", "capImg": path, "glyphTxt": path + "/Text", "capWidth": width},
                children=[node("Text", stretch(), text(value, 22, WHITE), outline(2))])


def binding_row(i, action, caption):
    column, line = divmod(i, ROWS_PER_COLUMN)
    x, y = COLUMN_X[column], ROW_Y0 - ROW_STEP * line
    base = "KeysPage/Panel/Row_%s" % action

    def slot(name, pos, width):
        return node(name, rect((width + 16, GLYPH_H + 10), pos), image(None, "#ffffff14", raycast=True),
                    {"type": "Button"}, children=[glyph(base + "/" + name + "/Glyph", width)])

    return node("Row_" + action, rect((540, 58), (x, y), anchor=(0.5, 1)), {
        "type": "ControlsBindingRow", "actionId": action, "labelTxt": base + "/Label",
        "keyBtn": base + "/Key", "keyGlyph": base + "/Key/Glyph", "padBtn": base + "/Pad", "padGlyph": base + "/Pad/Glyph",
    }, children=[
        label("Label", caption, 26, (-150, 0), 220, WHITE, "MiddleLeft"),
        slot("Key", (70, 0), KEY_CAP_W),
        slot("Pad", (212, 0), 96),
    ])


def keys_page():
    headers = []
    for c, x in enumerate(COLUMN_X):
        headers += [label("KeyboardHeader%d" % c, "KEYBOARD", 20, (x + 70, -52), 170, SOFT, anchor=(0.5, 1)),
                    label("PadHeader%d" % c, "GAMEPAD", 20, (x + 212, -52), 120, SOFT, anchor=(0.5, 1))]
    rows = [binding_row(i, a, caption) for i, (a, caption) in enumerate(ACTIONS)]
    divider = node("Divider", rect((4, 400), (0, -280), anchor=(0.5, 1)), image(None, "#ffffff26"))
    footer = [
        node("Back", rect((220, 56), (30, 22), anchor=(0, 0), pivot=(0, 0)), children=[
            glyph("KeysPage/Panel/Back/Glyph", 96, (-50, 0), "ESC"),
            label("Text", "BACK", 24, (60, 0), 100, SOFT, "MiddleLeft"),
        ]),
        label("Hint", "CHOOSE A CONTROL, THEN PRESS ITS NEW KEY OR BUTTON", 20, (0, 50), 640, SOFT, anchor=(0.5, 0)),
        button("ResetBtn", (200, 60), (-30, 20), "Sprites/Button", STEEL,
               [label("Text", "RESET", 28, (0, 2), 180, WHITE)], anchor=(1, 0), pivot=(1, 0), sliced=36),
    ]
    panel = node("Panel", rect((KEYS_PANEL_W, KEYS_PANEL_H), (0, -30)),
                 image("MenuSprites/Card", WHITE, sliced=32, raycast=True),
                 children=headers + [divider] + rows + footer)
    return node("KeysPage", stretch(), children=[panel], active=False)


def tool_slider(name, y):
    base = "LayoutPage/Tools/" + name
    return node(name, rect((300, 30), (120, y)), image("Sprites/BarBack", "#0b0f16", sliced=12, raycast=True),
                {"type": "Slider", "handleRect": base + "/Handle", "fillRect": base + "/Fill"}, children=[
        node("Fill", rect((0, -8), (0, 0), anchor=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5)), image("Sprites/BarFill", ORANGE)),
        node("Handle", rect((44, 44), (0, 0)), image("Sprites/Knob", WHITE)),
    ])


def layout_page():
    # The open screen takes the drags; the tools sit top middle, clear of the stick and the buttons
    # at every shape from 4:3 to 21:9.
    area = node("EditArea", stretch(), image(None, "#00000001", raycast=True), {"type": "ControlsEditArea"})
    tools = node("Tools", rect((TOOLS_W, TOOLS_H), (0, TOOLS_TOP), anchor=(0.5, 0.5), pivot=(0.5, 1)),
                 image("Sprites/Panel", WHITE, sliced=32), children=[  # presses between the tools reach the screen
        label("Hint", "DRAG A CONTROL TO MOVE IT  -  PINCH OR SLIDE TO SIZE IT", 19, (0, -28), 600, SOFT, anchor=(0.5, 1)),
        label("SizeLabel", "PUNCH SIZE", 24, (-160, 44), 240, WHITE, "MiddleLeft"),
        tool_slider("Size", 44),
        label("OpacityLabel", "OPACITY", 24, (-160, -14), 240, WHITE, "MiddleLeft"),
        tool_slider("Opacity", -14),
        button("ResetBtn", (200, 56), (0, 16), "Sprites/Button", STEEL,
               [label("Text", "RESET", 28, (0, 2), 180, WHITE)], anchor=(0.5, 0), pivot=(0.5, 0), sliced=36),
    ])
    return node("LayoutPage", stretch(), children=[area, tools])


def tab(name, caption, x, color):
    return button(name, (170, 60), (x, -14), "Sprites/Button", color,
                  [label("Text", caption, 26, (0, 2), 160, WHITE)], anchor=(0, 1), pivot=(0, 1), sliced=30)


def controls_plane():
    top = node("TopBar", rect((0, 90), (0, TOP_BAR_Y), anchor=(0, 0.5), anchor_max=(1, 0.5)), children=[
        tab("LayoutTab", "LAYOUT", 20, ORANGE),
        tab("KeysTab", "BUTTONS", 200, STEEL),
        ribbon("Title", "CONTROLS", 460, (0, -46)),
        round_button("CloseBtn", 72, (-20, -10), RED, "MenuSprites/Close", anchor=(1, 1), pivot=(1, 1)),
    ])
    window = {
        "type": "ControlsPlane",
        "closeBtn": "TopBar/CloseBtn",
        "layoutTabBtn": "TopBar/LayoutTab",
        "keysTabBtn": "TopBar/KeysTab",
        "layoutTabImg": "TopBar/LayoutTab",
        "keysTabImg": "TopBar/KeysTab",
        "layoutPage": "LayoutPage",
        "keysPage": "KeysPage",
        "editArea": "LayoutPage/EditArea",
        "sizeSlider": "LayoutPage/Tools/Size",
        "opacitySlider": "LayoutPage/Tools/Opacity",
        "sizeLabelTxt": "LayoutPage/Tools/SizeLabel",
        "layoutResetBtn": "LayoutPage/Tools/ResetBtn",
        "keysResetBtn": "KeysPage/Panel/ResetBtn",
        "rows": ["KeysPage/Panel/Row_%s" % a for a, _ in ACTIONS],
        "keyboardHeaders": ["KeysPage/Panel/KeyboardHeader%d" % c for c in range(len(COLUMN_X))],
        "padHeaders": ["KeysPage/Panel/PadHeader%d" % c for c in range(len(COLUMN_X))],
        "hintTxt": "KeysPage/Panel/Hint",
        "backGlyph": "KeysPage/Panel/Back/Glyph",
    }
    # Opaque: the settings or pause window it was opened from stays out of sight behind it.
    return node("ControlsPlane", {"type": "UiSpriteArt"}, stretch(), window,
                children=[backdrop(), layout_page(), keys_page(), top])


def outputs():
    files = {
        "UIInterface/MapChoosePlane": map_choose_plane(),
        "UIInterface/Items/LevelChooseItem": level_choose_item(),
        "UIInterface/SettingPlane": setting_plane(),
        "UIInterface/ControlsPlane": controls_plane(),
    }
    return {path + ".json": formats.dump(data) for path, data in files.items()}


def main():
    # The folders hold other windows too: this generator owns its files, not the folders.
    return formats.generator_main(__doc__, ROOT, outputs, [], "menu window", "tools/menu_windows/generate.py")


if __name__ == "__main__":
    sys.exit(main())
