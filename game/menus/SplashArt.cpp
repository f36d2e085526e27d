// The splash scene's pictures, drawn by code: the brick wall under its street lamp, the title in

// heavy stencil letters, the fist that punches in and its impact burst.
#include "game/menus/SplashArt.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/app/Application.h"
#include "engine/render/Image.h"
#include "game/ui/SpriteDraw.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(SplashArt);

namespace {

using namespace sprite;

Col Scale(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Col WithAlpha(Col c, float a) {
    c.a *= a;
    return c;
}

float Box(float px, float py, float x0, float y0, float x1, float y1) {
    const float qx = std::max(x0 - px, px - x1), qy = std::max(y0 - py, py - y1);
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
}
float RoundBox(float px, float py, float x0, float y0, float x1, float y1, float r) {
    return Box(px, py, x0 + r, y0 + r, x1 - r, y1 - r) - r;
}

uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float Hash01(int a, int b, int c = 0) {
    return static_cast<float>(Hash(static_cast<uint32_t>(a) * 73856093U ^ static_cast<uint32_t>(b) * 19349663U ^
                                   static_cast<uint32_t>(c) * 83492791U) &
                              0xffffU) /
           65535.0f;
}
// Smooth value noise, 0..1.
float Noise(float x, float y, int seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Hash01(ix, iy, seed), b = Hash01(ix + 1, iy, seed), c = Hash01(ix, iy + 1, seed),
                d = Hash01(ix + 1, iy + 1, seed);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Pixels made off the main thread, stored into the image library on it.
SplashPicture Pack(const char* name, int w, int h, const std::vector<Col>& px) {
    SplashPicture pic;
    pic.name = name;
    pic.width = w;
    pic.height = h;
    pic.rgba.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* out = pic.rgba.data();
    for (size_t i = 0; i < px.size(); ++i) {
        // Fully clear pixels keep their colour, so filtering pulls no dark fringe in.
        out[i * 4 + 0] = ToByte(px[i].r);
        out[i * 4 + 1] = ToByte(px[i].g);
        out[i * 4 + 2] = ToByte(px[i].b);
        out[i * 4 + 3] = ToByte(px[i].a);
    }
    return pic;
}

// Runs `shade(x, y)` at every pixel centre (pixels, y down) into a picture of its own (made on a
// worker thread, stored by the main thread).
template <class ShadeFn>
SplashPicture PaintPicture(const char* name, int w, int h, ShadeFn&& shade) {
    std::vector<Col> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = shade(x + 0.5f, y + 0.5f);
    return Pack(name, w, h, px);
}

// ------------------------------------------------------------------ the wall and the lamp

constexpr int kWallW = 800, kWallH = 450;
constexpr float kLampX = 0.22f * kWallW;  // the lamp head, where the light comes from
constexpr float kLampY = 0.16f * kWallH;

Col WallPixel(float x, float y) {
    // Running bond: 44 x 20 px bricks, every other row shifted by half a brick.
    const float bw = 44.0f, bh = 20.0f, mortar = 2.2f;
    const int row = static_cast<int>(std::floor(y / bh));
    const float shift = (row & 1) ? bw * 0.5f : 0.0f;
    const int col = static_cast<int>(std::floor((x + shift) / bw));
    const float lx = x + shift - static_cast<float>(col) * bw, ly = y - static_cast<float>(row) * bh;
    const float edge = std::min(std::min(lx, bw - lx), std::min(ly, bh - ly));
    const float brickMask = std::clamp((edge - mortar * 0.5f) / 1.2f, 0.0f, 1.0f);
    const float tone = Hash01(col, row, 1);
    Col brick = Mix(Hex(0x7a2e22), Hex(0x9c4a32), tone);
    if (Hash01(col, row, 2) > 0.86f) brick = Mix(brick, Hex(0x4e2a24), 0.55f);  // a few scorched ones
    const float grain = Noise(x * 0.35f, y * 0.35f, 3) * 0.5f + Noise(x * 0.09f, y * 0.09f, 4) * 0.5f;
    brick = Scale(brick, 0.78f + 0.34f * grain);
    // Top edges catch the lamp a little, bottom edges sit in shadow: a hint of relief.
    const float relief = ly < mortar + 2.0f ? 1.12f : (ly > bh - mortar - 2.0f ? 0.82f : 1.0f);
    brick = Scale(brick, relief);
    const Col mortarCol = Scale(Hex(0x5b524a), 0.8f + 0.3f * Noise(x * 0.5f, y * 0.5f, 5));
    Col c = Mix(mortarCol, brick, brickMask);
    // Grime towards the pavement and a sooty drip here and there.
    const float grime = std::clamp((y / kWallH - 0.55f) / 0.45f, 0.0f, 1.0f);
    c = Scale(c, 1.0f - 0.45f * grime * (0.7f + 0.3f * Noise(x * 0.05f, y * 0.02f, 6)));
    // The lamp's warm pool of light, falling off into a cold night.
    const float dx = (x - kLampX) / kWallW, dy = (y - kLampY) / kWallH * 0.56f;
    const float r2 = dx * dx * 1.6f + dy * dy * 2.2f;
    const float light = 0.16f + 1.05f * std::exp(-r2 * 9.0f);
    Col lit = {c.r * light * 1.10f, c.g * light * 0.96f, c.b * light * 0.80f, 1.0f};
    const Col night = Hex(0x0d1224);
    lit = Mix(lit, night, std::clamp(0.55f - light * 0.5f, 0.0f, 0.5f));
    // Pavement strip at the bottom.
    if (y > kWallH * 0.9f) {
        const float py = (y - kWallH * 0.9f) / (kWallH * 0.1f);
        Col pave = Scale(Hex(0x3a3d44), 0.7f + 0.25f * Noise(x * 0.2f, y * 0.6f, 7));
        pave = Scale(pave, 0.35f + 0.9f * std::exp(-dx * dx * 14.0f));
        lit = Mix(lit, pave, std::clamp(py * 6.0f, 0.0f, 1.0f));
    }
    return lit;
}

// The lamp post: a dark iron pole from the pavement, a curved arm and a hooded head with a hot bulb.
Col OverLamp(Col c, float x, float y) {
    const float poleX = kLampX - 70.0f;
    const float pole = Box(x, y, poleX - 6.0f, kLampY - 8.0f, poleX + 6.0f, kWallH * 0.93f);
    const float base = RoundBox(x, y, poleX - 14.0f, kWallH * 0.84f, poleX + 14.0f, kWallH * 0.93f, 4.0f);
    const float arm = std::abs(Length(x - (poleX + 40.0f), y - (kLampY + 4.0f)) - 40.0f) - 3.5f;
    const float armMask = (y < kLampY + 4.0f && x > poleX) ? arm : 1e9f;
    const Pt hood[4] = {{kLampX - 30.0f, kLampY + 4.0f}, {kLampX - 14.0f, kLampY - 14.0f}, {kLampX + 14.0f, kLampY - 14.0f},
                        {kLampX + 30.0f, kLampY + 4.0f}};
    const float head = Polygon(hood, 4, x, y);
    const float iron = std::min(std::min(pole, base), std::min(armMask, head));
    const float ironShade = 0.75f + 0.5f * std::clamp((x - poleX) / 8.0f, -1.0f, 1.0f) * 0.3f;
    c = Over(c, WithAlpha(Scale(Hex(0x1c1e24), ironShade), Cover(iron)));
    // The bulb and its glare.
    const float bulb = Circle(x, y, kLampX, kLampY + 8.0f, 9.0f);
    const float glare = std::exp(-std::pow(Length(x - kLampX, (y - kLampY - 10.0f) * 1.3f) / 38.0f, 2.0f));
    c = Over(c, WithAlpha(Hex(0xffd58a), 0.85f * glare));
    c = Over(c, WithAlpha(Hex(0xfff6dc), Cover(bulb)));
    return c;
}

SplashPicture DrawWall() {
    return PaintPicture("Splash/BrickWall", kWallW, kWallH, [](float x, float y) {
        Col c = OverLamp(WallPixel(x, y), x, y);
        // A soft vignette keeps the eye on the title.
        const float vx = x / kWallW - 0.5f, vy = y / kWallH - 0.5f;
        const float v = std::clamp(1.0f - (vx * vx * 1.4f + vy * vy * 1.8f) * 1.1f, 0.35f, 1.0f);
        return Scale(c, v);
    });
}

// ------------------------------------------------------------------ stencil letters

// One stroke of a letter in letter units (7 tall, y down): a box, a quad, or a rounded ring with
// some of its sides cut away (the bowls of B and R, the curves of C and U).
struct Stroke {
    enum class Kind { Box, Quad, Ring } kind = Kind::Box;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Pt q[4] = {};
    float radius = 0.0f;
    bool openLeft = false, openRight = false, openTop = false;

    float Distance(float x, float y) const;
};

constexpr float kStroke = 1.3f;  // stroke thickness in letter units
constexpr float kGap = 0.32f;    // the stencil bridges

float Stroke::Distance(float x, float y) const {
    switch (kind) {
        case Kind::Box: return Box(x, y, x0, y0, x1, y1);
        case Kind::Quad: return Polygon(q, 4, x, y);
        case Kind::Ring: {
            const float outer = RoundBox(x, y, x0, y0, x1, y1, radius);
            const float inner = RoundBox(x, y, x0 + kStroke, y0 + kStroke, x1 - kStroke, y1 - kStroke, std::max(radius - kStroke, 0.05f));
            float d = std::max(outer, -inner);
            if (openLeft) d = std::max(d, (x0 + kStroke) - x);
            if (openRight) d = std::max(d, x - (x1 - kStroke));
            if (openTop) d = std::max(d, -y);
            return d;
        }
    }
    return 1e9f;
}

Stroke B(float x0, float y0, float x1, float y1) {
    Stroke s;
    s.x0 = x0, s.y0 = y0, s.x1 = x1, s.y1 = y1;
    return s;
}
Stroke Q(Pt a, Pt b, Pt c, Pt d) {
    Stroke s;
    s.kind = Stroke::Kind::Quad;
    s.q[0] = a, s.q[1] = b, s.q[2] = c, s.q[3] = d;
    s.x0 = std::min({a.x, b.x, c.x, d.x}), s.x1 = std::max({a.x, b.x, c.x, d.x});
    s.y0 = std::min({a.y, b.y, c.y, d.y}), s.y1 = std::max({a.y, b.y, c.y, d.y});
    return s;
}
Stroke Ring(float x0, float y0, float x1, float y1, float radius) {
    Stroke s = B(x0, y0, x1, y1);
    s.kind = Stroke::Kind::Ring;
    s.radius = radius;
    return s;
}
Stroke OpenLeft(Stroke s) {
    s.openLeft = true;
    return s;
}
Stroke OpenRight(Stroke s) {
    s.openRight = true;
    return s;
}
Stroke OpenTop(Stroke s) {
    s.openTop = true;
    return s;
}

struct Letter {
    char ch;
    float width;
    std::vector<Stroke> strokes;
};

// Heavy letters with the bridges a cut stencil needs: the stems stand apart from the bowls and
// bars, the legs of A part at the apex.
const std::vector<Letter>& Alphabet() {
    constexpr float t = kStroke, g = kGap, sx = t + g;
    static const std::vector<Letter> letters = {
        {'A', 5.4f, {Q({0.0f, 7.0f}, {1.95f, 0.0f}, {2.55f, 0.0f}, {1.5f, 7.0f}), Q({3.9f, 7.0f}, {2.85f, 0.0f}, {3.45f, 0.0f}, {5.4f, 7.0f}),
                     B(1.2f, 4.2f, 4.2f, 5.3f)}},
        {'B', 5.0f, {B(0.0f, 0.0f, t, 7.0f), OpenLeft(Ring(sx - t, 0.0f, 4.6f, 3.65f, 1.1f)), OpenLeft(Ring(sx - t, 3.35f, 5.0f, 7.0f, 1.2f))}},
        {'C', 4.8f, {OpenRight(Ring(0.0f, 0.0f, 4.8f + t, 7.0f, 1.7f))}},
        {'E', 4.4f, {B(0.0f, 0.0f, t, 7.0f), B(sx, 0.0f, 4.4f, t), B(sx, 2.9f, 3.9f, 2.9f + t), B(sx, 7.0f - t, 4.4f, 7.0f)}},
        {'K', 5.1f, {B(0.0f, 0.0f, t, 7.0f), Q({sx, 3.1f}, {3.55f, 0.0f}, {5.1f, 0.0f}, {sx, 4.9f}),
                     Q({2.55f, 4.15f}, {3.45f, 3.1f}, {5.1f, 7.0f}, {3.5f, 7.0f})}},
        {'L', 4.2f, {B(0.0f, 0.0f, t, 7.0f), B(sx, 7.0f - t, 4.2f, 7.0f)}},
        {'M', 6.4f, {B(0.0f, 0.0f, t, 7.0f), B(6.4f - t, 0.0f, 6.4f, 7.0f), Q({sx, 0.0f}, {3.05f, 2.7f}, {3.05f, 4.8f}, {sx, 2.1f}),
                     Q({6.4f - sx, 0.0f}, {6.4f - sx, 2.1f}, {3.35f, 4.8f}, {3.35f, 2.7f})}},
        {'R', 5.0f, {B(0.0f, 0.0f, t, 7.0f), OpenLeft(Ring(sx - t, 0.0f, 4.9f, 4.0f, 1.1f)),
                     Q({2.2f, 4.3f}, {3.7f, 4.3f}, {5.0f, 7.0f}, {3.4f, 7.0f})}},
        {'S', 4.8f, {B(0.7f, 0.0f, 4.8f, t), B(0.0f, 0.35f, t, 2.9f + t), B(sx, 2.9f, 4.8f - sx, 2.9f + t), B(4.8f - t, 2.9f, 4.8f, 6.65f),
                     B(0.0f, 7.0f - t, 4.1f, 7.0f)}},
        {'T', 5.0f, {B(0.0f, 0.0f, 5.0f, t), B(2.5f - t * 0.5f, sx, 2.5f + t * 0.5f, 7.0f)}},
        {'U', 5.0f, {OpenTop(Ring(0.0f, -3.0f, 5.0f, 7.0f, 1.8f))}},
    };
    return letters;
}

const Letter* FindLetter(char c) {
    for (const Letter& l : Alphabet())
        if (l.ch == c) return &l;
    return nullptr;
}

struct PlacedLetter {
    const Letter* letter;
    float x;  // left edge in letter units
};

// Draws `word` as a sprite: yellow-to-orange paint, worn at the edges, in a thick dark outline
// with a drop shadow. `unit` is pixels per letter unit.
SplashPicture DrawWord(const char* name, const char* word, float unit, int w, int h) {
    const float spacing = 0.6f;
    std::vector<PlacedLetter> placed;
    float pen = 0.0f;
    for (const char* c = word; *c; ++c)
        if (const Letter* l = FindLetter(*c)) {
            placed.push_back({l, pen});
            pen += l->width + spacing;
        }
    const float textW = (pen - spacing) * unit, textH = 7.0f * unit;
    const float ox = (static_cast<float>(w) - textW) * 0.5f, oy = (static_cast<float>(h) - textH) * 0.5f - unit * 0.2f;
    const float outline = 0.42f * unit;
    const float shadowX = 0.30f * unit, shadowY = 0.55f * unit;
    // Distance (pixels) from a pixel to the paint of the word.
    auto distance = [&](float px, float py) {
        const float ux = (px - ox) / unit, uy = (py - oy) / unit;
        float d = 1e9f;
        for (const PlacedLetter& p : placed) {
            const float lx = ux - p.x;
            if (lx < -1.5f || lx > p.letter->width + 1.5f) continue;
            for (const Stroke& s : p.letter->strokes) d = std::min(d, s.Distance(lx, uy));
        }
        return d * unit;
    };
    const Col top = Hex(0xffe14a), bottom = Hex(0xff7d1e), ink = Hex(0x140d08);
    return PaintPicture(name, w, h, [&](float x, float y) {
        const float d = distance(x, y);
        if (d > outline + 2.0f) {
            const float ds = distance(x - shadowX, y - shadowY);
            return WithAlpha(Hex(0x000000), 0.6f * Cover(ds - outline));
        }
        const float v = std::clamp((y - oy) / textH, 0.0f, 1.0f);
        Col paint = Mix(top, bottom, v);
        // Chipped paint: bare patches where the spray did not take.
        const float wear = Noise(x * 0.09f, y * 0.09f, 21) * 0.7f + Noise(x * 0.4f, y * 0.4f, 22) * 0.3f;
        if (wear > 0.72f) paint = Mix(paint, Hex(0xb8551a), std::clamp((wear - 0.72f) * 8.0f, 0.0f, 0.7f));
        paint = Mix(paint, Hex(0xfff6c8), std::clamp(1.0f - (y - oy) / (unit * 0.9f), 0.0f, 1.0f) * 0.35f);
        Col c = Mix(ink, paint, Cover(d));
        c.a = Cover(d - outline);
        const float ds = distance(x - shadowX, y - shadowY);
        return Over(WithAlpha(Hex(0x000000), 0.6f * Cover(ds - outline)), c);
    });
}

// ------------------------------------------------------------------ the fist and its impact

// A clenched fist seen from the side, punching to the right out of a red jacket sleeve.
SplashPicture DrawFist() {
    const int s = 256;
    const Col skin = Hex(0xe0a57a), skinDark = Hex(0xb8784f), ink = Hex(0x1a100a);
    const Col sleeve = Hex(0xc8262b), cuff = Hex(0x8e1519);
    return PaintPicture("Splash/Fist", s, s, [&](float x, float y) {
        Col c{};
        // Speed lines trailing behind.
        for (int i = 0; i < 4; ++i) {
            const float ly = 78.0f + 32.0f * static_cast<float>(i);
            const float seg = Box(x, y, 0.0f, ly - 2.5f, 46.0f + 10.0f * static_cast<float>(i & 1), ly + 2.5f);
            c = Over(c, WithAlpha(Hex(0xfff2c0), 0.75f * Cover(seg) * std::clamp(x / 46.0f, 0.0f, 1.0f)));
        }
        // Sleeve and cuff.
        const float arm = RoundBox(x, y, 40.0f, 92.0f, 120.0f, 190.0f, 10.0f);
        const float cuffD = RoundBox(x, y, 104.0f, 86.0f, 132.0f, 196.0f, 8.0f);
        // The back of the hand and the four curled fingers stacked on its front.
        const float palm = RoundBox(x, y, 120.0f, 70.0f, 196.0f, 196.0f, 26.0f);
        float fingers = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const float fy = 72.0f + 30.0f * static_cast<float>(i);
            fingers = std::min(fingers, RoundBox(x, y, 168.0f, fy, 232.0f, fy + 30.0f, 14.0f));
        }
        const float thumb = RoundBox(x, y, 132.0f, 164.0f, 214.0f, 200.0f, 17.0f);
        const float hand = std::min(std::min(palm, fingers), thumb);
        const float line = 5.0f;
        auto part = [&](Col under, float d, Col fill) { return Over(under, WithAlpha(Mix(ink, fill, Cover(d + line)), Cover(d))); };
        c = part(c, arm, Mix(sleeve, Hex(0x7a1015), std::clamp((y - 92.0f) / 98.0f, 0.0f, 1.0f) * 0.6f));
        c = part(c, cuffD, cuff);
        // Knuckle shading: each finger lighter on top, the creases between them dark.
        const float shade = std::clamp((y - 70.0f) / 130.0f, 0.0f, 1.0f);
        Col skinHere = Mix(skin, skinDark, shade * 0.6f);
        c = part(c, palm, skinHere);
        for (int i = 0; i < 4; ++i) {
            const float fy = 72.0f + 30.0f * static_cast<float>(i);
            const float f = RoundBox(x, y, 168.0f, fy, 232.0f, fy + 30.0f, 14.0f);
            const float local = std::clamp((y - fy) / 30.0f, 0.0f, 1.0f);
            c = part(c, f, Mix(Mix(skin, Hex(0xf3c29b), 0.5f - local * 0.5f), skinDark, local * 0.45f));
        }
        c = part(c, thumb, Mix(skin, skinDark, 0.25f));
        (void)hand;
        return c;
    });
}

// A ragged yellow-white burst with an orange rim, shown for an instant where the fist lands.
SplashPicture DrawImpact() {
    const int s = 256;
    Pt spikes[24];
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
        const float r = (i & 1) ? 62.0f + 10.0f * Hash01(i, 3) : 118.0f - 16.0f * Hash01(i, 4);
        spikes[i] = {128.0f + std::cos(a) * r, 128.0f + std::sin(a) * r};
    }
    return PaintPicture("Splash/Impact", s, s, [&](float x, float y) {
        const float d = Polygon(spikes, 24, x, y);
        const float core = Circle(x, y, 128.0f, 128.0f, 58.0f);
        Col c = WithAlpha(Hex(0xff8a1c), Cover(d));
        c = Over(c, WithAlpha(Hex(0xffe45a), Cover(d + 9.0f)));
        c = Over(c, WithAlpha(Hex(0xfffbe8), Cover(core) * 0.9f));
        return c;
    });
}

}  // namespace

