/*
 * Maps fingers in window pixels to keys and axes of the Touch source, and keeps the layout that
 * says where each control sits. FingerDown gives a finger to a free button or to the stick, and
 * FingerMove and FingerUp find it again by its number. PlacedCentre and PlacedRadius turn the
 * layout's reference pixels into window pixels with the scale that SetScreenSize works out.
 */
#include "engine/input/TouchControls.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/TouchLayoutStore.h"

namespace engine {

TouchLayout TouchLayout::Standard(float aspect) {
    TouchLayout l;
    l.aspect = std::clamp(aspect, 1.0f, 3.0f);
    // Zero at 16:9. At 4:3 the width is 960, so this is -320 and the first button moves from x
    // 1010 to 690.
    const float right = l.Width() - 1280.0f;  // the buttons keep their distance from the right edge
    // Right-thumb cluster: the big punch and kick in the middle, jump above, grab and guard beside.
    l.places = {{
        {{170.0f, 550.0f}, 110.0f},
        {{1010.0f + right, 560.0f}, 62.0f},
        {{1150.0f + right, 470.0f}, 62.0f},
        {{1150.0f + right, 320.0f}, 52.0f},
        {{880.0f + right, 640.0f}, 52.0f},
        {{1170.0f + right, 630.0f}, 52.0f},
    }};
    return l;
}

void TouchLayout::Clamp() {
    aspect = std::clamp(aspect, 1.0f, 3.0f);
    opacity = std::clamp(opacity, kMinOpacity, 1.0f);
    for (int i = 0; i < kElements; ++i) {
        Place& p = places[static_cast<size_t>(i)];
        // The radius comes first because the centre's limits depend on it: with radius 110 on a
        // width of 1280, x may run from 110 to 1170.
        p.radius = std::clamp(p.radius, MinRadius(i), MaxRadius(i));
        p.centre.x = std::clamp(p.centre.x, p.radius, Width() - p.radius);
        p.centre.y = std::clamp(p.centre.y, p.radius, 720.0f - p.radius);
    }
}

TouchControls::TouchControls() {
    _buttons = {{"Z", "PUNCH"}, {"X", "KICK"}, {"Space", "JUMP"}, {"C", "GRAB"}, {"V", "GUARD"}};
    _layout = TouchLayout::Standard(16.0f / 9.0f);
}

TouchControls& TouchControls::Instance() {
    static TouchControls controls;
    return controls;
}

void TouchControls::SetScreenSize(int width, int height) {
    // At least 1, because ToReference divides by the scale made from the height.
    _width = std::max(1, width);
    _height = std::max(1, height);
    _scale = static_cast<float>(_height) / 720.0f;
    SetLayout(TouchLayoutStore::Instance().Get(TouchLayoutStore::AspectBucket(_width, _height)));
}

void TouchControls::SetLayout(const TouchLayout& layout) {
    _layout = layout;
    _layout.Clamp();
}

glm::vec2 TouchControls::PlacedCentre(const TouchLayout& layout, int element) const {
    glm::vec2 c = layout.places[static_cast<size_t>(element)].centre;
    const float width = static_cast<float>(_width) / _scale;
    // On a screen 1440 reference pixels wide, a centre at 1150 in a 1280 layout keeps its 130 from
    // the right edge and lands at 1310.
    if (c.x > layout.Width() * 0.5f) c.x = width - (layout.Width() - c.x);
    return c * _scale;
}

glm::vec2 TouchControls::ToReference(const TouchLayout& layout, glm::vec2 window) const {
    glm::vec2 r = window / _scale;
    const float width = static_cast<float>(_width) / _scale;
    if (r.x > width * 0.5f) r.x = layout.Width() - (width - r.x);
    return r;
}

void TouchControls::SetShown(bool shown) {
    if (_shown && !shown) ReleaseAll();
    _shown = shown;
}

void TouchControls::FingerDown(int finger, float x, float y) {
    if (!live()) return;
    const glm::vec2 p{x, y};
    for (size_t i = 0; i < _buttons.size(); ++i) {
        Button& b = _buttons[i];
        // A held button is passed over, so a second finger cannot take it from the first.
        if (b.finger >= 0) continue;
        // Element 0 is the stick, so the first button is element 1.
        const int element = static_cast<int>(i) + 1;
        if (glm::distance(p, PlacedCentre(_layout, element)) <= PlacedRadius(_layout, element) * 1.15f) {  // a little forgiving
            b.finger = finger;
            Input::SetKey(InputSource::Touch, b.key, true);
            // One finger takes one control. Buttons are tried before the stick, so they win where
            // the areas overlap.
            return;
        }
    }
    const float reach = PlacedRadius(_layout, TouchLayout::kStick) * kStickReach;
    if (!_stick.active && glm::distance(p, PlacedCentre(_layout, TouchLayout::kStick)) <= reach) {
        _stick.active = true;
        _stick.finger = finger;
        // Origin and current start equal, so the stick reads zero wherever in reach the thumb
        // lands.
        _stick.origin = _stick.current = p;
        PublishStick();
    }
}

void TouchControls::FingerMove(int finger, float x, float y) {
    if (_stick.active && _stick.finger == finger) {
        _stick.current = {x, y};
        PublishStick();
    }
}

void TouchControls::FingerUp(int finger) {
    for (Button& b : _buttons)
        if (b.finger == finger) {
            b.finger = -1;
            Input::SetKey(InputSource::Touch, b.key, false);
        }
    if (_stick.active && _stick.finger == finger) {
        _stick = Stick{};
        PublishStick();
    }
}

void TouchControls::ReleaseAll() {
    for (Button& b : _buttons) b.finger = -1;
    _stick = Stick{};
    Input::ReleaseAll(InputSource::Touch);
}

void TouchControls::PublishStick() {
    glm::vec2 d{0.0f};
    if (_stick.active) {
        // With a stick radius of 110 at scale 1, full tilt is 90 pixels: a drag of 45 to the right
        // gives 0.5. Longer drags are cut to length 1 below, keeping their direction.
        d = (_stick.current - _stick.origin) / (PlacedRadius(_layout, TouchLayout::kStick) * kStickTilt);
        const float len = glm::length(d);
        if (len > 1.0f) d /= len;
    }
    // Screen y grows downwards; the depth axis is positive away from the player (up the screen).
    Input::SetAxis(InputSource::Touch, "Keyboard Left-Right", d.x);
    Input::SetAxis(InputSource::Touch, "Keyboard Up-Down", -d.y);
}

}  // namespace engine
