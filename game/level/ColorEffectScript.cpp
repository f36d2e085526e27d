/*
 * Tints the vignette and fades it in and out. A ColorEffectScript method copies a gradient and a
 * speed into the ImageEffectt, whose Update samples that gradient against game time, while opacity
 * goes separately through the CanvasGroup, set at once or by FadeCoroutine. AwakeProc looks up
 * both components, so it has to come before the effect calls unless the references are already
 * filled. Once _specialBossScene is set, the fades are skipped and only gradient and speed change.
 */
#include "game/level/ColorEffectScript.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "game/level/VignetteOverlay.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(ImageEffectt);
RUMBLE_REGISTER_COMPONENT(ColorEffectScript);

engine::Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return engine::Color::White();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            float span = keys[i].time - keys[i - 1].time;
            float a = span > 0.0f ? (t - keys[i - 1].time) / span : 1.0f;
            return engine::Color::Lerp(keys[i - 1].color, keys[i].color, a);
        }
    }
    return keys.back().color;
}

void ImageEffectt::Reflect(engine::FieldList<ImageEffectt>& f) {
    f.Add("image", &ImageEffectt::image).Add("ColorTransition", &ImageEffectt::ColorTransition).Add("speed", &ImageEffectt::speed);
}

void ImageEffectt::Awake() {
    if (!image) image = GetComponent<engine::ui::Image>();
}

void ImageEffectt::Update() {
    if (!image || !image->gameObject().activeInHierarchy()) return;
    // u runs from 0 to 2 and the next line folds it into 0..1..0, so one full pulse takes 2 /
    // speed seconds: 1.25 at speed 1.6. At u = 1.5 the gradient is read at 0.5, on the way back.
    float u = std::fmod(static_cast<float>(engine::Time::time) * speed, 2.0f);
    image->SetColor(ColorTransition.Evaluate(1.0f - std::abs(u - 1.0f)));
}

void ColorEffectScript::Reflect(engine::FieldList<ColorEffectScript>& f) {
    using C = ColorEffectScript;
    f.Add("_effectVignette", &C::_effectVignette).Add("_canvasGroup", &C::_canvasGroup).Add("_imageEffectt", &C::_imageEffectt);
    f.Add("_specialBoss", &C::_specialBoss).Add("_powerUp", &C::_powerUp).Add("_specialBossScene", &C::_specialBossScene);
}

void ColorEffectScript::AwakeProc() {
    if (!_effectVignette) return;
    _canvasGroup = _effectVignette->GetComponent<engine::ui::CanvasGroup>();
    _imageEffectt = _effectVignette->GetComponent<ImageEffectt>();
    if (VignetteOverlay::forced == VignetteOverlay::Forced::On) {
        // Shown from the start and never faded out, as on a special-boss level.
        _specialBossScene = true;
        UseGradient(_powerUp, 1.6f);
        if (_canvasGroup) _canvasGroup->alpha = 1.0f;
        _effectVignette->SetActive(true);
    }
}

void ColorEffectScript::UseGradient(const ColorGradient& g, float speed) {
    if (!_imageEffectt) return;
    _imageEffectt->ColorTransition = g;
    _imageEffectt->speed = speed;
}

void ColorEffectScript::SpecialBossEffect() {
    _specialBossScene = true;
    UseGradient(_specialBoss, 2.0f);
    if (_canvasGroup) _canvasGroup->alpha = 1.0f;
    if (_effectVignette) _effectVignette->SetActive(true);
}

void ColorEffectScript::PowerUpEffect() {
    if (!_specialBossScene) StartCoroutine(FadeCoroutine(0.0f, 1.0f, 0.5f));
    UseGradient(_powerUp, 1.6f);
}

void ColorEffectScript::DisableEffect() {
    // In a special-boss level the vignette stays up and returns to the boss gradient at half the
    // speed SpecialBossEffect uses.
    if (_specialBossScene) {
        UseGradient(_specialBoss, 1.0f);
        return;
    }
    StartCoroutine(FadeCoroutine(1.0f, 0.0f, 0.5f));
}

engine::Routine ColorEffectScript::FadeCoroutine(float From, float To, float Duration) {
    if (_effectVignette) _effectVignette->SetActive(true);
    float u = 0.0f;
    while (u < 1.0f) {
        if (_canvasGroup) _canvasGroup->alpha = From + u * (To - From);
        // The floor on Duration avoids a division by zero; with 0.5, a frame of 0.1 seconds moves
        // u by 0.2.
        u += engine::Time::deltaTime / std::max(Duration, 1e-6f);
        co_await engine::NextFrame();
    }
    // The loop's last write falls short of To, so the end value is set exactly here.
    if (_canvasGroup) _canvasGroup->alpha = To;
    if (To == 0.0f && _effectVignette) _effectVignette->SetActive(false);
}

}  // namespace game
