/*
 * Builds soft-edged coloured triangles for simple flat shapes and paints the on-screen stick and
 * buttons with them. Filled shapes become a convex outline that FillConvex fans from its middle,
 * while AddRing lays its own concentric bands. Both note where the index array stands, append
 * vertices and indices, then pass that start to Commit, which records the run as a command.
 * DefaultTouchLayout works out positions and sizes in pixels, and DrawTouchControls paints from
 * such a state. Shapes land in the list in call order, so later calls cover earlier ones.
 */
#include "engine/render/TouchOverlayDraw.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace engine {
namespace {

constexpr float kFeather = 1.2f;  // pixels of soft edge

// Starts or extends an untextured, unclipped command covering indices from `firstIndex`.
void Commit(UiDrawList& list, uint32_t firstIndex) {
    // The run is whatever was appended since `firstIndex`, so a caller must read the array's size
    // before it adds its first index.
    const auto count = static_cast<uint32_t>(list.indices.size()) - firstIndex;
    if (count == 0) return;
    if (!list.commands.empty()) {
        UiDrawCommand& last = list.commands.back();
        // The last command can grow only if it ends exactly where this run begins: one covering
        // indices 0 to 215 absorbs a run starting at 216. With a gap between them, the longer
        // count would cover the wrong indices.
        if (last.image.empty() && !last.alphaOnlyImage && last.clipW == 0 && last.firstIndex + last.indexCount == firstIndex) {
            last.indexCount += count;
            return;
        }
    }
    UiDrawCommand c;
    c.firstIndex = firstIndex;
    c.indexCount = count;
    list.commands.push_back(c);
}

uint32_t Vertex(UiDrawList& list, glm::vec2 p, const Color& c, float alphaScale = 1.0f) {
    // With no image to sample, one fixed texture coordinate does for every vertex. The colour
    // stays the same even where the alpha is scaled to 0, because with straight alpha a darker
    // edge colour would show as a fringe.
    list.vertices.push_back({p.x, p.y, 0.5f, 0.5f, c.r, c.g, c.b, c.a * alphaScale});
    return static_cast<uint32_t>(list.vertices.size() - 1);
}

// Enough sides that the outline strays about half a pixel at most from the true circle.
int SegmentsFor(float radius) { return std::clamp(static_cast<int>(radius * 0.4f), 12, 48); }

// A closed outline given by `points` (convex, in order) filled from its centroid, with a feather.
void FillConvex(UiDrawList& list, const std::vector<glm::vec2>& points, const Color& color) {
    if (points.size() < 3) return;
    const auto first = static_cast<uint32_t>(list.indices.size());
    glm::vec2 centre{0.0f};
    for (auto p : points) centre += p;
    // The mean of the points lies inside a convex outline, which keeps the fan triangles within
    // the shape; a concave outline could spill over its own edge.
    centre /= static_cast<float>(points.size());
    const uint32_t c = Vertex(list, centre, color);
    const auto n = static_cast<uint32_t>(points.size());
    // The centre is followed by n inner points and then n outer ones, so point i and its faded
    // twin sit n apart. That makes 2n + 1 vertices and 9n indices: 49 and 216 for an outline of 24
    // points.
    const uint32_t inner = static_cast<uint32_t>(list.vertices.size());
    for (auto p : points) Vertex(list, p, color);
    const uint32_t outer = static_cast<uint32_t>(list.vertices.size());
    for (auto p : points) {
        glm::vec2 d = p - centre;
        const float len = glm::length(d);
        // The faded twin lies outside the outline, so the shape keeps its full size and the fade
        // is added around it. A point on the centre has no outward direction and stays put, which
        // avoids dividing by zero.
        Vertex(list, len > 1e-3f ? p + d / len * kFeather : p, color, 0.0f);
    }
    for (uint32_t i = 0; i < n; ++i) {
        // The wrap joins the last point to the first, so outlines are passed without repeating
        // their start.
        const uint32_t j = (i + 1) % n;
        list.indices.insert(list.indices.end(), {c, inner + i, inner + j});
        list.indices.insert(list.indices.end(), {inner + i, outer + i, outer + j, inner + i, outer + j, inner + j});
    }
    Commit(list, first);
}

std::vector<glm::vec2> CirclePoints(glm::vec2 centre, float radius) {
    // A radius of 62 gives 24 points (24.8 cut down), one below 32.5 gives 12, and from 120
    // upwards the count stays at 48.
    const int n = SegmentsFor(radius);
    std::vector<glm::vec2> pts;
    pts.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        pts.push_back(centre + glm::vec2(std::cos(a), std::sin(a)) * radius);
    }
    return pts;
}

