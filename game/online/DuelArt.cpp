/*
 * Paints the duel's pictures on the CPU and puts them in the image library under the name they
 * were asked for by. MakeDuelArt picks a word, stage or wing painter from the name; the painter
 * fills a row-major array of straight-alpha float colours and hands it to Store. Words and wings
 * start as a coverage mask, which Dilate widens into an outline (and a glow for words) before Over
 * stacks the layers from back to front. Knows decides which names are accepted and has to stay in
 * step with the chain in MakeDuelArt.
 */
#include "game/online/DuelArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Image.h"
#include "engine/render/ImageProviders.h"
#include "engine/ui/FontAtlas.h"

namespace game {
namespace {

constexpr const char* kPrefix = "DuelArt/";

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

Rgba Lerp(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Takes 0xRRGGBB, so 0xffd75a becomes 1.0, 0.843, 0.353; alpha is passed separately.
Rgba Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
// An S-curve from 0 at e0 to 1 at e1, flat at both ends and clamped outside. The two edges must
// differ, since their distance is the divisor. Smooth(0.32, 0.68, 0.41) has t = 0.25 and gives
// about 0.16.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// `top` over `under`, straight alpha.
Rgba Over(const Rgba& under, const Rgba& top) {
    const float a = top.a + under.a * (1.0f - top.a);
    // Two fully transparent layers have no colour to weigh, and the division by a below needs a
    // positive alpha.
    if (a <= 0.0f) return {};
    // Each colour is weighted by the share its layer contributes, then divided by the total alpha
    // to stay straight. Half-opaque white over opaque black gives alpha 1 and channel 0.5.
    auto ch = [&](float t, float u) { return (t * top.a + u * under.a * (1.0f - top.a)) / a; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), a};
}

// Expects px to hold exactly w * h colours in row order, because the byte buffer is sized from w
// and h while the loop runs over px.
void Store(const std::string& name, int w, int h, const std::vector<Rgba>& px) {
    auto img = engine::ImageLibrary::Get(name);
    img->width = w;
    img->height = h;
    img->filterLinear = true;
    img->repeat = false;
    img->gpuOnly = false;
    img->rgba.resize(static_cast<size_t>(w) * h * 4);
    // Clamping comes first because the painters may overshoot 1, and converting an out-of-range
    // float to a byte is undefined. The added 0.5 rounds to nearest, so 0.5 is stored as 128.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (size_t i = 0; i < px.size(); ++i) {
        // Transparent pixels keep the colour of the art, so filtering pulls no dark fringe in.
        img->rgba[i * 4 + 0] = byte(px[i].r);
        img->rgba[i * 4 + 1] = byte(px[i].g);
        img->rgba[i * 4 + 2] = byte(px[i].b);
        img->rgba[i * 4 + 3] = byte(px[i].a);
    }
    // Raised last, when size and pixels are already in place.
    ++img->version;
}

// A metal fill: five colours from the top of the letters to the bottom, with a hard horizon in
// the middle as polished chrome reflects it.
struct Metal {
    Rgba top, upper, horizonHigh, horizonLow, bottom;
    // Both lie behind the fill. The outline colour also darkens the shaded side of the bevel, and
    // the glow's own alpha sets how strong the halo gets.
    Rgba outline, glow;
};

const Metal kSteel{Hex(0xffffff), Hex(0xc9d2dd), Hex(0x8894a3), Hex(0x3f4855), Hex(0xd5dce6), Hex(0x14171c), Hex(0x000000, 0.55f)};
const Metal kGold{Hex(0xfffbe0), Hex(0xffd75a), Hex(0xd99a12), Hex(0x7a4300), Hex(0xffcf4a), Hex(0x2a1600), Hex(0x000000, 0.55f)};
const Metal kRed{Hex(0xffe2d6), Hex(0xff6a4a), Hex(0xe0201a), Hex(0x6e0608), Hex(0xff4a2a), Hex(0x240203), Hex(0xffb000, 0.75f)};
const Metal kIce{Hex(0xf2fbff), Hex(0x9fc8e8), Hex(0x5a86b0), Hex(0x1f3550), Hex(0xa9c6e0), Hex(0x0a1018), Hex(0x000000, 0.55f)};

// t runs from 0 at the top of the ink to 1 at the bottom. Just above 0.5 the colour has fully
// reached horizonHigh, and at 0.5 it starts again from horizonLow; that jump is the hard horizon
// line.
Rgba MetalAt(const Metal& m, float t) {
    if (t < 0.5f) return Lerp(Lerp(m.top, m.upper, Smooth(0.0f, 0.25f, t)), m.horizonHigh, Smooth(0.2f, 0.5f, t));
    return Lerp(m.horizonLow, m.bottom, Smooth(0.5f, 1.0f, t));
}

// The word's coverage: bold glyphs of the interface font scaled to fill the picture.
std::vector<float> WordCoverage(const std::string& word, int w, int h, float& inkTop, float& inkBottom) {
    std::vector<float> cov(static_cast<size_t>(w) * h, 0.0f);
    auto& font = engine::ui::FontAtlas::Get();
    // Callers divide by the ink height, so a plausible band is set before the early returns. With
    // no usable font or no visible glyph the mask stays zero and the picture comes out fully
    // transparent.
    inkTop = 0.2f * h;
    inkBottom = 0.8f * h;
    if (!font.ok() || font.width() <= 0) return cov;
    // The first pass only measures: it lays the word out in font units from pen 0 and collects the
    // box around the ink, which the scale and centring below depend on.
    float minY = 1e9f, maxY = -1e9f, pen = 0.0f, left = 1e9f, right = -1e9f;
    for (char c : word) {
        // The cast keeps characters above 127 from becoming negative codes where char is signed.
        const auto& g = font.Glyph(static_cast<unsigned char>(c), true);
        if (g.x1 > g.x0) {
            minY = std::min(minY, g.y0), maxY = std::max(maxY, g.y1);
            left = std::min(left, pen + g.x0), right = std::max(right, pen + g.x1);
        }
        pen += g.advance;
    }
    if (right <= left || maxY <= minY) return cov;
    // Room for the outline and the glow around the letters.
    const float margin = 0.16f * static_cast<float>(h);
    // The tighter direction decides, which keeps the letters' proportions. A 520 by 170 picture
    // has a margin of 27.2, leaving 465.6 by 115.6 pixels for the ink.
    const float scale = std::min((static_cast<float>(w) - 2.0f * margin) / (right - left),
                                 (static_cast<float>(h) - 2.0f * margin) / (maxY - minY));
    // A font coordinate p lands on pixel ox + p * scale. Subtracting left and minY centres the
    // visible ink rather than the pen's origin.
    const float ox = 0.5f * (static_cast<float>(w) - (right - left) * scale) - left * scale;
    const float oy = 0.5f * (static_cast<float>(h) - (maxY - minY) * scale) - minY * scale;
    inkTop = oy + minY * scale;
    inkBottom = oy + maxY * scale;
    const int aw = font.width(), ah = font.height();
    auto sample = [&](float u, float v) {  // bilinear, atlas pixels
        // Texel centres sit at half coordinates, so after the shift u = 10.5 reads texel 10 alone
        // and u = 11 mixes texels 10 and 11 equally.
        u -= 0.5f, v -= 0.5f;
        const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
        const float fx = u - static_cast<float>(x0), fy = v - static_cast<float>(y0);
        auto at = [&](int x, int y) {
            return font.CoverageAt(x, y) / 255.0f;
        };
        return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
    };
    pen = 0.0f;
    for (char c : word) {
        const auto& g = font.Glyph(static_cast<unsigned char>(c), true);
        if (g.x1 > g.x0) {
            // The glyph's box is rounded outwards, so partly covered border pixels are visited
            // too, and clipped to the picture to keep the writes below in bounds.
            const int px0 = std::max(0, static_cast<int>(std::floor(ox + (pen + g.x0) * scale)));
            const int px1 = std::min(w, static_cast<int>(std::ceil(ox + (pen + g.x1) * scale)));
            const int py0 = std::max(0, static_cast<int>(std::floor(oy + g.y0 * scale)));
            const int py1 = std::min(h, static_cast<int>(std::ceil(oy + g.y1 * scale)));
            for (int y = py0; y < py1; ++y)
                for (int x = px0; x < px1; ++x) {
                    // Runs the layout backwards: the pixel's centre returns to font units, then to
                    // a 0..1 position across the glyph's box, which selects the matching spot in
                    // its atlas rectangle.
                    const float gx = ((static_cast<float>(x) + 0.5f - ox) / scale - pen - g.x0) / (g.x1 - g.x0);
                    const float gy = ((static_cast<float>(y) + 0.5f - oy) / scale - g.y0) / (g.y1 - g.y0);
                    const float u = (g.uvMin.x + (g.uvMax.x - g.uvMin.x) * gx) * static_cast<float>(aw);
                    const float v = (g.uvMin.y + (g.uvMax.y - g.uvMin.y) * gy) * static_cast<float>(ah);
                    float& out = cov[static_cast<size_t>(y) * w + x];
                    // Rounded boxes of neighbouring letters can overlap, and the maximum stops a
                    // later glyph's empty border from erasing ink already drawn.
                    out = std::max(out, sample(u, v));
                }
        }
        pen += g.advance;
    }
    // The atlas is rasterised small; a steep ramp around half coverage gives crisp big edges.
    for (float& c : cov) c = Smooth(0.32f, 0.68f, c);
    return cov;
}

// The largest value within `radius` pixels (a round brush), for outlines and glows.
std::vector<float> Dilate(const std::vector<float>& src, int w, int h, float radius) {
    // The brush's square reaches r pixels, and the disk keeps the offsets that are really within
    // the radius. For 2.5, r is 3: (2, 1) is kept and (3, 0) is dropped.
    const int r = static_cast<int>(std::ceil(radius));
    std::vector<std::pair<int, int>> disk;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (static_cast<float>(dx * dx + dy * dy) <= radius * radius) disk.emplace_back(dx, dy);
    // Horizontal runs first: a pixel far from any ink skips the disk entirely.
    std::vector<float> out(src.size(), 0.0f);
    // Holds the largest value within r columns on the same row. Together with the rows checked
    // below it covers the whole square around the disk, so if it is zero there the result is zero
    // as well. It serves only as that test, because the square's corners lie outside the brush.
    std::vector<float> rowMax(src.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = 0.0f;
            for (int dx = -r; dx <= r; ++dx) {
                const int nx = x + dx;
                if (nx >= 0 && nx < w) m = std::max(m, src[static_cast<size_t>(y) * w + nx]);
            }
            rowMax[static_cast<size_t>(y) * w + x] = m;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool any = false;
            for (int dy = -r; dy <= r && !any; ++dy) {
                const int ny = y + dy;
                any = ny >= 0 && ny < h && rowMax[static_cast<size_t>(ny) * w + x] > 0.0f;
            }
            if (!any) continue;
            float m = 0.0f;
            for (auto [dx, dy] : disk) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h) m = std::max(m, src[static_cast<size_t>(ny) * w + nx]);
                // Coverage never exceeds 1, so the rest of the disk cannot raise the result. This
                // shortcut relies on masks in the 0..1 range.
                if (m >= 1.0f) break;
            }
            out[static_cast<size_t>(y) * w + x] = m;
        }
    return out;
}

