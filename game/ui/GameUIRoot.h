#pragma once
// One interface layer: a parent object with its own stack of windows.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ui/UIType.h"

namespace game {

class UIBaseWindow;

class GameUIRoot : public engine::Component {
    RUMBLE_COMPONENT(GameUIRoot)
public:
    static void Reflect(engine::FieldList<GameUIRoot>&) {}

    std::vector<engine::Ref<UIBaseWindow>>& WindowStack() { return windowStack; }

    void Push(UIType kind, bool onEnter);
    void Pop(bool onExit);
    void Replace(UIType kind);
    void Clear();
    /// The front canvas draws through its camera while a known kind is up, as an overlay otherwise.
    static void SetCameraBlurRadius(UIType kind);

    std::vector<engine::Ref<UIBaseWindow>> windowStack;
};

}  // namespace game
