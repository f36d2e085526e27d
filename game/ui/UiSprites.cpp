#include "game/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"
#include "game/ui/MenuWindowSprites.h"
#include "game/ui/SpriteDraw.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(UiSpriteArt);

namespace {

using namespace sprite;

constexpr float kPi = 3.14159265358979f;

Col Shade(Col c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Three colours down a gradient: a at t = 0, b at t = 0.5, c at t = 1.
Col Ramp(const Col& a, const Col& b, const Col& c, float t) {
    return t < 0.5f ? Mix(a, b, std::max(t, 0.0f) * 2.0f) : Mix(b, c, std::min(t - 0.5f, 0.5f) * 2.0f);
}

// Five-pointed star around the origin, one point straight up (y up), outer radius r, inner
// vertices at r * inner. Folds the plane into one half-arm and measures to its edge.
float Star5(float x, float y, float r, float inner) {
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    x = std::abs(x);
    float t = 2.0f * std::max(k1x * x + k1y * y, 0.0f);
    x -= t * k1x;
    y -= t * k1y;
    t = 2.0f * std::max(k2x * x + k2y * y, 0.0f);
    x -= t * k2x;
    y -= t * k2y;
    x = std::abs(x);
    y -= r;
    const float bax = inner * -k1y, bay = inner * k1x - 1.0f;
    const float h = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
    const float dx = x - bax * h, dy = y - bay * h;
    const float side = y * bax - x * bay;
    return Length(dx, dy) * (side < 0.0f ? -1.0f : 1.0f);
}

// How bright a bevelled arm face is: faces turned towards a light at the upper left are lit.
float FacetLight(float faceAngle) {
    const float light = -40.0f * kPi / 180.0f;
    return std::clamp(0.93f + 0.08f * std::cos(faceAngle - light), 0.0f, 1.0f);
}

// The bevel of a star at (x, y) from its centre (y up): each arm is two flat faces meeting along
// its ridge, blended over a pixel where faces meet so the creases are antialiased.
float StarBevel(float x, float y) {
    const float arm = 2.0f * kPi / 5.0f;
    const float rho = Length(x, y);
    const float u = std::atan2(x, y) / arm;  // 0 at the top point, growing clockwise
    const float k = std::round(u);
    const float f = u - k;  // -0.5 .. 0.5 across the arm
    const float side = f < 0.0f ? -1.0f : 1.0f;
    const float here = FacetLight((k + 0.25f * side) * arm);
    const float toRidge = rho * std::sin(std::abs(f) * arm);
    const float toValley = rho * std::sin((0.5f - std::abs(f)) * arm);
    const bool ridge = toRidge < toValley;
    const float there = FacetLight((k + (ridge ? -0.25f : 0.75f) * side) * arm);
    return there + (here - there) * std::clamp(0.5f + (ridge ? toRidge : toValley), 0.0f, 1.0f);
}

struct StarShape {
    float size, r, cx, cy, line, rim;
    explicit StarShape(int s)
        : size(static_cast<float>(s)),
          r(0.47f * size),
          cx(0.5f * size),
          cy(0.5f * size + 0.0955f * r),  // the bottom points sit at 0.81 r: centre the box
          line(std::max(1.2f, 0.03f * size)),
          rim(0.05f * size) {}
    // Chunky, slightly rounded points, as stars read at phone size.
    float Distance(float x, float y) const {
        const float round = 0.05f * size;
        return Star5(x, y, r - round, 0.5f) - round;
    }
};

void DrawStar(const char* name, int size) {
    const StarShape s(size);
    const Col outline = Hex(0x5a2a00), rim = Hex(0xd06a00);
    const Col top = Hex(0xfff3a6), mid = Hex(0xffcb2a), bottom = Hex(0xfca400);
    Paint(name, size, size, [&](float px, float py) {
        const float x = px - s.cx, y = s.cy - py;
        const float d = s.Distance(x, y);
        if (d > 1.0f) return Col{};
        const float t = (py - (s.cy - s.r)) / (1.81f * s.r);
        const Col body = Shade(Ramp(top, mid, bottom, t), StarBevel(x, y));
        Col c = Mix(outline, rim, Cover(d + s.line));
        c = Mix(c, body, Cover(d + s.line + s.rim));
        c.a = Cover(d);
        // A soft glint on the upper arm's lit face.
        const float gx = (x + 0.045f * s.size) / (0.035f * s.size), gy = (y - 0.2f * s.size) / (0.09f * s.size);
        const float glint = 1.0f - Smooth(0.55f, 1.0f, Length(gx, gy));
        return Over(c, Grey(1.0f, 0.85f * glint * Cover(d + s.line + s.rim)));
    });
}

void DrawStarSlot(const char* name, int size) {
    const StarShape s(size);
    Paint(name, size, size, [&](float px, float py) {
        const float d = s.Distance(px - s.cx, s.cy - py);
        if (d > 1.0f) return Col{};
        // A dark hollow with a dim gold lip, where an earned star will sit.
        Col c = Mix(Hex(0x000000, 0.7f), Hex(0x8a6a22, 0.85f), Cover(d + s.line));
        c = Mix(c, Hex(0x0c0a06, 0.55f), Cover(d + s.line + 0.6f * s.rim));
        c.a *= Cover(d);
        return c;
    });
}

void DrawDiamond(const char* name, int size) {
    const float S = static_cast<float>(size);
    auto P = [S](float x, float y) { return Pt{x * S, y * S}; };
    // Table corners, girdle points and the tip, as fractions of the sprite.
    const Pt tl = P(0.28f, 0.15f), tr = P(0.72f, 0.15f);
    const Pt gl = P(0.05f, 0.39f), g1 = P(0.36f, 0.39f), g2 = P(0.64f, 0.39f), gr = P(0.95f, 0.39f);
    const Pt tip = P(0.5f, 0.93f);
    const Pt outlinePoly[5] = {tl, tr, gr, tip, gl};
    struct Facet {
        Pt v[4];
        int n;
        Col col;
    };
    const Facet facets[6] = {
        {{gl, tl, g1, g1}, 3, Hex(0xb9e8ff)},   // crown, left
        {{tl, tr, g2, g1}, 4, Hex(0xf0fbff)},   // table
        {{g2, tr, gr, gr}, 3, Hex(0x86ccff)},   // crown, right
        {{gl, g1, tip, tip}, 3, Hex(0x62b6ff)}, // pavilion, left
        {{g1, g2, tip, tip}, 3, Hex(0xa6dcff)}, // pavilion, middle
        {{g2, gr, tip, tip}, 3, Hex(0x2f86e8)}, // pavilion, right
    };
    const Pt edges[][2] = {{tl, g1}, {tr, g2}, {gl, gr}, {g1, tip}, {g2, tip}};
    const float line = std::max(1.3f, 0.035f * S);
    Paint(name, size, size, [&](float px, float py) {
        const float d = Polygon(outlinePoly, 5, px, py);
        Col c;
        if (d <= 1.0f) {
            Col inside = facets[5].col;
            for (const Facet& f : facets)
                if (Polygon(f.v, f.n, px, py) <= 0.0f) {
                    inside = f.col;
                    break;
                }
            float crease = 1e9f;
            for (const auto& e : edges) crease = std::min(crease, Segment(px, py, e[0].x, e[0].y, e[1].x, e[1].y));
            inside = Mix(inside, Hex(0xffffff), 0.6f * Cover(crease - 0.45f));
            c = Outlined(d, line, Hex(0x0f3a7a), inside);
        }
        // A four-pointed sparkle off the upper right corner.
        const float sx = std::abs(px - 0.8f * S) / (0.17f * S), sy = std::abs(py - 0.17f * S) / (0.17f * S);
        const float spark = std::sqrt(sx) + std::sqrt(sy);
        return Over(c, Grey(1.0f, 1.0f - Smooth(0.55f, 1.0f, spark)));
    });
}

// Dark translucent window panel with a soft light border; for nine-slicing (borders 32).
void DrawPanel(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = RoundRect(px, py, h, h, h - 0.5f, h - 0.5f, 0.25f * S);
        const float t = py / S;
        const Col border = Mix(Hex(0x6b7c9c, 0.95f), Hex(0x2c3649, 0.95f), t);
        const Col fill = Mix(Hex(0x232d3f, 0.92f), Hex(0x10151f, 0.92f), t);
        Col c = Mix(Hex(0x03050a, 0.8f), border, Cover(d + 1.5f));
        c = Mix(c, fill, Cover(d + 4.5f));
        c.a *= Cover(d);
        return c;
    });
}

