#pragma once
// The diamond counter: shows the saved count while active and follows every change.
#include "engine/ui/Text.h"

namespace game {

class DiamondItem : public engine::Component {
    RUMBLE_COMPONENT(DiamondItem)
public:
    engine::Ref<engine::ui::Text> diamondNumTxt;

    static void Reflect(engine::FieldList<DiamondItem>& f) { f.Add("diamondNumTxt", &DiamondItem::diamondNumTxt); }
    void OnEnable() override;
    void OnDisable() override;
    void UpdateDiamondNum();
};

}  // namespace game
