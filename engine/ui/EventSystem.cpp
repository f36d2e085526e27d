/*
 * Turns SDL mouse and finger events into pointer callbacks on interface objects. UiInput queues
 * events in window coordinates; TakeQueued empties that queue, maps it to view pixels and records
 * it. EventSystem::Process takes one such event with the elements of the moment, finds the topmost
 * hit and runs the hover, press, drag or release steps on that pointer's PointerEventData. This
 * state lives between events under the pointer id, so drags and the up depend on an earlier down.
 * Click runs the same steps on a state of its own, without queue or hit test.
 */
#include "engine/ui/EventSystem.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <map>

#include "engine/core/Time.h"
#include "engine/input/InputRecorder.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

RUMBLE_REGISTER_COMPONENT(EventTrigger);

// Marks the event used only when a matching entry has a callback. DoRelease reads that mark to
// report a click, so a trigger without a click entry receives the click but does not count as
// having taken it.
void EventTrigger::Fire(EventTriggerType type, PointerEventData& e) {
    const auto entries = triggers;  // callbacks may add entries
    for (const Entry& entry : entries)
        if (entry.eventID == type && entry.callback) {
            e.Use();
            entry.callback(e);
        }
}

namespace {

// Press, hover and drag state by pointer id. References into a std::map stay valid while other ids
// are added, so a step can hold one while its handlers run.
std::map<int, PointerEventData>& Pointers() {
    static std::map<int, PointerEventData> pointers;
    return pointers;
}

GameObject* ParentOf(GameObject* go) {
    Transform* p = go ? go->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

bool IsAncestorOrSelf(GameObject* ancestor, GameObject* go) {
    for (GameObject* o = go; o; o = ParentOf(o))
        if (o == ancestor) return true;
    return false;
}

/// Exit to the old hovered object and its parents up to the one shared with the new, then
/// enter to the new one's chain up to the same point.
void HandleEnterExit(PointerEventData& data, GameObject* now) {
    // A null `old` gives no exits and enters the whole new chain; a null `now` leaves `common`
    // null and exits the whole old chain. Moving from Panel/A to Panel/B exits A and enters B,
    // while Panel, the shared parent, hears nothing.
    GameObject* old = data.pointerEnter.get();
    if (old == now) return;
    GameObject* common = nullptr;
    for (GameObject* o = old; o && !common; o = ParentOf(o))
        if (now && IsAncestorOrSelf(o, now)) common = o;
    for (GameObject* o = old; o && o != common; o = ParentOf(o))
        ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    // Set between the two passes: exit handlers still see the old object in pointerEnter, enter
    // handlers the new one.
    data.pointerEnter = now;
    // The chain is collected before any enter handler runs, so a handler that changes parents does
    // not alter who is entered.
    std::vector<GameObject*> entering;
    for (GameObject* o = now; o && o != common; o = ParentOf(o)) entering.push_back(o);
    for (GameObject* o : entering)
        ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

void DoPress(PointerEventData& data, GameObject* current) {
    data.eligibleForClick = true;
    // Reset before the handlers run, because OnInitializePotentialDrag may clear it for this
    // press.
    data.useDragThreshold = true;
    data.dragging = false;
    data.pressed = true;
    data.delta = glm::vec2(0.0f);
    data.pressPosition = data.position;
    HandleEnterExit(data, current);
    GameObject* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no down handler up the tree, the click handler takes the press, so that DoRelease has
    // an object to match against.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    data.pointerPress = press;
    data.rawPointerPress = current;
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
    data.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// Starts or continues a drag for a pressed pointer. The move that starts it sends both OnBeginDrag
// and OnDrag.
void DoDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag) return;
    if (!data.dragging) {
        const float moved = glm::length(data.position - data.pressPosition);
        // With the default threshold of 10, a move of (6, 8) from the press has length 10 and
        // starts the drag; (6, 7) is about 9.2 and does not.
        if (data.useDragThreshold && moved < EventSystem::pixelDragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A drag taken by another object (a scroll area under a button) cancels the press.
    GameObject* press = data.pointerPress.get();
    // An object that took both the press and the drag keeps its press, so releasing over it can
    // still click. Otherwise the press gets its up here, and clearing pointerPress keeps DoRelease
    // from sending a second one.
    if (press && press != drag) {
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Read again through the Ref, since the begin-drag and up handlers have run since `drag` was
    // fetched.
    if (data.pointerDrag)
        ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Ends a press in the order up, click, end drag, and clears the state only afterwards so that the
// handlers can still read it. Returns true if a click handler marked the event used.
bool DoRelease(PointerEventData& data, GameObject* current) {
    GameObject* press = data.pointerPress.get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    bool clicked = false;
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
    press = data.pointerPress.get();  // an up handler may have destroyed it
    // A click needs the object that took the press to be the click handler found from the release
    // point. Pressing one button and releasing over another clicks neither.
    if (press && press == clickHandler && data.eligibleForClick) {
        // Down and up handlers may have set the mark already; only the click may decide the
        // result.
        data.used = false;
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        clicked = data.used;
    }
    if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerDrag = nullptr;
    data.dragging = false;
    data.pressed = false;
    data.eligibleForClick = false;
    return clicked;
}

PointerEventData& StateOf(int id) {
    auto& map = Pointers();
    auto it = map.find(id);
    if (it == map.end()) {
        it = map.emplace(id, PointerEventData{}).first;
        it->second.pointerId = id;
    }
    return it->second;
}

}  // namespace

// Walks the draw order backwards, so the last drawn element comes first. The clip is tested in
// screen pixels, the rectangle in the element's own space, which keeps the test right for rotated
// or scaled elements.
std::vector<GameObject*> EventSystem::RaycastAll(glm::vec2 screen, const std::vector<UiElement>& elements) {
    std::vector<GameObject*> hits;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UiElement& e = *it;
        if (!e.graphic || !e.graphic->raycastTarget || !e.blocksRaycasts) continue;
        if (e.clipped && !e.clip.Contains(screen)) continue;
        glm::vec2 local;
        if (!ScreenToLocalWith(e.toScreen, screen, local) || !e.rect.Contains(local)) continue;
        hits.push_back(e.object);
    }
    return hits;
}

GameObject* EventSystem::Raycast(glm::vec2 screen, const std::vector<UiElement>& elements) {
    const auto hits = RaycastAll(screen, elements);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::IsPointerOverGameObject(int id) {
    auto& map = Pointers();
    // Uses find, so that asking about an unknown pointer does not create a state for it.
    auto it = map.find(id);
    return it != map.end() && it->second.pointerEnter;
}

void EventSystem::Process(const UiPointerEvent& event, const std::vector<UiElement>& elements) {
    switch (event.op) {
        case UiPointerEvent::Op::Down: ProcessDown(event.id, event.position, elements); break;
        case UiPointerEvent::Op::Move: ProcessMove(event.id, event.position, elements); break;
        case UiPointerEvent::Op::Up: ProcessUp(event.id, event.position, elements); break;
    }
}

void EventSystem::ProcessDown(int id, glm::vec2 p, const std::vector<UiElement>& elements) {
    PointerEventData& data = StateOf(id);
    // The old press is closed over the object last hovered, before the position changes, so that
    // its handlers get their up and end-drag.
    if (data.pressed) DoRelease(data, data.pointerEnter.get());  // a lost up event
    data.position = p;
    DoPress(data, Raycast(p, elements));
}

void EventSystem::ProcessMove(int id, glm::vec2 p, const std::vector<UiElement>& elements) {
    PointerEventData& data = StateOf(id);
    // Must come before the position is overwritten: from (10, 10) to (13, 14) the delta is (3, 4).
    data.delta = p - data.position;
    data.position = p;
    HandleEnterExit(data, Raycast(p, elements));
    if (data.pressed) DoDrag(data);
}

void EventSystem::ProcessUp(int id, glm::vec2 p, const std::vector<UiElement>& elements) {
    auto& map = Pointers();
    // An up without a recorded press is dropped. The count check comes first because operator[]
    // would insert a state.
    if (!map.count(id) || !map[id].pressed) return;
    // An up at a new position first acts as a move, so hover and drag catch up, and a drag may
    // even begin, before the release.
    if (map[id].position != p) ProcessMove(id, p, elements);
    PointerEventData& data = map[id];
    DoRelease(data, Raycast(p, elements));
    // The mouse, id -1, keeps its state and goes on hovering after the button is up.
    if (id >= 0) {  // a lifted finger hovers nothing
        HandleEnterExit(data, nullptr);
        map.erase(id);
    }
}

// The state is local, so real pointers and IsPointerOverGameObject are unaffected. The object is
// pressed directly, even if another element covers it; the final exit undoes the hover that
// DoPress began.
bool EventSystem::Click(GameObject* object) {
    if (!object || object->IsDestroyed() || !object->activeInHierarchy()) return false;
    PointerEventData data;
    data.pointerId = kScriptPointer;
    const Rect r = ElementRect(*object);
    const glm::vec4 c = ElementLocalToScreen(*object) * glm::vec4(r.center(), 0.0f, 1.0f);
    data.position = {c.x, c.y};
    DoPress(data, object);
    const bool clicked = DoRelease(data, object);
    HandleEnterExit(data, nullptr);
    return clicked;
}

bool EventSystem::Click(std::string_view path) { return Click(GameObject::Find(path)); }

// Forgets presses and hovers without sending up, end-drag or exit events. References from StateOf
// do not survive it.
void EventSystem::Reset() { Pointers().clear(); }

// ---------------------------------------------------------------- input queue

namespace {

// Queued in window coordinates; mapped to the view when taken.
using PointerOp = UiPointerEvent::Op;
struct QueuedPointer {
    PointerOp op;
    int id;
    glm::vec2 window;
};

struct InputState {
    std::vector<QueuedPointer> queue;
    glm::vec2 viewOffset{0.0f};       // drawable pixels
    glm::vec2 pixelsPerPoint{1.0f};   // drawable pixels per window coordinate
    glm::vec2 windowSize{0.0f};       // 0: no window; fingers then use the view size
    glm::vec2 viewSize{1280.0f, 720.0f};
    // SDL finger id to pointer id, held from finger down to finger up.
    std::map<int64_t, int> fingerIds;
};

InputState& In() {
    static InputState s;
    return s;
}

// Gives a new finger the lowest free index: with 0 and 1 down, lifting 0 lets the next finger be 0
// again. Without `create`, an unknown finger yields -2, which callers drop as negative.
int FingerIndex(int64_t finger, bool create) {
    auto& ids = In().fingerIds;
    if (auto it = ids.find(finger); it != ids.end()) return it->second;
    if (!create) return -2;
    int next = 0;
    while (std::any_of(ids.begin(), ids.end(), [&](const auto& kv) { return kv.second == next; })) ++next;
    ids[finger] = next;
    return next;
}

}  // namespace

void UiInput::PointerDown(int id, float x, float y) { In().queue.push_back({PointerOp::Down, id, {x, y}}); }
void UiInput::PointerMove(int id, float x, float y) { In().queue.push_back({PointerOp::Move, id, {x, y}}); }
void UiInput::PointerUp(int id, float x, float y) { In().queue.push_back({PointerOp::Up, id, {x, y}}); }
void UiInput::SetWindowGeometry(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight, int viewX,
                                int viewY) {
    InputState& s = In();
    // Sizes are at least 1, so the division below never meets zero.
    s.windowSize = {std::max(1, windowWidth), std::max(1, windowHeight)};
    s.pixelsPerPoint = glm::vec2(std::max(1, drawableWidth), std::max(1, drawableHeight)) / s.windowSize;
    s.viewOffset = {static_cast<float>(viewX), static_cast<float>(viewY)};
}

void UiInput::SetViewSize(int width, int height) {
    In().viewSize = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

// With 2 pixels per point and a view offset of (0, 100), window point (400, 300) becomes (800,
// 500).
glm::vec2 UiInput::WindowToView(glm::vec2 window) { return window * In().pixelsPerPoint - In().viewOffset; }

// Queues left-button, motion and finger events. Finger positions are scaled to window coordinates
// so that WindowToView treats them like the mouse; without a window the view size serves, as the
// mapping is then the identity.
void UiInput::HandleEvent(const SDL_Event& ev) {
    // Fingers come normalised to the window.
    const glm::vec2 win = In().windowSize.x > 0 ? In().windowSize : In().viewSize;
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
            if (ev.type == SDL_MOUSEBUTTONDOWN) PointerDown(-1, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            else PointerUp(-1, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            return;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;
            PointerMove(-1, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            return;
        case SDL_FINGERDOWN:
            PointerDown(FingerIndex(ev.tfinger.fingerId, true), ev.tfinger.x * win.x, ev.tfinger.y * win.y);
            return;
        case SDL_FINGERMOTION: {
            const int id = FingerIndex(ev.tfinger.fingerId, false);
            if (id >= 0) PointerMove(id, ev.tfinger.x * win.x, ev.tfinger.y * win.y);
            return;
        }
        case SDL_FINGERUP: {
            const int id = FingerIndex(ev.tfinger.fingerId, false);
            if (id >= 0) PointerUp(id, ev.tfinger.x * win.x, ev.tfinger.y * win.y);
            // Erased after the up is queued; the queued event carries its own id, so the index can
            // be reused at once.
            In().fingerIds.erase(ev.tfinger.fingerId);
            return;
        }
        default: return;
    }
}

std::vector<UiPointerEvent> UiInput::TakeQueued() {
    std::vector<QueuedPointer> queue;
    queue.swap(In().queue);
    std::vector<UiPointerEvent> events;
    events.reserve(queue.size());
    // The cast for the recorder relies on UiPointerEvent::Op and InputScript::PointerOp having
    // matching values; change them together.
    for (const QueuedPointer& q : queue) {
        const glm::vec2 p = WindowToView(q.window);
        // A --record file keeps what the interface received, in game-view pixels.
        InputRecorder::Pointer(Time::frameCount, static_cast<InputScript::PointerOp>(q.op), q.id, p.x, p.y);
        events.push_back({q.op, q.id, p});
    }
    return events;
}

// Keeps the window geometry and view size, and leaves the press states to EventSystem::Reset.
void UiInput::Reset() {
    In().queue.clear();
    In().fingerIds.clear();
}

}  // namespace engine::ui
