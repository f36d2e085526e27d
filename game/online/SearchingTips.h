#pragma once
// The matching screen's "SEARCHING" label: one, two, three dots, none, and round again.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace game {

class SearchingTips : public engine::Component {
    RUMBLE_COMPONENT(SearchingTips)
public:
    engine::Ref<engine::ui::Text> searchingTxt;
    int index = 0;

    static constexpr float kPeriod = 0.4f;

    static void Reflect(engine::FieldList<SearchingTips>& f);

    void Start() override;
    void ChangeSearchingTipsTxt();
};

}  // namespace game
