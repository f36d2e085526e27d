#pragma once
// Matches the root scaler to the screen's shape: screens wider than 16:9 keep the reference
// height, the rest keep the reference width.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class UIAdaptation : public engine::Component {
    RUMBLE_COMPONENT(UIAdaptation)
public:
    static inline engine::Ref<UIAdaptation> defaultManager;
    static void Reflect(engine::FieldList<UIAdaptation>&) {}

    void OnEnable() override { defaultManager = this; }
    void OnDisable() override {
        if (defaultManager.get() == this) defaultManager = nullptr;
    }
    void Start() override { Apply(); }
    /// A desktop window can change shape while the scene runs (resize, fullscreen).
    void Update() override { Apply(); }
    /// Sets the scaler's match factor for the current screen.
    void Apply();
    /// The match factor for a screen of `width` x `height` pixels.
    static float MatchFor(float width, float height);

    static float Width();
    static float Height();
    static float ScaleFactor();
};

}  // namespace game
