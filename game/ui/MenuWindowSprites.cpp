/*
 * Menu pictures are computed from formulas instead of loaded. A table pairs sprite names and sizes
 * with draw functions, and registration passes its rows to Install, which runs the function at
 * once. The draw functions end in Paint, whose shading lambda measures signed distances to shapes
 * at a pixel centre (negative inside), turns them into coverage and layers colours. Icons sharing
 * one look go through PaintIcon and supply only a distance. Many shapes are fractions of the size
 * while several rims, glows and margins are fixed pixels, so changing a size in the table also
 * changes proportions.
 */
#include "game/ui/MenuWindowSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "game/ui/SpriteDraw.h"

namespace game {

namespace {

using namespace sprite;

// An axis-aligned ellipse, approximately (exact on the axes, good enough for small icons).
float Ellipse(float px, float py, float cx, float cy, float rx, float ry) {
    // The smaller radius turns the ratio back into pixels without ever overstating the distance.
    // With radii 8 and 6, a point 4 pixels past the end of the long axis gives (12 / 8 - 1) * 6 =
    // 3.
    const float k = std::min(rx, ry);
    return (Length((px - cx) / rx, (py - cy) / ry) - 1.0f) * k;
}

// A white icon with a dark outline (tinted by the image colour), from its distance function.
template <class ShapeFn>
void PaintIcon(const char* name, int size, ShapeFn&& shape) {
    // 3.84 pixels at size 64; the floor of 1.5 keeps the outline visible on tiny icons.
    const float line = std::max(1.5f, 0.06f * static_cast<float>(size));
    Paint(name, size, size, [&](float px, float py) {
        // Outlined puts its edge inside the distance it is given, so after this shift the white
        // fill still ends where shape() is 0 and the dark line lies wholly outside. Shapes must
        // leave that much room to the sprite's border.
        const float d = shape(px, py) - line;  // the outline grows the strokes outwards
        // Coverage is already 0 from half a pixel outside, so this only skips needless blending.
        if (d > 1.0f) return Col{};
        return Outlined(d, line, Hex(0x0d1118, 0.9f), Grey(1.0f));
    });
}

// ---------------------------------------------------------------- map and level choice

// A closed padlock: a steel shackle over a gold body with a keyhole.
void DrawPadlock(const char* name, int size) {
    const float S = static_cast<float>(size), cx = 0.5f * S;
    const float shackleY = 0.42f, shackleR = 0.19f * S, thick = 0.065f * S, line = std::max(1.5f, 0.045f * S);
    Paint(name, size, size, [&](float px, float py) {
        const float cy = shackleY * S;
        // The arch is the upper half of a ring. Below its centre the huge distance removes the
        // ring, and the two segments take over as straight legs.
        float dShackle = py <= cy ? std::abs(Circle(px, py, cx, cy, shackleR)) - thick : 1e9f;
        // The legs end at 0.6 of the height while the body starts at 0.69 - 0.23 = 0.46, so their
        // round ends disappear under the body painted afterwards.
        dShackle = std::min(dShackle, Segment(px, py, cx - shackleR, cy, cx - shackleR, 0.6f * S) - thick);
        dShackle = std::min(dShackle, Segment(px, py, cx + shackleR, cy, cx + shackleR, 0.6f * S) - thick);
        const float t = py / S;
        Col c;
        if (dShackle - line < 1.0f)
            c = Outlined(dShackle - line, line, Hex(0x1b2230), Mix(Hex(0xf2f5f9), Hex(0x8d99a8), Smooth(0.05f, 0.6f, t)));
        const float dBody = RoundRect(px, py, cx, 0.69f * S, 0.31f * S, 0.23f * S, 0.07f * S);
        if (dBody < 1.0f) {
            const Col gold = Mix(Hex(0xffdd6e), Hex(0xe08600), Smooth(0.48f, 0.92f, t));
            c = Over(c, Outlined(dBody, line, Hex(0x4a2600), gold));
            const float dHole = std::min(Circle(px, py, cx, 0.65f * S, 0.06f * S),
                                         RoundRect(px, py, cx, 0.74f * S, 0.025f * S, 0.07f * S, 0.01f * S));
            // The coverage goes in as alpha, so Over antialiases the keyhole's rim against the
            // gold.
            c = Over(c, Hex(0x3a1c00, Cover(dHole)));
        }
        return c;
    });
}

// A round badge with a skull: red on special-boss levels, grey on locked ones.
void DrawSkull(const char* name, int size, const Col& badgeTop, const Col& badgeBottom, const Col& bone) {
    const float S = static_cast<float>(size), cx = 0.5f * S, line = std::max(1.5f, 0.05f * S);
    Paint(name, size, size, [&](float px, float py) {
        // The radius stops one pixel short of the border, which leaves room for the antialiased
        // rim.
        const float dBadge = Circle(px, py, cx, cx, 0.5f * S - 1.0f);
        if (dBadge > 1.0f) return Col{};
        Col c = Outlined(dBadge, line, Hex(0x1c0603), Mix(badgeTop, badgeBottom, Smooth(0.1f, 0.9f, py / S)));
        // The smaller of two distances is the union of the shapes: a round cranium and a jaw box
        // join into one head with no outline between them.
        const float dHead = std::min(Circle(px, py, cx, 0.45f * S, 0.25f * S),
                                     RoundRect(px, py, cx, 0.67f * S, 0.14f * S, 0.1f * S, 0.04f * S));
        c = Over(c, Outlined(dHead, std::max(1.0f, 0.03f * S), Hex(0x1c0603), bone));
        // Eyes, nose and tooth gaps are gathered into one distance and painted once, so
        // overlapping soft edges would not darken twice.
        float dHoles = std::min(Circle(px, py, cx - 0.1f * S, 0.47f * S, 0.068f * S),
                                Circle(px, py, cx + 0.1f * S, 0.47f * S, 0.068f * S));
        const Pt nose[3] = {{cx, 0.54f * S}, {cx + 0.04f * S, 0.61f * S}, {cx - 0.04f * S, 0.61f * S}};
        dHoles = std::min(dHoles, Polygon(nose, 3, px, py));
        for (float tooth : {-0.05f, 0.0f, 0.05f})
            dHoles = std::min(dHoles, Segment(px, py, cx + tooth * S, 0.66f * S, cx + tooth * S, 0.75f * S) - 0.012f * S);
        return Over(c, Hex(0x1c0603, Cover(dHoles)));
    });
}

// A level tile: a rounded square with a lit top, a shaded bottom and a lip underneath. White
// so the image colour tints it (unlocked tiles), or `fixed` colours (the locked tile).
void DrawLevelTile(const char* name, int size, bool locked) {
    const float S = static_cast<float>(size), h = 0.5f * S, lip = 0.07f * S, radius = 0.24f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = RoundRect(px, py, h, h, h - 0.5f, h - 0.5f, radius);
        if (d > 1.0f) return Col{};
        // Moving the centre up by half the lip and shortening the half height by the same amount
        // keeps the top edge at 1.5 and lifts only the bottom. At size 112 the lip is 7.84, so the
        // body ends at 102.66 and the lip shows below it.
        const float dBody = RoundRect(px, py, h, h - 0.5f * lip, h - 1.5f, h - 1.5f - 0.5f * lip, radius - 1.0f);
        const float t = py / (S - lip);
        // Brightness falls from 1.0 to 0.95 over the upper 45 percent, drops at once to 0.84, then
        // falls to 0.74 at t = 1. The jump makes the hard line of a glossy surface.
        const float v = t < 0.45f ? 1.0f - 0.05f * t / 0.45f : 0.84f - 0.1f * (t - 0.45f) / 0.55f;
        Col edge = Grey(0.22f), lipCol = Grey(0.55f), body = Grey(v);
        if (locked) {
            edge = Hex(0x0b0e14);
            lipCol = Hex(0x1b212c);
            // t passes 1 inside the lip (111.5 / 104.16 is about 1.07 on the last row), so it is
            // clamped to keep Mix from running beyond the darker colour.
            body = Mix(Hex(0x4a5568), Hex(0x2c3442), std::clamp(t, 0.0f, 1.0f));
        }
        Col c = Mix(edge, lipCol, Cover(d + 2.0f));
        c = Mix(c, body, Cover(dBody + 1.0f));
        // A soft gloss across the upper part.
        const float gloss = Cover(RoundRect(px, py, h, 0.27f * S, h - 0.12f * S, 0.12f * S, 0.1f * S));
        c = Mix(c, Grey(1.0f), (locked ? 0.06f : 0.16f) * gloss);
        // Alpha is set last because the layers above are opaque and mixed as plain colours; the
        // tile's outer coverage then applies exactly once.
        c.a = Cover(d);
        return c;
    });
}

