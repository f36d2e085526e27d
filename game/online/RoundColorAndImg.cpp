/*
 * Gives the round banner's digit its sprite by index and copies the word's colour to it while the
 * word is showing, using two child images looked up once in Awake, so the order of the children
 * matters.
 */
#include "game/online/RoundColorAndImg.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(RoundColorAndImg);

void RoundColorAndImg::Reflect(engine::FieldList<RoundColorAndImg>& f) { f.Add("roundSprites", &RoundColorAndImg::roundSprites); }

void RoundColorAndImg::Awake() {
    instance = this;
    engine::Transform& t = transform();
    if (t.childCount() > 0) roundImg = t.GetChild(0)->gameObject().GetComponent<engine::ui::Image>();
    if (t.childCount() > 1) roundNumImg = t.GetChild(1)->gameObject().GetComponent<engine::ui::Image>();
}

void RoundColorAndImg::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void RoundColorAndImg::LateUpdate() {
    // The banner animation fades the word; the digit follows it in the same frame.
    if (roundImg && roundNumImg && roundImg->gameObject().activeInHierarchy()) roundNumImg->SetColor(roundImg->color);
}

void RoundColorAndImg::UpdateRoundNumImg(int index) {
    // With three sprites, round 4 arrives as index 3 and the digit stays as it is.
    if (!roundNumImg || index < 0 || index >= static_cast<int>(roundSprites.size())) return;
    roundNumImg->SetSprite(roundSprites[static_cast<size_t>(index)]);
}

}  // namespace game