// A pressable rounded button, white so the image colour tints it: a lit top half,
// a shaded bottom half and a darker lip underneath. Corners for nine-slicing (borders 36).
Col ButtonShade(float d, float dBody, float t) {
    const float body = t < 0.46f ? 1.0f - 0.07f * t / 0.46f : 0.86f - 0.08f * (t - 0.46f) / 0.54f;
    Col c = Mix(Grey(0.3f), Grey(0.58f), Cover(d + 1.5f));  // outline, then the lip
    c = Mix(c, Grey(body), Cover(dBody + 1.0f));
    c.a = Cover(d);
    return c;
}

void DrawButton(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S, lip = 0.075f * S, radius = 0.3f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = RoundRect(px, py, h, h, h - 0.5f, h - 0.5f, radius);
        const float dBody = RoundRect(px, py, h, h - 0.5f * lip, h - 0.5f, h - 0.5f - 0.5f * lip, radius);
        return ButtonShade(d, dBody, py / (S - lip));
    });
}

// A copy of the button `from` multiplied by `tint` (the coloured toggles share its shape). When
// `from` holds no pixels (its texture has them), they are drawn for the copy and let go again.
void TintCopy(const char* name, const char* from, const Col& tint) {
    auto src = engine::ImageLibrary::Get(from);
    const bool drawn = !src->HasPixels() && src->fill;
    if (drawn) src->fill(*src);
    engine::Image& img = Target(name);
    img.width = src->width;
    img.height = src->height;
    img.rgba = src->rgba;
    img.filterLinear = src->filterLinear;
    img.repeat = src->repeat;
    img.gpuOnly = false;
    if (drawn) std::vector<uint8_t>().swap(src->rgba);
    const float k[4] = {tint.r, tint.g, tint.b, tint.a};
    for (size_t i = 0; i < img.rgba.size(); ++i) img.rgba[i] = ToByte(img.rgba[i] / 255.0f * k[i % 4]);
    ++img.version;
}

