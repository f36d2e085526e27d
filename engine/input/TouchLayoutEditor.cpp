/*
 * Turns pointer events and slider values into edits of one working copy of a touch layout. Begin
 * fetches that copy from the store; drags, pinches and the setters alter it, clamp it and go
 * through Changed, which hands it to the live controls and marks it unsaved. Commit then writes it
 * to the store, called from PointerUp, Save or End. A gesture is tracked by two pointer ids, where
 * -2 means no pointer.
 */
#include "engine/input/TouchLayoutEditor.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/TouchLayoutStore.h"

namespace engine {

TouchLayoutEditor& TouchLayoutEditor::Instance() {
    static TouchLayoutEditor editor;
    return editor;
}

void TouchLayoutEditor::Begin() {
    const TouchControls& tc = TouchControls::Instance();
    // Picked once here, so later saves and resets go to the shape the screen had at this moment,
    // until Begin runs again.
    _bucket = TouchLayoutStore::AspectBucket(tc.screenSize().x, tc.screenSize().y);
    _layout = TouchLayoutStore::Instance().Get(_bucket);
    _active = true;
    _selected = 1;  // punch: the button most players move first
    _dragPointer = _pinchPointer = -2;
}

void TouchLayoutEditor::End() {
    // Writes a slider change still waiting for its rest, or a drag cut short by leaving the
    // editor.
    if (_changed) Commit();
    _active = false;
    _dragPointer = _pinchPointer = -2;
}

void TouchLayoutEditor::Select(int element) {
    // An index out of range leaves the selection as it was. -1 clears it, so users of _selected
    // test for a negative value before indexing places.
    if (element >= -1 && element < TouchLayout::kElements) _selected = element;
}

int TouchLayoutEditor::ElementAt(glm::vec2 window) const {
    const TouchControls& tc = TouchControls::Instance();
    // Where two buttons overlap, the lower index wins, even if the point is nearer the other's
    // centre.
    for (int e = 1; e < TouchLayout::kElements; ++e)
        if (glm::distance(window, tc.PlacedCentre(_layout, e)) <= tc.PlacedRadius(_layout, e)) return e;
    if (glm::distance(window, tc.PlacedCentre(_layout, TouchLayout::kStick)) <= tc.PlacedRadius(_layout, TouchLayout::kStick))
        return TouchLayout::kStick;
    return -1;
}

void TouchLayoutEditor::PointerDown(int pointer, glm::vec2 window) {
    if (!_active) return;
    const TouchControls& tc = TouchControls::Instance();
    // Tested before the hit test, so a second finger may land anywhere, even on another element,
    // without changing the selection.
    if (_dragPointer != -2 && _pinchPointer == -2 && pointer != _dragPointer && _selected >= 0) {
        _pinchPointer = pointer;
        _pinchAt = window;
        // At least one pixel, because PointerMove divides by this distance.
        _pinchStartDistance = std::max(1.0f, glm::distance(_dragAt, _pinchAt));
        _pinchStartRadius = _layout.places[static_cast<size_t>(_selected)].radius;
        return;
    }
    const int e = ElementAt(window);
    // A press on empty space keeps the selection, and a further finger during a drag is ignored.
    if (e < 0 || _dragPointer != -2) return;
    _selected = e;
    _dragPointer = pointer;
    _dragAt = window;
    // Stops the element from jumping to the finger: with its centre at x 170 and a press at
    // reference x 180 the offset is -10, so a move to 200 puts the centre at 190.
    _grabOffset = _layout.places[static_cast<size_t>(e)].centre - tc.ToReference(_layout, window);
}

void TouchLayoutEditor::PointerMove(int pointer, glm::vec2 window) {
    if (!_active || _selected < 0) return;
    const TouchControls& tc = TouchControls::Instance();
    TouchLayout::Place& place = _layout.places[static_cast<size_t>(_selected)];
    if (pointer == _dragPointer) {
        _dragAt = window;
        place.centre = tc.ToReference(_layout, window) + _grabOffset;
    } else if (pointer == _pinchPointer) {
        _pinchAt = window;
    } else {
        return;
    }
    // Runs when either finger moves, and scales the radius from the start of the pinch, so clamped
    // steps do not add up. Fingers going from 100 to 150 pixels apart turn a radius of 60 into 90
    // before Clamp.
    if (_pinchPointer != -2)
        place.radius = _pinchStartRadius * glm::distance(_dragAt, _pinchAt) / _pinchStartDistance;
    _layout.Clamp();
    Changed();
}

void TouchLayoutEditor::PointerUp(int pointer) {
    if (pointer == _pinchPointer) _pinchPointer = -2;
    // Lifting the first finger ends the pinch too; lifting only the second leaves the drag going,
    // and the write waits.
    if (pointer == _dragPointer) {
        _dragPointer = -2;
        _pinchPointer = -2;
    }
    // Saved when the finger lifts, not on every move: one write per gesture.
    if (_changed && _dragPointer == -2) Commit();
}

float TouchLayoutEditor::SelectedSize() const {
    if (_selected < 0) return 0.0f;
    const float lo = TouchLayout::MinRadius(_selected), hi = TouchLayout::MaxRadius(_selected);
    return (_layout.places[static_cast<size_t>(_selected)].radius - lo) / (hi - lo);
}

void TouchLayoutEditor::SetSelectedSize(float size01) {
    if (_selected < 0) return;
    const float lo = TouchLayout::MinRadius(_selected), hi = TouchLayout::MaxRadius(_selected);
    _layout.places[static_cast<size_t>(_selected)].radius = lo + std::clamp(size01, 0.0f, 1.0f) * (hi - lo);
    _layout.Clamp();
    Changed();
}

void TouchLayoutEditor::SetOpacity(float opacity) {
    _layout.opacity = opacity;
    _layout.Clamp();
    Changed();
}

void TouchLayoutEditor::Changed() {
    _changed = true;
    // Each slider step restarts the wait that Save measures.
    _changedAt = Time::realtimeSinceStartup;
    TouchControls::Instance().SetLayout(_layout);
}

void TouchLayoutEditor::Save(double now) {
    // A finger held still in mid-drag must not cause a write; PointerUp makes that one.
    if (_changed && _dragPointer == -2 && now - _changedAt >= kSliderRest) Commit();
}

void TouchLayoutEditor::Reset() {
    // The saved entry must go first, so that Get falls back to the standard layout. Clearing
    // _changed then keeps Save and End from storing that layout as the player's own.
    TouchLayoutStore::Instance().Reset(_bucket);
    _layout = TouchLayoutStore::Instance().Get(_bucket);
    _changed = false;
    TouchControls::Instance().SetLayout(_layout);
}

void TouchLayoutEditor::Commit() {
    TouchLayoutStore::Instance().Save(_bucket, _layout);
    TouchControls::Instance().SetLayout(_layout);
    _changed = false;
}

}  // namespace engine
