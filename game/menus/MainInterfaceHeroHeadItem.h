#pragma once
// A hero head on the hero page: pressing it shows that hero; it marks itself while its hero is shown.
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace game {

class MainInterfaceHeroHeadItem : public engine::Component {
    RUMBLE_COMPONENT(MainInterfaceHeroHeadItem)
public:
    engine::Ref<engine::ui::Image> heroHeadImg;
    engine::Ref<engine::ui::Image> heroSelectedImg;
    engine::Ref<engine::ui::Button> heroHeadBtn;
    int selfHeroId = 0;
    /// Our addition: a padlock while the hero is still to be bought.
    engine::Ref<engine::GameObject> lockedObj;

    static void Reflect(engine::FieldList<MainInterfaceHeroHeadItem>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnHeroSelectedChanged(int heroId);
    void OnClickHeroHeadBtn();
};

}  // namespace game