// Layers a word from back to front: glow, outline, then the metal face. Each mask grows from the
// one before it, so the glow starts where the outline ends.
void DrawWord(const std::string& name, const std::string& word, int w, int h, const Metal& metal) {
    float inkTop = 0.0f, inkBottom = 0.0f;
    const std::vector<float> ink = WordCoverage(word, w, h, inkTop, inkBottom);
    const float inkH = std::max(1.0f, inkBottom - inkTop);
    // Widths follow the height of the letters so that words of different sizes look alike. An ink
    // height of 100 gives an outline of 5.5 pixels and a glow 6 pixels beyond it; small words keep
    // at least 2 each.
    const std::vector<float> outline = Dilate(ink, w, h, std::max(2.0f, 0.055f * inkH));
    const std::vector<float> glow = Dilate(outline, w, h, std::max(2.0f, 0.06f * inkH));
    std::vector<Rgba> px(ink.size());
    auto at = [&](const std::vector<float>& m, int x, int y) {
        // Bevel lookups reach past the picture's border, where the nearest edge pixel stands in.
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        return m[static_cast<size_t>(y) * w + x];
    };
    const int bevel = std::max(1, static_cast<int>(0.035f * inkH));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            Rgba c = metal.glow;
            // The mask scales the metal's own glow alpha: at full coverage, 0.55 becomes 0.44.
            c.a *= glow[i] * 0.8f;
            Rgba edge = metal.outline;
            edge.a = outline[i];
            c = Over(c, edge);
            if (ink[i] > 0.0f) {
                const float t = std::clamp((static_cast<float>(y) + 0.5f - inkTop) / inkH, 0.0f, 1.0f);
                Rgba face = MetalAt(metal, t);
                // A bevel lit from the upper left: brighter where the edge faces the light.
                const float nx = at(ink, x + bevel, y) - at(ink, x - bevel, y);
                // A positive difference means ink begins in that direction, so nx is positive on
                // left edges and ny on top edges. Inside a letter both are 0 and the metal stays
                // unchanged; upper-left edges brighten and lower-right ones darken.
                const float ny = at(ink, x, y + bevel) - at(ink, x, y - bevel);
                const float lit = std::clamp(0.6f * nx + 0.8f * ny, -1.0f, 1.0f);
                face = lit > 0.0f ? Lerp(face, Hex(0xffffff), 0.55f * lit) : Lerp(face, metal.outline, -0.45f * lit);
                // Set after the blending, which also mixes alpha. Using the coverage here lets the
                // letters' soft borders fade into the outline.
                face.a = ink[i];
                c = Over(c, face);
            }
            px[i] = c;
        }
    Store(name, w, h, px);
}

