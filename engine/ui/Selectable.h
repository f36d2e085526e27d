#pragma once
#include <functional>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class Transition { None, ColorTint };

/// Tint colours of a selectable's target graphic per state.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  ///< real seconds

    static void Reflect(FieldList<ColorBlock>& f);
};

/// Base of the interactive widgets: interactable switch (also off under a non-interactable
/// CanvasGroup), hover and press state, and the colour-tint transition of the target graphic.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;  ///< the graphic on this object when not set
    ColorBlock colors;

    static void Reflect(FieldList<Selectable>& f);

    /// Interactable, active and enabled, and no group above forbids it.
    bool IsInteractable() const;
    void SetInteractable(bool on) { interactable = on; }
    bool isPressed() const { return _pointerDown && _pointerInside && IsInteractable(); }
    bool isHighlighted() const { return _pointerInside && IsInteractable(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    Color StateColor() const;
    void ApplyTint(bool instant);
    Graphic* Target() const;

    bool _pointerDown = false;
    bool _pointerInside = false;
    Color _fromTint = Color::White();
    Color _toTint = Color::White();
    float _fadeTime = 0.0f;
};

/// A button: on a click while interactable, it runs every onClick callback once, in order
/// (callbacks added during the call run from the next click on). Each accepted click writes
/// the trace event "button" with the button's object path.
class Button : public Selectable, public IPointerClickHandler {
    RUMBLE_COMPONENT(Button)
public:
    std::vector<std::function<void()>> onClick;

    static void Reflect(FieldList<Button>& f);
    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }

    void OnPointerClick(PointerEventData& e) override;
    /// Runs the click as if pressed (checks interactable); true if it ran.
    bool Press();
};

/// An on/off switch: a click flips `isOn`; `graphic` (the check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler {
    RUMBLE_COMPONENT(Toggle)
public:
    Ref<Graphic> graphic;
    std::vector<std::function<void(bool)>> onValueChanged;

    static void Reflect(FieldList<Toggle>& f);

    bool isOn() const { return _isOn; }
    /// Sets the value; listeners run only when it changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void AddListener(std::function<void(bool)> fn) { onValueChanged.push_back(std::move(fn)); }

    void Start() override;
    void OnPointerClick(PointerEventData& e) override;

private:
    void UpdateGraphic();
    bool _isOn = true;
};

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::Transition, {engine::ui::Transition::None, "None"},
            {engine::ui::Transition::ColorTint, "ColorTint"});