void DrawIcon(UiDrawList& list, TouchButton kind, glm::vec2 c, float r, const Color& col) {
    // All icon measures are multiples of `s`, about 26 pixels for a button of radius 62, so an
    // icon shrinks with its button. y runs down, so negative offsets point up.
    const float s = r * 0.42f;
    switch (kind) {
        case TouchButton::Punch:  // a fist: knuckles over a palm
            UiShapes::AddRoundedRect(list, c + glm::vec2(-s, -s * 0.55f), glm::vec2(2 * s, s * 1.4f), s * 0.3f, col);
            // The knuckles sit 0.5 s apart with a radius of 0.28 s, so neighbours overlap slightly
            // and leave no gaps.
            for (int i = 0; i < 4; ++i)
                UiShapes::AddCircle(list, c + glm::vec2(-s * 0.75f + s * 0.5f * i, -s * 0.6f), s * 0.28f, col);
            break;
        case TouchButton::Kick:  // a boot
            UiShapes::AddRoundedRect(list, c + glm::vec2(-s * 0.7f, -s), glm::vec2(s * 0.8f, s * 1.5f), s * 0.2f, col);
            UiShapes::AddRoundedRect(list, c + glm::vec2(-s * 0.7f, s * 0.25f), glm::vec2(s * 1.7f, s * 0.65f), s * 0.3f, col);
            break;
        case TouchButton::Grab:  // an open hand: palm and four fingers
            UiShapes::AddRoundedRect(list, c + glm::vec2(-s * 0.75f, -s * 0.1f), glm::vec2(s * 1.5f, s * 1.0f), s * 0.35f, col);
            // Each finger is 0.3 s wide at a spacing of 0.4 s, leaving gaps of 0.1 s. The last one
            // ends at 0.75 s, flush with the palm's right side.
            for (int i = 0; i < 4; ++i)
                UiShapes::AddRoundedRect(list, c + glm::vec2(-s * 0.75f + s * 0.4f * i, -s), glm::vec2(s * 0.3f, s),
                                         s * 0.15f, col);
            break;
        case TouchButton::Jump:  // an up arrow
            UiShapes::AddTriangle(list, c + glm::vec2(0, -s * 1.1f), c + glm::vec2(s, 0), c + glm::vec2(-s, 0), col);
            UiShapes::AddRoundedRect(list, c + glm::vec2(-s * 0.35f, -s * 0.05f), glm::vec2(s * 0.7f, s), s * 0.1f, col);
            break;
        case TouchButton::Guard:  // a shield
            UiShapes::AddRoundedRect(list, c + glm::vec2(-s * 0.85f, -s), glm::vec2(s * 1.7f, s * 1.1f), s * 0.25f, col);
            UiShapes::AddTriangle(list, c + glm::vec2(-s * 0.85f, s * 0.05f), c + glm::vec2(s * 0.85f, s * 0.05f),
                                  c + glm::vec2(0, s * 1.1f), col);
            break;
    }
}

