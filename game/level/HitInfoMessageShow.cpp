// Hit counter and info texts.
#include "game/level/HitInfoMessageShow.h"

#include "engine/core/Random.h"
#include "game/ui/UIGradient.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(HitInfoMessageShow);

void HitInfoMessageShow::Reflect(engine::FieldList<HitInfoMessageShow>& f) {
    f.Add("_colorList", &HitInfoMessageShow::_colorList).Add("_hitText", &HitInfoMessageShow::_hitText);
    f.Add("_InfoText", &HitInfoMessageShow::_InfoText);
}

// Builds the animator lists slot for slot with the texts. A missing text or animator still adds a
// null entry, so one index serves both lists.
void HitInfoMessageShow::Start() {
    _hitTextAnim.clear();
    _InfoTextAnim.clear();
    for (auto& t : _hitText) {
        if (t) t->SetText("");
        _hitTextAnim.emplace_back(t ? t->GetComponent<engine::Animator>() : nullptr);
    }
    for (auto& t : _InfoText) {
        if (t) t->SetText("");
        _InfoTextAnim.emplace_back(t ? t->GetComponent<engine::Animator>() : nullptr);
    }
}

// Gives the text a random colour pair and a tilt of -20 to 19 whole degrees. With no colours
// configured only the tilt changes.
void HitInfoMessageShow::Decorate(engine::ui::Text* text) {
    if (!text) return;
    if (!_colorList.empty()) {
        const GradientColor& pair = _colorList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_colorList.size())))];
        auto* gradient = text->GetComponent<UIGradient>();
        // Added on first use, then found and reused by later calls.
        if (!gradient) gradient = text->gameObject().AddComponent<UIGradient>();
        gradient->topColor = pair.topColor;
        gradient->bottomColor = pair.bottomColor;
    }
    text->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, static_cast<float>(engine::Random::Range(-20, 20))));
}

// Direction 1 uses slot 1, anything else slot 0. Both sides share one count, so two hits on one
// side and one on the other show 3.
void HitInfoMessageShow::HitTextEffect(int direction) {
    effectInd = direction == 1 ? 1 : 0;
    _hitValue += 1;
    if (static_cast<size_t>(effectInd) >= _hitText.size()) return;
    engine::ui::Text* text = _hitText[static_cast<size_t>(effectInd)].get();
    Decorate(text);
    if (text) text->SetText(std::to_string(_hitValue) + " HIT!");
    if (static_cast<size_t>(effectInd) < _hitTextAnim.size() && _hitTextAnim[static_cast<size_t>(effectInd)])
        _hitTextAnim[static_cast<size_t>(effectInd)]->SetTrigger("Hit");
    // Each hit restarts the 0.75 second window: hits at 0, 0.5 and 1.0 seconds count 1, 2, 3, and
    // the count resets at 1.75. The text itself is not cleared.
    CancelInvoke("ResetHitValue");
    Invoke("ResetHitValue", 0.75f, [this] { _hitValue = 0; });
}

void HitInfoMessageShow::InfoTextEffect(const std::string& text, int direction) {
    effectInd = direction == 1 ? 1 : 0;
    // Copied for the delayed call, because effectInd may change within the 0.2 seconds.
    const int slot = effectInd;
    if (static_cast<size_t>(slot) >= _InfoText.size()) return;
    engine::ui::Text* t = _InfoText[static_cast<size_t>(slot)].get();
    Decorate(t);
    if (t) t->SetText(text);
    // Both sides share this timer, so a second message within 0.2 seconds cancels the first one's
    // animation, though not its text.
    CancelInvoke("InfoTextAnim");
    Invoke("InfoTextAnim", 0.2f, [this, slot] {
        if (static_cast<size_t>(slot) < _InfoTextAnim.size() && _InfoTextAnim[static_cast<size_t>(slot)])
            _InfoTextAnim[static_cast<size_t>(slot)]->SetTrigger("Hit");
    });
}

void HitInfoMessageShow::ClearInfoTexts() {
    for (auto& t : _hitText)
        if (t) t->SetText("");
    for (auto& t : _InfoText)
        if (t) t->SetText("");
}

}  // namespace game