// One half of the matching screen: a spotlight pool on a dark stage in the side's colour, with
// the seam to the other half slanted.
void DrawStage(const std::string& name, bool left) {
    const int w = 320, h = 360;
    const Rgba deep = left ? Hex(0x071634) : Hex(0x2c0709);
    const Rgba mid = left ? Hex(0x1f4f9a) : Hex(0x9a1f1f);
    const Rgba light = left ? Hex(0x7fc4ff) : Hex(0xff9a6a);
    std::vector<Rgba> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / w, v = (static_cast<float>(y) + 0.5f) / h;
            // A cone of light from above onto a floor pool low in the picture.
            const float cx = left ? 0.46f : 0.54f;
            // The cone's half-width grows from 0.12 of the picture's width at the top to 0.44 at
            // the bottom, and its light falls off linearly from the axis before being squared.
            const float cone = std::max(0.0f, 1.0f - std::abs(u - cx) / (0.12f + 0.32f * v));
            // A flat ellipse centred at 80% of the height: it fades out after about 0.67 of the
            // width sideways and 0.24 of the height up or down.
            const float pool = std::max(0.0f, 1.0f - std::hypot((u - cx) * 1.5f, (v - 0.8f) * 4.2f));
            Rgba c = Lerp(deep, mid, 0.35f + 0.5f * v * v);
            // At the centre of the pool the weight reaches 1.1, slightly past the light colour;
            // Store clamps the channels that overshoot.
            c = Lerp(c, light, 0.35f * cone * cone + 0.75f * Smooth(0.0f, 1.0f, pool));
            // Streaks that run to the seam.
            const float streak = 0.5f + 0.5f * std::sin((u * 3.0f + v * 1.2f) * 18.0f);
            // Streaks follow lines of equal u * 3 + v * 1.2, hence their slant, and add at most 5%
            // of the light colour.
            c = Lerp(c, light, 0.05f * streak);
            px[static_cast<size_t>(y) * w + x] = c;
        }
    Store(name, w, h, px);
}

