#pragma once
// Finding a named descendant: a direct child (or path) first, then each child's subtree in order.
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class GameUtility : public engine::Component {
    RUMBLE_COMPONENT(GameUtility)
public:
    static inline engine::Ref<GameUtility> ist;
    static void Reflect(engine::FieldList<GameUtility>&) {}
    void Awake() override { ist = this; }

    static engine::GameObject* FindDeepChild(const engine::GameObject* object, std::string_view name);
    template <class T>
    static T* FindDeepChild(const engine::GameObject* object, std::string_view name) {
        engine::GameObject* found = FindDeepChild(object, name);
        return found ? found->GetComponent<T>() : nullptr;
    }
};

}  // namespace game
