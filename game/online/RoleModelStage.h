#pragma once
// A fighter's display model shown inside the interface: the model stays where the screens put it
// (under this object), and every frame it is filmed on a small lit stage of its own and the
// picture is shown by this object's Image. The main camera never draws it.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace game {

class RoleModelStage : public engine::Component {
    RUMBLE_COMPONENT(RoleModelStage)
public:
    /// Degrees the camera turns about the model from straight in front (positive: from the
    /// model's left, so the model looks towards the right of the picture).
    float viewAngle = 0.0f;
    float fieldOfView = 28.0f;
    engine::Color backdropTop{0.30f, 0.46f, 0.72f, 1.0f};
    engine::Color backdropBottom{0.05f, 0.08f, 0.16f, 1.0f};
    /// The stage under the model's feet.
    engine::Color floorColor{0.16f, 0.20f, 0.30f, 1.0f};
    engine::Color rimColor{0.75f, 0.88f, 1.0f, 1.0f};
    /// The picture's name in the image library. Each screen gives its stages names of their own,
    /// so a screen built again films into the same picture instead of a new one each time; a
    /// stage without a name gets a fresh one.
    std::string pictureName;

    static void Reflect(engine::FieldList<RoleModelStage>& f);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// The model now shown (the newest child of this object), or null.
    engine::GameObject* CurrentModel() const;
    /// The picture this stage renders into.
    const std::string& imageName() const { return _imageName; }
    /// Frames filmed so far (0 without a GL renderer).
    int framesRendered() const { return _framesRendered; }

private:
    void PrepareModel(engine::GameObject& model);
    void BuildSet();
    static void SetModelVisible(engine::GameObject& model, bool visible);

    std::string _imageName;
    engine::Ref<engine::GameObject> _prepared;
    engine::Ref<engine::GameObject> _set;
    engine::Ref<engine::GameObject> _camera;
    engine::Ref<engine::GameObject> _light;
    engine::Ref<engine::GameObject> _floor;
    engine::Ref<engine::GameObject> _settings;
    int _framesRendered = 0;
};

}  // namespace game
