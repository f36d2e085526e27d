#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiElement.h"

union SDL_Event;

namespace engine::ui {

/// What a pointer event tells its handler. Positions are screen pixels of the game view
/// (origin top left, y down). Transient: valid only during the call.
struct PointerEventData {
    int pointerId = -1;            ///< -1 the mouse, 0.. touches, kScriptPointer scripted presses
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};         ///< since the last event of this pointer
    glm::vec2 pressPosition{0.0f};
    Ref<GameObject> pointerEnter;  ///< the object under the pointer
    Ref<GameObject> pointerPress;  ///< the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;   ///< the object that takes drags of this press
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  ///< handlers may clear it in OnInitializePotentialDrag
    bool pressed = false;
    bool used = false;  ///< set by a handler that took the event (a button that ran its onClick)
    void Use() { used = true; }
};

constexpr int kScriptPointer = -100;

// Handler interfaces: a component receives an event kind by deriving from its interface. An
// event goes to the first object from the hit object upwards with an enabled handler of that
// kind; every enabled handler of that kind on that object is called.
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

/// Every pointer event kind in one interface, for components that want several (override what
/// you need). Note that deriving from it makes the object take every kind, as a catch-all.
struct IPointerHandler : IPointerEnterHandler, IPointerExitHandler, IPointerDownHandler, IPointerUpHandler,
                         IPointerClickHandler, IBeginDragHandler, IDragHandler, IEndDragHandler {
    void OnPointerEnter(PointerEventData&) override {}
    void OnPointerExit(PointerEventData&) override {}
    void OnPointerDown(PointerEventData&) override {}
    void OnPointerUp(PointerEventData&) override {}
    void OnPointerClick(PointerEventData&) override {}
    void OnBeginDrag(PointerEventData&) override {}
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override {}
};

/// Finding and calling handlers.
class ExecuteEvents {
public:
    /// The first object from `object` upwards with an enabled handler of kind H; null if none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* o = object; o; o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
            if (HasHandler<H>(*o)) return o;
        return nullptr;
    }
    template <class H>
    static bool HasHandler(const GameObject& object) {
        for (const auto& c : object.components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }
    /// Calls `fn` on every enabled handler of kind H on `object`; true if there was one.
    template <class H, class F>
    static bool Execute(GameObject* object, F&& fn) {
        if (!object) return false;
        std::vector<Ref<Component>> list;
        for (const auto& c : object->components())
            if (dynamic_cast<H*>(c.get())) list.emplace_back(c.get());
        bool any = false;
        for (auto& ref : list) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            any = true;
            fn(*dynamic_cast<H*>(c));
        }
        return any;
    }
    /// Execute on the first object upwards that has a handler; returns that object or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F&& fn) {
        GameObject* target = GetEventHandler<H>(object);
        if (target) Execute<H>(target, fn);
        return target;
    }
};

/// One queued pointer event, in game-view pixels.
struct UiPointerEvent {
    enum class Op { Down, Move, Up };
    Op op;
    int id;
    glm::vec2 position;
};

/// Pointer input for the interface. Positions given to PointerDown/Move/Up are window
/// coordinates as SDL reports the mouse (points on a high-DPI screen); SetWindowGeometry maps
/// them to pixels of the game view. Without a window (tests, scripts) the mapping is the
/// identity, so view pixels can be passed directly. Events queue up and are delivered at the
/// start of the next frame.
class UiInput {
public:
    static void PointerDown(int id, float x, float y);
    static void PointerMove(int id, float x, float y);
    static void PointerUp(int id, float x, float y);
    /// Mouse motion without a button (hover); same as PointerMove for id -1.
    static void MouseMove(float x, float y) { PointerMove(-1, x, y); }
    /// The window's size in SDL window coordinates, its drawable size in pixels and where the
    /// game view starts inside the drawable (letterbox bars). Call at start and on every resize.
    static void SetWindowGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                                  int viewX, int viewY);
    /// The game view's size in pixels: where fingers land without a window (UiSystem tells it).
    static void SetViewSize(int width, int height);
    /// A window coordinate in game-view pixels.
    static glm::vec2 WindowToView(glm::vec2 window);
    /// Feeds SDL mouse and finger events (mouse events synthesised from touches are skipped).
    static void HandleEvent(const SDL_Event& event);
    /// The events queued so far, in view pixels, and an empty queue (the UI subsystem delivers
    /// them in OnInput; handlers that queue more wait for the next frame).
    static std::vector<UiPointerEvent> TakeQueued();
    static void Reset();
};

/// The interface's event router: hit-tests the elements it is given (topmost first), tracks
/// each pointer's press, hover and drag, and lets scripts press an object as a finger would.
/// It never lays the interface out itself: whoever calls it passes the elements of the moment
/// (UiSystem does, for queued input and for its own Raycast).
class EventSystem {
public:
    /// Objects of `elements` (in draw order) whose graphics are hit at `screen` (view pixels),
    /// topmost first; pointer-blocking groups and masks respected.
    static std::vector<GameObject*> RaycastAll(glm::vec2 screen, const std::vector<UiElement>& elements);
    static GameObject* Raycast(glm::vec2 screen, const std::vector<UiElement>& elements);
    /// True while pointer `id` is over an interface graphic (-1: the mouse).
    static bool IsPointerOverGameObject(int id = -1);

    /// Presses and releases `object` at its centre through the same down, up and click steps as
    /// a finger; the object must be active. True if the click was taken: a handler marked the
    /// event used (an interactable button or toggle, or an EventTrigger click entry).
    static bool Click(GameObject* object);
    /// Click on the active object at `path` ("Canvas/Panel/Button"); false if there is none.
    static bool Click(std::string_view path);

    /// Pixels a pointer must move before a press turns into a drag.
    static inline float pixelDragThreshold = 10.0f;

    /// One pointer event against the interface laid out as `elements`.
    static void Process(const UiPointerEvent& event, const std::vector<UiElement>& elements);
    static void Reset();

private:
    static void ProcessDown(int id, glm::vec2 p, const std::vector<UiElement>& elements);
    static void ProcessMove(int id, glm::vec2 p, const std::vector<UiElement>& elements);
    static void ProcessUp(int id, glm::vec2 p, const std::vector<UiElement>& elements);
};

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

/// Calls code-registered callbacks for pointer events on its object (takes every kind).
class EventTrigger : public Component, public IPointerHandler {
    RUMBLE_COMPONENT(EventTrigger)
public:
    struct Entry {
        EventTriggerType eventID;
        std::function<void(PointerEventData&)> callback;
    };
    std::vector<Entry> triggers;

    static void Reflect(FieldList<EventTrigger>&) {}
    void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
        triggers.push_back({type, std::move(fn)});
    }

    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }

private:
    void Fire(EventTriggerType type, PointerEventData& e);
};

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::EventTriggerType, {engine::ui::EventTriggerType::PointerEnter, "PointerEnter"},
            {engine::ui::EventTriggerType::PointerExit, "PointerExit"},
            {engine::ui::EventTriggerType::PointerDown, "PointerDown"},
            {engine::ui::EventTriggerType::PointerUp, "PointerUp"},
            {engine::ui::EventTriggerType::PointerClick, "PointerClick"},
            {engine::ui::EventTriggerType::BeginDrag, "BeginDrag"}, {engine::ui::EventTriggerType::Drag, "Drag"},
            {engine::ui::EventTriggerType::EndDrag, "EndDrag"});
