/*
 * Turns a sprite name and a rectangle into quads or a triangle fan, by one of three routes chosen
 * from `type`. The picture's size is looked up by name when needed, for aspect, slice borders and
 * native size; a name that is not found counts as size zero, which leaves the aspect alone and
 * turns slicing into a plain quad. Shapes are mostly worked out as fractions of the rectangle, and
 * At and UvAt map the same fraction to a position and a texture point, so a partial fill crops the
 * picture rather than squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"

namespace engine::ui {

void Image::Reflect(FieldList<Image>& f) {
    f.Inherit<Graphic>()
        .Add("sprite", &Image::sprite)
        .Add("imageType", &Image::type)  // "type" names the component in prefabs
        .Add("preserveAspect", &Image::preserveAspect)
        .Add("fillMethod", &Image::fillMethod)
        .Add("fillOrigin", &Image::fillOrigin)
        .Add("fillClockwise", &Image::fillClockwise)
        .Add("fillAmount", &Image::_fillAmount)
        .Add("sliceBorder", &Image::sliceBorder)
        .Add("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Add("fillCenter", &Image::fillCenter);
}
RUMBLE_REGISTER_COMPONENT(Image);

namespace {

constexpr float kPi = 3.14159265358979f;

// A point given as fractions of the rectangle (0..1 from its bottom left) and its texture
// corner: images are stored top row first, so v runs down the picture.
glm::vec2 At(const Rect& r, glm::vec2 f) { return {r.x + f.x * r.width, r.y + f.y * r.height}; }
glm::vec2 UvAt(glm::vec2 f) { return {f.x, 1.0f - f.y}; }

glm::ivec2 SpriteSize(const std::string& name) {
    if (name.empty()) return {0, 0};
    auto img = ImageLibrary::Find(name);
    return img ? glm::ivec2(img->width, img->height) : glm::ivec2(0, 0);
}

// Keeps the side that limits the sprite, shrinks the other and centres the result. A 200 x 100
// sprite in a 100 x 100 rectangle has aspect 2 against 1, so the height becomes 50 and y moves up
// by 25. Empty sizes return the rectangle unchanged, which also keeps zero out of the divisions.
Rect FitAspect(const Rect& r, glm::ivec2 sprite) {
    if (sprite.x <= 0 || sprite.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteAspect = static_cast<float>(sprite.x) / static_cast<float>(sprite.y);
    const float rectAspect = r.width / r.height;
    Rect out = r;
    if (spriteAspect > rectAspect) {
        out.height = r.width / spriteAspect;
        out.y = r.y + (r.height - out.height) * 0.5f;
    } else {
        out.width = r.height * spriteAspect;
        out.x = r.x + (r.width - out.width) * 0.5f;
    }
    return out;
}

}  // namespace

bool Image::SetAnimatedProperty(std::string_view name, const AnimatedValue& value) {
    if (name == "fillAmount" && value.count >= 1) {
        SetFillAmount(value[0]);
        return true;
    }
    return Graphic::SetAnimatedProperty(name, value);
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
    const glm::ivec2 s = SpriteSize(sprite);
    if (auto* rt = rectTransform(); rt && s.x > 0) {
        // With both anchors at one point the parent's size adds nothing, so sizeDelta alone is the
        // element's size.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = glm::vec2(s);
    }
}

void Image::PopulateMesh(UiMesh& mesh, const Rect& rect) {
    // An empty or negative rectangle adds no geometry.
    if (rect.width <= 0 || rect.height <= 0) return;
    switch (type) {
        case ImageType::Simple: AddSimple(mesh, rect); break;
        case ImageType::Sliced: AddSliced(mesh, rect); break;
        case ImageType::Filled: AddFilled(mesh, rect); break;
    }
}

void Image::AddSimple(UiMesh& mesh, const Rect& rect) const {
    const Rect r = preserveAspect ? FitAspect(rect, SpriteSize(sprite)) : rect;
    mesh.AddQuad(r.min(), r.max(), UvAt({0, 0}), UvAt({1, 1}), color);
}

// Cuts rectangle and texture into a 3 x 3 grid: corners keep their border size, edges stretch
// along one axis and the middle along both.
void Image::AddSliced(UiMesh& mesh, const Rect& rect) const {
    const glm::ivec2 size = SpriteSize(sprite);
    if (size.x <= 0 || size.y <= 0 || sliceBorder == glm::vec4(0.0f)) {
        AddSimple(mesh, rect);
        return;
    }
    // Border widths in canvas units, shrunk together when the rectangle is smaller than both.
    float left = sliceBorder.x * pixelsPerUnitMultiplier, bottom = sliceBorder.y * pixelsPerUnitMultiplier;
    float right = sliceBorder.z * pixelsPerUnitMultiplier, top = sliceBorder.w * pixelsPerUnitMultiplier;
    // Both borders shrink by one factor, keeping their proportion: 30 and 10 in a width of 20 give
    // k = 0.5, so 15 and 5, with no middle column left. The texture cuts below stay as they are,
    // so the corners are squashed, not cropped.
    if (left + right > rect.width && left + right > 0) {
        const float k = rect.width / (left + right);
        left *= k;
        right *= k;
    }
    if (bottom + top > rect.height && bottom + top > 0) {
        const float k = rect.height / (bottom + top);
        bottom *= k;
        top *= k;
    }
    const float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
    // Texture cuts use the sprite's own pixels without the multiplier: a border of 16 in a 64
    // pixel sprite cuts at 0.25.
    const float us[4] = {0.0f, sliceBorder.x / size.x, 1.0f - sliceBorder.z / size.x, 1.0f};
    const float vs[4] = {0.0f, sliceBorder.y / size.y, 1.0f - sliceBorder.w / size.y, 1.0f};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            // A zero border or a used-up middle leaves cells without area, which are skipped.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, UvAt({us[i], vs[j]}), UvAt({us[i + 1], vs[j + 1]}),
                         color);
        }
}

void Image::AddFilled(UiMesh& mesh, const Rect& rect) const {
    // Reflection binds `_fillAmount` directly, past the setter's clamp, so the range is enforced
    // again here.
    const float amount = std::clamp(_fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    const Rect r = preserveAspect ? FitAspect(rect, SpriteSize(sprite)) : rect;
    // Opposite corners of the part that is kept, as fractions. Horizontal from origin 1 with
    // amount 0.25 moves f0.x to 0.75, leaving the right quarter.
    glm::vec2 f0(0.0f), f1(1.0f);
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) f0.x = 1.0f - amount;
            else f1.x = amount;
            break;
        case FillMethod::Vertical:
            if (fillOrigin == 1) f0.y = 1.0f - amount;
            else f1.y = amount;
            break;
        case FillMethod::Radial360:
            // A full circle needs no fan and leaves the switch to become one whole quad.
            if (amount < 1.0f) {
                AddRadial(mesh, r, amount);
                return;
            }
            break;
    }
    mesh.AddQuad(At(r, f0), At(r, f1), UvAt(f0), UvAt(f1), color);
}

// Draws a fan around the centre whose rim is the start point, the square's corners passed on the
// way, then the end point. From the top, clockwise, amount 0.25: start is 90 degrees, the corner
// at 45 lies inside the sweep and the end is at 0, so the rim is (0, 1), (1, 1), (1, 0) and two
// triangles cover the top right quarter.
void Image::AddRadial(UiMesh& mesh, const Rect& r, float amount) const {
    // Worked in the unit square (-1..1 on both axes) so that the swept fraction matches the
    // fill amount whatever the rectangle's shape, then stretched onto the rectangle.
    static constexpr float kStart[4] = {-90.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin, 0, 3)] * kPi / 180.0f;
    const float dir = fillClockwise ? -1.0f : 1.0f;  // y up: clockwise turns the angle down
    const float sweep = amount * 2.0f * kPi;

    auto edgePoint = [](float angle) {
        const glm::vec2 d(std::cos(angle), std::sin(angle));
        // Dividing by the larger component pushes the direction out to the square's edge: 45
        // degrees gives (1, 1). Sine and cosine are never both zero, so the divisor is not either.
        const float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
        return d * t;
    };
    std::vector<glm::vec2> ring{edgePoint(start)};
    std::vector<std::pair<float, glm::vec2>> corners;
    for (glm::vec2 c : {glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1)}) {
        float s = (std::atan2(c.y, c.x) - start) * dir;
        // fmod keeps the sign of its input, so negative distances are lifted by a full turn: -45
        // degrees becomes 315, late in the sweep.
        s = std::fmod(s, 2.0f * kPi);
        if (s < 0) s += 2.0f * kPi;
        if (s > 0.0f && s < sweep) corners.push_back({s, c});
    }
    // Corners are listed from a fixed angle, but the rim must follow the sweep from its own start;
    // out of order, the triangles would overlap.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : corners) ring.push_back(c.second);
    ring.push_back(edgePoint(start + dir * sweep));

    auto toFraction = [](glm::vec2 unit) { return (unit + glm::vec2(1.0f)) * 0.5f; };
    const uint32_t centre = mesh.AddVertex(At(r, {0.5f, 0.5f}), UvAt({0.5f, 0.5f}), color);
    uint32_t prev = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const glm::vec2 f = toFraction(ring[i]);
        const uint32_t v = mesh.AddVertex(At(r, f), UvAt(f), color);
        // The first rim point only sets `prev`. Triangles wind the way the sweep turns: clockwise
        // matches AddQuad, counterclockwise is the reverse.
        if (i > 0) mesh.AddTriangle(centre, prev, v);
        prev = v;
    }
}

}  // namespace engine::ui
