/*
 * Reads JSON object nodes into prefab templates and builds live object trees from them. Loading
 * takes two passes, because an object path can be checked only once the whole node tree exists.
 * Instancing has a fixed order: Build creates inactive objects and copies field values,
 * ResolveRefs points object references at the new tree, the clone is named and, if asked, placed,
 * and UpdateActiveInHierarchy runs the callbacks last. Code that calls Build directly has to do
 * the later steps itself.
 */
#include "engine/scene/Prefab.h"

#include <algorithm>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Sizes no authored object comes near (the largest street has about 400 objects, no object more
// than 6 components); past them a file only costs play time.
constexpr size_t kMaxComponents = 32;
constexpr size_t kMaxChildren = 1024;
constexpr int kMaxNodes = 8192;

// First pass: the node tree without components, so that object paths can be checked afterwards.
void ReadStructure(const Json& j, Prefab::Node& node, LoadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object node, got " + JsonTypeName(j));
    // The count lives in the context and so spans the whole recursion: node 8192 passes and node
    // 8193 fails.
    if (++ctx.nodesRead > kMaxNodes) ctx.Fail("more objects than the limit of " + std::to_string(kMaxNodes) + " in one file");
    RequireKnownKeys(j, {"name", "layer", "tag", "active", "position", "rotation", "scale", "components", "children", "prefab"},
                     "an object node", ctx);
    if (j.contains("prefab")) {
        PathScope s(ctx, "prefab");
        Asset<Prefab> nested;
        Serializer<Asset<Prefab>>::Read(j["prefab"], nested, ctx);
        if (!nested) ctx.Fail("a prefab node needs a resource path");
        node.nested = nested.ptr;
        // Build takes the components and children of such a node from the nested prefab alone, so
        // any listed here would be ignored.
        if (j.contains("components") || j.contains("children")) ctx.Fail("a prefab node takes overrides only, not components or children");
    }
    if (j.contains("name")) {
        PathScope s(ctx, "name");
        Serializer<std::string>::Read(j["name"], node.name, ctx);
        // The overrides flags tell a value that was given from a default. On a nested prefab, an
        // explicit position of 0,0,0 moves the object, while a missing one keeps the prefab's own.
        node.overridesName = true;
    } else if (node.nested) {
        // Without an override the nested root's name is copied, so that FindNode can match this
        // node by the name its object will have.
        node.name = node.nested->root.name;
    }
    if (j.contains("layer")) {
        PathScope s(ctx, "layer");
        const Json& l = j["layer"];
        if (l.is_string()) {
            node.layer = LayerMask::NameToLayer(l.get<std::string>());
            if (node.layer < 0) ctx.Fail("unknown layer name '" + l.get<std::string>() + "'");
        } else {
            Serializer<int>::Read(l, node.layer, ctx);
            if (node.layer < 0 || node.layer > 31) ctx.Fail("layer number out of 0..31");
        }
        node.overridesLayer = true;
    }
    if (j.contains("tag")) {
        PathScope s(ctx, "tag");
        Serializer<std::string>::Read(j["tag"], node.tag, ctx);
    }
    if (j.contains("active")) {
        PathScope s(ctx, "active");
        Serializer<bool>::Read(j["active"], node.active, ctx);
        node.overridesActive = true;
    }
    if (j.contains("position")) {
        PathScope s(ctx, "position");
        Serializer<glm::vec3>::Read(j["position"], node.position, ctx);
        node.overridesPosition = true;
    }
    if (j.contains("rotation")) {
        PathScope s(ctx, "rotation");
        Serializer<glm::quat>::Read(j["rotation"], node.rotation, ctx);
        node.overridesRotation = true;
    }
    if (j.contains("scale")) {
        PathScope s(ctx, "scale");
        Serializer<glm::vec3>::Read(j["scale"], node.scale, ctx);
        node.overridesScale = true;
    }
    if (j.contains("children")) {
        PathScope s(ctx, "children");
        const Json& kids = j["children"];
        if (!kids.is_array()) ctx.Fail("expected a list of child nodes, got " + JsonTypeName(kids));
        if (kids.size() > kMaxChildren)
            ctx.Fail(std::to_string(kids.size()) + " children is more than the limit of " + std::to_string(kMaxChildren));
        // Sized once before recursing, so references to the children stay valid, and child i keeps
        // matching entry i of the JSON list for the second pass.
        node.children.resize(kids.size());
        for (size_t i = 0; i < kids.size(); ++i) {
            PathScope si(ctx, i);
            ReadStructure(kids[i], node.children[i], ctx);
        }
    }
}

