#pragma once
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

/// The on-screen controls of a phone: a stick that appears where the left thumb lands on the left
/// half of the screen, and five buttons on the right (punch, kick, grab, jump, guard) that stay
/// held while their finger stays down. Touches in, the Touch source's axes and keys out.
/// Positions are window pixels, origin top left; the layout is kept for a 1280 x 720 screen and
/// scaled to the real one.
class TouchControls {
public:
    struct Button {
        std::string key;    ///< virtual key it holds ("Z", "X", "C", "Space", "V")
        std::string label;  ///< what the overlay writes on it
        glm::vec2 centre;   ///< in 1280 x 720 reference pixels
        float radius;       ///< in reference pixels
        int finger = -1;    ///< finger holding it, -1 when up
    };
    struct Stick {
        bool active = false;
        int finger = -1;
        glm::vec2 origin{0.0f};   ///< window pixels, where the thumb landed
        glm::vec2 current{0.0f};  ///< window pixels
        float radius = 90.0f;     ///< reference pixels of full tilt
    };

    static TouchControls& Instance();

    /// Shown on touch devices and with --touch; hidden controls ignore touches.
    bool enabled = false;
    /// Whether the game wants them now (a battle in play, no window over it). Hiding lifts
    /// every finger, so no key stays held under a window.
    void SetShown(bool shown);
    bool shown() const { return _shown; }
    /// Drawn and taking touches: enabled and shown.
    bool live() const { return enabled && _shown; }

    void SetScreenSize(int width, int height);
    void FingerDown(int finger, float x, float y);
    void FingerMove(int finger, float x, float y);
    void FingerUp(int finger);
    /// Lifts every finger (focus lost, controls hidden).
    void ReleaseAll();

    const std::vector<Button>& buttons() const { return _buttons; }
    const Stick& stick() const { return _stick; }
    /// Reference-to-window pixel scale of the current screen.
    float scale() const { return _scale; }
    glm::vec2 ToWindow(glm::vec2 reference) const;

private:
    TouchControls();
    void PublishStick();

    std::vector<Button> _buttons;
    Stick _stick;
    int _width = 1280, _height = 720;
    float _scale = 1.0f;
    bool _shown = true;
};

}  // namespace engine
