#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/render/UiDrawList.h"

namespace engine {

/// Flat shapes added to an interface draw list, in game-view pixels, with a one-pixel soft edge.
/// Untextured; each call extends the last command when it can, so a whole overlay is one draw.
namespace UiShapes {
void AddCircle(UiDrawList& list, glm::vec2 centre, float radius, const Color& color);
void AddRing(UiDrawList& list, glm::vec2 centre, float radius, float thickness, const Color& color);
void AddRoundedRect(UiDrawList& list, glm::vec2 topLeft, glm::vec2 size, float cornerRadius, const Color& color);
void AddTriangle(UiDrawList& list, glm::vec2 a, glm::vec2 b, glm::vec2 c, const Color& color);
}  // namespace UiShapes

enum class TouchButton { Punch, Kick, Grab, Jump, Guard };

/// What the on-screen controls look like this frame; the input side fills it from touches.
struct TouchControlsState {
    struct Button {
        TouchButton kind = TouchButton::Punch;
        glm::vec2 centre{0.0f};
        float radius = 60.0f;
        bool pressed = false;
    };
    bool visible = true;
    float opacity = 1.0f;
    glm::vec2 stickCentre{170.0f, 560.0f};
    float stickRadius = 110.0f;
    glm::vec2 knobOffset{0.0f};  ///< from the stick centre, pixels (clamped to the stick)
    bool stickActive = false;
    std::array<Button, 5> buttons{};
};

/// The standard placement for a game view of `width` x `height` pixels: the stick bottom left,
/// the five buttons in an arc bottom right, sized for a thumb at the 1280 x 720 reference.
TouchControlsState DefaultTouchLayout(int width, int height);

/// Appends the stick and the five buttons (each with its icon) to `list`.
void DrawTouchControls(UiDrawList& list, const TouchControlsState& state);

}  // namespace engine