// Follows a path one name at a time: "Arm/Hand" looks for Arm among the root's children, then for
// Hand among Arm's. An empty path is the root itself, and among siblings with the same name the
// first wins.
const Prefab::Node* FindNode(const Prefab::Node& root, std::string_view path) {
    const Prefab::Node* cur = &root;
    while (!path.empty()) {
        // A nested prefab node has no children of its own, so the search goes on in the prefab it
        // refers to.
        const auto& kids = cur->nested ? cur->nested->root.children : cur->children;
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        auto it = std::find_if(kids.begin(), kids.end(), [&](const Prefab::Node& n) { return n.name == part; });
        if (it == kids.end()) return nullptr;
        cur = &*it;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return cur;
}

// Second pass: component templates, with object paths checked against the finished tree.
void ReadComponents(const Json& j, Prefab::Node& node, const Prefab::Node& root, LoadContext& ctx) {
    ctx.pathExists = [&root](std::string_view p) { return FindNode(root, p) != nullptr; };
    if (j.contains("components")) {
        PathScope s(ctx, "components");
        const Json& list = j["components"];
        if (!list.is_array()) ctx.Fail("expected a list of components, got " + JsonTypeName(list));
        if (list.size() > kMaxComponents)
            ctx.Fail(std::to_string(list.size()) + " components is more than the limit of " + std::to_string(kMaxComponents));
        for (size_t i = 0; i < list.size(); ++i) {
            PathScope si(ctx, i);
            const Json& cj = list[i];
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                ctx.Fail("a component is an object with a \"type\" name");
            const std::string typeName = cj["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            // The code below dereferences `type`, so it relies on Fail not returning.
            if (!type) {
                PathScope st(ctx, "type");
                ctx.Fail("unknown component type '" + typeName + "'");
            }
            Prefab::ComponentTemplate t;
            t.type = type;
            // A component that is never attached to an object: it holds the parsed field values,
            // and Build copies them into each new instance.
            t.values = type->create();
            // The JSON and its location are kept because ResolveRefs reads the reference fields
            // again for each instance and reports errors against the source.
            t.json = cj;
            t.where = ctx.Where();
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "type") continue;
                PathScope sf(ctx, it.key());
                const FieldInfo* f = type->FindField(it.key());
                // An unknown key stops the load, so a misspelt field name can't pass unnoticed.
                if (!f) ctx.Fail("unknown field of " + typeName);
                const int before = ctx.objectRefsRead;
                f->read(t.values.get(), it.value(), ctx);
                // If reading the field moved the counter, it holds at least one object reference.
                // The template has no live objects to point at, so the field is noted for
                // ResolveRefs.
                if (ctx.objectRefsRead != before) t.objectRefFields.push_back(f);
            }
            node.components.push_back(std::move(t));
        }
    }
    if (j.contains("children")) {
        PathScope s(ctx, "children");
        for (size_t i = 0; i < node.children.size(); ++i) {
            PathScope si(ctx, i);
            ReadComponents(j["children"][i], node.children[i], root, ctx);
        }
    }
}

Prefab::Node ReadNode(const Json& j, LoadContext& ctx) {
    Prefab::Node node;
    ReadStructure(j, node, ctx);
    ReadComponents(j, node, node, ctx);
    // The check captured `node` by reference, and `node` is local to this function; left in place,
    // it could be called after its target is gone.
    ctx.pathExists = nullptr;
    return node;
}

GameObject* FindByPath(GameObject* root, std::string_view path) {
    // An empty path means the root here too, in step with FindNode, which checked the path at load
    // time.
    if (path.empty()) return root;
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// Walks the template and the built tree side by side and reads the reference fields again, now
// with a lookup that returns live objects. Paths count from `localRoot`, the root of the prefab
// they were written in, so a nested prefab switches to its own root.
void ResolveRefs(const Prefab::Node& node, GameObject* obj, GameObject* localRoot) {
    if (node.nested) {
        ResolveRefs(node.nested->root, obj, obj);
        return;
    }
    // Pairs by index: Build adds components and children in template order, so entry i belongs to
    // template i. This has to run before activation, as Awake could change either list.
    const auto& comps = obj->components();
    for (size_t i = 0; i < node.components.size() && i < comps.size(); ++i) {
        const auto& t = node.components[i];
        if (t.objectRefFields.empty()) continue;
        LoadContext ctx(t.where);
        ctx.findObject = [localRoot](std::string_view p) { return FindByPath(localRoot, p); };
        for (const FieldInfo* f : t.objectRefFields) {
            // Caught for each field, so one bad reference is logged and the others are still
            // resolved.
            try {
                PathScope s(ctx, f->name);
                f->read(comps[i].get(), t.json[f->name], ctx);
            } catch (const ResourceError& e) {
                Log::Error(e.what());
            }
        }
    }
    const auto& kids = obj->transform().children();
    for (size_t i = 0; i < node.children.size() && i < kids.size(); ++i)
        ResolveRefs(node.children[i], &kids[i]->gameObject(), localRoot);
}

}  // namespace

