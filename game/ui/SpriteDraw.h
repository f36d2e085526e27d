#pragma once
// Drawing helpers shared by every picture the interface makes by code (sprites, the splash, the
// menu windows): straight-alpha colours, antialiased coverage and signed distances in pixels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {
struct Image;
}

namespace game::sprite {

// Straight (not premultiplied) colour while drawing; sprites are stored the same way.
struct Col {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

constexpr Col Hex(uint32_t rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 255u) / 255.0f, static_cast<float>((rgb >> 8) & 255u) / 255.0f,
            static_cast<float>(rgb & 255u) / 255.0f, a};
}
constexpr Col Grey(float v, float a = 1.0f) { return {v, v, v, a}; }

inline Col Mix(const Col& a, const Col& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// `top` laid over `under`.
inline Col Over(const Col& under, const Col& top) {
    const float a = top.a + under.a * (1.0f - top.a);
    if (a <= 0.0f) return {};
    const float ku = under.a * (1.0f - top.a) / a, kt = top.a / a;
    return {top.r * kt + under.r * ku, top.g * kt + under.g * ku, top.b * kt + under.b * ku, a};
}

/// Antialiased coverage of a shape at signed distance d (pixels, negative inside).
inline float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }
inline float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Signed distances, pixels.
inline float Length(float x, float y) { return std::sqrt(x * x + y * y); }  // hypot is slow and its range is not needed
inline float RoundRect(float px, float py, float cx, float cy, float hw, float hh, float radius) {
    const float qx = std::abs(px - cx) - hw + radius, qy = std::abs(py - cy) - hh + radius;
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}
inline float Circle(float px, float py, float cx, float cy, float radius) { return Length(px - cx, py - cy) - radius; }
inline float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay, wx = px - ax, wy = py - ay;
    const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return Length(wx - ex * h, wy - ey * h);
}

struct Pt {
    float x, y;
};

/// Any simple polygon: distance to the nearest edge, negative inside (crossing count).
inline float Polygon(const Pt* v, int n, float px, float py) {
    float d = (px - v[0].x) * (px - v[0].x) + (py - v[0].y) * (py - v[0].y);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y, wx = px - v[i].x, wy = py - v[i].y;
        const float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        const bool c1 = py >= v[i].y, c2 = py < v[j].y, c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

inline uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

/// A shape filled with `fill` inside a `line`-pixel outline of `edge`, at distance d.
inline Col Outlined(float d, float line, const Col& edge, const Col& fill) {
    Col c = Mix(edge, fill, Cover(d + line));
    c.a *= Cover(d);
    return c;
}

/// The picture a sprite named `name` is drawn into: the library's, or the one being filled.
engine::Image& Target(const char* name);

/// Puts a sprite in the library with a way to draw itself again (`Image::fill`, writing the same
/// pixels without a new version). `now` draws it at once; otherwise it gets its size and no pixels
/// until the renderer asks for them.
using DrawFn = void (*)(const char* name, int w, int h);
void Install(const char* name, int w, int h, DrawFn draw, bool now);

/// Stores the pixels under `name` in the image library. Fully transparent pixels take the colour
/// of their most opaque neighbour, so linear filtering does not pull a dark fringe in.
void Store(const char* name, int w, int h, const std::vector<Col>& px);

/// Runs `shade(x, y)` at every pixel centre (pixels, y down) and stores the result.
template <class ShadeFn>
void Paint(const char* name, int w, int h, ShadeFn&& shade) {
    std::vector<Col> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = shade(x + 0.5f, y + 0.5f);
    Store(name, w, h, px);
}

}  // namespace game::sprite