Color AccentFor(TouchButton kind) {
    switch (kind) {
        case TouchButton::Punch: return {1.0f, 0.55f, 0.12f, 1.0f};
        case TouchButton::Kick: return {0.95f, 0.25f, 0.2f, 1.0f};
        case TouchButton::Grab: return {0.3f, 0.85f, 0.4f, 1.0f};
        case TouchButton::Jump: return {0.3f, 0.7f, 1.0f, 1.0f};
        case TouchButton::Guard: return {1.0f, 0.85f, 0.2f, 1.0f};
    }
    // Reached only by a value outside the five enumerators, since each of those returns above.
    return Color::White();
}

Color WithAlpha(Color c, float a) {
    // Scales the alpha the colour already has rather than replacing it; `c` is a copy, so the
    // caller's colour is untouched.
    c.a *= a;
    return c;
}

}  // namespace

namespace UiShapes {

void AddCircle(UiDrawList& list, glm::vec2 centre, float radius, const Color& color) {
    if (radius <= 0.0f) return;
    FillConvex(list, CirclePoints(centre, radius), color);
}

void AddRing(UiDrawList& list, glm::vec2 centre, float radius, float thickness, const Color& color) {
    if (radius <= 0.0f || thickness <= 0.0f) return;
    const auto first = static_cast<uint32_t>(list.indices.size());
    const int n = SegmentsFor(radius);
    // `radius` is the outer edge and the thickness grows inwards. A thickness beyond the radius
    // stops at the centre and gives a full disc.
    const float rIn = std::max(radius - thickness, 0.0f);
    // Each spoke carries four vertices, faded at both ends: radius 110 and thickness 4 give 104.8,
    // 106, 110 and 111.2. The three bands between them are fade-in, solid and fade-out, and the
    // middle stays open.
    const float radii[4] = {std::max(rIn - kFeather, 0.0f), rIn, radius, radius + kFeather};
    const float alpha[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    const auto base = static_cast<uint32_t>(list.vertices.size());
    for (int i = 0; i < n; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        const glm::vec2 d{std::cos(a), std::sin(a)};
        for (int k = 0; k < 4; ++k) Vertex(list, centre + d * radii[k], color, alpha[k]);
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t a = base + static_cast<uint32_t>(i) * 4, b = base + static_cast<uint32_t>((i + 1) % n) * 4;
        for (uint32_t k = 0; k < 3; ++k)
            list.indices.insert(list.indices.end(), {a + k, a + k + 1, b + k + 1, a + k, b + k + 1, b + k});
    }
    Commit(list, first);
}

void AddRoundedRect(UiDrawList& list, glm::vec2 topLeft, glm::vec2 size, float cornerRadius, const Color& color) {
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    // A corner can take at most half the shorter side, or opposite arcs would cross: a 20 x 10 box
    // asked for 8 gets 5.
    const float r = std::clamp(cornerRadius, 0.0f, std::min(size.x, size.y) * 0.5f);
    std::vector<glm::vec2> pts;
    const int steps = r > 0.0f ? std::clamp(static_cast<int>(r * 0.4f), 3, 16) : 0;
    // Arc centres run top right, bottom right, bottom left, top left. This order must match the
    // start angles below, where -90° points up because y runs down; otherwise the outline would
    // cross itself.
    const glm::vec2 corners[4] = {topLeft + glm::vec2(size.x - r, r), topLeft + glm::vec2(size.x - r, size.y - r),
                                  topLeft + glm::vec2(r, size.y - r), topLeft + glm::vec2(r, r)};
    for (int c = 0; c < 4; ++c) {
        const float start = glm::half_pi<float>() * static_cast<float>(c - 1);  // -90°, 0°, 90°, 180°
        if (steps == 0) {
            pts.push_back(corners[c]);
            continue;
        }
        // Both ends of the arc are included, so the straight sides arise from joining one arc's
        // end to the next one's start. A corner of 20 has 8 steps, hence 9 points.
        for (int i = 0; i <= steps; ++i) {
            const float a = start + glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(steps);
            pts.push_back(corners[c] + glm::vec2(std::cos(a), std::sin(a)) * r);
        }
    }
    FillConvex(list, pts, color);
}

void AddTriangle(UiDrawList& list, glm::vec2 a, glm::vec2 b, glm::vec2 c, const Color& color) {
    // The fade is measured from the corners outwards, so along the sides it is narrower: 0.6
    // pixels on an equilateral triangle.
    FillConvex(list, {a, b, c}, color);
}

}  // namespace UiShapes

TouchControlsState DefaultTouchLayout(int width, int height) {
    TouchControlsState s;
    // The tighter dimension sets the scale, so the layout fits both ways: 2400 x 1080 gives
    // min(1.875, 1.5) = 1.5.
    const float k = std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    s.stickRadius = 110.0f * k;
    s.stickCentre = {40.0f * k + s.stickRadius + 20.0f * k, h - 40.0f * k - s.stickRadius - 20.0f * k};
    // The thumb's arc: punch and kick nearest, grab and guard above, jump at the edge.
    const glm::vec2 offsets[5] = {{-300, -95}, {-175, -150}, {-330, -250}, {-75, -255}, {-205, -330}};
    const TouchButton kinds[5] = {TouchButton::Punch, TouchButton::Kick, TouchButton::Grab, TouchButton::Jump,
                                  TouchButton::Guard};
    // Offsets and kinds pair up by index and are measured from the bottom right corner. At 2400 x
    // 1080 the punch button lands at (1950, 937.5), so extra width widens the gap to the stick
    // instead of moving the buttons off the edge.
    for (size_t i = 0; i < 5; ++i) {
        s.buttons[i].kind = kinds[i];
        s.buttons[i].radius = 62.0f * k;
        s.buttons[i].centre = {w + offsets[i].x * k, h + offsets[i].y * k};
    }
    return s;
}

void DrawTouchControls(UiDrawList& list, const TouchControlsState& s) {
    if (!s.visible || s.opacity <= 0.0f) return;
    const float o = std::clamp(s.opacity, 0.0f, 1.0f);
    const Color panel{0.05f, 0.05f, 0.08f, 0.45f * o};
    const Color rim{1.0f, 1.0f, 1.0f, (s.stickActive ? 0.75f : 0.5f) * o};

    UiShapes::AddCircle(list, s.stickCentre, s.stickRadius, panel);
    UiShapes::AddRing(list, s.stickCentre, s.stickRadius, 4.0f, rim);
    glm::vec2 knob = s.knobOffset;
    const float maxOffset = s.stickRadius * 0.58f;  // the knob stays inside the stick
    // Normalizing happens only beyond the limit, so a resting knob with zero offset is never
    // divided by its length. The limit of 0.58 and the knob's 0.42 add up to the stick's radius:
    // 63.8 + 46.2 = 110.
    if (glm::length(knob) > maxOffset) knob = glm::normalize(knob) * maxOffset;
    const float knobR = s.stickRadius * 0.42f;
    UiShapes::AddCircle(list, s.stickCentre + knob, knobR, {1.0f, 1.0f, 1.0f, (s.stickActive ? 0.6f : 0.35f) * o});
    UiShapes::AddRing(list, s.stickCentre + knob, knobR, 3.0f, {1.0f, 1.0f, 1.0f, 0.8f * o});

    for (const auto& b : s.buttons) {
        const Color accent = AccentFor(b.kind);
        // A held button shrinks to 93 percent, 62 becoming 57.66, and its ring and icon follow
        // because they use `r` too. Ring thickness is in fixed pixels and does not scale.
        const float r = b.pressed ? b.radius * 0.93f : b.radius;
        UiShapes::AddCircle(list, b.centre, r, b.pressed ? WithAlpha(accent, 0.55f * o) : panel);
        UiShapes::AddRing(list, b.centre, r, 5.0f, WithAlpha(accent, 0.9f * o));
        DrawIcon(list, b.kind, b.centre, r, {1.0f, 1.0f, 1.0f, 0.92f * o});
    }
}

}  // namespace engine