// A wing of the duel result's title: three feathers swept out from the title, gold, outlined.
void DrawWing(const std::string& name, bool left) {
    const int w = 220, h = 90;
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    // Feathers as (top, bottom, reach): each a band that slants down and out and ends in a point.
    const float feathers[3][3] = {{0.10f, 0.38f, 0.04f}, {0.38f, 0.64f, 0.20f}, {0.64f, 0.88f, 0.38f}};
    // Tells whether a point in pixels lies on a feather. On a hit, along runs from 0 at the
    // feather's upper edge to 1 at its lower edge, ready for MetalAt.
    auto inside = [&](float x, float y, int& which, float& along) {
        // Mirroring x here lets one feather table draw both wings.
        const float u = left ? x / W : 1.0f - x / W;  // 0 at the tip side, 1 at the title
        const float v = y / H;
        for (int i = 0; i < 3; ++i) {
            // Towards the tip the upper edge drops by up to 0.10 but the lower one by only 0.04,
            // so a feather slopes downwards and thins as it goes out.
            const float top = feathers[i][0] + 0.10f * (1.0f - u), bottom = feathers[i][1] + 0.04f * (1.0f - u);
            const float tip = feathers[i][2];
            if (u < tip || u > 0.98f || v < top || v > bottom) continue;
            // The point: the band narrows to its middle towards the tip.
            const float mid = 0.5f * (top + bottom), half = 0.5f * (bottom - top) * std::min(1.0f, (u - tip) / 0.12f);
            // The half-height grows from 0 at the tip to full over 0.12 of the width. For the
            // first feather, whose tip is at 0.04, u = 0.10 gives half the thickness.
            if (std::abs(v - mid) > half) continue;
            which = i;
            // Measured against the full band, not the narrowed one, so the metal's horizon stays
            // on the feather's centre line right up to the point.
            along = (v - top) / std::max(1e-3f, bottom - top);
            return true;
        }
        return false;
    };
    std::vector<float> ink(static_cast<size_t>(w) * h, 0.0f), shade(ink.size(), 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int hits = 0;
            float t = 0.0f;
            // Sixteen samples per pixel smooth the slanted edges: 4 hits out of 16 give a coverage
            // of 0.25.
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    int which = 0;
                    float along = 0.0f;
                    if (inside(static_cast<float>(x) + (sx + 0.5f) / 4.0f, static_cast<float>(y) + (sy + 0.5f) / 4.0f, which, along)) {
                        ++hits;
                        t += along;
                    }
                }
            const size_t i = static_cast<size_t>(y) * w + x;
            ink[i] = static_cast<float>(hits) / 16.0f;
            // Averages only the samples that hit; counting the misses would pull edge pixels
            // towards the colour of the feather's top.
            shade[i] = hits ? t / static_cast<float>(hits) : 0.0f;
        }
    const std::vector<float> outline = Dilate(ink, w, h, 2.5f);
    std::vector<Rgba> px(ink.size());
    for (size_t i = 0; i < px.size(); ++i) {
        Rgba edge = kGold.outline;
        edge.a = outline[i];
        Rgba face = MetalAt(kGold, shade[i]);
        face.a = ink[i];
        px[i] = Over(edge, face);
    }
    Store(name, w, h, px);
}