const std::vector<UiSpriteInfo>& SplashSpriteList() {
    static const std::vector<UiSpriteInfo> list = {
        {"Splash/BrickWall", kWallW, kWallH}, {"Splash/TitleTop", 1024, 160}, {"Splash/TitleBottom", 1024, 256},
        {"Splash/Fist", 256, 256},            {"Splash/Impact", 256, 256},
    };
    return list;
}

SplashPicture MakeSplashPicture(size_t index) {
    switch (index) {
        case 0: return DrawWall();
        case 1: return DrawWord("Splash/TitleTop", "BACKSTREET", 17.0f, 1024, 160);
        case 2: return DrawWord("Splash/TitleBottom", "RUMBLE", 28.0f, 1024, 256);
        case 3: return DrawFist();
        case 4: return DrawImpact();
        default: return {};
    }
}

void StoreSplashPicture(const SplashPicture& pic) {
    if (pic.name.empty()) return;
    auto img = engine::ImageLibrary::Get(pic.name);
    img->width = pic.width;
    img->height = pic.height;
    img->rgba = pic.rgba;
    img->filterLinear = true;
    img->repeat = false;
    img->gpuOnly = false;
    ++img->version;
}

bool DrawSplashSprite(size_t index) {
    if (index >= SplashSpriteList().size()) return false;
    StoreSplashPicture(MakeSplashPicture(index));
    return true;
}