void DrawRoundButton(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S, lip = 0.07f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = Circle(px, py, h, h, h - 0.5f);
        const float dBody = Circle(px, py, h, h - 0.5f * lip, h - 0.5f - 0.5f * lip);
        return ButtonShade(d, dBody, py / (S - lip));
    });
}

// Two white bars with a soft shadow, for the round pause button.
void DrawPause(const char* name, int size) {
    const float S = static_cast<float>(size);
    auto bars = [S](float px, float py) {
        return std::min(RoundRect(px, py, 0.35f * S, 0.5f * S, 0.1f * S, 0.3f * S, 0.05f * S),
                        RoundRect(px, py, 0.65f * S, 0.5f * S, 0.1f * S, 0.3f * S, 0.05f * S));
    };
    const float drop = 0.04f * S;
    Paint(name, size, size, [&](float px, float py) {
        const Col shadow = Grey(0.0f, 0.45f * Cover(bars(px, py - drop) - 1.0f));
        return Over(shadow, Grey(1.0f, Cover(bars(px, py))));
    });
}

// The recessed trough of a bar (white, tinted by the image colour); nine-slice borders 12.
void DrawBarBack(const char* name, int w, int h) {
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    Paint(name, w, h, [&](float px, float py) {
        const float d = RoundRect(px, py, 0.5f * W, 0.5f * H, 0.5f * W - 0.5f, 0.5f * H - 0.5f, 10.0f);
        const float inner = 0.62f + 0.38f * Smooth(0.1f, 0.6f, py / H);  // shadowed under the top lip
        return Outlined(d, 1.5f, Grey(0.08f), Grey(inner));
    });
}

// A glossy fill running along x (uniform across, so any stretch keeps it): a bright upper half,
// a darker lower half and a shaded bottom edge.
void DrawBarFill(const char* name, int w, int h) {
    const float H = static_cast<float>(h);
    Paint(name, w, h, [&](float, float py) {
        const float t = py / H;
        const float upper = 1.0f - 0.06f * t, lower = 0.84f - 0.12f * (t - 0.5f);
        float v = upper + (lower - upper) * Smooth(0.47f, 0.53f, t);
        if (py > H - 2.0f) v *= 0.75f;
        return Grey(v);
    });
}

