#pragma once
// The battle scene's window stack over its single layer "UIRootMain".
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ui/GameUIRoot.h"
#include "game/ui/UIType.h"

namespace game {

class UIGameController : public engine::Component {
    RUMBLE_COMPONENT(UIGameController)
public:
    static inline engine::Ref<UIGameController> instance;
    static UIGameController* GetInstance() { return instance.get(); }

    engine::Ref<GameUIRoot> UIFrontMain;
    std::vector<UIType> windowStack;

    static void Reflect(engine::FieldList<UIGameController>&) {}

    void Awake() override;
    void OnDestroy() override;

    /// No check for a kind already open: the battle never pushes one twice.
    void Push(UIType kind);
    void Pop();
    /// Replaces the top window and records `kind` in place of the top kind.
    void Replace(UIType kind);
    void Clear();
    UIType GetCurrentUIType() const { return windowStack.empty() ? UIType::UnKnown : windowStack.back(); }
};

/// Writes the "window" trace event.
void TraceWindow(const char* op, UIType kind);

}  // namespace game
