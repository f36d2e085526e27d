#pragma once
#include <glm/glm.hpp>

#include <string>

#include "engine/input/TouchControls.h"

namespace engine {

/// Moves, sizes and fades the touch controls of the current screen shape. Pointers are window
/// pixels (a finger or the mouse): a press on an element selects it and drags it; a second
/// finger while the first holds an element pinches it bigger or smaller. Each change is kept in
/// the layout store at once and used by the touch controls, so the next battle has it.
/// While active the overlay draws the edited layout with the selected element ringed.
class TouchLayoutEditor {
public:
    static TouchLayoutEditor& Instance();

    /// Starts editing the layout of the touch controls' current screen shape.
    void Begin();
    void End();
    bool active() const { return _active; }

    /// -1 none, TouchLayout::kStick or a button element.
    int selected() const { return _selected; }
    void Select(int element);
    /// The element under a window point (buttons first, as touches take them), or -1.
    int ElementAt(glm::vec2 window) const;

    void PointerDown(int pointer, glm::vec2 window);
    void PointerMove(int pointer, glm::vec2 window);
    void PointerUp(int pointer);

    /// Size of the selected element, 0 smallest .. 1 largest.
    float SelectedSize() const;
    void SetSelectedSize(float size01);
    float opacity() const { return _layout.opacity; }
    void SetOpacity(float opacity);
    /// The standard layout for this screen shape, saved as such.
    void Reset();

    const TouchLayout& layout() const { return _layout; }
    const std::string& bucket() const { return _bucket; }

private:
    void Commit();
    bool _active = false;
    std::string _bucket;
    TouchLayout _layout;
    int _selected = -1;
    // The finger dragging the selected element, and a second one pinching it.
    int _dragPointer = -2, _pinchPointer = -2;
    glm::vec2 _grabOffset{0.0f};   ///< element centre minus the finger, reference pixels
    glm::vec2 _dragAt{0.0f}, _pinchAt{0.0f};
    float _pinchStartDistance = 0.0f, _pinchStartRadius = 0.0f;
    bool _changed = false;
};

}  // namespace engine
