#pragma once
// The rate prompt: pick one to five stars, then rate (four or more opens the store page) or
// close; closing in a battle lets the results window show its interstitial.
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBaseWindow.h"

namespace game {

class RatePlane : public UIBaseWindow {
    RUMBLE_COMPONENT(RatePlane)
public:
    static inline engine::Ref<RatePlane> instance;

    engine::Ref<engine::ui::Button> _closeBtn, _rateBtn, _notNowBtn;
    engine::Ref<engine::ui::Text> _tipsTxt;
    std::vector<engine::Ref<engine::ui::Image>> _starList;
    int _starNum = 0;
    /// Store pages opened from the prompt (the device service records them too).
    int storePagesOpened = 0;

    static void Reflect(engine::FieldList<RatePlane>& f);

    void Awake() override { instance = this; }
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    void UpdateStarNumState(int starNum);
    void OnClickRateBtn();
    void OnClickCloseBtn(bool isShowAds);
    void SetRateData();
    static void ClickSound();
};

}  // namespace game
