#pragma once
// The full-screen tinted vignette: always on in special-boss levels, faded in while the hero
// is powered up, pulsing through a colour gradient.
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace game {

/// A colour gradient: keys (time 0..1, colour), linear between them, held at the ends.
struct ColorGradient {
    struct Key {
        float time = 0.0f;
        engine::Color color;
        static void Reflect(engine::FieldList<Key>& f) { f.Add("time", &Key::time).Add("color", &Key::color); }
    };
    std::vector<Key> keys;

    engine::Color Evaluate(float t) const;
    static void Reflect(engine::FieldList<ColorGradient>& f) { f.Add("keys", &ColorGradient::keys); }
};

/// Tints its image by a gradient as a triangle wave over game time.
class ImageEffectt : public engine::Component {
    RUMBLE_COMPONENT(ImageEffectt)
public:
    engine::Ref<engine::ui::Image> image;
    ColorGradient ColorTransition;
    float speed = 3.5f;

    static void Reflect(engine::FieldList<ImageEffectt>& f);
    void Awake() override;
    void Update() override;
};

class ColorEffectScript : public engine::Component {
    RUMBLE_COMPONENT(ColorEffectScript)
public:
    engine::Ref<engine::GameObject> _effectVignette;
    engine::Ref<engine::ui::CanvasGroup> _canvasGroup;
    engine::Ref<ImageEffectt> _imageEffectt;
    ColorGradient _specialBoss;
    ColorGradient _powerUp;
    bool _specialBossScene = false;

    static void Reflect(engine::FieldList<ColorEffectScript>& f);

    void AwakeProc();
    void SpecialBossEffect();
    void PowerUpEffect();
    void DisableEffect();
    engine::Routine FadeCoroutine(float From, float To, float Duration);

private:
    void UseGradient(const ColorGradient& g, float speed);
};

}  // namespace game
