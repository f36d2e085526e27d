#include "engine/input/TouchControls.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

TouchControls::TouchControls() {
    // Right-thumb cluster: the big punch and kick in the middle, jump above, grab and guard beside.
    _buttons = {
        {"Z", "PUNCH", {1010.0f, 560.0f}, 62.0f},
        {"X", "KICK", {1150.0f, 470.0f}, 62.0f},
        {"Space", "JUMP", {1150.0f, 320.0f}, 52.0f},
        {"C", "GRAB", {880.0f, 640.0f}, 52.0f},
        {"V", "GUARD", {1170.0f, 630.0f}, 52.0f},
    };
}

TouchControls& TouchControls::Instance() {
    static TouchControls controls;
    return controls;
}

void TouchControls::SetScreenSize(int width, int height) {
    _width = std::max(1, width);
    _height = std::max(1, height);
    _scale = static_cast<float>(_height) / 720.0f;
}

glm::vec2 TouchControls::ToWindow(glm::vec2 reference) const {
    // Buttons keep their distance from the right edge on wider screens.
    const float rightEdge = static_cast<float>(_width);
    return {rightEdge - (1280.0f - reference.x) * _scale, reference.y * _scale};
}

void TouchControls::SetShown(bool shown) {
    if (_shown && !shown) ReleaseAll();
    _shown = shown;
}

void TouchControls::FingerDown(int finger, float x, float y) {
    if (!live()) return;
    const glm::vec2 p{x, y};
    for (Button& b : _buttons) {
        if (b.finger >= 0) continue;
        if (glm::distance(p, ToWindow(b.centre)) <= b.radius * _scale * 1.15f) {  // a little forgiving
            b.finger = finger;
            Input::SetKey(InputSource::Touch, b.key, true);
            return;
        }
    }
    if (x < _width * 0.5f && !_stick.active) {
        _stick.active = true;
        _stick.finger = finger;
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
        d = (_stick.current - _stick.origin) / (_stick.radius * _scale);
        const float len = glm::length(d);
        if (len > 1.0f) d /= len;
    }
    // Screen y grows downwards; the depth axis is positive away from the player (up the screen).
    Input::SetAxis(InputSource::Touch, "Keyboard Left-Right", d.x);
    Input::SetAxis(InputSource::Touch, "Keyboard Up-Down", -d.y);
}

}  // namespace engine