// The glowing ring around the level to play next: a yellow band around a tile of `tile`
// pixels centred in the sprite, with a soft glow outside it.
void DrawTileRing(const char* name, int size, int tile) {
    const float S = static_cast<float>(size), h = 0.5f * S, T = static_cast<float>(tile);
    // The 0.24 repeats DrawLevelTile's corner factor, so the ring's corners follow the tile's;
    // change both together. For a tile of 112, half is 58 and the radius 28.88.
    const float half = 0.5f * T + 2.0f, radius = 0.24f * T + 2.0f;
    Paint(name, size, size, [&](float px, float py) {
        const float d = RoundRect(px, py, h, h, half, half, radius);
        // The band covers d from -5 to 2. Around a tile of 112 that is 53 to 60 pixels from the
        // centre, overlapping the tile's edge at 55.5 so no gap shows between them.
        const float band = std::abs(d + 1.5f) - 3.5f;
        const Col ring = Hex(0xffe45c, Cover(band));
        // Only outside: for negative d the exponential would grow and fill the middle. At the
        // border of the 136 sprite d is about 9.5, where the glow has faded to roughly 0.05 and is
        // cut off unnoticeably.
        const float glow = d > 0.0f ? std::exp(-d / 3.5f) * 0.7f : 0.0f;
        return Over(Hex(0xffb21a, glow), ring);
    });
}

