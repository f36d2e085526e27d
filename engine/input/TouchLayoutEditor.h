#pragma once
#include <glm/glm.hpp>

#include <string>

#include "engine/input/TouchControls.h"

namespace engine {

/// Moves, sizes and fades the touch controls of the current screen shape. Pointers are window
/// pixels (a finger or the mouse): a press on an element selects it and drags it; a second
/// finger while the first holds an element pinches it bigger or smaller. Every change is used by
/// the touch controls at once; the store writes it when the finger lifts, when a slider has
/// rested for kSliderRest seconds (Save), and when editing ends.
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
    /// Writes a slider's change once it has rested (a drag fires many; each write reaches the disk).
    /// `now` is real seconds (Time::realtimeSinceStartup).
    void Save(double now);
    static constexpr double kSliderRest = 0.25;
    bool unsaved() const { return _changed; }

    const TouchLayout& layout() const { return _layout; }
    const std::string& bucket() const { return _bucket; }

private:
    void Changed();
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
    double _changedAt = 0.0;
};

}  // namespace engine
