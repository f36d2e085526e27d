#pragma once
// The loading screen of every switch between the menu and a battle: it stays up at least 5 s
// with a banner ad, and its bar follows the real load progress scaled by the share of those 5 s
// that has passed.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class LoadingPlane : public engine::Component {
    RUMBLE_COMPONENT(LoadingPlane)
public:
    engine::Ref<engine::ui::Image> loadingSliderImg;
    engine::Ref<engine::ui::Image> loadingBgImg;  ///< the image of child 0, found when created
    engine::Ref<engine::ui::Text> loadingValueTxt;
    float loadingSliderImgWidth = 1020.0f;
    bool _isShowBanner = false;
    float _showRectangleBannerDelayTime = 5.0f;
    float _onEnableTime = 0.0f;
    std::shared_ptr<engine::AsyncOperation> async;

    static void Reflect(engine::FieldList<LoadingPlane>& f);

    void Awake() override;

    /// Loads "Level" (sets the main interface's isMatching first, when it exists).
    void StartLoadScenes();
    /// Loads "Menu".
    void StartLoadMenuScenes();
    engine::Routine LoadScene(std::string sceneName);
    /// Shows progress `asyncValue` (0..1) on the bar and as "LOADING...   45%".
    void SetBulletPosition(float asyncValue);
};

}  // namespace game
