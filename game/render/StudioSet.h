#pragma once
// The studio's throw-away set: objects built in the persistent scene on the studio layer, far
// from any street, drawn by one camera that sees only that layer, and gone again once the
// picture is taken. Only the studio's pictures use it.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Prefab.h"

namespace engine {
struct AnimationClip;
class Camera;
class Component;
class GameObject;
class Light;
class RenderSettings;
}  // namespace engine

namespace game::studio {

class StudioSet {
public:
    /// Where the set stands: well away from every street, so nothing of a battle is near it.
    static constexpr glm::vec3 kOrigin{0.0f, 0.0f, -5000.0f};

    StudioSet();
    /// Deactivates the set at once and destroys it at the end of the frame.
    ~StudioSet();
    StudioSet(const StudioSet&) = delete;
    StudioSet& operator=(const StudioSet&) = delete;

    /// A copy of what is drawn of `prefab` (transforms and meshes; with `withLighting` also its
    /// Light and RenderSettings) placed at `offset` from the set's origin. Nothing else of the
    /// template is built: no bodies, colliders, brains, sounds or animators.
    engine::GameObject* AddCopy(const engine::Prefab& prefab, const glm::vec3& offset, bool withLighting);
    /// The studio camera at `position` aiming at `target` (both relative to the origin). It is
    /// disabled, so it never becomes the main camera.
    engine::Camera* AddCamera(const glm::vec3& position, const glm::vec3& target, float fieldOfView);
    /// A key light shining from `from` towards `target` (relative to the origin).
    engine::Light* AddLight(const glm::vec3& from, const glm::vec3& target, const engine::Color& color, float intensity);
    engine::RenderSettings* AddSettings();

    /// Renders the set through `camera` into the image `name` (`width` x `height`), lit by the
    /// set's own light and settings whatever else the loaded scenes hold.
    bool Render(engine::Camera& camera, int width, int height, const std::string& name);

    engine::GameObject& root() const { return *_root; }

private:
    engine::GameObject* _root = nullptr;
};

/// While it lives, the Light and RenderSettings below `setRoot` light the views: the renderer
/// takes the first enabled ones of the loaded scenes, so any enabled ahead of them are switched
/// off, and back on when this goes.
class LightingFirst {
public:
    explicit LightingFirst(engine::GameObject& setRoot);
    ~LightingFirst();
    LightingFirst(const LightingFirst&) = delete;
    LightingFirst& operator=(const LightingFirst&) = delete;

private:
    std::vector<engine::Component*> _switchedOff;
};

/// Sets every bone named by `clip` below `model` to the clip's pose at `seconds` (offsets from
/// the rest pose the copy was built in), as the animator would in its first step.
void PoseFromClip(engine::GameObject& model, const engine::AnimationClip& clip, float seconds);

}  // namespace game::studio
