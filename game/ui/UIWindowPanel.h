#pragma once
// The wrapper object that holds one window and its background.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

class UIBaseWindow;

class UIWindowPanel : public engine::Component {
    RUMBLE_COMPONENT(UIWindowPanel)
public:
    engine::Ref<UIBaseWindow> uiwindow;
    engine::Ref<engine::ui::Image> bgImage;

    static void Reflect(engine::FieldList<UIWindowPanel>&) {}

    void Awake() override;
    void Init(UIBaseWindow* window);
    void ShowBg();
    void HideBg();
    /// Puts the panel last under `parent` (drawn above its siblings); with `onEnter` shows it.
    void OnEnter(engine::Transform* parent, bool onEnter);
    /// Moves the panel to child position 1; with `onExit` hides it.
    void OnExit(bool onExit);
};

}  // namespace game