// A map card's body for nine-slicing (borders 32): an opaque dark-blue gradient inside a light
// rim, with a drop shadow.
void DrawCard(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    Paint(name, size, size, [&](float px, float py) {
        // At size 96 the card spans 2.5 to 91.5 vertically and the shadow 3.5 to 95.5, so the
        // shadow shows mainly below. The corner radius is 21.12, which keeps the curves within the
        // 32-pixel slices that are not stretched.
        const float d = RoundRect(px, py, h, h - 1.0f, h - 2.5f, h - 3.5f, 0.22f * S);
        const float shadow = RoundRect(px, py, h, h + 1.5f, h - 1.5f, h - 2.0f, 0.22f * S);
        const float t = py / S;
        Col c = Grey(0.0f, 0.45f * Cover(shadow));
        const Col rim = Mix(Hex(0x9fb3d6), Hex(0x46547a), t);
        const Col fill = Mix(Hex(0x2b3857), Hex(0x151b2b), t);
        // Colour changes from rim to fill about 3 pixels inside the edge. Both are opaque here, so
        // the card's alpha is assigned separately afterwards.
        Col card = Mix(rim, fill, Cover(d + 3.0f));
        card.a = 0.97f * Cover(d);
        return Over(c, card);
    });
}

// The selected card's outline for nine-slicing (borders 32): a thick orange-yellow band with a
// glow, transparent inside; sized to sit 8 pixels outside the card.
void DrawCardOutline(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = RoundRect(px, py, h, h, h - 6.0f, h - 6.0f, 0.26f * S);
        // The band covers d from -5.5 to 0.5, which is 5.5 to 11.5 pixels in from the sprite's
        // border. The rest of the margin is left for the glow.
        const float band = std::abs(d + 2.5f) - 3.0f;
        const Col ring = Mix(Hex(0xfff07a), Hex(0xff9a1a), Smooth(0.1f, 0.9f, py / S));
        Col c = ring;
        c.a = Cover(band);
        const float glow = d > 0.0f ? std::exp(-d / 2.5f) * 0.65f : 0.0f;
        return Over(Hex(0xffb21a, glow), c);
    });
}

// ---------------------------------------------------------------- settings and common icons

void DrawArrow(const char* name, int size, bool right) {
    const float S = static_cast<float>(size);
    // The left values mirror the right ones about 0.5 (0.66 and 0.34, 0.4 and 0.6), so both arrows
    // have the same shape and weight.
    const float tipX = right ? 0.66f * S : 0.34f * S, backX = right ? 0.4f * S : 0.6f * S;
    PaintIcon(name, size, [&](float px, float py) {
        // Subtracting a half width turns a bare segment into a stroke with round ends, so the two
        // strokes meet in a rounded tip.
        return std::min(Segment(px, py, backX, 0.22f * S, tipX, 0.5f * S),
                        Segment(px, py, tipX, 0.5f * S, backX, 0.78f * S)) - 0.075f * S;
    });
}

void DrawClose(const char* name, int size) {
    const float S = static_cast<float>(size), a = 0.27f * S, b = 0.73f * S;
    PaintIcon(name, size, [&](float px, float py) {
        return std::min(Segment(px, py, a, a, b, b), Segment(px, py, a, b, b, a)) - 0.07f * S;
    });
}

