/*
 * Creates objects, attaches components, runs their activation callbacks, searches the loaded
 * scenes and marks things for destruction. Activation has two phases: the flags of a whole subtree
 * are settled first, then the changed objects run Awake and OnEnable, or OnDisable. Destroying
 * only marks here: handles read null at once, while a flag on the scene records that something
 * waits to be removed. Callbacks can add, disable or destroy things, so the code reads its state
 * again after each one.
 */
#include "engine/scene/GameObject.h"

#include <cassert>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ScratchList.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
    // Components go first: their destructors may still look at the object.
    _components.clear();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    Scene& s = scene ? *scene : SceneManager::GetActiveScene();
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
    // Set directly, since a new object has no parent to ask and no components to call. With the
    // flag on, AddComponent runs Awake at once.
    raw->_activeInHierarchy = true;
    s.Add(std::move(obj));
    return raw;
}

Component* GameObject::AddComponent(const TypeInfo& type) { return Attach(type.create()); }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    assert(c && "AddComponent: null component");
    if (IsDestroyed()) {
        Log::Error("AddComponent: '" + name + "' is destroyed; the component is dropped");
        return nullptr;
    }
    Component* raw = c.get();
    // The owner is set and the component stored before Awake, so Awake can already look up its
    // siblings and itself.
    raw->_gameObject = this;
    _components.push_back(std::move(c));
    ++Scene::structureVersion;
    ++Scene::activationVersion;
    // On an inactive object nothing is called now; Activate runs Awake the first time the object
    // becomes active.
    if (_activeInHierarchy) {
        raw->_awoken = true;
        raw->Awake();
        // Awake may have disabled or destroyed the component or switched the object off. It may
        // also have caused OnEnable already, which _enabledCalled catches.
        if (raw->_enabled && !raw->IsDestroyed() && _activeInHierarchy && !raw->_enabledCalled) {
            raw->_enabledCalled = true;
            raw->OnEnable();
        }
    }
    return raw;
}

// Matches the exact type by the address of its TypeInfo. The template version uses dynamic_cast
// and so accepts derived classes too.
Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : _components)
        if (!c->IsDestroyed() && &c->GetType() == &type) return c.get();
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active || IsDestroyed()) return;
    _activeSelf = active;
    Transform* p = _transform.parent();
    // Under an inactive parent only _activeSelf changes: the result stays false, so no callback
    // runs until the parent is activated.
    UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // Settle every flag of the subtree first, so callbacks see a consistent hierarchy.
    struct Site;
    ScratchList<GameObject*, Site> changedList;
    ScratchList<std::pair<GameObject*, bool>, Site> stackList;
    std::vector<GameObject*>& changed = *changedList;
    std::vector<std::pair<GameObject*, bool>>& stack = *stackList;
    stack.push_back({this, parentActive});
    while (!stack.empty()) {
        auto [obj, pActive] = stack.back();
        stack.pop_back();
        const bool now = pActive && obj->_activeSelf && !obj->IsDestroyed();
        if (now == obj->_activeInHierarchy) continue;  // nothing below changes either
        obj->_activeInHierarchy = now;
        changed.push_back(obj);
        const auto& kids = obj->_transform.children();
        // Pushed in reverse so that the first child is popped first: for children A and B the
        // order is parent, A, A's subtree, B.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({&(*it)->gameObject(), now});
    }
    for (GameObject* obj : changed) {
        // A callback of an earlier object may have destroyed this one or flipped its flag, so both
        // are read now.
        if (obj->IsDestroyed()) continue;
        if (obj->_activeInHierarchy)
            obj->Activate();
        else
            obj->Deactivate();
    }
}

void GameObject::Activate() {
    ++Scene::activationVersion;
    // Goes by index and rereads the size, because a callback may add a component and reallocate
    // the list. Attach has already started such a component, so its flags make this loop pass over
    // it.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->IsDestroyed() || !_activeInHierarchy) continue;
        if (!c->_awoken) {
            c->_awoken = true;
            c->Awake();
        }
        if (c->_enabled && !c->_enabledCalled && !c->IsDestroyed() && _activeInHierarchy) {
            c->_enabledCalled = true;
            c->OnEnable();
        }
    }
}

