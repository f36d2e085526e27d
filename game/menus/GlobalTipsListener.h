#pragma once
// Short floating tips over every window ("NOT ENOUGH DIAMOND!!!").
#include <string>

#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace game {

class GlobalTipsListener : public engine::Component {
    RUMBLE_COMPONENT(GlobalTipsListener)
public:
    static inline engine::Ref<GlobalTipsListener> instance;
    engine::Asset<engine::Prefab> globalTipsPrefab;

    static void Reflect(engine::FieldList<GlobalTipsListener>& f) {
        f.Add("globalTipsPrefab", &GlobalTipsListener::globalTipsPrefab);
    }
    void Awake() override { instance = this; }
    void OnDestroy() override;

    /// Makes a tip showing `text` under the listener (drawn last when isSetAsLast) and returns it.
    engine::GameObject* CreateGlobalTips(const std::string& text, bool isSetAsLast);
};

/// One floating tip: it fades with its group and removes itself 2.5 s after it starts.
class GlobalTipsItem : public engine::Component {
    RUMBLE_COMPONENT(GlobalTipsItem)
public:
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> sunTxt;
    engine::Ref<engine::ui::Shadow> sunShadowTxt;
    engine::Ref<engine::ui::Outline> sunTxtOutLine;

    static void Reflect(engine::FieldList<GlobalTipsItem>&) {}
    void Start() override;
    void Update() override;
};

}  // namespace game
