#pragma once
// Base of every stacked window. Windows react to being shown and hidden through their own
// OnEnable / OnDisable, which the panel triggers by activating and deactivating itself.
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ui/UIType.h"

namespace game {

class UIWindowPanel;

class UIBaseWindow : public engine::Component {
    RUMBLE_COMPONENT(UIBaseWindow)
public:
    UIType selfUIType = UIType::UnKnown;
    engine::Ref<UIWindowPanel> uiWindowPanel;

    static void Reflect(engine::FieldList<UIBaseWindow>&) {}

    UIType GetUIType() const { return selfUIType; }
    void InitUI(UIType uiType, UIWindowPanel* panel);

    virtual void OnWindowEnable() {}
    virtual void OnWindwoDisable() {}
    virtual void OnWindowEnter() {}
    virtual void OnWindowExit() {}
};

}  // namespace game
