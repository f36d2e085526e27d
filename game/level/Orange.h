#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class GamePlayManager;

/// The currency pickup: thrown out by beaten enemies and broken props, collected by the hero's distance.
class Orange : public engine::Component {
    RUMBLE_COMPONENT(Orange)
public:
    engine::Ref<GamePlayManager> _gamePlayManager;
    float _pickUpRange = 1.5f;
    engine::Ref<engine::GameObject> _pickUpEffect;
    engine::Transform* _myTransform = nullptr;
    engine::Ref<engine::Rigidbody> _myRigidBody;
    bool _pickable = false;
    int _orangeCount = 0;

    static void Reflect(engine::FieldList<Orange>& f);
    void Awake() override;
    void Update() override;

    void Spawn(const glm::vec3& position);
    void SetPickable() { _pickable = true; }
};

}  // namespace game