void RegisterSplashSprites() {
    for (size_t i = 0; DrawSplashSprite(i); ++i) {
    }
}

namespace {

bool Drawn(const UiSpriteInfo& s) {
    auto img = engine::ImageLibrary::Find(s.name);
    return img && img->width == s.width && img->height == s.height;
}

// A stand-in of one pixel until the picture is made: the night colour behind the wall, clear
// for the rest, so nothing is reported missing and nothing shows that is not finished.
void StandIn(const UiSpriteInfo& s, bool night) {
    auto img = engine::ImageLibrary::Get(s.name);
    img->width = img->height = 1;
    img->rgba = night ? std::vector<uint8_t>{13, 18, 36, 255} : std::vector<uint8_t>{0, 0, 0, 0};
    ++img->version;
}

}  // namespace

SplashArt::~SplashArt() = default;

void SplashArt::Awake() {
    // The pictures are made on two worker threads while the first frames show; each goes into
    // the image library on the main thread as soon as it is done.
    const auto& list = SplashSpriteList();
    std::vector<size_t> wall, rest;
    for (size_t i = 0; i < list.size(); ++i) {
        if (Drawn(list[i])) continue;
        StandIn(list[i], i == 0);
        (i == 0 ? wall : rest).push_back(i);
    }
    auto make = [](std::vector<size_t> which) {
        std::vector<SplashPicture> out;
        for (size_t i : which) out.push_back(MakeSplashPicture(i));
        return out;
    };
    if (!wall.empty()) _work.push_back(std::async(std::launch::async, make, wall));
    if (!rest.empty()) _work.push_back(std::async(std::launch::async, make, rest));
    // Headless frames take no real time: a screenshot of frame N must show the same logo every run.
    if (engine::Application::IsHeadless()) Finish();
}

void SplashArt::Finish() {
    for (auto& f : _work)
        for (const SplashPicture& pic : f.get()) StoreSplashPicture(pic);
    _work.clear();
}

void SplashArt::Update() {
    for (auto it = _work.begin(); it != _work.end();) {
        if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        for (const SplashPicture& pic : it->get()) StoreSplashPicture(pic);
        it = _work.erase(it);
    }
}

void SplashArt::OnDestroy() {
    // Whatever is still being made is waited for and kept: the next splash finds it ready.
    Finish();
}

}  // namespace game
