#pragma once
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

/// Shared by an object and every handle to it; `alive` drops the moment the object is destroyed.
struct ObjectControl {
    Object* object = nullptr;
    bool alive = true;
};

/// Base of game objects and components: anything a weak handle can point at.
class Object {
public:
    Object() : _control(std::make_shared<ObjectControl>()) { _control->object = this; }
    virtual ~Object() {
        _control->alive = false;
        _control->object = nullptr;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// True once Destroy has been called, even before the memory goes at the end of the frame.
    bool IsDestroyed() const { return !_control->alive; }
    const std::shared_ptr<ObjectControl>& Control() const { return _control; }

protected:
    void MarkDestroyed() { _control->alive = false; }
    friend class GameObject;
    friend class Scene;
    friend class Component;

private:
    std::shared_ptr<ObjectControl> _control;
};

/// A weak handle: reads as null once its target is destroyed, so it never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) _control = static_cast<const Object*>(target)->Control();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!_control || !_control->alive) return nullptr;
        return static_cast<T*>(_control->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    void reset() { _control.reset(); }

private:
    std::shared_ptr<ObjectControl> _control;
};

}  // namespace engine
