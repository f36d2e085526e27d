#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class Scene;

/// A named object in a scene: a transform, a layer, an active flag and its components.
class GameObject : public Object {
public:
    /// Makes an empty active object in `scene` (the active scene when null).
    static GameObject* Create(std::string name, Scene* scene = nullptr);

    ~GameObject() override;

    std::string name;
    int layer = 0;
    std::string tag = "Untagged";

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene* scene() const { return _scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Activates or deactivates; OnEnable/OnDisable run for every object whose
    /// active-in-hierarchy changes, parents first.
    void SetActive(bool active);

    template <class T> T* AddComponent();
    Component* AddComponent(const TypeInfo& type);
    /// Adopts a component built elsewhere (prefab instancing): lifecycle as AddComponent.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    /// As GetComponentsInChildren, appending to `out` (this object's first, then each child's, depth first).
    template <class T> void AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// Engine internal: settles active-in-hierarchy below this object after a change above it.
    void UpdateActiveInHierarchy(bool parentActive);

    /// Path from the root: "Root/Child/Grandchild".
    std::string Path() const;
    /// Active object by name, or by path "A/B" from a root, in any loaded scene; null if none.
    static GameObject* Find(std::string_view nameOrPath);
    /// First active component of type T in the loaded scenes (scene order, then creation order).
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    /// As above, into `out` (cleared first): a caller that asks every frame keeps its list's room.
    template <class T> static void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false);
    /// Deep child by name (breadth first), self excluded; null if none.
    GameObject* FindDeepChild(std::string_view childName) const;

    /// Destroys at the end of the frame (or after `delay` game seconds); handles read null at once.
    static void Destroy(GameObject* object, float delay = 0.0f);
    static void Destroy(Component* component, float delay = 0.0f);
    /// Keeps a root object (and its children) alive across scene switches.
    static void DontDestroyOnLoad(GameObject* object);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend class FrameLoop;
    friend class Prefab;
    explicit GameObject(std::string name);

    Component* Attach(std::unique_ptr<Component> c);
    void Activate();
    void Deactivate();
    void MarkSubtreeDestroyed();
    /// Calls `visit(component, context)` for each live component of the loaded scenes, in scene
    /// and creation order, until it returns true.
    static void VisitAllComponents(bool includeInactive, bool (*visit)(Component*, void*), void* context);
    template <class Fn> static void VisitAll(bool includeInactive, Fn&& fn);

    Transform _transform{this};
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _pendingDestroy = false;
    std::vector<std::unique_ptr<Component>> _components;
};

// ---- templates ----

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(Attach(std::make_unique<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : _transform.children())
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    AppendComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components)
        if (!c->IsDestroyed())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : _transform.children()) child->gameObject().AppendComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    VisitAll(includeInactive, [&found](Component* c) { return (found = dynamic_cast<T*>(c)) != nullptr; });
    return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T>
void GameObject::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) {
    out.clear();
    VisitAll(includeInactive, [&out](Component* c) {
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return false;
    });
}

template <class Fn>
void GameObject::VisitAll(bool includeInactive, Fn&& fn) {
    using F = std::remove_reference_t<Fn>;
    VisitAllComponents(includeInactive, [](Component* c, void* f) -> bool { return (*static_cast<F*>(f))(c); },
                       const_cast<void*>(static_cast<const void*>(&fn)));
}

template <class T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const { return _gameObject->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