// A round knob lit from the upper left (slider handles, the level progress marker).
void DrawKnob(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = Circle(px, py, h, h, h - 0.5f);
        const float light = Length(px - 0.36f * S, py - 0.32f * S) / S;
        return Outlined(d, std::max(1.5f, 0.06f * S), Grey(0.25f), Grey(1.0f - 0.45f * Smooth(0.0f, 0.75f, light)));
    });
}

// A soft round glow, white fading out to the edge.
void DrawGlow(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float r = std::min(Length(px - h, py - h) / h, 1.0f);
        return Grey(1.0f, (1.0f - r) * (1.0f - r));
    });
}

// A title ribbon: a rounded band with notched tails folded behind its ends (white, tinted by
// the image colour). Nine-slice borders 64 left and right.
void DrawRibbon(const char* name, int w, int h) {
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float tailTop = 0.27f * H, tailBottom = 0.93f * H, tailIn = 0.21f * W, notch = 0.075f * W;
    const float mid = 0.5f * (tailTop + tailBottom);
    const Pt left[5] = {{0.5f, tailTop}, {tailIn, tailTop}, {tailIn, tailBottom}, {0.5f, tailBottom}, {notch, mid}};
    const Pt right[5] = {{W - 0.5f, tailTop}, {W - notch, mid}, {W - 0.5f, tailBottom}, {W - tailIn, tailBottom},
                         {W - tailIn, tailTop}};
    const float bodyTop = 0.08f * H, bodyBottom = 0.78f * H, bodyIn = 0.145f * W;
    const Pt foldL[3] = {{bodyIn, bodyBottom - 1.0f}, {tailIn, bodyBottom - 1.0f}, {tailIn, tailBottom}};
    const Pt foldR[3] = {{W - tailIn, bodyBottom - 1.0f}, {W - bodyIn, bodyBottom - 1.0f}, {W - tailIn, tailBottom}};
    Paint(name, w, h, [&](float px, float py) {
        Col c;
        // The tails and folds only reach in from the ends.
        if (px < tailIn + 2.0f || px > W - tailIn - 2.0f) {
            const float dTail = px < 0.5f * W ? Polygon(left, 5, px, py) : Polygon(right, 5, px, py);
            c = Outlined(dTail, 1.5f, Grey(0.25f), Grey(0.66f));
            const float dFold = px < 0.5f * W ? Polygon(foldL, 3, px, py) : Polygon(foldR, 3, px, py);
            c = Over(c, Outlined(dFold, 1.0f, Grey(0.25f), Grey(0.42f)));
        }
        const float dBody = RoundRect(px, py, 0.5f * W, 0.5f * (bodyTop + bodyBottom), 0.5f * W - bodyIn,
                                      0.5f * (bodyBottom - bodyTop), 0.1f * H);
        const float t = (py - bodyTop) / (bodyBottom - bodyTop);
        return Over(c, Outlined(dBody, 2.0f, Grey(0.28f), Grey(t < 0.5f ? 1.0f - 0.05f * t : 0.88f - 0.1f * t)));
    });
}

// Bold rounded seven-segment digits, gold with a dark outline (the revival countdown).
void DrawDigit(const char* name, int digit, int w, int h) {
    // Segments a..g as bits: top, upper right, lower right, bottom, lower left, upper left, middle.
    static constexpr uint8_t kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float x0 = 0.24f * W, x1 = 0.76f * W, y0 = 0.16f * H, y1 = 0.5f * H, y2 = 0.84f * H;
    const Pt ends[7][2] = {{{x0, y0}, {x1, y0}}, {{x1, y0}, {x1, y1}}, {{x1, y1}, {x1, y2}}, {{x0, y2}, {x1, y2}},
                           {{x0, y1}, {x0, y2}}, {{x0, y0}, {x0, y1}}, {{x0, y1}, {x1, y1}}};
    const uint8_t bits = kSegments[std::clamp(digit, 0, 9)];
    const float half = 0.09f * W, line = std::max(2.0f, 0.05f * W);
    const Col top = Hex(0xfff3a6), bottom = Hex(0xf39200);
    Paint(name, w, h, [&](float px, float py) {
        float d = 1e9f;
        for (int s = 0; s < 7; ++s)
            if (bits & (1u << s))
                d = std::min(d, Segment(px, py, ends[s][0].x, ends[s][0].y, ends[s][1].x, ends[s][1].y) - half);
        d -= line;  // the outline grows the strokes outwards
        if (d > 1.0f) return Col{};
        return Outlined(d, line, Hex(0x3a1c00), Mix(top, bottom, Smooth(y0, y2, py)));
    });
}

