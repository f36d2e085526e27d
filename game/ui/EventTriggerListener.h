/*
 * The static templates wrap a callback and its arguments into one closure and hand it to a button
 * or to an object's EventTrigger, so the listener component plays no part in them. The component
 * is the other route: it implements the pointer interfaces and forwards an event to the matching
 * std::function member, passing its own object and pos. A caller fetches it with Get and then
 * assigns those members.
 */
#pragma once
// Click wiring for buttons and toggles, with values bound at wiring time, and per-object
// pointer callbacks.
#include <functional>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace game {

class EventTriggerListener : public engine::Component,
                             public engine::ui::IPointerClickHandler,
                             public engine::ui::IPointerEnterHandler,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IPointerExitHandler,
                             public engine::ui::IPointerUpHandler {
    RUMBLE_COMPONENT(EventTriggerListener)
public:
    using PointerCallback = std::function<void(engine::GameObject*, int)>;
    int pos = 0;
    // Each is a single slot, so assigning again replaces the earlier callback.
    PointerCallback onClick, onEnter, onPointDown, onExit, onUp;

    static void Reflect(engine::FieldList<EventTriggerListener>& f) { f.Add("pos", &EventTriggerListener::pos); }

    /// The object's listener, added when missing.
    static EventTriggerListener* Get(engine::GameObject* object);

    /// `isNeedClickAudio` is accepted for the callers' sake: every caller plays its own click.
    static void OnClickAddListener(engine::ui::Button* button, std::function<void()> listener, bool isNeedClickAudio);
    // type_identity_t keeps the listener out of template deduction: A comes from p1 alone (p1 = 3
    // makes it int), and a lambda then converts to std::function. Without it, passing a bare
    // lambda would fail to deduce A.
    template <class A>
    static void OnClickAddListener(engine::ui::Button* button, std::type_identity_t<std::function<void(A)>> listener, A p1) {
        // p1 is copied into the closure, so later changes to the caller's variable do not reach
        // the click. A pointer passed here must still be valid when the click comes.
        if (button && listener) button->AddListener([listener, p1] { listener(p1); });
    }
    template <class A, class B>
    static void OnClickAddListener(engine::ui::Button* button, std::type_identity_t<std::function<void(A, B)>> listener,
                                   A p1, B p2) {
        if (button && listener) button->AddListener([listener, p1, p2] { listener(p1, p2); });
    }
    template <class A, class B, class C>
    static void OnClickAddListener(engine::ui::Button* button,
                                   std::type_identity_t<std::function<void(A, B, C)>> listener, A p1, B p2, C p3) {
        if (button && listener) button->AddListener([listener, p1, p2, p3] { listener(p1, p2, p3); });
    }
    static void OnToggleValueChangedListener(engine::ui::Toggle* toggle, std::function<void(bool)> listener,
                                             bool isNeedClickAudio);

    /// The object's EventTrigger, added when missing.
    static engine::ui::EventTrigger* GetEventTrigger(engine::GameObject* object);
    static void AddEventListener(engine::ui::EventTriggerType type, engine::GameObject* object,
                                 std::function<void()> listener);
    template <class... P>
    static void AddEventListener(engine::ui::EventTriggerType type, engine::GameObject* object,
                                 std::type_identity_t<std::function<void(P...)>> listener, P... values) {
        // Checked before GetEventTrigger, so an empty listener does not leave an unused trigger on
        // the object.
        if (!object || !listener) return;
        GetEventTrigger(object)->AddListener(type, [listener, values...](engine::ui::PointerEventData&) { listener(values...); });
    }

    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnPointerEnter(engine::ui::PointerEventData&) override { Call(onEnter); }
    void OnPointerDown(engine::ui::PointerEventData&) override { Call(onPointDown); }
    void OnPointerExit(engine::ui::PointerEventData&) override { Call(onExit); }
    void OnPointerUp(engine::ui::PointerEventData&) override { Call(onUp); }

private:
    // Calling an empty std::function throws, so unassigned events are filtered out here. pos is
    // read when the event arrives, not when the callback was assigned.
    void Call(const PointerCallback& cb) {
        if (cb) cb(&gameObject(), pos);
    }
};

}  // namespace game
