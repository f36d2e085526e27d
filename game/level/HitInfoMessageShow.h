/*
 * Shows a running hit count and short messages in one of two slots chosen by direction. Start must
 * run first, as it fills the animator lists that the effect methods use. Hits that follow each
 * other quickly add up in _hitValue, which a timer resets.
 */
#pragma once
// The floating hit counter (" HIT!") and info texts ("Knockdown!!") on both sides of the screen.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"
#include "game/level/GradientColor.h"

namespace game {

class HitInfoMessageShow : public engine::Component {
    RUMBLE_COMPONENT(HitInfoMessageShow)
public:
    std::vector<GradientColor> _colorList;
    std::vector<engine::Ref<engine::ui::Text>> _hitText;
    // Same order as _hitText, with null where a text has no animator.
    std::vector<engine::Ref<engine::Animator>> _hitTextAnim;
    int _hitValue = 0;
    std::vector<engine::Ref<engine::ui::Text>> _InfoText;
    std::vector<engine::Ref<engine::Animator>> _InfoTextAnim;
    int effectInd = 0;

    static void Reflect(engine::FieldList<HitInfoMessageShow>& f);

    void Start() override;
    void HitTextEffect(int direction);
    void InfoTextEffect(const std::string& text, int direction);
    void ClearInfoTexts();

private:
    void Decorate(engine::ui::Text* text);
};

}  // namespace game