// An on/off switch: a pill with a knob, green with the knob right when on, grey with the knob
// left when off.
void DrawSwitch(const char* name, int w, int h, bool on) {
    const float W = static_cast<float>(w), H = static_cast<float>(h), r = 0.5f * H;
    const Col top = on ? Hex(0x4fe070) : Hex(0x7a8496), bottom = on ? Hex(0x1f9a3b) : Hex(0x4a5263);
    const Col edge = on ? Hex(0x0d3b18) : Hex(0x1a1f29);
    // The knob shares its centre with the pill's rounded end. At 128 x 64 that is x = 96 or 32,
    // with knob radius 26 inside pill radius 31, leaving an even gap of 5 pixels.
    const float knobX = on ? W - r : r;
    Paint(name, w, h, [&](float px, float py) {
        const float d = RoundRect(px, py, 0.5f * W, r, 0.5f * W - 1.0f, r - 1.0f, r - 1.0f);
        Col c = Outlined(d, 2.5f, edge, Mix(top, bottom, Smooth(0.1f, 0.9f, py / H)));
        const float dKnob = Circle(px, py, knobX, r, r - 6.0f);
        // Shifted 2 pixels down, the shadow still ends 3 pixels above the pill's lower edge, so it
        // never spills outside the switch.
        const Col shadow = Grey(0.0f, 0.35f * Cover(Circle(px, py, knobX, r + 2.0f, r - 6.0f)));
        const float light = Length(px - (knobX - 0.3f * r), py - 0.6f * r) / H;
        c = Over(Over(c, shadow), Outlined(dKnob, 2.0f, Grey(0.3f), Grey(1.0f - 0.3f * Smooth(0.0f, 0.8f, light))));
        return c;
    });
}

void DrawIconMusic(const char* name, int size) {
    const float S = static_cast<float>(size);
    // The right note is the left one moved by (0.44, -0.08), and the beam slants by the same
    // amount. Head, stem and beam must keep that offset to stay joined.
    const Pt beam[4] = {{0.36f * S, 0.2f * S}, {0.8f * S, 0.12f * S}, {0.8f * S, 0.24f * S}, {0.36f * S, 0.32f * S}};
    PaintIcon(name, size, [&](float px, float py) {
        float d = Ellipse(px, py, 0.27f * S, 0.76f * S, 0.12f * S, 0.09f * S);
        d = std::min(d, Ellipse(px, py, 0.71f * S, 0.68f * S, 0.12f * S, 0.09f * S));
        d = std::min(d, Segment(px, py, 0.37f * S, 0.75f * S, 0.37f * S, 0.24f * S) - 0.035f * S);
        d = std::min(d, Segment(px, py, 0.81f * S, 0.67f * S, 0.81f * S, 0.16f * S) - 0.035f * S);
        return std::min(d, Polygon(beam, 4, px, py));
    });
}

void DrawIconSound(const char* name, int size) {
    const float S = static_cast<float>(size);
    const Pt cone[6] = {{0.14f * S, 0.38f * S}, {0.3f * S, 0.38f * S}, {0.5f * S, 0.2f * S},
                        {0.5f * S, 0.8f * S},   {0.3f * S, 0.62f * S}, {0.14f * S, 0.62f * S}};
    PaintIcon(name, size, [&](float px, float py) {
        float d = Polygon(cone, 6, px, py);
        const float ax = px - 0.5f * S, ay = py - 0.5f * S;
        // Keeps only a wedge of about 50 degrees above and below the axis, cutting the rings into
        // arcs. The sideways test alone would leave half circles that run above and below the
        // cone.
        if (ax > 0.0f && std::abs(ay) < ax * 1.2f)
            for (float r : {0.17f, 0.3f}) d = std::min(d, std::abs(Length(ax, ay) - r * S) - 0.035f * S);
        return d;
    });
}

