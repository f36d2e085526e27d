/*
 * Films the newest child model every frame and shows the result in the Image on the same object.
 * LateUpdate prepares a model once when it first appears, builds the set on first use, places
 * camera, light and floor around the model, and renders into the picture named in Awake. Set and
 * model are switched on just before the render call and off right after it, so neither turns up in
 * other cameras' pictures. The set lives outside this object's hierarchy, which is why OnDestroy
 * has to remove it.
 */
#include "game/online/RoleModelStage.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/render/PortraitStudio.h"
#include "game/render/StudioSet.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(RoleModelStage);

namespace {
int g_stages = 0;
constexpr int kLayer = PortraitStudio::kStudioLayer;

engine::GameObject* Child(engine::GameObject& parent, const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name, parent.scene());
    go->layer = kLayer;
    go->transform().SetParent(&parent.transform(), false);
    return go;
}
}  // namespace

void RoleModelStage::Reflect(engine::FieldList<RoleModelStage>& f) {
    using R = RoleModelStage;
    f.Add("viewAngle", &R::viewAngle).Add("fieldOfView", &R::fieldOfView);
    f.Add("backdropTop", &R::backdropTop).Add("backdropBottom", &R::backdropBottom);
    f.Add("floorColor", &R::floorColor).Add("rimColor", &R::rimColor).Add("pictureName", &R::pictureName);
}

void RoleModelStage::Awake() {
    // The name is fixed here, so pictureName must be set before Awake runs. Unnamed stages are
    // numbered from "ModelStage/1" upwards.
    _imageName = pictureName.empty() ? "ModelStage/" + std::to_string(++g_stages) : "ModelStage/" + pictureName;
}

void RoleModelStage::OnDestroy() {
    if (_set) engine::GameObject::Destroy(_set.get());
}

engine::GameObject* RoleModelStage::CurrentModel() const {
    const engine::Transform& t = transform();
    // Searches from the end because the newest child is last. A destroyed model can still be in
    // the list, so it is passed over and a swapped hero shows its new model.
    for (int i = t.childCount() - 1; i >= 0; --i) {
        engine::GameObject& child = t.GetChild(i)->gameObject();
        if (!child.IsDestroyed()) return &child;
    }
    return nullptr;
}

void RoleModelStage::SetModelVisible(engine::GameObject& model, bool visible) {
    // Only the renderers are switched; the model object itself stays active between pictures.
    for (auto* mr : model.GetComponentsInChildren<engine::MeshRenderer>(true)) mr->visible = visible;
}

void RoleModelStage::PrepareModel(engine::GameObject& model) {
    // Only the stage's camera may see it: the studio layer, and hidden outside its own picture.
    std::vector<engine::Transform*> stack{&model.transform()};
    while (!stack.empty()) {
        engine::Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().layer = kLayer;
        for (engine::Transform* c : t->children()) stack.push_back(c);
    }
    SetModelVisible(model, false);
    _prepared = &model;
}

