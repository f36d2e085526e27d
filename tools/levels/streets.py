"""The six streets, one prefab per map ("Streets/Map1" ... "Streets/Map6").

Layout shared by every street (the camera stands at +x looking towards -x):
  x in [-2.8, 2.8]   the floor the fighters walk on (road, alley, platform, roof, lobby)
  x near +-2.8       kerbs or edge lines
  x in [2.8, 5]      front pavement, kept low so it never hides a fighter
  x in [-5.5, -2.8]  back pavement with bins, crates and parked shapes
  x < -5.5           shop fronts, walls, containers, trains; then the sky or a back wall
The street runs along z from START to END, long enough for the camera of the longest level.
Only flat colours are used (a handful per street) so the renderer can batch them.
"""
import random

from assets import mesh, node

START, END = -30.0, 110.0
LENGTH = END - START
MID = (START + END) / 2
FLOOR_HALF = 2.8


def box(name, size, color, pos, rot=None, emission=None, shadow=False, shape="Box"):
    return node(name, [mesh(shape, size, color, shadow=shadow, emission=emission)], position=pos, rotation=rot)


def glow(color, strength=1.0):
    """An emission colour from a hex colour: neon signs, lit windows, the sun."""
    r, g, b = (int(color[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    return [round(r * strength, 3), round(g * strength, 3), round(b * strength, 3), 1]


def ground(floor_color, back_color, front_color, kerb_color, line_color=None, dashes=True, foreground=None):
    """The collider everybody stands on, the three floor strips with their kerbs and the strip
    nearest the camera (`foreground`, darker so the eye stays on the fighters)."""
    collider = {"type": "BoxCollider", "center": [0, -0.5, MID], "size": [40, 1, LENGTH + 20]}
    kids = [
        box("Floor", (FLOOR_HALF * 2, 0.2, LENGTH), floor_color, (0, -0.1, MID)),
        box("BackPavement", (2.8, 0.3, LENGTH), back_color, (-4.2, -0.05, MID)),
        box("FrontPavement", (2.4, 0.3, LENGTH), front_color, (4.0, -0.05, MID)),
        box("BackKerb", (0.25, 0.32, LENGTH), kerb_color, (-FLOOR_HALF, -0.04, MID)),
        box("FrontKerb", (0.25, 0.32, LENGTH), kerb_color, (FLOOR_HALF, -0.04, MID)),
        # Wide apron under everything so no gap shows at the far edges of the view.
        box("Apron", (60, 0.1, LENGTH + 40), back_color, (-25, -0.3, MID)),
        box("Foreground", (12, 0.1, LENGTH + 40), foreground or kerb_color, (11.2, -0.25, MID)),
    ]
    if line_color and dashes:
        z = START + 2
        i = 0
        while z < END - 2:
            kids.append(box("Dash%d" % i, (0.12, 0.02, 2.0), line_color, (0, 0.005, z)))
            z += 5
            i += 1
    return node("Ground", [collider], kids, layer="Environment")


def lighting(name, light_color, intensity, euler, settings, v=None):
    """The street's light and render settings; a variant may change the time of day (light colour,
    strength and direction) and the sky, fog and rim light."""
    if v is not None:
        light_color = v.light.get("color", light_color)
        intensity = v.light.get("intensity", intensity)
        euler = v.light.get("euler", euler)
        settings = dict(settings, **v.settings)
    return node(name, [{"type": "Light", "color": light_color, "intensity": intensity},
                       dict({"type": "RenderSettings"}, **settings)], rotation=euler)


class Variant:
    """One version of a district's street: its name suffix, a layout seed (shop fronts and props
    are rearranged), the time of day (light and render settings) and the weather."""

    def __init__(self, suffix="", layout=0, light=None, settings=None, rain=0, lit_windows=None, note=""):
        self.suffix, self.layout, self.note = suffix, layout, note
        self.light, self.settings = light or {}, settings or {}
        self.rain = rain  # number of rain streaks; 0 is dry
        self.lit_windows = lit_windows  # colour of lit windows at night, or None

    def rng(self, base):
        return random.Random(base + 7919 * self.layout)


def rain(v, color="#b8c8e0"):
    """Falling rain as thin slanted streaks between the camera and the shop fronts, spread over the
    whole street; they glow a little so they read against a dark sky."""
    if not v.rain:
        return node("Rain", [], [])
    rng = random.Random(9000 + v.layout)
    kids = []
    for i in range(v.rain):
        # Long streaks between the fighters and the camera: few of them still read as a downpour.
        kids.append(box("Drop%d" % i, (0.03, rng.uniform(1.4, 2.4), 0.03), color,
                        (round(rng.uniform(-3.0, 7.0), 2), round(rng.uniform(1.0, 6.5), 2),
                         round(rng.uniform(-10.0, 90.0), 2)), rot=(0, 0, 12), emission=glow(color, 0.6)))
    # Wet ground: a darker sheen over the walking floor.
    kids.append(box("Wet", (FLOOR_HALF * 2, 0.01, LENGTH), "#1a2230", (0, 0.008, MID), emission=glow("#3a4a6a", 0.12)))
    return node("Rain", [], kids)


def facade_row(rng, palette, x=-6.0, height=(4.5, 8.5), width=(5.0, 8.0), windows="#9fb4c8", lit=None,
               door="#3b2a20", signs=None, awnings=None, sign_glow=0.0, max_windows=3, cornice="#2a2a2e"):
    """Shop fronts and walls along the back, each a block with windows, a door and maybe a sign."""
    kids = []
    z = START
    i = 0
    while z < END:
        w = rng.uniform(*width)
        h = rng.uniform(*height)
        wall = rng.choice(palette)
        cz = z + w / 2
        block = [box("Wall", (2.0, h, w - 0.1), wall, (0, h / 2, 0)),
                 box("Cornice", (2.3, 0.3, w + 0.1), cornice, (0.1, h, 0))]
        front = 1.02  # just in front of the wall's face (+x)
        cols = max(1, min(max_windows, int(w // 2.2)))
        rows = max(1, int((h - 2.6) // 1.8))
        for r in range(rows):
            for c in range(cols):
                wz = -w / 2 + (c + 0.5) * (w / cols)
                wy = 3.2 + r * 1.8
                if wy > h - 0.6:
                    continue
                is_lit = lit and rng.random() < 0.45
                col = lit if is_lit else windows
                block.append(box("Window%d_%d" % (r, c), (0.06, 1.0, 0.8), col, (front, wy, wz),
                                 emission=glow(lit, 0.6) if is_lit else None))
        dz = rng.uniform(-w / 2 + 0.9, w / 2 - 0.9)
        block.append(box("Door", (0.08, 2.1, 1.0), door, (front, 1.05, dz)))
        if signs and rng.random() < 0.7:
            sc = rng.choice(signs)
            sz = rng.uniform(-w / 2 + 1.2, w / 2 - 1.2)
            block.append(box("Sign", (0.12, 0.6, min(2.4, w - 1.0)), sc, (front + 0.05, 2.6, sz),
                             emission=glow(sc, sign_glow) if sign_glow else None))
        if awnings and rng.random() < 0.8:
            ac = rng.choice(awnings)
            block.append(box("Awning", (1.3, 0.08, w - 0.6), ac, (front + 0.55, 2.35, 0), rot=(0, 0, -18)))
        kids.append(node("Building%d" % i, [], block, position=(x - 1.0, 0, cz)))
        z += w
        i += 1
    return node("Buildings", [], kids)


def scatter(name, rng, makers, x_range=(-5.2, -3.4), step=(5.0, 9.0), start=START + 3, end=END - 3):
    """Props spaced along the back pavement, drawn from `makers` (functions of a name)."""
    kids = []
    z = start
    i = 0
    while z < end:
        kids.append(dict(rng.choice(makers)("%s%d" % (name, i)), position=[round(rng.uniform(*x_range), 2), 0, round(z, 2)]))
        z += rng.uniform(*step)
        i += 1
    return node(name, [], kids)


def bin_(color, lid):
    return lambda n: node(n, [], [box("Body", (0.6, 0.9, 0.6), color, (0, 0.45, 0), shadow=True),
                                  box("Lid", (0.66, 0.08, 0.66), lid, (0, 0.94, 0))])


def crate(color, trim, s=0.7):
    return lambda n: node(n, [], [box("Box", (s, s, s), color, (0, s / 2, 0), shadow=True),
                                  box("Slat", (s + 0.02, 0.08, s + 0.02), trim, (0, s * 0.75, 0))])


def car(body, cabin, wheel="#1b1b1e"):
    """A parked car seen side-on: body, cabin and the two wheels the camera sees."""
    return lambda n: node(n, [], [
        box("Body", (1.6, 0.6, 3.8), body, (0, 0.55, 0), shadow=True),
        box("Cabin", (1.4, 0.55, 2.0), cabin, (0, 1.1, -0.2)),
        box("WheelFront", (0.6, 0.6, 0.3), wheel, (0.8, 0.3, 1.2), rot=(0, 0, 90), shape="Cylinder"),
        box("WheelBack", (0.6, 0.6, 0.3), wheel, (0.8, 0.3, -1.2), rot=(0, 0, 90), shape="Cylinder")])


def posts(name, color, x, spacing, height=0.9, size=0.16, start=START + 2):
    """Bollards, railings or pillars at regular spacing."""
    kids = []
    z = start
    i = 0
    while z < END:
        kids.append(box("%s%d" % (name, i), (size, height, size), color, (x, height / 2, z), shape="Cylinder"))
        z += spacing
        i += 1
    return node(name + "s", [], kids)


# ---------------------------------------------------------------- the six streets

def harbor_docks(v):
    rng = v.rng(101)
    teal, rust, offwhite, concrete = "#2f8f8f", "#b5562b", "#eae4d6", "#948f84"
    containers = []
    z = START
    i = 0
    while z < END:
        w = 6.0
        stack = rng.randint(1, 3)
        parts = []
        for s in range(stack):
            c = rng.choice([teal, rust, offwhite, "#2a5f8a"])
            parts.append(box("Box%d" % s, (2.4, 2.5, w - 0.3), c, (0, 1.25 + s * 2.55, 0), shadow=s == 0))
            parts.append(box("Ribs%d" % s, (2.44, 0.1, w - 0.2), "#6b6157", (0, 0.1 + s * 2.55 + 2.3, 0)))
        containers.append(node("Container%d" % i, [], parts, position=(-7.2, 0, z + w / 2)))
        z += w + rng.uniform(0.4, 3.0)
        i += 1
    cranes = []
    for i, cz in enumerate((-10.0, 30.0, 70.0, 105.0)):
        cranes.append(node("Crane%d" % i, [], [
            box("LegA", (0.5, 16, 0.5), rust, (0, 8, -2.5)),
            box("LegB", (0.5, 16, 0.5), rust, (0, 8, 2.5)),
            box("Beam", (0.6, 0.7, 14), rust, (0, 16.2, -3)),
            box("Cab", (1.6, 1.4, 1.8), offwhite, (0, 15, 0)),
            box("Cable", (0.05, 7, 0.05), "#3a3a3a", (0, 12.5, -8))], position=(-20, 0, cz)))
    gulls = [box("Gull%d" % i, (0.5, 0.06, 0.14), "#f4f4f0", (-14 - i * 2.5, 9 + (i % 3), -5 + i * 13.5),
                 rot=(0, 0, 8 * (1 if i % 2 else -1)), emission=glow("#f4f4f0", 0.2)) for i in range(8)]
    return node("Map1" + v.suffix, [], [
        rain(v),
        ground("#7f7d78", concrete, concrete, offwhite, "#e8d36a", foreground="#1f5f66"),
        box("QuayEdge", (0.5, 0.35, LENGTH), "#6b6157", (5.45, -0.05, MID)),
        lighting("Sun", "#fff1dc", 1.0, (40, -70, 0), {
            "ambientSky": "#a6c6d6", "ambientGround": "#6d6458", "fogColor": "#cfe0e6", "fogStart": 30, "fogEnd": 110,
            "sky": True, "skyTop": "#5fa2cf", "skyHorizon": "#f3dcc0", "rimColor": "#fff4e0", "rimStrength": 0.4}, v),
        box("Water", (40, 0.1, LENGTH + 60), teal, (-32, -0.4, MID), emission=glow(teal, 0.15)),
        box("Pier", (4, 0.4, LENGTH), "#7a6650", (-11, -0.2, MID)),
        node("Containers", [], containers),
        node("Cranes", [], cranes),
        node("Gulls", [], gulls),
        posts("Bollard", "#2f3338", 4.6, 6.0, height=0.6, size=0.3),
        scatter("Props", rng, [crate("#a86f3b", "#7a4c24"), crate("#7d8b55", "#4e5a33", 0.9),
                               bin_("#2f6e6e", "#214f4f")], step=(4.0, 8.0)),
    ])


def neon_alley(v):
    rng = v.rng(202)
    magenta, cyan, deep = "#ff2fb4", "#2fe6ff", "#101a3d"
    walls = ["#1c2340", "#231a36", "#182b3b"]
    return node("Map2" + v.suffix, [], [
        rain(v),
        ground("#141a2e", "#22283d", "#22283d", "#3a4262", "#2fe6ff", foreground="#0c1024"),
        lighting("Moon", "#b0bcff", 0.8, (55, -60, 0), {
            "ambientSky": "#5a5ea8", "ambientGround": "#3a1a40", "fogColor": "#1a1440", "fogStart": 20, "fogEnd": 80,
            "fogMax": 0.9, "sky": True, "skyTop": "#05060f", "skyHorizon": "#2a1850", "rimColor": "#ff7ad9",
            "rimStrength": 0.7, "rimPower": 2.5}, v),
        # Wet asphalt: a faint glossy sheen down the middle of the alley.
        box("Puddles", (3.0, 0.01, LENGTH), "#1d2a4f", (0.3, 0.012, MID), emission=glow("#2a3a7a", 0.25)),
        facade_row(rng, walls, windows="#141828", lit=cyan, door="#0c0f1a", signs=[magenta, cyan, "#b36bff"],
                   sign_glow=1.4, height=(6.0, 10.0), cornice="#0c0f1a"),
        # Back skyline of towers far away, dark with a few lit windows.
        node("Skyline", [], [box("Tower%d" % i, (4, h, 6), deep, (-22, h / 2, START + i * 9.5))
                             for i, h in enumerate([14, 20, 11, 24, 16, 12, 22, 18, 13, 26, 15, 19, 12, 21, 17])]),
        posts("Lamp", "#2b2f45", 4.7, 12.0, height=3.2, size=0.12),
        node("LampGlows", [], [box("Glow%d" % i, (0.5, 0.2, 0.5), cyan, (4.7, 3.3, START + 2 + 12.0 * i),
                                   emission=glow(cyan, 1.5)) for i in range(12)]),
        scatter("Props", rng, [bin_("#2a3350", "#1a2038"), crate("#3b2f55", "#ff2fb4", 0.6),
                               car("#3a1f5c", "#1a1230")], step=(6.0, 10.0)),
    ])


def old_market(v):
    rng = v.rng(303)
    ochre, brick, green = "#d9a441", "#a8432f", "#2f7d3c"
    fruit_colors = ["#ff8c1a", "#e0322b", "#f5d231", "#7fc242"]

    def fruit_stand(n):
        kids = [box("Crate", (0.9, 0.55, 1.2), "#a86f3b", (0, 0.3, 0), shadow=True)]
        for j in range(3):
            kids.append(box("Fruit%d" % j, (0.8, 0.2, 0.35), rng.choice(fruit_colors), (0, 0.65, -0.4 + j * 0.4),
                            shape="Sphere"))
        return node(n, [], kids)

    return node("Map3" + v.suffix, [], [
        rain(v),
        ground("#9a8266", "#c9a878", "#c9a878", "#7a6552", foreground="#6b5140"),
        lighting("Sun", "#ffd9a0", 1.05, (35, -55, 0), {
            "ambientSky": "#e0c49a", "ambientGround": "#7a5032", "fogColor": "#f0d6aa", "fogStart": 28, "fogEnd": 100,
            "sky": True, "skyTop": "#6fa9d9", "skyHorizon": "#ffd59a", "rimColor": "#fff0c8", "rimStrength": 0.45}, v),
        facade_row(rng, [brick, "#b85a3c", ochre, "#c98a4a"], windows="#5a4a3a", door="#4a2e1c", lit=v.lit_windows,
                   signs=["#f2e3c0", "#e8c040"], awnings=[green, "#3c9a4a", "#c8402f"], height=(5.0, 8.0),
                   cornice="#7a3a26"),
        # Hills of tiled roofs far behind the market.
        node("Roofs", [], [box("Roof%d" % i, (6, 4.2, 4.2), ("#8c4a30", "#7a3f2a")[i % 2],
                               (-16, 6.5 + (i % 3) * 0.9, START + 4 + i * 7.2), rot=(45, 0, 0)) for i in range(20)]),
        scatter("Stands", rng, [fruit_stand, crate("#b88048", "#7a4c24"), bin_("#556b2f", "#3e4f22")],
                step=(3.5, 6.5)),
        posts("Post", "#3c2a1e", 4.6, 10.0, height=0.6, size=0.18),
    ])


def subway_line(v):
    rng = v.rng(404)
    green, tile, yellow = "#9dc26a", "#8a948e", "#f2c81e"
    train = []
    for i in range(5):
        cz = 4 + i * 16.5
        car_parts = [box("Shell", (2.6, 3.0, 16), "#b7bdb5", (0, 1.5, 0), shadow=True),
                     box("Stripe", (2.64, 0.3, 16.02), green, (0, 1.0, 0))]
        for j in range(4):
            car_parts.append(box("Window%d" % j, (2.66, 0.9, 2.2), "#d9f0b0", (0, 2.1, -6 + j * 4),
                                 emission=glow("#d9f0b0", 0.5)))
        train.append(node("Car%d" % i, [], car_parts, position=(-7.0, -0.6, cz)))
    return node("Map4" + v.suffix, [], [
        rain(v),
        ground("#6f756f", "#5d645e", "#5d645e", yellow, None, foreground="#2e3430"),
        lighting("Lamps", "#e8ffd0", 0.75, (70, -60, 0), {
            "ambientSky": "#8fae7a", "ambientGround": "#3a4236", "fogColor": "#4d5f45", "fogStart": 18, "fogEnd": 70,
            "fogMax": 0.8, "sky": True, "skyTop": "#1c2418", "skyHorizon": "#3c4a34", "rimColor": "#d8ff9a",
            "rimStrength": 0.5}, v),
        box("EdgeLine", (0.3, 0.02, LENGTH), yellow, (-2.5, 0.01, MID)),
        box("TrackBed", (3.2, 0.3, LENGTH), "#3a3530", (-7.0, -0.9, MID)),
        box("RailA", (0.1, 0.15, LENGTH), "#9a9a9a", (-6.3, -0.7, MID)),
        box("RailB", (0.1, 0.15, LENGTH), "#9a9a9a", (-7.7, -0.7, MID)),
        node("Train", [], train),
        box("BackWall", (0.5, 16, LENGTH + 40), tile, (-9.2, 7, MID)),
        box("WallBand", (0.1, 0.5, LENGTH + 40), green, (-8.9, 3.8, MID)),
        box("WallBand2", (0.1, 0.2, LENGTH + 40), yellow, (-8.9, 4.3, MID)),
        box("Ceiling", (20, 0.5, LENGTH + 40), "#4a524a", (-2, 9.0, MID)),
        posts("Pillar", "#7f8a80", -4.8, 8.0, height=9.0, size=0.7),
        node("Lights", [], [box("Tube%d" % i, (0.3, 0.12, 3), "#f2ffd8", (-1.0, 8.7, START + 4 + i * 10),
                                emission=glow("#f2ffd8", 1.2)) for i in range(14)]),
        node("Signs", [], [box("Sign%d" % i, (0.1, 0.8, 3), "#1d4f8c", (-8.9, 5.6, START + 10 + i * 24),
                               emission=glow("#2f6fb4", 0.4)) for i in range(6)]),
        scatter("Props", rng, [bin_("#7f8a3a", "#5a622a"), crate("#8a7a5a", "#5a4a32", 0.6)],
                x_range=(-4.2, -3.4), step=(6.0, 11.0)),
    ])


def rooftops(v):
    rng = v.rng(505)
    dusk, sun, charcoal = "#5b3a7a", "#ff8a3a", "#2e2b30"

    def tank(n):
        return node(n, [], [box("Tank", (1.6, 1.8, 1.6), "#6b4a3a", (0, 2.3, 0), shape="Cylinder", shadow=True),
                            box("Roof", (1.7, 0.4, 1.7), "#4a3328", (0, 3.4, 0), shape="Cylinder"),
                            box("LegA", (0.12, 1.4, 0.12), "#2a2628", (0, 0.7, -0.6)),
                            box("LegB", (0.12, 1.4, 0.12), "#2a2628", (0, 0.7, 0.6))])

    def antenna(n):
        return node(n, [], [box("Mast", (0.08, 4, 0.08), "#3a3638", (0, 2, 0), shape="Cylinder"),
                            box("Bar", (0.05, 0.05, 1.2), "#3a3638", (0, 3.4, 0)),
                            box("Tip", (0.12, 0.12, 0.12), "#ff3030", (0, 4.05, 0), shape="Sphere",
                                emission=glow("#ff3030", 1.5))])

    def ac_unit(n):
        return node(n, [], [box("Unit", (1.0, 0.8, 1.3), "#8a8790", (0, 0.4, 0), shadow=True),
                            box("Fan", (0.9, 0.06, 0.9), "#4a4850", (0, 0.83, 0), shape="Cylinder")])

    skyline = []
    for i in range(22):
        h = rng.uniform(8, 28)
        skyline.append(box("Tower%d" % i, (5, h, 5.5), rng.choice([charcoal, "#3a2f45", "#241f2a"]),
                           (-30 - rng.uniform(0, 8), h / 2 - 6, START - 10 + i * 7.5)))
    return node("Map5" + v.suffix, [], [
        rain(v),
        ground("#3a3638", "#4a4548", "#4a4548", "#6a6468", foreground="#1f1c22"),
        lighting("Sunset", "#ffb070", 0.95, (20, -110, 0), {
            "ambientSky": "#8a6aa8", "ambientGround": "#4a2a30", "fogColor": "#a8607a", "fogStart": 30, "fogEnd": 120,
            "sky": True, "skyTop": "#2c1f5a", "skyHorizon": "#ff9a5a", "rimColor": "#ffb070", "rimStrength": 0.65}, v),
        box("Parapet", (0.5, 1.0, LENGTH), "#5a5458", (-5.6, 0.5, MID), shadow=True),
        box("ParapetCap", (0.6, 0.1, LENGTH), "#7a7478", (-5.6, 1.05, MID)),
        box("FrontLedge", (0.4, 0.35, LENGTH), "#5a5458", (5.0, 0.18, MID)),
        box("Sun", (6, 6, 6), sun, (-60, 6, 40), shape="Sphere", emission=glow(sun, 1.6)),
        node("Skyline", [], skyline),
        node("LitWindows", [], [box("Lit%d" % i, (0.1, 0.6, 0.8), "#ffd27a", (-27.2, rng.uniform(-2, 12),
                                    START - 8 + i * 5.3), emission=glow("#ffd27a", 1.0)) for i in range(30)]),
        scatter("RoofGear", rng, [tank, antenna, ac_unit], x_range=(-5.0, -3.6), step=(5.0, 9.0)),
        node("Vents", [], [box("Vent%d" % i, (0.5, 1.2, 0.5), dusk, (-4.2, 0.6, START + 5 + i * 14),
                               shape="Cylinder") for i in range(10)]),
    ])


def kingpin_tower(v):
    rng = v.rng(606)
    black, gold, crimson = "#141216", "#d4a62a", "#9a1428"
    gold_glow = glow(gold, 0.35)
    return node("Map6" + v.suffix, [], [
        rain(v),
        ground("#1e1b20", "#2a262c", "#2a262c", gold, None, foreground="#0e0c10"),
        lighting("Chandeliers", "#ffe2a8", 0.85, (60, -70, 0), {
            "ambientSky": "#6a5a48", "ambientGround": "#2a1418", "fogColor": "#1a1214", "fogStart": 25, "fogEnd": 90,
            "sky": True, "skyTop": "#0a0809", "skyHorizon": "#2a1416", "rimColor": "#ffd27a", "rimStrength": 0.6}, v),
        box("Carpet", (2.4, 0.02, LENGTH), "#6a0e1c", (-0.6, 0.01, MID)),
        box("CarpetTrimA", (0.1, 0.03, LENGTH), gold, (0.62, 0.012, MID), emission=gold_glow),
        box("CarpetTrimB", (0.1, 0.03, LENGTH), gold, (-1.82, 0.012, MID), emission=gold_glow),
        box("BackWall", (0.6, 16, LENGTH + 40), "#1b181c", (-7.5, 7, MID)),
        box("WallTrimLow", (0.1, 0.25, LENGTH + 40), gold, (-7.15, 1.0, MID), emission=gold_glow),
        box("WallTrimHigh", (0.1, 0.25, LENGTH + 40), gold, (-7.15, 6.5, MID), emission=gold_glow),
        box("Ceiling", (20, 0.5, LENGTH + 40), "#120f12", (-1, 10.0, MID)),
        posts("Column", black, -5.6, 9.0, height=10.0, size=0.9),
        node("ColumnCaps", [], [box("Cap%d" % i, (1.1, 0.3, 1.1), gold, (-5.6, 9.7, START + 2 + 9.0 * i),
                                    emission=gold_glow) for i in range(16)]),
        node("Banners", [], [box("Banner%d" % i, (0.05, 4.0, 1.6), crimson, (-7.1, 4.2, START + 6.5 + 18 * i))
                             for i in range(8)]),
        node("Emblems", [], [box("Emblem%d" % i, (0.08, 0.7, 0.7), gold, (-7.05, 4.8, START + 6.5 + 18 * i),
                                 shape="Sphere", emission=glow(gold, 0.6)) for i in range(8)]),
        node("Chandeliers", [], [box("Light%d" % i, (1.2, 0.8, 1.2), "#ffe9b0", (-1.5, 8.6, START + 8 + 16 * i),
                                     shape="Sphere", emission=glow("#ffe9b0", 1.3)) for i in range(9)]),
        scatter("Decor", rng, [
            lambda n: node(n, [], [box("Pot", (0.7, 0.8, 0.7), gold, (0, 0.4, 0), shape="Cylinder", shadow=True),
                                   box("Plant", (0.9, 1.2, 0.9), "#1f4a2a", (0, 1.3, 0), shape="Sphere")]),
            lambda n: node(n, [], [box("Bench", (0.8, 0.5, 2.2), crimson, (0, 0.35, 0), shadow=True),
                                   box("Legs", (0.6, 0.1, 2.0), gold, (0, 0.08, 0))])],
            x_range=(-4.8, -3.8), step=(6.0, 10.0)),
    ])


STREETS = [harbor_docks, neon_alley, old_market, subway_line, rooftops, kingpin_tower]

# Three versions of each district. The first is the street the map pictures show ("Streets/Map<n>");
# the others are "Streets/Map<n><suffix>": another time of day or weather and a rearranged layout.
VARIANTS = [
    [Variant(note="morning"),
     Variant("Overcast", 1, {"color": "#e6ecf0", "intensity": 0.8, "euler": (70, -40, 0)},
             {"ambientSky": "#a8b4bc", "fogColor": "#c4ccd0", "fogStart": 14, "fogEnd": 70, "fogMax": 0.85,
              "skyTop": "#8f9ba4", "skyHorizon": "#d6dadc", "rimStrength": 0.3}, rain=50, note="grey drizzle"),
     Variant("Dusk", 2, {"color": "#ffae6a", "intensity": 0.9, "euler": (14, -110, 0)},
             {"ambientSky": "#9a7aa0", "ambientGround": "#5a3c38", "fogColor": "#d89a7a", "skyTop": "#3a4a8a",
              "skyHorizon": "#ff9a5a", "rimColor": "#ffc080", "rimStrength": 0.6}, note="evening")],
    [Variant(note="night"),
     Variant("Rain", 1, {"color": "#98a8e8", "intensity": 0.65},
             {"fogColor": "#141c3a", "fogStart": 12, "fogEnd": 60, "skyTop": "#03040a", "skyHorizon": "#1a1a40"},
             rain=40, note="rain"),
     Variant("Dawn", 2, {"color": "#ffd0c0", "intensity": 0.85, "euler": (20, -80, 0)},
             {"ambientSky": "#8a8ac0", "ambientGround": "#4a3048", "fogColor": "#a08ab0", "skyTop": "#3a4a8a",
              "skyHorizon": "#f0a0b0", "rimColor": "#ffb0d0", "rimStrength": 0.5}, note="after hours")],
    [Variant(note="afternoon"),
     Variant("Morning", 1, {"color": "#fff4e0", "intensity": 0.95, "euler": (25, -30, 0)},
             {"ambientSky": "#b8cce0", "fogColor": "#dde6ee", "skyTop": "#7ab8e8", "skyHorizon": "#f4efe4",
              "rimColor": "#ffffff", "rimStrength": 0.35}, note="morning market"),
     Variant("Lanterns", 2, {"color": "#ffb070", "intensity": 0.7, "euler": (50, -120, 0)},
             {"ambientSky": "#7a6090", "ambientGround": "#4a2a1a", "fogColor": "#5a3a4a", "fogStart": 20,
              "fogEnd": 80, "skyTop": "#141a3a", "skyHorizon": "#c06a4a", "rimColor": "#ffc070", "rimStrength": 0.6},
             lit_windows="#ffc46a", note="evening lanterns")],
    [Variant(note="day service"),
     Variant("Night", 1, {"color": "#b0c8ff", "intensity": 0.55},
             {"ambientSky": "#5a6a8a", "ambientGround": "#2a303a", "fogColor": "#1c2430", "skyTop": "#0c1018",
              "skyHorizon": "#1c2430", "rimColor": "#a0c0ff"}, note="last train"),
     Variant("Alarm", 2, {"color": "#ff7060", "intensity": 0.7, "euler": (60, -90, 0)},
             {"ambientSky": "#8a4a40", "ambientGround": "#3a1c18", "fogColor": "#4a1c18", "skyTop": "#200806",
              "skyHorizon": "#4a1410", "rimColor": "#ff9a70", "rimStrength": 0.6}, note="emergency lights")],
    [Variant(note="dusk"),
     Variant("Night", 1, {"color": "#a0a8e0", "intensity": 0.6, "euler": (50, -60, 0)},
             {"ambientSky": "#4a4a80", "ambientGround": "#2a1a30", "fogColor": "#1a1838", "skyTop": "#05050f",
              "skyHorizon": "#2a2050", "rimColor": "#c0a0ff"}, note="city lights"),
     Variant("Storm", 2, {"color": "#c8c0e0", "intensity": 0.7, "euler": (65, -90, 0)},
             {"ambientSky": "#6a6a88", "fogColor": "#5a5a70", "fogStart": 14, "fogEnd": 70, "fogMax": 0.9,
              "skyTop": "#2a2a3a", "skyHorizon": "#6a6a80", "rimStrength": 0.45}, rain=110, note="storm")],
    [Variant(note="gold lobby"),
     Variant("Penthouse", 1, {"color": "#c8d4ff", "intensity": 0.7, "euler": (45, -50, 0)},
             {"ambientSky": "#4a4a6a", "ambientGround": "#1a1420", "fogColor": "#100e18", "rimColor": "#c8d4ff"},
             note="penthouse at night"),
     Variant("Vault", 2, {"color": "#ff6a5a", "intensity": 0.8},
             {"ambientSky": "#6a2a2a", "ambientGround": "#2a0c10", "fogColor": "#2a0a0e", "rimColor": "#ff8a6a",
              "rimStrength": 0.7}, note="red alert")],
]


def variant_names(mid):
    """The street prefabs of map id `mid`, the map's own street first."""
    return ["Streets/Map%d%s" % (mid + 1, v.suffix) for v in VARIANTS[mid]]


def streets():
    out = {}
    for i, make in enumerate(STREETS):
        for v, name in zip(VARIANTS[i], variant_names(i)):
            out[name] = make(v)
    return out


def primitive_count(tree):
    n = sum(1 for c in tree.get("components", []) if c.get("type") == "MeshRenderer")
    return n + sum(primitive_count(k) for k in tree.get("children", []))
