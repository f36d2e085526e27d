#pragma once
#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class TypeInfo;

/// What a contact event tells each side about the other.
struct Collision {
    Component* collider = nullptr;        ///< the other object's collider component
    GameObject* gameObject = nullptr;     ///< the other object
    int layer = 0;                        ///< the other object's layer
    glm::vec3 relativeVelocity{0.0f};     ///< other's velocity minus ours at the contact
    glm::vec3 point{0.0f};                ///< a contact point in world space
    glm::vec3 normal{0.0f};               ///< contact normal pointing towards us
};

/// Handle of a running routine, for StopCoroutine.
struct Coroutine {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

/// Base of every behaviour placed on a game object. The engine calls the entry points in the
/// frame order of the frame loop; a component lives as long as its object.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    virtual const TypeInfo& GetType() const = 0;

    // Entry points the engine calls.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool on);
    /// Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed routines: owned by this component, stopped when its object is deactivated or destroyed.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine handle);
    void StopAllCoroutines();
    /// Room for `count` routines running at once, so that starting them later allocates no list.
    void ReserveCoroutines(int count) { _routines.reserve(static_cast<size_t>(std::max(0, count))); }
    int RunningCoroutineCount() const {
        int n = 0;
        for (const auto& r : _routines) n += r.id > 0 ? 1 : 0;
        return n;
    }

    // Named delayed calls in game time: they survive deactivation and die with the component.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float first, float period, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const { return !_invokes.empty(); }
    /// Room for `count` delayed calls waiting at once, so that scheduling them later allocates no
    /// list (a name of up to 15 characters and a call capturing up to two pointers take no more).
    void ReserveInvokes(int count) { _invokes.reserve(static_cast<size_t>(std::max(0, count))); }

    /// Called by the frame loop: resumes due routines and fires due delayed calls.
    void TickTimers(RoutinePhase phase);
    bool HasTimers() const { return !_routines.empty() || !_invokes.empty(); }

private:
    friend class GameObject;
    friend class Scene;
    friend class FrameLoop;
    friend class Prefab;

    struct RunningRoutine {
        int id;
        Routine::Handle handle;
    };
    struct DelayedCall {
        int id;
        std::string name;
        double due;
        float period;  // < 0: once
        int frame;     // scheduling frame; never fires in that same frame
        std::function<void()> fn;
        bool firing = false;  // due in the pass under way
        DelayedCall(int id, std::string name, double due, float period, int frame, std::function<void()> fn)
            : id(id), name(std::move(name)), due(due), period(period), frame(frame), fn(std::move(fn)) {}
    };

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable delivered and not yet matched by OnDisable
    std::vector<RunningRoutine> _routines;
    std::vector<DelayedCall> _invokes;
    int _nextTimerId = 1;
};

}  // namespace engine