// ---- main interface glyphs: white shapes with a dark outline, tinted by the image colour

// A white glyph with a dark rim and a soft drop shadow; `dist(x, y)` is its signed distance in
// pixels (y down), holes cut by the caller.
template <class DistFn>
void DrawGlyph(const char* name, int size, DistFn&& dist) {
    const float S = static_cast<float>(size), line = std::max(1.5f, 0.06f * S), drop = 0.04f * S;
    Paint(name, size, size, [&](float px, float py) {
        const Col shadow = Grey(0.0f, 0.35f * Cover(dist(px, py - drop) - line - 0.5f));
        const float d = dist(px, py) - line;  // the rim grows the shape outwards
        if (d > 1.0f) return shadow;
        const Col body = Grey(1.0f - 0.12f * Smooth(0.3f * S, 0.9f * S, py));
        return Over(shadow, Outlined(d, line, Hex(0x1a1d24), body));
    });
}

float Capsule(float px, float py, float ax, float ay, float bx, float by, float r) { return Segment(px, py, ax, ay, bx, by) - r; }

// Regular polygon star: `points` tips at radius r1, valleys at r0, first tip straight up.
float Spiky(float px, float py, float cx, float cy, int points, float r0, float r1, float turn = 0.0f) {
    std::vector<Pt> v;
    for (int i = 0; i < points * 2; ++i) {
        const float a = (static_cast<float>(i) / static_cast<float>(points * 2) + turn) * 2.0f * kPi;
        const float r = i % 2 == 0 ? r1 : r0;
        v.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return Polygon(v.data(), static_cast<int>(v.size()), px, py);
}

void DrawArrow(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        const float r = 0.09f * S;
        return std::min(Capsule(x, y, 0.36f * S, 0.2f * S, 0.66f * S, 0.5f * S, r),
                        Capsule(x, y, 0.66f * S, 0.5f * S, 0.36f * S, 0.8f * S, r));
    });
}

void DrawPlay(const char* name, int size) {
    const float S = static_cast<float>(size);
    const Pt tri[3] = {{0.3f * S, 0.18f * S}, {0.82f * S, 0.5f * S}, {0.3f * S, 0.82f * S}};
    DrawGlyph(name, size, [&](float x, float y) { return Polygon(tri, 3, x, y) - 0.04f * S; });
}

void DrawPadlock(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        const float body = RoundRect(x, y, 0.5f * S, 0.64f * S, 0.27f * S, 0.2f * S, 0.06f * S);
        // The shackle: a ring cut to its upper half, with legs down into the body.
        const float ring = std::abs(Circle(x, y, 0.5f * S, 0.36f * S, 0.17f * S)) - 0.055f * S;
        const float shackle = y < 0.44f * S ? ring : std::min(std::abs(x - 0.33f * S), std::abs(x - 0.67f * S)) - 0.055f * S;
        const float hole = std::min(Circle(x, y, 0.5f * S, 0.6f * S, 0.055f * S),
                                    RoundRect(x, y, 0.5f * S, 0.69f * S, 0.025f * S, 0.07f * S, 0.02f * S));
        return std::max(std::min(body, std::max(shackle, y - 0.5f * S)), -hole);
    });
}

void DrawHeart(const char* name, int size) {
    const float S = static_cast<float>(size);
    const Pt tip[3] = {{0.12f * S, 0.42f * S}, {0.88f * S, 0.42f * S}, {0.5f * S, 0.86f * S}};
    DrawGlyph(name, size, [&](float x, float y) {
        const float lobes = std::min(Circle(x, y, 0.32f * S, 0.36f * S, 0.2f * S), Circle(x, y, 0.68f * S, 0.36f * S, 0.2f * S));
        return std::min(lobes, Polygon(tip, 3, x, y) - 0.02f * S);
    });
}

