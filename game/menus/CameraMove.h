#pragma once
// The menu camera's glide between the hero page's and the weapon page's stage positions.
#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class CameraMove : public engine::Component {
    RUMBLE_COMPONENT(CameraMove)
public:
    static inline engine::Ref<CameraMove> instance;
    glm::vec3 firstPosition{0.0f};   ///< hero page
    glm::vec3 secondPosition{0.0f};  ///< weapon page (smaller z: "right")
    float moveSpeed = 3.0f;          ///< units per second
    bool isMoveToRight = false;
    glm::vec3 targetPosition{0.0f};
    bool isCanMove = false;

    static void Reflect(engine::FieldList<CameraMove>& f);
    void Awake() override { instance = this; }
    void OnDestroy() override;
    void Update() override;
    void SetCameraMove(bool isRight);
};

}  // namespace game