void DrawIconVibration(const char* name, int size) {
    const float S = static_cast<float>(size);
    PaintIcon(name, size, [&](float px, float py) {
        // The phone's frame (a ring, so its screen stays see-through) and its home dot.
        float d = std::abs(RoundRect(px, py, 0.5f * S, 0.5f * S, 0.15f * S, 0.29f * S, 0.05f * S)) - 0.035f * S;
        d = std::min(d, Circle(px, py, 0.5f * S, 0.7f * S, 0.03f * S));
        // Buzz marks on both sides.
        for (float side : {-1.0f, 1.0f}) {
            // side mirrors the zigzag about the centre line, so one set of offsets serves both
            // sides.
            const float x0 = 0.5f * S + side * 0.26f * S, x1 = 0.5f * S + side * 0.34f * S;
            d = std::min(d, Segment(px, py, x0, 0.32f * S, x1, 0.41f * S) - 0.03f * S);
            d = std::min(d, Segment(px, py, x1, 0.41f * S, x0, 0.5f * S) - 0.03f * S);
            d = std::min(d, Segment(px, py, x0, 0.5f * S, x1, 0.59f * S) - 0.03f * S);
            d = std::min(d, Segment(px, py, x1, 0.59f * S, x0, 0.68f * S) - 0.03f * S);
        }
        return d;
    });
}

void DrawIconDifficulty(const char* name, int size) {
    const float S = static_cast<float>(size);
    // The corners must run in order around the outline, since Polygon finds the inside by counting
    // crossings. The tips stay 0.08 from the border, 5.12 pixels at size 64, which leaves room for
    // the 3.84 outline.
    const Pt bolt[6] = {{0.58f * S, 0.08f * S}, {0.22f * S, 0.56f * S}, {0.47f * S, 0.56f * S},
                        {0.4f * S, 0.92f * S},  {0.78f * S, 0.42f * S}, {0.53f * S, 0.42f * S}};
    PaintIcon(name, size, [&](float px, float py) { return Polygon(bolt, 6, px, py); });
}

}  // namespace

const std::vector<UiSpriteInfo>& MenuWindowSpriteList() {
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The lambdas capture nothing and so convert to plain function pointers. TileRing's 112
    // has to match the LevelTile size.
    static const std::vector<UiSpriteInfo> list = {
        {"MenuSprites/Padlock", 64, 64, [](const char* n, int w, int) { DrawPadlock(n, w); }},
        {"MenuSprites/Skull", 64, 64,
         [](const char* n, int w, int) { DrawSkull(n, w, Hex(0xff5040), Hex(0xb0140c), Hex(0xfbf6ea)); }},
        {"MenuSprites/SkullLocked", 64, 64,
         [](const char* n, int w, int) { DrawSkull(n, w, Hex(0x767e8c), Hex(0x3d434d), Hex(0xb9bdc4)); }},
        {"MenuSprites/LevelTile", 112, 112, [](const char* n, int w, int) { DrawLevelTile(n, w, false); }},
        {"MenuSprites/LevelTileLocked", 112, 112, [](const char* n, int w, int) { DrawLevelTile(n, w, true); }},
        {"MenuSprites/TileRing", 136, 136, [](const char* n, int w, int) { DrawTileRing(n, w, 112); }},
        {"MenuSprites/Card", 96, 96, [](const char* n, int w, int) { DrawCard(n, w); }},
        {"MenuSprites/CardOutline", 96, 96, [](const char* n, int w, int) { DrawCardOutline(n, w); }},
        {"MenuSprites/ArrowLeft", 64, 64, [](const char* n, int w, int) { DrawArrow(n, w, false); }},
        {"MenuSprites/ArrowRight", 64, 64, [](const char* n, int w, int) { DrawArrow(n, w, true); }},
        {"MenuSprites/Close", 64, 64, [](const char* n, int w, int) { DrawClose(n, w); }},
        {"MenuSprites/SwitchOn", 128, 64, [](const char* n, int w, int h) { DrawSwitch(n, w, h, true); }},
        {"MenuSprites/SwitchOff", 128, 64, [](const char* n, int w, int h) { DrawSwitch(n, w, h, false); }},
        {"MenuSprites/IconMusic", 64, 64, [](const char* n, int w, int) { DrawIconMusic(n, w); }},
        {"MenuSprites/IconSound", 64, 64, [](const char* n, int w, int) { DrawIconSound(n, w); }},
        {"MenuSprites/IconVibration", 64, 64, [](const char* n, int w, int) { DrawIconVibration(n, w); }},
        {"MenuSprites/IconDifficulty", 64, 64, [](const char* n, int w, int) { DrawIconDifficulty(n, w); }},
    };
    return list;
}

void RegisterMenuWindowSprites() {
    // Passing true draws the pixels now instead of waiting for a request.
    for (const UiSpriteInfo& s : MenuWindowSpriteList()) Install(s.name, s.width, s.height, s.draw, true);
}

}  // namespace game
