#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Resources.h"

namespace engine {

class GameObject;
class Transform;
class Scene;

/// A tree of objects with components and field values, read strictly from JSON:
/// { "name", "layer", "tag", "active", "position", "rotation" (euler degrees), "scale",
///   "components": [ { "type": "Name", <field>: <value>, ... } ], "children": [ <node> ... ] }.
/// A node may instead be { "prefab": "Path", ...overrides of name/layer/active/position/rotation/scale }.
class Prefab {
public:
    struct ComponentTemplate {
        const TypeInfo* type = nullptr;
        std::unique_ptr<Component> values;  // a detached component holding the JSON's values
        Json json;                          // kept for fields that refer to objects by path
        std::vector<const FieldInfo*> objectRefFields;
        std::string where;                  // file and JSON path, for messages
    };
    struct Node {
        std::string name = "GameObject";
        int layer = 0;
        std::string tag = "Untagged";
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        std::vector<ComponentTemplate> components;
        std::vector<Node> children;
        std::shared_ptr<const Prefab> nested;  // a node that instances another prefab
        bool overridesName = false, overridesLayer = false, overridesActive = false;
        bool overridesPosition = false, overridesRotation = false, overridesScale = false;
    };

    Node root;
    std::string resourcePath;

    static std::shared_ptr<Prefab> LoadAsset(const Json& j, LoadContext& ctx);
    /// Reads a list of root nodes (a scene file's "objects").
    static std::vector<Node> ReadNodes(const Json& list, LoadContext& ctx);

    /// Builds the objects of `node` under `parent` (or as a root of `scene`), without lifecycle calls.
    static GameObject* Build(const Node& node, Transform* parent, Scene* scene);
    /// Points the object-reference fields of a built tree at its own objects (paths from `built`).
    static void ResolveReferences(const Node& node, GameObject* built);
};

/// Builds a prefab: the root gets the name suffix "(Clone)", the given world pose, and goes
/// under `parent` when given. Awake/OnEnable run for the new objects before it returns.
GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
/// Loads and builds in one step; null (with the error logged) if the resource is bad.
GameObject* Instantiate(std::string_view resourcePath, const glm::vec3& position,
                        const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);

}  // namespace engine