// The set lives in the persistent scene, inactive except while it films, so its light never
// lights a street and its floor is never in a street's picture.
void RoleModelStage::BuildSet() {
    engine::GameObject* set = engine::GameObject::Create("ModelStageSet", &engine::SceneManager::PersistentScene());
    set->layer = kLayer;
    set->SetActive(false);
    _set = set;
    engine::GameObject* cam = Child(*set, "Camera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->SetEnabled(false);  // never the main camera
    // A mask with one bit set: the camera draws the studio layer alone, so the set's parts and
    // each part of the model must be on it.
    camera->cullingMask = 1u << kLayer;
    camera->nearClipPlane = 0.05f;
    _camera = cam;
    engine::GameObject* light = Child(*set, "Light");
    auto* l = light->AddComponent<engine::Light>();
    l->color = engine::Color(1.0f, 0.96f, 0.9f, 1.0f);
    l->intensity = 0.9f;
    _light = light;
    engine::GameObject* settings = Child(*set, "Settings");
    _settings = settings;
    auto* look = settings->AddComponent<engine::RenderSettings>();
    look->ambientSky = engine::Color(0.55f, 0.58f, 0.68f, 1.0f);
    look->ambientGround = engine::Color(0.28f, 0.25f, 0.25f, 1.0f);
    look->fog = false;
    // Read once, when the set is built; a later change of rimColor has no effect, while the floor
    // and backdrop colours are applied again every frame.
    look->rimColor = rimColor;
    look->rimStrength = 0.6f;
    look->rimPower = 2.5f;
    look->shadowStrength = 0.5f;
    engine::GameObject* floor = Child(*set, "Floor");
    auto* disc = floor->AddComponent<engine::MeshRenderer>();
    disc->shape = engine::PrimitiveShape::Cylinder;
    disc->castShadow = false;
    disc->color = floorColor;
    _floor = floor;
}

void RoleModelStage::LateUpdate() {
    engine::GameObject* model = CurrentModel();
    if (!model) return;
    if (_prepared.get() != model) PrepareModel(*model);
    if (engine::Renderer::Get().IsNull()) return;
    auto* rect = GetComponent<engine::ui::RectTransform>();
    auto* image = GetComponent<engine::ui::Image>();
    if (!rect || !image) return;
    const engine::ui::Canvas* canvas = GetComponentInParent<engine::ui::Canvas>();
    const float pixelsPerUnit = canvas ? canvas->scaleFactor() : 1.0f;
    // Interface units become pixels: 300 units at a scale of 1.5 give 450. The lower limit also
    // keeps the height above zero for the division in aspect.
    const int w = std::clamp(static_cast<int>(rect->rect().width * pixelsPerUnit), 16, 1024);
    const int h = std::clamp(static_cast<int>(rect->rect().height * pixelsPerUnit), 16, 1024);
    if (!_set) BuildSet();

    // Frame the whole figure with a fist raised over the head (about 2.3 model units), feet at
    // the model's origin.
    const engine::Transform& mt = model->transform();
    // All distances below are multiplied by this scale, so a model of any size fills the picture
    // alike. The lower limit keeps the camera off its target when the scale is zero.
    const float s = std::max(1e-4f, mt.lossyScale().y);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 feet = mt.position();
    const glm::vec3 target = feet + up * (1.02f * s);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    // At scale 1 the view reaches 1.3 above and below the target at 1.02, so from -0.28 to 2.32.
    // In a narrow picture the width decides: an aspect of 0.4 gives 0.66 / 0.4 = 1.65, and the
    // camera moves back to keep the shoulders in.
    const float halfHeight = std::max(1.3f * s, 0.66f * s / aspect);
    // Half the view angle spans halfHeight: 1.3 at 28 degrees gives 1.3 / tan(14°), about 5.2
    // units.
    const float distance = halfHeight / std::tan(glm::radians(fieldOfView * 0.5f));
    const glm::vec3 facing = mt.forward();
    // Turns the model's facing about the vertical axis; an angle of 0 leaves the camera straight
    // in front. The fourth component is 0 because this is a direction.
    const glm::vec3 side = glm::vec3(glm::rotate(glm::mat4(1.0f), glm::radians(viewAngle), up) * glm::vec4(facing, 0.0f));
    // The small upward part lifts the camera so that it looks down by about 7 degrees on an
    // upright model.
    const glm::vec3 toCamera = glm::normalize(side + up * 0.12f);
    auto* camera = _camera->GetComponent<engine::Camera>();
    camera->fieldOfView = fieldOfView;
    camera->farClipPlane = distance * 3.0f;
    camera->backgroundGradient = true;
    camera->backgroundTop = backdropTop;
    camera->backgroundBottom = backdropBottom;
    _camera->transform().SetPosition(target + toCamera * distance);
    _camera->transform().LookAt(target);
    // The light is placed from the camera's direction, aside and above, so the figure is lit the
    // same way at any viewAngle.
    const glm::vec3 keyFrom = target + glm::normalize(side + glm::cross(up, side) * 0.7f + up * 1.2f) * (3.0f * s);
    _light->transform().SetPosition(keyFrom);
    _light->transform().LookAt(target);
    _floor->transform().SetPosition(feet - up * (0.02f * s));
    _floor->transform().SetLocalScale(glm::vec3(s));
    // The shadow plane follows the feet, wherever the screen has put the model.
    if (auto* look = _settings->GetComponent<engine::RenderSettings>()) look->shadowGroundY = feet.y;
    if (auto* disc = _floor->GetComponent<engine::MeshRenderer>()) {
        disc->size = glm::vec3(1.5f, 0.04f, 1.5f);
        disc->color = floorColor;
    }

    SetModelVisible(*model, true);
    _set->SetActive(true);
    bool ok = false;
    {
        // Lives only inside these braces, so it ends before the set is switched off.
        studio::LightingFirst lighting(*_set);
        // Filmed every frame: only the first picture is copied back for a lost context.
        ok = engine::Renderer::Get().RenderToImage(_camera.get(), w, h, _imageName, _framesRendered == 0);
    }
    _set->SetActive(false);
    SetModelVisible(*model, false);
    // A failed render keeps the last picture. The count stays too, so until one succeeds each try
    // still asks for the copy.
    if (!ok) return;
    ++_framesRendered;
    // True at the first success. Until then the Image keeps its old look; white then shows the
    // picture untinted.
    if (image->sprite != _imageName) {
        image->SetSprite(_imageName);
        image->SetColor(engine::Color::White());
    }
}

}  // namespace game