void DrawFist(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        float d = RoundRect(x, y, 0.5f * S, 0.55f * S, 0.28f * S, 0.22f * S, 0.1f * S);
        for (int k = 0; k < 4; ++k) d = std::min(d, Circle(x, y, (0.3f + 0.133f * k) * S, 0.33f * S, 0.085f * S));
        d = std::min(d, RoundRect(x, y, 0.5f * S, 0.86f * S, 0.16f * S, 0.09f * S, 0.04f * S));  // wrist
        // The thumb folded over the fingers, as a groove.
        const float thumb = Capsule(x, y, 0.24f * S, 0.56f * S, 0.56f * S, 0.56f * S, 0.012f * S);
        return std::max(d, -thumb);
    });
}

void DrawBoot(const char* name, int size) {
    const float S = static_cast<float>(size);
    const Pt v[6] = {{0.3f * S, 0.14f * S}, {0.56f * S, 0.14f * S}, {0.56f * S, 0.52f * S},
                     {0.86f * S, 0.64f * S}, {0.86f * S, 0.82f * S}, {0.3f * S, 0.82f * S}};
    DrawGlyph(name, size, [&](float x, float y) {
        const float sole = std::abs(y - 0.74f * S) - 0.012f * S;
        return std::max(Polygon(v, 6, x, y) - 0.04f * S, -sole);
    });
}

void DrawBat(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        // Handle at the lower left, the barrel thickening towards the upper right.
        const float ax = 0.2f * S, ay = 0.82f * S, bx = 0.8f * S, by = 0.2f * S;
        const float ex = bx - ax, ey = by - ay, wx = x - ax, wy = y - ay;
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float r = (0.035f + 0.075f * Smooth(0.25f, 0.9f, h)) * S;
        const float bat = Length(wx - ex * h, wy - ey * h) - r;
        return std::min(bat, Circle(x, y, ax, ay, 0.07f * S));  // the knob
    });
}

void DrawShield(const char* name, int size) {
    const float S = static_cast<float>(size);
    const Pt v[6] = {{0.18f * S, 0.2f * S}, {0.5f * S, 0.12f * S}, {0.82f * S, 0.2f * S},
                     {0.78f * S, 0.56f * S}, {0.5f * S, 0.88f * S}, {0.22f * S, 0.56f * S}};
    DrawGlyph(name, size, [&](float x, float y) {
        const float groove = std::abs(x - 0.5f * S) - 0.015f * S;
        return std::max(Polygon(v, 6, x, y) - 0.03f * S, y > 0.22f * S && y < 0.78f * S ? -groove : -1e9f);
    });
}

void DrawBurst(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) { return Spiky(x, y, 0.5f * S, 0.5f * S, 8, 0.2f * S, 0.4f * S, 0.03f); });
}

void DrawBattery(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        const float shell = std::abs(RoundRect(x, y, 0.46f * S, 0.5f * S, 0.3f * S, 0.2f * S, 0.06f * S)) - 0.035f * S;
        float d = std::min(shell, RoundRect(x, y, 0.83f * S, 0.5f * S, 0.04f * S, 0.09f * S, 0.02f * S));
        for (int k = 0; k < 3; ++k) d = std::min(d, RoundRect(x, y, (0.3f + 0.16f * k) * S, 0.5f * S, 0.05f * S, 0.12f * S, 0.015f * S));
        return d;
    });
}

void DrawCrate(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        const float box = RoundRect(x, y, 0.5f * S, 0.56f * S, 0.3f * S, 0.28f * S, 0.04f * S);
        const float inner = RoundRect(x, y, 0.5f * S, 0.56f * S, 0.22f * S, 0.2f * S, 0.02f * S);
        const float planks = std::min(Segment(x, y, 0.3f * S, 0.38f * S, 0.7f * S, 0.74f * S) - 0.04f * S,
                                      Segment(x, y, 0.7f * S, 0.38f * S, 0.3f * S, 0.74f * S) - 0.04f * S);
        return std::min(std::max(box, -inner), std::max(planks, inner - 1.0f));
    });
}