bool Knows(const std::string& name) {
    static const char* const kNames[] = {"DuelArt/RoundWord", "DuelArt/Fight", "DuelArt/YouWin", "DuelArt/YouLose",
                                         "DuelArt/Versus", "DuelArt/StageLeft", "DuelArt/StageRight",
                                         "DuelArt/WingLeft", "DuelArt/WingRight"};
    for (const char* n : kNames)
        if (name == n) return true;
    const std::string digit = std::string(kPrefix) + "RoundDigit";
    // The length is checked first, so back() is never called on an empty name and
    // "DuelArt/RoundDigit10" is refused, as is digit 0.
    return name.size() == digit.size() + 1 && name.compare(0, digit.size(), digit) == 0 && name.back() >= '1' &&
           name.back() <= '9';
}

}  // namespace

bool MakeDuelArt(const std::string& name) {
    // The last branch below takes whatever is left and draws its final character as a digit, so
    // unknown names have to be turned away here. A name added to Knows needs its own branch as
    // well.
    if (!Knows(name)) return false;
    if (name == "DuelArt/RoundWord") DrawWord(name, "ROUND", 520, 170, kSteel);
    else if (name == "DuelArt/Fight") DrawWord(name, "FIGHT!", 620, 200, kRed);
    else if (name == "DuelArt/YouWin") DrawWord(name, "YOU WIN", 520, 140, kGold);
    else if (name == "DuelArt/YouLose") DrawWord(name, "YOU LOSE", 520, 140, kIce);
    else if (name == "DuelArt/Versus") DrawWord(name, "VS", 220, 170, kRed);
    else if (name == "DuelArt/StageLeft") DrawStage(name, true);
    else if (name == "DuelArt/StageRight") DrawStage(name, false);
    else if (name == "DuelArt/WingLeft") DrawWing(name, true);
    else if (name == "DuelArt/WingRight") DrawWing(name, false);
    else DrawWord(name, std::string(1, name.back()), 150, 170, kGold);
    return true;
}

// Passes the painter along with the name check, which can answer for a name without drawing it.
void RegisterDuelArt() { engine::ImageProviders::Register(kPrefix, MakeDuelArt, Knows); }

}  // namespace game
