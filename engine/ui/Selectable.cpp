/*
 * Keeps hover and press state for widgets and fades their graphic's tint to match, with button and
 * toggle behaviour on top. Pointer handlers only set flags; Update derives the wanted colour anew
 * and starts a fade when it differs from the current goal, so a change to interactable or to a
 * group needs no notification. Clicks are checked for interactability separately before callbacks
 * run.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

void ColorBlock::Reflect(FieldList<ColorBlock>& f) {
    f.Add("normalColor", &ColorBlock::normalColor)
        .Add("highlightedColor", &ColorBlock::highlightedColor)
        .Add("pressedColor", &ColorBlock::pressedColor)
        .Add("disabledColor", &ColorBlock::disabledColor)
        .Add("colorMultiplier", &ColorBlock::colorMultiplier)
        .Add("fadeDuration", &ColorBlock::fadeDuration);
}

void Selectable::Reflect(FieldList<Selectable>& f) {
    f.Add("interactable", &Selectable::interactable)
        .Add("transition", &Selectable::transition)
        .Add("targetGraphic", &Selectable::targetGraphic)
        .Add("colors", &Selectable::colors);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(gameObject()).interactable;
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

Color Selectable::StateColor() const {
    Color c = colors.normalColor;
    // Order is priority: disabled beats pressed, and pressed beats highlighted. A press dragged
    // off the widget falls back to the normal colour until the pointer returns.
    if (!IsInteractable()) c = colors.disabledColor;
    else if (_pointerDown && _pointerInside) c = colors.pressedColor;
    else if (_pointerInside) c = colors.highlightedColor;
    const float m = colors.colorMultiplier;
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f), std::min(c.a * m, 1.0f)};
}

void Selectable::ApplyTint(bool instant) {
    Graphic* g = Target();
    if (!g) return;
    const Color want = transition == Transition::ColorTint ? StateColor() : Color::White();
    if (instant) {
        g->tint = _fromTint = _toTint = want;
        // Marks the fade as finished, so Update holds this colour instead of blending.
        _fadeTime = colors.fadeDuration;
        return;
    }
    if (want != _toTint) {
        // Starts from the tint on show, so a fade interrupted halfway turns without a jump.
        _fromTint = g->tint;
        _toTint = want;
        _fadeTime = 0.0f;
    }
}

void Selectable::Awake() { ApplyTint(true); }
void Selectable::OnEnable() { ApplyTint(true); }

// Clears the pointer flags, as a press left over from before would otherwise show when the widget
// is enabled again.
void Selectable::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    if (Graphic* g = Target()) g->tint = Color::White();
    _toTint = Color::White();
}

void Selectable::Update() {
    ApplyTint(false);
    Graphic* g = Target();
    if (!g) return;
    // Also catches a fadeDuration of zero, which would otherwise be a divisor below.
    if (_fadeTime >= colors.fadeDuration) {
        g->tint = _toTint;
        return;
    }
    // Real time, so buttons of the pause window still animate at time scale 0.
    _fadeTime = std::min(colors.fadeDuration, _fadeTime + Time::unscaledDeltaTime);
    g->tint = Color::Lerp(_fromTint, _toTint, _fadeTime / colors.fadeDuration);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pointerDown = true;
    // A press counts as inside even if no enter event came before it.
    _pointerInside = true;
}

void Selectable::OnPointerUp(PointerEventData&) { _pointerDown = false; }
void Selectable::OnPointerEnter(PointerEventData&) { _pointerInside = true; }
void Selectable::OnPointerExit(PointerEventData&) { _pointerInside = false; }

// ---------------------------------------------------------------- button

void Button::Reflect(FieldList<Button>& f) { f.Inherit<Selectable>(); }
RUMBLE_REGISTER_COMPONENT(Button);

void Button::OnPointerClick(PointerEventData& e) {
    // A refused click leaves the event unused.
    if (Press()) e.Use();
}

bool Button::Press() {
    if (!IsInteractable()) return false;
    Trace::Emit("button", {{"path", gameObject().Path()}});
    // A copy: callbacks may add listeners or destroy this button.
    const auto callbacks = onClick;
    for (const auto& fn : callbacks)
        if (fn) fn();
    return true;
}

// ---------------------------------------------------------------- toggle

void Toggle::Reflect(FieldList<Toggle>& f) {
    f.Inherit<Selectable>().Add("graphic", &Toggle::graphic).Add("isOn", &Toggle::_isOn);
}
RUMBLE_REGISTER_COMPONENT(Toggle);

void Toggle::Start() { UpdateGraphic(); }

void Toggle::UpdateGraphic() {
    // Uses toggleAlpha because tint belongs to the state fade, which would overwrite it if the
    // check mark were also the target graphic.
    if (Graphic* g = graphic.get()) g->toggleAlpha = _isOn ? 1.0f : 0.0f;
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    UpdateGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (_isOn == on) {
        // Refreshed even without a change, so the graphic cannot stay out of step with the value.
        UpdateGraphic();
        return;
    }
    SetIsOnWithoutNotify(on);
    const auto callbacks = onValueChanged;
    // Listeners get the value of this call, even if an earlier one has flipped the toggle again.
    for (const auto& fn : callbacks)
        if (fn) fn(on);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable()) return;
    e.Use();
    Trace::Emit("button", {{"path", gameObject().Path()}});
    SetIsOn(!_isOn);
}

}  // namespace engine::ui
