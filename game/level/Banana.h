#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class GamePlayManager;

/// The healing pickup from broken props: eaten by the hero, or by enemies allowed to eat bananas.
class Banana : public engine::Component {
    RUMBLE_COMPONENT(Banana)
public:
    engine::Ref<GamePlayManager> _gamePlayManager;
    float _healthPercent = 25.0f;
    float _pickUpRange = 1.2f;
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    bool _pickable = false;

    static void Reflect(engine::FieldList<Banana>& f);
    void Awake() override;
    void Update() override;

    void Spawn(const glm::vec3& position, int direction);
    void SetPickable() { _pickable = true; }
};

}  // namespace game
