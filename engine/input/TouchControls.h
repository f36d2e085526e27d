#pragma once
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

namespace engine {

/// Where the stick area and the five buttons sit and how opaque they are drawn. Places are in
/// reference pixels of a screen 720 high and as wide as the layout's aspect makes it (960 at
/// 4:3, 1280 at 16:9, 1680 at 21:9), so one layout serves every screen of its shape.
struct TouchLayout {
    struct Place {
        glm::vec2 centre{0.0f};
        float radius = 60.0f;
        bool operator==(const Place&) const = default;
    };
    /// Element 0 is the stick area; 1..5 are the buttons in TouchControls::buttons() order.
    static constexpr int kStick = 0;
    static constexpr int kElements = 6;
    static constexpr float kMinButtonRadius = 36.0f, kMaxButtonRadius = 110.0f;
    static constexpr float kMinStickRadius = 70.0f, kMaxStickRadius = 170.0f;
    static constexpr float kMinOpacity = 0.15f;

    float aspect = 16.0f / 9.0f;  ///< width / height of the screen the layout was made for
    std::array<Place, kElements> places{};
    float opacity = 0.85f;  ///< kMinOpacity..1

    /// The standard layout for a screen of `aspect`: the stick bottom left, the buttons in an
    /// arc at the bottom right, keeping their distance from the right edge.
    static TouchLayout Standard(float aspect);
    /// Reference width of the layout's screen (720 x aspect).
    float Width() const { return 720.0f * aspect; }
    static float MinRadius(int element) { return element == kStick ? kMinStickRadius : kMinButtonRadius; }
    static float MaxRadius(int element) { return element == kStick ? kMaxStickRadius : kMaxButtonRadius; }
    /// Brings sizes, opacity and places into range: every element whole on the screen.
    void Clamp();
    bool operator==(const TouchLayout&) const = default;
};

/// The on-screen controls of a phone: a stick that appears where the left thumb lands inside
/// the stick area, and five buttons (punch, kick, jump, grab, guard) that stay held while their
/// finger stays down. Touches in, the Touch source's axes and keys out. Positions given to and
/// returned by the functions are window pixels, origin top left; the layout is kept in
/// reference pixels (see TouchLayout) and scaled to the real screen.
class TouchControls {
public:
    struct Button {
        std::string key;    ///< virtual key it holds ("Z", "X", "Space", "C", "V")
        std::string label;  ///< what the overlay writes on it
        int finger = -1;    ///< finger holding it, -1 when up
    };
    struct Stick {
        bool active = false;
        int finger = -1;
        glm::vec2 origin{0.0f};   ///< window pixels, where the thumb landed
        glm::vec2 current{0.0f};  ///< window pixels
    };
    /// A thumb landing this far from the stick area's centre (in area radii) takes the stick.
    static constexpr float kStickReach = 2.0f;
    /// Full tilt of the stick, in area radii.
    static constexpr float kStickTilt = 90.0f / 110.0f;

    static TouchControls& Instance();

    /// Shown on touch devices and with --touch; hidden controls ignore touches.
    bool enabled = false;
    /// Whether the game wants them now (a battle in play, no window over it). Hiding lifts
    /// every finger, so no key stays held under a window.
    void SetShown(bool shown);
    bool shown() const { return _shown; }
    /// Drawn and taking touches: enabled and shown.
    bool live() const { return enabled && _shown; }

    /// The screen's size in window pixels; takes the saved layout of the screen's aspect.
    void SetScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return {_width, _height}; }
    /// Uses `layout` from now on (the editor's result; the store keeps it for later runs).
    void SetLayout(const TouchLayout& layout);
    const TouchLayout& layout() const { return _layout; }

    void FingerDown(int finger, float x, float y);
    void FingerMove(int finger, float x, float y);
    void FingerUp(int finger);
    /// Lifts every finger (focus lost, controls hidden).
    void ReleaseAll();

    const std::vector<Button>& buttons() const { return _buttons; }
    const Stick& stick() const { return _stick; }
    /// Reference-to-window pixel scale of the current screen.
    float scale() const { return _scale; }
    /// Where `layout`'s element sits on this screen: window centre and radius. Elements on the
    /// right half keep their distance from the right edge when the screen is wider or narrower
    /// than the layout's aspect.
    glm::vec2 PlacedCentre(const TouchLayout& layout, int element) const;
    float PlacedRadius(const TouchLayout& layout, int element) const { return layout.places[element].radius * _scale; }
    /// The inverse of PlacedCentre: a window point in `layout`'s reference pixels.
    glm::vec2 ToReference(const TouchLayout& layout, glm::vec2 window) const;

private:
    TouchControls();
    void PublishStick();

    std::vector<Button> _buttons;
    TouchLayout _layout;
    Stick _stick;
    int _width = 1280, _height = 720;
    float _scale = 1.0f;
    bool _shown = true;
};

}  // namespace engine
