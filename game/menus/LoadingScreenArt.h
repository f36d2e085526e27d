#pragma once
// The loading screen's dressing: the next street's picture, where the load goes ("HARBOR DOCKS -
// LEVEL 3"), a short fighting tip, and the dark gradient drawn by code ("Loading/Shade").
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class LoadingScreenArt : public engine::Component {
    RUMBLE_COMPONENT(LoadingScreenArt)
public:
    engine::Ref<engine::ui::Image> mapPicture;
    engine::Ref<engine::ui::Text> headingTxt;
    engine::Ref<engine::ui::Text> tipTxt;
    /// The frame the banner shows in; shown only when the ad manager has a banner loaded.
    engine::Ref<engine::GameObject> bannerFrame;

    static void Reflect(engine::FieldList<LoadingScreenArt>& f);
    void Awake() override;

    /// Dresses the screen for a load of `sceneName` ("Level" or "Menu").
    void Show(const std::string& sceneName);

    /// The tips, in the order they are shown.
    static const char* const* Tips(int& count);
    /// Draws "Loading/Shade" unless it is there.
    static void EnsureShade();
};

}  // namespace game
