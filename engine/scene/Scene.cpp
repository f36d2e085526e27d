/*
 * Keeps a persistent scene and an active one, and replaces the active one on request. Destruction
 * has two steps: objects are marked first, and FlushDestroyed later runs their callbacks and frees
 * them. LoadScene and LoadSceneAsync only record a request; ProcessPendingSwitch checks and parses
 * it, lets a background load wait, and passes the nodes to SwitchTo. LoadSceneNow does the same
 * work in one call. Parsing comes before teardown, so a missing or malformed file leaves the
 * current scene running.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Resources.h"

namespace engine {

// ------------------------------------------------------------------ Scene

Scene::~Scene() {
    ++structureVersion;
    // Children before parents would not matter: transforms only point at each other.
    for (auto& o : _objects) o->_transform._children.clear();
    _objects.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    // Objects already marked for destruction stay in the list until the next flush, so they are
    // filtered out here.
    for (const auto& o : _objects)
        if (!o->IsDestroyed() && !o->_transform.parent()) roots.push_back(o.get());
    return roots;
}

void Scene::Add(std::unique_ptr<GameObject> object) {
    ++structureVersion;
    object->_scene = this;
    // Adding at the end keeps the list in creation order, which GetRootGameObjects passes on.
    _objects.push_back(std::move(object));
}

void Scene::MoveSubtree(GameObject* object, Scene& to) {
    if (&to == this) return;
    ++structureVersion;
    std::vector<GameObject*> subtree{object};
    // The list grows while it is walked, so the loop uses an index: push_back may move the storage
    // and break iterators. A with children B and C, and D under B, gives A, B, C, D.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* c : subtree[i]->_transform.children()) subtree.push_back(&c->gameObject());
    for (GameObject* g : subtree) {
        auto it = std::find_if(_objects.begin(), _objects.end(), [g](auto& p) { return p.get() == g; });
        if (it == _objects.end()) continue;
        // Ownership leaves the slot before the slot is erased; erasing it first would free the
        // object.
        std::unique_ptr<GameObject> owned = std::move(*it);
        _objects.erase(it);
        to.Add(std::move(owned));
        // The mark travels with the object, but the flag belongs to the scene. Without this line
        // the new scene's FlushDestroyed could return early and leave the object unfreed.
        if (g->_pendingDestroy) to._hasPendingDestroy = true;
    }
}

bool Scene::FlushDestroyed() {
    if (!_hasPendingDestroy) return false;
    _hasPendingDestroy = false;
    // The dying are gathered before any callback runs. A dying object brings all its components, a
    // surviving one only those destroyed singly.
    std::vector<GameObject*> dyingObjects;
    std::vector<Component*> dyingComponents;
    for (const auto& o : _objects) {
        if (o->_pendingDestroy) {
            dyingObjects.push_back(o.get());
            for (auto& c : o->_components) dyingComponents.push_back(c.get());
        } else {
            for (auto& c : o->_components)
                if (c->IsDestroyed()) dyingComponents.push_back(c.get());
        }
    }
    // Callbacks first, for everything, while all the memory is still there.
    for (Component* c : dyingComponents)
        if (c->_enabledCalled) {
            // The flag is cleared before the call, so a component cannot get OnDisable twice for
            // one enabling. All the OnDisable calls finish before the first OnDestroy.
            c->_enabledCalled = false;
            c->OnDisable();
        }
    for (Component* c : dyingComponents)
        if (c->_awoken) {
            c->_awoken = false;
            c->OnDestroy();
        }
    for (GameObject* g : dyingObjects) {
        Transform* p = g->_transform.parent();
        // A surviving parent has to let go of the child, or its list would point at freed memory.
        // A dying parent needs no such care, as its own turn in this loop clears its list.
        if (p && !p->gameObject()._pendingDestroy) g->_transform.DetachFromParent();
        g->_transform._parent = nullptr;
        g->_transform._children.clear();
    }
    for (const auto& o : _objects)
        if (!o->_pendingDestroy)
            std::erase_if(o->_components, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_pendingDestroy; });
    ++structureVersion;
    // The result tells the teardown loops whether another pass is worthwhile. After DestroyAll on
    // an empty scene the flag is set, yet this returns false.
    return !dyingObjects.empty() || !dyingComponents.empty();
}

void Scene::DestroyAll() {
    // This only marks; nothing is freed and no callback is run from here until FlushDestroyed.
    for (const auto& o : _objects)
        if (!o->_pendingDestroy) o->MarkSubtreeDestroyed();
    _hasPendingDestroy = true;
}

// ------------------------------------------------------------------ SceneManager

namespace {

// One request, kept across frames. The file is parsed on the first ProcessPendingSwitch and its
// nodes wait here until the switch.
struct PendingLoad {
    std::string name;
    std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
    std::vector<Prefab::Node> nodes;
    bool parsed = false;
    bool failed = false;
};

struct SceneState {
    std::unique_ptr<Scene> persistent;
    std::unique_ptr<Scene> active;
    struct Registered {
        SceneManager::Builder build;
        bool needsFile = false;
    };
    std::map<std::string, Registered, std::less<>> builders;
    std::unique_ptr<PendingLoad> pending;
};

SceneState& State() {
    static SceneState s;
    // Missing scenes are created on demand, so the accessors that dereference these pointers find
    // an object.
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    if (!s.active) s.active = std::make_unique<Scene>("Untitled");
    return s;
}

std::string SceneResource(std::string_view name) { return "Scenes/" + std::string(name); }

// Reads the scene file (if any) into templates. Throws ResourceError.
std::vector<Prefab::Node> ParseScene(std::string_view name) {
    const std::string res = SceneResource(name);
    // No file is not an error here: the scene starts empty and its builder fills it. WhyUnknown
    // has already refused names that need a file.
    if (!Resources::Exists(res)) return {};
    Json j = Resources::ReadJson(res);
    LoadContext ctx(Resources::FilePath(res));
    if (!j.is_object()) ctx.Fail("a scene file is an object with \"objects\"");
    RequireKnownKeys(j, {"objects"}, "a scene file", ctx);
    if (!j.contains("objects")) return {};
    PathScope s(ctx, "objects");
    return Prefab::ReadNodes(j["objects"], ctx);
}

uint64_t g_switches = 0;

void SwitchTo(std::string_view name, const std::vector<Prefab::Node>& nodes) {
    SceneState& s = State();
    ++g_switches;
    // Tear the old scene down while it is still the active one.
    FrameLoop::NotifySceneUnload(*s.active);
    s.active->DestroyAll();
    // Passes repeat until neither scene destroys anything, with a limit of eight so that teardown
    // always ends. The persistent scene is not marked as a whole, but objects in it that were
    // marked singly go now too.
    for (int i = 0; i < 8 && (s.active->FlushDestroyed() || s.persistent->FlushDestroyed()); ++i) {
    }
    s.active = std::make_unique<Scene>(std::string(name));
    std::vector<GameObject*> roots;
    for (const auto& node : nodes) roots.push_back(Prefab::Build(node, nullptr, s.active.get()));
    // Object links in a scene file point into the same root's tree, as in a prefab.
    for (size_t i = 0; i < roots.size(); ++i) Prefab::ResolveReferences(nodes[i], roots[i]);
    // Activation waits until every root is built and its links are resolved, so whatever it sets
    // off finds the file's objects complete.
    for (GameObject* r : roots) r->UpdateActiveInHierarchy(true);
    auto it = s.builders.find(name);
    // The builder runs last and can therefore look up and complete what the file created.
    if (it != s.builders.end() && it->second.build) it->second.build(*s.active);
    Trace::Emit("scene", Json{{"name", name}});
    Log::Info("scene: '" + std::string(name) + "' is active");
}

}  // namespace

Scene& SceneManager::GetActiveScene() { return *State().active; }
Scene& SceneManager::PersistentScene() { return *State().persistent; }

std::array<Scene*, 2> SceneManager::LoadedScenes() {
    SceneState& s = State();
    return {s.persistent.get(), s.active.get()};
}

void SceneManager::RegisterScene(std::string name, Builder builder, bool needsFile) {
    // Registering a name again replaces its earlier builder.
    State().builders[std::move(name)] = {std::move(builder), needsFile};
}

namespace {
/// Why `name` cannot be loaded, or empty when it can.
std::string WhyUnknown(std::string_view name) {
    const auto& b = State().builders;
    auto it = b.find(name);
    const bool hasFile = Resources::Exists(SceneResource(name));
    // Either a file or a builder that does not need one is enough. A builder with needsFile and no
    // file gets its own message, since the name is known and only the data is absent.
    if (hasFile || (it != b.end() && !it->second.needsFile)) return {};
    const std::string file = Resources::FilePath(SceneResource(name));
    if (it != b.end()) return "scene: '" + std::string(name) + "' needs its file " + file + ", which is missing";
    return "scene: no scene named '" + std::string(name) + "' (no builder and no " + file + ")";
}
}  // namespace

uint64_t SceneManager::SwitchCount() { return g_switches; }

bool SceneManager::IsKnownScene(std::string_view name) { return WhyUnknown(name).empty(); }

bool SceneManager::LoadSceneNow(std::string_view name) {
    if (const std::string why = WhyUnknown(name); !why.empty()) {
        Log::Error(why);
        return false;
    }
    std::vector<Prefab::Node> nodes;
    try {
        nodes = ParseScene(name);
    } catch (const ResourceError& e) {
        Log::Error(std::string("scene: '") + std::string(name) + "' cannot be loaded: " + e.what());
        return false;
    }
    SwitchTo(name, nodes);
    return true;
}

void SceneManager::LoadScene(std::string_view name) {
    auto p = std::make_unique<PendingLoad>();
    p->name = std::string(name);
    // There is one slot, so a later request replaces one still waiting. The name is not checked
    // until ProcessPendingSwitch.
    State().pending = std::move(p);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto p = std::make_unique<PendingLoad>();
    p->name = std::string(name);
    p->op = std::make_shared<AsyncOperation>();
    p->op->_scene = p->name;
    // At least one frame is needed because the progress is divided by this total.
    p->op->_framesLeft = std::max(1, backgroundLoadFrames);
    p->op->_framesTotal = p->op->_framesLeft;
    auto op = p->op;
    State().pending = std::move(p);
    return op;
}

void SceneManager::ProcessPendingSwitch() {
    SceneState& s = State();
    if (!s.pending) return;
    PendingLoad& p = *s.pending;
    if (!p.parsed) {
        p.parsed = true;
        if (const std::string why = WhyUnknown(p.name); !why.empty()) {
            Log::Error(why);
            p.failed = true;
        } else {
            try {
                p.nodes = ParseScene(p.name);
            } catch (const ResourceError& e) {
                Log::Error("scene: '" + p.name + "' cannot be loaded: " + e.what());
                p.failed = true;
            }
        }
    }
    if (p.failed) {
        s.pending.reset();  // the current scene goes on
        return;
    }
    if (p.op) {
        // Spread the preparation over a few frames, as a real background load would.
        if (p.op->_framesLeft > 0) {
            --p.op->_framesLeft;
            // With three frames the calls report 0.3, 0.6 and 0.9, and the switch can come on the
            // fourth call at the earliest.
            p.op->_progress = 0.9f * static_cast<float>(p.op->_framesTotal - p.op->_framesLeft) / static_cast<float>(p.op->_framesTotal);
            return;
        }
        p.op->_progress = 0.9f;
        if (!p.op->allowSceneActivation) return;
    }
    // The request leaves the slot before the switch. A callback or builder that calls LoadScene
    // during the switch then fills an empty slot, instead of freeing the nodes in use.
    std::unique_ptr<PendingLoad> done = std::move(s.pending);
    SwitchTo(done->name, done->nodes);
    if (done->op) {
        done->op->_progress = 1.0f;
        done->op->_done = true;
    }
}

void SceneManager::Reset(std::string activeName) {
    SceneState& s = State();
    // Registered builders and the switch count survive a reset; only the waiting request and the
    // scenes go.
    s.pending.reset();
    // Proper teardown, so OnDisable/OnDestroy let components unregister from engine systems.
    for (Scene* sc : {s.active.get(), s.persistent.get()}) {
        if (!sc) continue;
        FrameLoop::NotifySceneUnload(*sc);
        sc->DestroyAll();
    }
    for (int i = 0; i < 8; ++i) {
        bool any = false;
        // Unlike the || in SwitchTo, |= flushes both scenes in every pass.
        if (s.active) any |= s.active->FlushDestroyed();
        if (s.persistent) any |= s.persistent->FlushDestroyed();
        if (!any) break;
    }
    s.active.reset();
    s.persistent.reset();
    s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    s.active = std::make_unique<Scene>(std::move(activeName));
}

}  // namespace engine