std::shared_ptr<Prefab> Prefab::LoadAsset(const Json& j, LoadContext& ctx) {
    auto p = std::make_shared<Prefab>();
    p->root = ReadNode(j, ctx);
    return p;
}

std::vector<Prefab::Node> Prefab::ReadNodes(const Json& list, LoadContext& ctx) {
    if (!list.is_array()) ctx.Fail("expected a list of object nodes, got " + JsonTypeName(list));
    std::vector<Node> nodes;
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope s(ctx, i);
        // Each entry is read as a tree of its own, so its object paths can't reach into its
        // neighbours in the list.
        nodes.push_back(ReadNode(list[i], ctx));
    }
    return nodes;
}

GameObject* Prefab::Build(const Node& node, Transform* parent, Scene* scene) {
    if (node.nested) {
        // The nested prefab is built in full first, then the overrides of the outer node are laid
        // over its root.
        GameObject* obj = Build(node.nested->root, parent, scene);
        if (node.overridesName) obj->name = node.name;
        if (node.overridesLayer) obj->layer = node.layer;
        // Written straight to the field: nothing in the tree is active yet, so there is no
        // callback to run.
        if (node.overridesActive) obj->_activeSelf = node.active;
        Transform& t = obj->transform();
        // Both are set in one call, so whichever is not overridden is passed back with its current
        // value.
        t.SetLocalPositionAndRotation(node.overridesPosition ? node.position : t.localPosition(),
                                      node.overridesRotation ? node.rotation : t.localRotation());
        if (node.overridesScale) t.SetLocalScale(node.scale);
        ResolveRefs(node.nested->root, obj, obj);
        return obj;
    }
    // A parent decides the scene, whatever `scene` says, so that a child lives in the same scene
    // as its parent.
    Scene& s = parent ? *parent->gameObject().scene() : (scene ? *scene : SceneManager::GetActiveScene());
    auto owned = std::unique_ptr<GameObject>(new GameObject(node.name));
    GameObject* obj = owned.get();
    obj->layer = node.layer;
    obj->tag = node.tag;
    obj->_activeSelf = node.active;
    obj->_activeInHierarchy = false;  // activated by the caller once the whole tree exists
    s.Add(std::move(owned));
    Transform& t = obj->transform();
    t._localPosition = node.position;
    t._localRotation = node.rotation;
    t._localScale = node.scale;
    if (parent) {
        // The two links must agree: ResolveRefs and the activation walk go down through _children,
        // while paths and parent lookups go up through _parent.
        t._parent = parent;
        parent->_children.push_back(&t);
    }
    t.Invalidate();
    // Stores components without Attach, so no Awake runs while siblings, children and references
    // are still missing.
    for (const auto& ct : node.components) {
        std::unique_ptr<Component> c = ct.type->create();
        for (const auto& f : ct.type->fields) f.copy(c.get(), ct.values.get());
        c->_gameObject = obj;
        obj->_components.push_back(std::move(c));
        ++Scene::structureVersion;
    }
    // Children are built in template order, which ResolveRefs depends on for its pairing by index.
    for (const auto& child : node.children) Build(child, &t, &s);
    return obj;
}

void Prefab::ResolveReferences(const Node& node, GameObject* built) { ResolveRefs(node, built, built); }

GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
    GameObject* obj = Prefab::Build(prefab.root, parent, nullptr);
    ResolveRefs(prefab.root, obj, obj);
    obj->name += "(Clone)";
    // Placed before activation, so that Awake and OnEnable already see the final position.
    obj->transform().SetPositionAndRotation(position, rotation);
    // Under an inactive parent the new objects stay inactive and no callback runs; Awake then
    // waits until the parent is activated.
    obj->UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
    return obj;
}

// Leaves the root at the local position, rotation and scale stored in the prefab.
GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* obj = Prefab::Build(prefab.root, parent, nullptr);
    ResolveRefs(prefab.root, obj, obj);
    obj->name += "(Clone)";
    obj->UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
    return obj;
}

GameObject* Instantiate(std::string_view resourcePath, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent) {
    auto prefab = Resources::Load<Prefab>(resourcePath);
    // When Load yields nothing the result is null, so callers have to check it.
    if (!prefab) return nullptr;
    return Instantiate(*prefab, position, rotation, parent);
}

}  // namespace engine
