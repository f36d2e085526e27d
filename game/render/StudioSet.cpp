/*
 * Builds a small object tree from prefab templates and renders it apart from the rest of the game.
 * A StudioSet owns one root, inactive from construction; copies, cameras, lights and settings are
 * hung below it, and Render switches it on just for the drawing. During that time LightingFirst
 * silences competing lights and settings, and restores them afterwards. PoseFromClip works on a
 * finished copy and has to run before the picture is taken.
 */
#include "game/render/StudioSet.h"

#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/render/PortraitStudio.h"

namespace game::studio {
namespace {

using engine::GameObject;

// Decides which components a copy receives; whatever is not listed here is left out of the set.
// The comparison is by exact type.
bool Drawn(const engine::TypeInfo* type, bool withLighting) {
    if (type == &engine::MeshRenderer::StaticType()) return true;
    return withLighting && (type == &engine::Light::StaticType() || type == &engine::RenderSettings::StaticType());
}

// Copies a node and everything below it under parent, and returns the new object.
GameObject* CopyNode(const engine::Prefab::Node& node, engine::Transform& parent, bool withLighting) {
    // A nested prefab is built from its own root first, then only the values this node marks as
    // overridden replace what that root set. The rest stays as the nested prefab has it, through
    // any depth of nesting.
    if (node.nested) {
        GameObject* obj = CopyNode(node.nested->root, parent, withLighting);
        engine::Transform& t = obj->transform();
        if (node.overridesName) obj->name = node.name;
        if (node.overridesPosition) t.SetLocalPosition(node.position);
        if (node.overridesRotation) t.SetLocalRotation(node.rotation);
        if (node.overridesScale) t.SetLocalScale(node.scale);
        if (node.overridesActive) obj->SetActive(node.active);
        return obj;
    }
    GameObject* obj = GameObject::Create(node.name, parent.gameObject().scene());
    obj->layer = PortraitStudio::kStudioLayer;
    obj->transform().SetParent(&parent, false);
    obj->transform().SetLocalPositionAndRotation(node.position, node.rotation);
    obj->transform().SetLocalScale(node.scale);
    if (!node.active) obj->SetActive(false);
    for (const auto& ct : node.components) {
        if (!Drawn(ct.type, withLighting)) continue;
        engine::Component* c = obj->AddComponent(*ct.type);
        // Copies the fields the type lists for reflection; a member not listed keeps the value the
        // new component was constructed with.
        for (const auto& f : ct.type->fields) f.copy(c, ct.values.get());
    }
    for (const auto& child : node.children) CopyNode(child, obj->transform(), withLighting);
    return obj;
}

// The layer must be set on helpers as well as on copies, so that everything in the set is on the
// one layer.
GameObject* MakeChild(GameObject& root, const char* name) {
    GameObject* go = GameObject::Create(name, root.scene());
    go->layer = PortraitStudio::kStudioLayer;
    go->transform().SetParent(&root.transform(), false);
    return go;
}

}  // namespace

// Walks the scenes in order and handles lights and settings separately, until the set's own first
// one of each kind is reached. An enabled street light met before the set's light is switched off;
// one met after it is left on, since the set's is already first.
LightingFirst::LightingFirst(GameObject& setRoot) {
    bool lightSeen = false, settingsSeen = false;
    for (engine::Scene* scene : engine::SceneManager::LoadedScenes()) {
        for (const auto& obj : scene->objects()) {
            if (lightSeen && settingsSeen) return;
            const bool ours = obj->transform().IsChildOf(&setRoot.transform()) || obj.get() == &setRoot;
            // Inactive objects are skipped, the set's own included, so the set must be active
            // before this runs or its light would not be found.
            if (obj->IsDestroyed() || !obj->activeInHierarchy()) continue;
            for (const auto& comp : obj->components()) {
                if (comp->IsDestroyed() || !comp->enabled()) continue;
                const bool light = &comp->GetType() == &engine::Light::StaticType();
                const bool settings = &comp->GetType() == &engine::RenderSettings::StaticType();
                if (!light && !settings) continue;
                bool& seen = light ? lightSeen : settingsSeen;
                if (seen) continue;
                if (ours) {
                    seen = true;
                } else {
                    // Only components that were enabled get here, so the list is exactly what the
                    // destructor has to turn back on.
                    comp->SetEnabled(false);
                    _switchedOff.push_back(comp.get());
                }
            }
        }
    }
}

LightingFirst::~LightingFirst() {
    for (engine::Component* c : _switchedOff) c->SetEnabled(true);
}

StudioSet::StudioSet() {
    _root = GameObject::Create("PortraitStudio", &engine::SceneManager::PersistentScene());
    _root->layer = PortraitStudio::kStudioLayer;
    _root->transform().SetPosition(kOrigin);
    // Built inactive: nothing wakes up until the picture is taken.
    _root->SetActive(false);
}

StudioSet::~StudioSet() {
    _root->SetActive(false);
    GameObject::Destroy(_root);
}

GameObject* StudioSet::AddCopy(const engine::Prefab& prefab, const glm::vec3& offset, bool withLighting) {
    GameObject* copy = CopyNode(prefab.root, _root->transform(), withLighting);
    // The template root's own position and rotation are replaced, so the copy stands at offset and
    // unturned; its scale is kept. The quaternion is the identity, with w given first.
    copy->transform().SetLocalPosition(offset);
    copy->transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return copy;
}

engine::Camera* StudioSet::AddCamera(const glm::vec3& position, const glm::vec3& target, float fieldOfView) {
    GameObject* go = MakeChild(*_root, "StudioCamera");
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetEnabled(false);
    cam->fieldOfView = fieldOfView;
    cam->nearClipPlane = 0.05f;
    // One bit for the studio layer. The 1 is unsigned because the layer is 31, the top bit of a
    // 32-bit mask.
    cam->cullingMask = 1u << PortraitStudio::kStudioLayer;
    // Position comes first, because LookAt aims from where the object stands. Both points are
    // shifted by kOrigin into world space.
    go->transform().SetPosition(kOrigin + position);
    go->transform().LookAt(kOrigin + target);
    return cam;
}

engine::Light* StudioSet::AddLight(const glm::vec3& from, const glm::vec3& target, const engine::Color& color,
                                   float intensity) {
    GameObject* go = MakeChild(*_root, "StudioLight");
    go->transform().SetPosition(kOrigin + from);
    go->transform().LookAt(kOrigin + target);
    auto* light = go->AddComponent<engine::Light>();
    light->color = color;
    light->intensity = intensity;
    return light;
}

// Returned with its default values for the caller to fill in before Render.
engine::RenderSettings* StudioSet::AddSettings() { return MakeChild(*_root, "StudioSettings")->AddComponent<engine::RenderSettings>(); }

bool StudioSet::Render(engine::Camera& camera, int width, int height, const std::string& name) {
    // Must come before LightingFirst, which passes over inactive objects.
    _root->SetActive(true);
    bool ok = false;
    {
        // The inner block ends this object's life right after the drawing, so the other scenes'
        // lighting is back before the set is switched off and the result returned.
        LightingFirst lighting(*_root);
        ok = engine::Renderer::Get().RenderToImage(&camera.gameObject(), width, height, name);
    }
    _root->SetActive(false);
    return ok;
}

void PoseFromClip(GameObject& model, const engine::AnimationClip& clip, float seconds) {
    for (const engine::BoneCurves& curves : clip.bones) {
        // The clip may name the model object itself, which is compared separately from the search
        // below it.
        GameObject* bone = model.name == curves.bone ? &model : model.FindDeepChild(curves.bone);
        // Bones the model lacks are skipped, so one clip can serve models with different parts.
        if (!bone) continue;
        engine::Transform& t = bone->transform();
        if (curves.hasRotation && !curves.rotation.times.empty())
            t.SetLocalRotation(t.localRotation() * curves.rotation.Sample(seconds));
        if (curves.hasPosition && !curves.position.times.empty()) {
            float p[3] = {0.0f, 0.0f, 0.0f};
            curves.position.Sample(seconds, p);
            t.SetLocalPosition(t.localPosition() + glm::vec3(p[0], p[1], p[2]));
        }
    }
}

}  // namespace game::studio
