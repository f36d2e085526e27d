#pragma once
// Rigs: a bone hierarchy with its rest pose, each bone drawn as a primitive. Instancing a rig
// builds one child object per bone with a MeshRenderer; animation then only moves the bones.
//
// File format (resources/<path>.json):
//   {
//     "slots": [{"name": "Skin", "color": "#e0b090"}, {"name": "Shirt", "color": "#3060c0", "texture": ""}],
//     "bones": [
//       {"name": "Hips", "position": [0, 0.95, 0], "shape": "Box", "size": [0.32, 0.18, 0.2], "slot": "Shirt"},
//       {"name": "UpperArmR", "parent": "Chest", "position": [-0.2, 0.1, 0], "rotation": [0, 0, 0],
//        "shape": "Capsule", "size": [0.1, 0.3, 0.1], "offset": [0, -0.15, 0], "slot": "Skin",
//        "parts": [{"name": "Sleeve", "shape": "Box", "size": [0.12, 0.1, 0.12], "position": [0, -0.05, 0], "slot": "Shirt"}]}
//     ],
//     "attachments": [{"name": "RightHand", "bone": "HandR"}, {"name": "LeftHand", "bone": "HandL"}]
//   }
// A bone's parent comes before it; a bone without a parent hangs from the object the rig is
// built under. "shape" is Box, Sphere, Capsule, Cylinder or empty for a bare joint; "size" is
// the primitive's full extent (capsule: x = diameter, y = height) and "offset" its centre in
// the bone's space. A bone or part takes its colour from "color", or else from its "slot" (which
// an instance may recolour or texture), or else white. Parts are extra primitives fixed to a
// bone (a nose, a sleeve) and are not bones.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace engine {

struct RigPart {
    std::string name;
    std::string shape = "Box";
    glm::vec3 size{0.1f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Color color = Color::Clear();  ///< alpha 0: not given
    std::string slot;
    std::string texture;
    static void Reflect(FieldList<RigPart>& f);
};

struct RigBone {
    std::string name;
    std::string parent;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string shape;  ///< "" for a joint without a primitive
    glm::vec3 size{0.1f};
    glm::vec3 offset{0.0f};
    Color color = Color::Clear();  ///< alpha 0: not given
    std::string slot;
    std::string texture;
    std::vector<RigPart> parts;
    int parentIndex = -1;  ///< resolved at load
    static void Reflect(FieldList<RigBone>& f);
};

/// A named colour (and optional texture) shared by several bones: skin, shirt, trousers.
struct RigSlot {
    std::string name;
    Color color = Color::White();
    std::string texture;
    static void Reflect(FieldList<RigSlot>& f);
};

struct RigAttachment {
    std::string name;  ///< "RightHand"
    std::string bone;  ///< "HandR"
    static void Reflect(FieldList<RigAttachment>& f);
};

class Rig {
public:
    std::vector<RigBone> bones;
    std::vector<RigSlot> slots;
    std::vector<RigAttachment> attachments;
    std::string resourcePath;  ///< set by Resources

    int FindBone(std::string_view name) const;
    const RigSlot* FindSlot(std::string_view name) const;
    /// The bone an attachment point names, or null.
    const RigBone* Attachment(std::string_view name) const;

    static std::shared_ptr<Rig> LoadAsset(const Json& j, LoadContext& ctx);
    static std::shared_ptr<Rig> FromJson(const Json& j, const std::string& label);
};

/// A per-instance recolouring of a rig slot (a hero's shirt, an enemy variant's skin).
struct RigSkin {
    std::string slot;
    Color color = Color::White();
    std::string texture;
    static void Reflect(FieldList<RigSkin>& f);
};

/// Builds the rig's bones as children of `parent` (rest pose, one MeshRenderer per drawn bone
/// and part). Returns the bone objects in rig order. Skin entries naming unknown slots are
/// logged and skipped.
std::vector<GameObject*> BuildRig(const Rig& rig, Transform& parent, const std::vector<RigSkin>& skin = {});

/// Builds its rig under its own object when it awakes; finds bones and attachment points.
class RigInstance : public Component {
    RUMBLE_COMPONENT(RigInstance)
public:
    Asset<Rig> rig;
    std::vector<RigSkin> skin;

    static void Reflect(FieldList<RigInstance>& f);
    void Awake() override { Build(); }

    /// Builds the bones once (later calls do nothing).
    void Build();
    bool built() const { return _built; }
    /// A bone's object by name, or null.
    Transform* Bone(std::string_view name) const;
    /// An attachment point's bone ("RightHand"), or null.
    Transform* Attachment(std::string_view name) const;
    /// The rest pose of a bone of this rig; false for a name the rig does not have.
    bool RestPose(std::string_view name, glm::vec3& position, glm::quat& rotation) const;
    const std::vector<Ref<GameObject>>& bones() const { return _bones; }

private:
    bool _built = false;
    std::shared_ptr<const Rig> _rig;
    std::vector<Ref<GameObject>> _bones;
};

}  // namespace engine