void DrawGear(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        const float cx = 0.5f * S, cy = 0.5f * S;
        const float a = std::atan2(y - cy, x - cx), r = Length(x - cx, y - cy);
        const float teeth = 0.5f + 0.5f * std::cos(8.0f * a);
        const float outer = r - (0.3f + 0.09f * Smooth(0.35f, 0.65f, teeth)) * S;
        return std::max(outer, -(r - 0.13f * S));
    });
}

void DrawCheck(const char* name, int size) {
    const float S = static_cast<float>(size);
    DrawGlyph(name, size, [S](float x, float y) {
        const float r = 0.08f * S;
        return std::min(Capsule(x, y, 0.22f * S, 0.52f * S, 0.42f * S, 0.72f * S, r),
                        Capsule(x, y, 0.42f * S, 0.72f * S, 0.8f * S, 0.28f * S, r));
    });
}

// The upgrade-available mark: a green disc with a white arrow up.
void DrawUpgradeMark(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    const Pt head[3] = {{0.5f * S, 0.2f * S}, {0.76f * S, 0.5f * S}, {0.24f * S, 0.5f * S}};
    Paint(name, size, size, [&](float px, float py) {
        const float disc = Circle(px, py, h, h, h - 1.0f);
        Col c = Outlined(disc, std::max(1.5f, 0.07f * S), Hex(0x0b3d12), Mix(Hex(0x6fe05a), Hex(0x1f9a2e), py / S));
        const float arrow = std::min(Polygon(head, 3, px, py) - 0.02f * S,
                                     RoundRect(px, py, h, 0.62f * S, 0.08f * S, 0.16f * S, 0.02f * S));
        return Over(c, Grey(1.0f, Cover(arrow)));
    });
}

// The selection ring of a hero head: a gold rounded-square outline (nine-slice borders 24).
void DrawSelectRing(const char* name, int size) {
    const float S = static_cast<float>(size), h = 0.5f * S;
    Paint(name, size, size, [&](float px, float py) {
        const float d = std::abs(RoundRect(px, py, h, h, h - 4.0f, h - 4.0f, 0.24f * S)) - 3.0f;
        return Outlined(d, 1.5f, Hex(0x5a2a00), Mix(Hex(0xfff3a6), Hex(0xfca400), py / S));
    });
}

// Level pips over a bar: ten cells parted by dark gaps, with a gloss along the top. Stretched
// to any bar, so the gaps stay where the tenths are.
void DrawPipOverlay(const char* name, int w, int h) {
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    Paint(name, w, h, [&](float px, float py) {
        const float cell = W / 10.0f;
        const float u = std::fmod(px, cell);
        const float gap = std::min(u, cell - u);
        Col c = Grey(0.0f, 0.0f);
        if (px > 1.0f && px < W - 1.0f) c = Grey(0.05f, 0.85f * Cover(gap - 1.0f));
        const float gloss = 0.22f * (1.0f - Smooth(0.0f, 0.45f * H, py));
        return Over(c, Grey(1.0f, gloss));
    });
}
}  // namespace