void GameObject::Deactivate() {
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        c->StopAllCoroutines();
        // Only a component that got OnEnable gets OnDisable. The flag is cleared before the call,
        // so a nested deactivation can't repeat it; _awoken stays set, so Awake runs once.
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            c->OnDisable();
        }
    }
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const Transform* p = _transform.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// A plain name matches at any depth. For "A/B/C", "A" must be an active root and "B/C" is looked
// up below it; if that fails, later roots named "A" are still tried.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    const size_t slash = nameOrPath.find('/');
    for (Scene* s : SceneManager::LoadedScenes()) {
        for (const auto& o : s->objects()) {
            GameObject* obj = o.get();
            if (obj->IsDestroyed() || !obj->_activeInHierarchy) continue;
            if (slash == std::string_view::npos) {
                if (obj->name == nameOrPath) return obj;
            } else if (!obj->_transform.parent() && obj->name == nameOrPath.substr(0, slash)) {
                Transform* t = obj->_transform.Find(nameOrPath.substr(slash + 1));
                if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::FindDeepChild(std::string_view childName) const {
    // Breadth first, nearest level first. The queue is a list walked from the front and kept
    // between calls (nothing in here calls out), so that looking a bone up allocates nothing
    // once it has held the biggest rig.
    thread_local std::vector<const Transform*> queue;
    queue.clear();
    for (Transform* c : _transform.children()) queue.push_back(c);
    // An index stays valid when push_back reallocates the queue. A destroyed object is never
    // returned, though its children are still queued.
    for (size_t head = 0; head < queue.size(); ++head) {
        const Transform* t = queue[head];
        if (!t->gameObject().IsDestroyed() && t->gameObject().name == childName) return &t->gameObject();
        for (Transform* c : t->children()) queue.push_back(c);
    }
    return nullptr;
}

// A true result from `visit` ends the search across all scenes. The loops hold iterators into the
// live lists, so `visit` must not add or remove objects or components.
void GameObject::VisitAllComponents(bool includeInactive, bool (*visit)(Component*, void*), void* context) {
    for (Scene* s : SceneManager::LoadedScenes())
        for (const auto& o : s->objects()) {
            if (o->IsDestroyed() || (!includeInactive && !o->_activeInHierarchy)) continue;
            for (const auto& c : o->_components)
                if (!c->IsDestroyed() && visit(c.get(), context)) return;
        }
}

// Marks children as well, so handles to anything in the subtree read null together; nothing is
// freed here.
void GameObject::MarkSubtreeDestroyed() {
    MarkDestroyed();
    _pendingDestroy = true;
    for (auto& c : _components) c->MarkDestroyed();
    if (_scene) _scene->_hasPendingDestroy = true;
    for (Transform* child : _transform.children()) child->gameObject().MarkSubtreeDestroyed();
}

void GameObject::Destroy(GameObject* object, float delay) {
    if (!object || object->IsDestroyed()) return;
    // Until the delay has run out the target stays alive and its handles keep working.
    if (delay > 0.0f) {
        FrameLoop::DestroyLater(object, delay);
        return;
    }
    object->MarkSubtreeDestroyed();
}

void GameObject::Destroy(Component* component, float delay) {
    if (!component || component->IsDestroyed()) return;
    if (delay > 0.0f) {
        FrameLoop::DestroyLater(component, delay);
        return;
    }
    component->MarkDestroyed();
    // A component that was never attached has no object, and so no scene to notify.
    if (component->_gameObject && component->_gameObject->_scene)
        component->_gameObject->_scene->_hasPendingDestroy = true;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->IsDestroyed()) return;
    // Moves the whole tree even when a child is passed in, so no parent link crosses two scenes.
    GameObject* root = &object->_transform.root()->gameObject();
    Scene& persistent = SceneManager::PersistentScene();
    if (root->_scene && root->_scene != &persistent) root->_scene->MoveSubtree(root, persistent);
}

}  // namespace engine
