#include "game/ui/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// Shapes as signed distances in icon units (the icon is 1 x 1, y down): negative inside.
struct P {
    float x, y;
};

float Len(float x, float y) { return std::sqrt(x * x + y * y); }

float RoundBox(P p, float x0, float y0, float x1, float y1, float r) {
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float qx = std::fabs(p.x - cx) - ((x1 - x0) * 0.5f - r);
    const float qy = std::fabs(p.y - cy) - ((y1 - y0) * 0.5f - r);
    return Len(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A convex polygon given clockwise on screen (y down).
float Convex(P p, const P* v, int n) {
    float d = -1e9f;
    for (int i = 0; i < n; ++i) {
        const P a = v[i], b = v[(i + 1) % n];
        const float ex = b.x - a.x, ey = b.y - a.y, l = Len(ex, ey);
        d = std::max(d, (ex * (p.y - a.y) - ey * (p.x - a.x)) / -l);
    }
    return d;
}

struct C {
    float r, g, b, a;
};
constexpr C Hex(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}
C Mix(C a, C b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
// `top` over `under` with `cover` (0..1) of top's own alpha.
C Over(C under, C top, float cover) {
    const float a = std::clamp(top.a * cover, 0.0f, 1.0f);
    const float outA = a + under.a * (1.0f - a);
    if (outA <= 0.0f) return {0, 0, 0, 0};
    auto ch = [&](float t, float u) { return (t * a + u * under.a * (1.0f - a)) / outA; };
    return {ch(top.r, under.r), ch(top.g, under.g), ch(top.b, under.b), outA};
}

constexpr C kBrick = Hex(0xB23A2A), kBrickDark = Hex(0x7E2219), kMortar = Hex(0x5E1911);
constexpr C kInk = Hex(0x1A1216);
constexpr C kGemLight = Hex(0xF2FBFF), kGemMid = Hex(0xA9E6FF), kGemDeep = Hex(0x4FA8E8), kGemShade = Hex(0x2F6FC0);
constexpr C kSkin = Hex(0xF4B884), kSkinLight = Hex(0xFFD9B0), kSkinShade = Hex(0xC9865A);
constexpr C kBand = Hex(0xFFB21E), kBandShade = Hex(0xD9830C);

// Fill with an ink outline `line` wide inside the shape's edge; `px` is one pixel in icon units.
C Outlined(C under, float d, float line, float px, C fill) {
    under = Over(under, kInk, std::clamp(0.5f - d / px, 0.0f, 1.0f));
    return Over(under, fill, std::clamp(0.5f - (d + line) / px, 0.0f, 1.0f));
}

C Shade(P p, float px, bool detail) {
    const float line = std::max(0.022f, 1.3f * px);  // the outline stays visible at 48 px
    C c{0, 0, 0, 0};

    // Brick-red rounded square, darker towards the bottom, mortar joints when big enough to read.
    const float dBack = RoundBox(p, 0.03f, 0.03f, 0.97f, 0.97f, 0.19f);
    C wall = Mix(kBrick, kBrickDark, std::clamp(p.y * 0.9f, 0.0f, 1.0f));
    if (detail) {
        constexpr float kRow = 0.125f, kBrickWidth = 0.25f;
        const float row = p.y / kRow;
        const float dy = std::fabs(row - std::round(row)) * kRow;  // to the nearest bed joint
        const float shift = (static_cast<int>(std::floor(row)) % 2) ? kBrickWidth * 0.5f : 0.0f;
        const float u = std::fmod(p.x + shift, kBrickWidth);
        const float joint = std::min(dy, std::min(u, kBrickWidth - u));
        wall = Mix(wall, kMortar, 0.55f * std::clamp(1.0f - joint / (1.2f * px), 0.0f, 1.0f));
    }
    c = Over(c, Hex(0x3A0C08), std::clamp(0.5f - dBack / px, 0.0f, 1.0f));
    c = Over(c, wall, std::clamp(0.5f - (dBack + line * 0.8f) / px, 0.0f, 1.0f));

    // The diamond behind the fist: a crown over a pointed pavilion, lit from the top left.
    const P gem[] = {{0.18f, 0.34f}, {0.33f, 0.14f}, {0.67f, 0.14f}, {0.82f, 0.34f}, {0.50f, 0.80f}};
    const float dGem = Convex(p, gem, 5);
    C facet;
    if (p.y < 0.34f) {
        // Crown: the table in the middle, bevels either side.
        const float t = (p.x - 0.5f) / 0.5f;
        facet = std::fabs(t) < 0.34f - (0.34f - p.y) * 0.9f ? kGemLight : (t < 0 ? kGemMid : kGemDeep);
    } else {
        // Pavilion: three faces meeting at the point.
        const float k = (p.x - 0.5f) / std::max(0.80f - p.y, 1e-3f);
        facet = k < -0.45f ? kGemMid : (k > 0.45f ? kGemShade : kGemDeep);
    }
    const C gemLine = Mix(kGemShade, kInk, 0.5f);
    const float girdle = std::fabs(p.y - 0.34f);  // the line between crown and pavilion
    c = Outlined(c, dGem, line, px, facet);
    if (dGem < -line) c = Over(c, gemLine, 0.6f * std::clamp(1.0f - girdle / (0.9f * px), 0.0f, 1.0f));
    // A glint on the table.
    const float glint = std::min(RoundBox(p, 0.355f, 0.195f, 0.375f, 0.275f, 0.01f), RoundBox(p, 0.325f, 0.225f, 0.405f, 0.245f, 0.01f));
    c = Over(c, C{1, 1, 1, 1}, std::clamp(0.5f - glint / px, 0.0f, 1.0f));

    // The fist, knuckles up, in front: wrist with a sweatband, back of the hand, four fingers
    // curled over, the thumb across them.
    const float dWrist = RoundBox(p, 0.37f, 0.74f, 0.63f, 1.10f, 0.03f);
    c = Outlined(c, dWrist, line, px, Mix(kSkin, kSkinShade, 0.35f));
    const float dBand = RoundBox(p, 0.35f, 0.80f, 0.65f, 0.91f, 0.025f);
    c = Outlined(c, dBand, line, px, p.y > 0.87f ? kBandShade : kBand);
    const float dHand = RoundBox(p, 0.27f, 0.50f, 0.73f, 0.80f, 0.09f);
    c = Outlined(c, dHand, line, px, Mix(kSkin, kSkinShade, std::clamp((p.y - 0.6f) * 2.5f, 0.0f, 0.6f)));
    for (int i = 0; i < 4; ++i) {
        const float x0 = 0.262f + 0.122f * static_cast<float>(i);
        const float dFinger = RoundBox(p, x0, 0.40f, x0 + 0.128f, 0.64f, 0.058f);
        // Knuckles catch the light.
        const float lit = std::clamp(1.0f - (p.y - 0.42f) / 0.12f, 0.0f, 1.0f);
        c = Outlined(c, dFinger, line, px, Mix(kSkin, kSkinLight, 0.7f * lit));
    }
    const float dThumb = RoundBox(p, 0.25f, 0.60f, 0.62f, 0.71f, 0.055f);
    c = Outlined(c, dThumb, line, px, Mix(kSkinLight, kSkin, std::clamp((p.y - 0.61f) / 0.08f, 0.0f, 1.0f)));

    // Nothing outside the square.
    c.a *= std::clamp(0.5f - dBack / px, 0.0f, 1.0f);
    return c;
}

}  // namespace

std::vector<uint8_t> RenderAppIcon(int size) {
    size = std::clamp(size, 16, 1024);
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    const float px = 1.0f / static_cast<float>(size);
    const bool detail = size >= 96;
    constexpr int kSamples = 4;  // per axis
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const P p{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples) * px,
                              (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples) * px};
                    const C c = Shade(p, px, detail);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            uint8_t* o = &out[(static_cast<size_t>(y) * size + x) * 4];
            auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
            const float n = kSamples * kSamples;
            o[0] = byte(a > 0 ? r / a : 0);
            o[1] = byte(a > 0 ? g / a : 0);
            o[2] = byte(a > 0 ? b / a : 0);
            o[3] = byte(a / n);
        }
    return out;
}

const std::vector<AppIconFile>& AppIconFiles() {
    static const std::vector<AppIconFile> files = {
        {"packaging/linux/icons/256/com.backstreetrumble.BackstreetRumble.png", 256},
        {"packaging/linux/icons/48/com.backstreetrumble.BackstreetRumble.png", 48},
        {"android/app/src/main/res/mipmap-mdpi/ic_launcher.png", 48},
        {"android/app/src/main/res/mipmap-hdpi/ic_launcher.png", 72},
        {"android/app/src/main/res/mipmap-xhdpi/ic_launcher.png", 96},
        {"android/app/src/main/res/mipmap-xxhdpi/ic_launcher.png", 144},
        {"android/app/src/main/res/mipmap-xxxhdpi/ic_launcher.png", 192},
    };
    return files;
}

}  // namespace game