const std::vector<UiSpriteInfo>& UiSpriteList() {
    // Button comes before the toggles tinted from it.
    static const std::vector<UiSpriteInfo> list = {
        {"Sprites/Star", 128, 128, [](const char* n, int w, int) { DrawStar(n, w); }},
        {"Sprites/StarSmall", 64, 64, [](const char* n, int w, int) { DrawStar(n, w); }},
        {"Sprites/StarEmpty", 128, 128, [](const char* n, int w, int) { DrawStarSlot(n, w); }},
        {"Sprites/StarEmptySmall", 64, 64, [](const char* n, int w, int) { DrawStarSlot(n, w); }},
        {"Sprites/Diamond", 64, 64, [](const char* n, int w, int) { DrawDiamond(n, w); }},
        {"Sprites/Panel", 96, 96, [](const char* n, int w, int) { DrawPanel(n, w); }},
        {"Sprites/Button", 96, 96, [](const char* n, int w, int) { DrawButton(n, w); }},
        {"Sprites/ButtonOn", 96, 96, [](const char* n, int, int) { TintCopy(n, "Sprites/Button", Hex(0x2fbf4a)); }},
        {"Sprites/ButtonOff", 96, 96, [](const char* n, int, int) { TintCopy(n, "Sprites/Button", Hex(0x56607a)); }},
        {"Sprites/RoundButton", 96, 96, [](const char* n, int w, int) { DrawRoundButton(n, w); }},
        {"Sprites/Pause", 64, 64, [](const char* n, int w, int) { DrawPause(n, w); }},
        {"Sprites/BarBack", 48, 32, [](const char* n, int w, int h) { DrawBarBack(n, w, h); }},
        {"Sprites/BarFill", 16, 32, [](const char* n, int w, int h) { DrawBarFill(n, w, h); }},
        {"Sprites/Knob", 48, 48, [](const char* n, int w, int) { DrawKnob(n, w); }},
        {"Sprites/Glow", 128, 128, [](const char* n, int w, int) { DrawGlow(n, w); }},
        {"Sprites/Ribbon", 192, 80, [](const char* n, int w, int h) { DrawRibbon(n, w, h); }},
        {"Sprites/Digit1", 72, 96, [](const char* n, int w, int h) { DrawDigit(n, 1, w, h); }},
        {"Sprites/Digit2", 72, 96, [](const char* n, int w, int h) { DrawDigit(n, 2, w, h); }},
        {"Sprites/Digit3", 72, 96, [](const char* n, int w, int h) { DrawDigit(n, 3, w, h); }},
        {"Sprites/Digit4", 72, 96, [](const char* n, int w, int h) { DrawDigit(n, 4, w, h); }},
        {"Sprites/Digit5", 72, 96, [](const char* n, int w, int h) { DrawDigit(n, 5, w, h); }},
        {"Sprites/Arrow", 64, 64, [](const char* n, int w, int) { DrawArrow(n, w); }},
        {"Sprites/Play", 64, 64, [](const char* n, int w, int) { DrawPlay(n, w); }},
        {"Sprites/Padlock", 64, 64, [](const char* n, int w, int) { DrawPadlock(n, w); }},
        {"Sprites/IconHealth", 64, 64, [](const char* n, int w, int) { DrawHeart(n, w); }},
        {"Sprites/IconPunch", 64, 64, [](const char* n, int w, int) { DrawFist(n, w); }},
        {"Sprites/IconKick", 64, 64, [](const char* n, int w, int) { DrawBoot(n, w); }},
        {"Sprites/IconWeapon", 64, 64, [](const char* n, int w, int) { DrawBat(n, w); }},
        {"Sprites/IconDefence", 64, 64, [](const char* n, int w, int) { DrawShield(n, w); }},
        {"Sprites/IconDamage", 64, 64, [](const char* n, int w, int) { DrawBurst(n, w); }},
        {"Sprites/IconDurability", 64, 64, [](const char* n, int w, int) { DrawBattery(n, w); }},
        {"Sprites/IconSpawnRate", 64, 64, [](const char* n, int w, int) { DrawCrate(n, w); }},
        {"Sprites/Gear", 64, 64, [](const char* n, int w, int) { DrawGear(n, w); }},
        {"Sprites/Check", 64, 64, [](const char* n, int w, int) { DrawCheck(n, w); }},
        {"Sprites/UpgradeMark", 48, 48, [](const char* n, int w, int) { DrawUpgradeMark(n, w); }},
        {"Sprites/SelectRing", 96, 96, [](const char* n, int w, int) { DrawSelectRing(n, w); }},
        {"Sprites/PipOverlay", 200, 20, [](const char* n, int w, int h) { DrawPipOverlay(n, w, h); }},
    };
    return list;
}

namespace {

void InstallAll(bool now) {
    for (const std::vector<UiSpriteInfo>* list : {&UiSpriteList(), &MenuWindowSpriteList()})
        for (const UiSpriteInfo& s : *list) Install(s.name, s.width, s.height, s.draw, now);
}

}  // namespace

void RegisterUiSprites() { InstallAll(true); }

void EnsureUiSprites() {
    for (const std::vector<UiSpriteInfo>* list : {&UiSpriteList(), &MenuWindowSpriteList()})
        for (const UiSpriteInfo& s : *list) {
            auto img = engine::ImageLibrary::Find(s.name);
            if (!img || img->width != s.width || img->height != s.height || !img->fill) {
                InstallAll(false);
                return;
            }
        }
}

}  // namespace game
