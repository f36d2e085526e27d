#pragma once
// The string-keyed event bus: menu widgets refresh themselves when shared state changes
// without the code that changes it knowing who shows it. Main thread only.
//
// Signatures and type names. A listener's signature is the list of its parameter types with
// references and const dropped; string literals given to TriggerEvent count as std::string. The
// error texts name them readably: "Callback" for no parameter, "Callback<Int32>",
// "Callback<Int32, String>", ...; value types print as Int32 (int), UInt32, Int16, Int64 (long
// long, and long where it has 64 bits), UInt64, Single (float), Double, Boolean, Char and String
// (std::string); any other type prints as its C++ name.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

/// A programming error on the bus (one event code used with two signatures). The game never
/// catches it; what() is the bus's fixed text.
class EventBusError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The type a value has on the bus: decayed, with C strings taken as std::string.
template <class T>
using EventValue = std::conditional_t<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>,
                                      std::string, std::decay_t<T>>;

std::string DemangledTypeName(const std::type_info& type);

/// Readable name of a value type in the bus's error texts.
template <class T>
struct EventTypeName {
    static std::string Get() { return DemangledTypeName(typeid(T)); }
};
#define RUMBLE_EVENT_TYPE_NAME(T, N) \
    template <>                      \
    struct EventTypeName<T> {        \
        static std::string Get() { return N; } \
    }
RUMBLE_EVENT_TYPE_NAME(int, "Int32");
RUMBLE_EVENT_TYPE_NAME(unsigned, "UInt32");
RUMBLE_EVENT_TYPE_NAME(short, "Int16");
RUMBLE_EVENT_TYPE_NAME(long, sizeof(long) == 8 ? "Int64" : "Int32");
RUMBLE_EVENT_TYPE_NAME(long long, "Int64");
RUMBLE_EVENT_TYPE_NAME(unsigned long, sizeof(long) == 8 ? "UInt64" : "UInt32");
RUMBLE_EVENT_TYPE_NAME(unsigned long long, "UInt64");
RUMBLE_EVENT_TYPE_NAME(float, "Single");
RUMBLE_EVENT_TYPE_NAME(double, "Double");
RUMBLE_EVENT_TYPE_NAME(bool, "Boolean");
RUMBLE_EVENT_TYPE_NAME(char, "Char");
RUMBLE_EVENT_TYPE_NAME(std::string, "String");
#undef RUMBLE_EVENT_TYPE_NAME

namespace detail {

template <class... V>
struct Signature {};

template <class... V>
std::string SignatureName() {
    if constexpr (sizeof...(V) == 0) {
        return "Callback";
    } else {
        std::string name = "Callback<";
        bool first = true;
        ((name += (first ? "" : ", ") + EventTypeName<V>::Get(), first = false), ...);
        return name + ">";
    }
}

/// One registration's handler, owner and signature, shared by a listener and its copies.
struct ListenerSlot {
    ListenerSlot(std::type_index sig, std::string sigName) : signature(sig), signatureName(std::move(sigName)) {}
    virtual ~ListenerSlot() = default;

    std::type_index signature;
    std::string signatureName;
    /// Identity of the owner: its liveness block for engine objects, else its address.
    const void* ownerKey = nullptr;
    /// Set for owners that are engine objects; the listener dies with its owner.
    std::shared_ptr<engine::ObjectControl> ownerControl;
    /// Identity of the handler: the member or function pointer, or for a bound callable the
    /// listener itself.
    std::type_index handlerType = typeid(void);
    std::array<unsigned char, 32> handlerBytes{};
    std::uint64_t boundId = 0;

    bool OwnerAlive() const { return !ownerControl || ownerControl->alive; }
    bool SameHandlerAndOwner(const ListenerSlot& o) const {
        return ownerKey == o.ownerKey && handlerType == o.handlerType && boundId == o.boundId &&
               handlerBytes == o.handlerBytes;
    }
};

template <class... V>
struct TypedSlot : ListenerSlot {
    TypedSlot() : ListenerSlot(typeid(Signature<V...>), SignatureName<V...>()) {}
    std::function<void(const V&...)> call;
};

std::uint64_t NextBoundId();

}  // namespace detail

/// A handler bound to an owning object, taking 0 to 3 parameters. Two listeners are equal when
/// they name the same handler on the same owner, so a component can build a fresh listener for
/// its own method to unregister. When the owner is an engine object (a component), the listener
/// is never called once the owner is destroyed and is dropped from the bus.
template <class... Args>
class EventCallback {
    static_assert(sizeof...(Args) <= 3, "a bus listener takes at most three parameters");

public:
    using Slot = detail::TypedSlot<EventValue<Args>...>;

    /// A member function of `owner`.
    template <class Owner, class Class>
        requires std::is_base_of_v<Class, Owner>
    EventCallback(Owner* owner, void (Class::*method)(Args...)) : _slot(std::make_shared<Slot>()) {
        BindOwner(owner);
        SetHandler(method);
        _slot->call = [owner, method](const EventValue<Args>&... v) { (owner->*method)(v...); };
    }
    template <class Owner, class Class>
        requires std::is_base_of_v<Class, Owner>
    EventCallback(Owner* owner, void (Class::*method)(Args...) const) : _slot(std::make_shared<Slot>()) {
        BindOwner(owner);
        SetHandler(method);
        _slot->call = [owner, method](const EventValue<Args>&... v) { (owner->*method)(v...); };
    }
    /// A free or static function, with no owner.
    EventCallback(void (*function)(Args...)) : _slot(std::make_shared<Slot>()) {
        SetHandler(function);
        _slot->call = [function](const EventValue<Args>&... v) { function(v...); };
    }

    /// Any callable owned by `owner`. It has no name to compare by, so it equals only copies of
    /// this listener: keep it to unregister.
    template <class Owner, class F>
    static EventCallback Bind(Owner* owner, F&& fn) {
        EventCallback c;
        c.BindOwner(owner);
        c._slot->boundId = detail::NextBoundId();
        c._slot->call = [f = std::forward<F>(fn)](const EventValue<Args>&... v) { f(v...); };
        return c;
    }

    bool operator==(const EventCallback& o) const { return _slot->SameHandlerAndOwner(*o._slot); }
    const std::shared_ptr<Slot>& slot() const { return _slot; }

private:
    EventCallback() : _slot(std::make_shared<Slot>()) {}

    template <class Owner>
    void BindOwner(Owner* owner) {
        if constexpr (std::is_base_of_v<engine::Object, Owner>) {
            if (owner) {
                _slot->ownerControl = static_cast<const engine::Object*>(owner)->Control();
                _slot->ownerKey = _slot->ownerControl.get();
            }
        } else if constexpr (std::is_polymorphic_v<Owner>) {
            _slot->ownerKey = owner ? dynamic_cast<const void*>(owner) : nullptr;
        } else {
            _slot->ownerKey = owner;
        }
    }

    template <class H>
    void SetHandler(H handler) {
        static_assert(sizeof(H) <= sizeof(_slot->handlerBytes));
        _slot->handlerType = typeid(H);
        std::memcpy(_slot->handlerBytes.data(), &handler, sizeof(H));
    }

    std::shared_ptr<Slot> _slot;
};

template <class Owner, class Class, class... Args>
EventCallback(Owner*, void (Class::*)(Args...)) -> EventCallback<Args...>;
template <class Owner, class Class, class... Args>
EventCallback(Owner*, void (Class::*)(Args...) const) -> EventCallback<Args...>;
template <class... Args>
EventCallback(void (*)(Args...)) -> EventCallback<Args...>;

/// Event codes to listener lists. An entry may exist with an empty list; the listeners of one
/// entry share one signature; a list keeps registration order and may hold a listener twice.
class EventManager {
public:
    struct Entry {
        std::vector<std::shared_ptr<detail::ListenerSlot>> listeners;
    };
    using Dictionary = std::map<std::string, Entry, std::less<>>;

    /// Appends a listener to the code's list (again, if already there). Throws EventBusError
    /// when the code already has listeners of another signature.
    template <class... A>
    void AddEventListener(std::string_view eventCode, const EventCallback<A...>& listener) {
        Add(eventCode, listener.slot());
    }

    /// Removes the last registration equal to `listener`; the entry stays, maybe empty. Silent
    /// when the code has no entry; throws EventBusError when its listeners have another signature.
    template <class... A>
    void RemoveEventListener(std::string_view eventCode, const EventCallback<A...>& listener) {
        Remove(eventCode, *listener.slot());
    }

    /// Calls every listener of the code with the values, in registration order, walking a copy
    /// of the list so handlers may add or remove listeners. Silent when nobody listens. Throws
    /// EventBusError at the first listener whose signature does not match the values (the ones
    /// before it have run).
    template <class... T>
    void TriggerEvent(std::string_view eventCode, T&&... values) {
        static_assert(sizeof...(T) <= 4, "an event carries at most four values");
        std::vector<std::shared_ptr<detail::ListenerSlot>> walk = Snapshot(eventCode);
        if (walk.empty()) return;
        using Typed = detail::TypedSlot<EventValue<T>...>;
        const std::type_index wanted = typeid(detail::Signature<EventValue<T>...>);
        std::tuple<EventValue<T>...> args{std::forward<T>(values)...};
        for (const auto& slot : walk) {
            if (!slot->OwnerAlive()) continue;  // owner destroyed by an earlier handler
            if (slot->signature != wanted)
                ThrowTriggerMismatch(eventCode, *slot, {EventTypeName<EventValue<T>>::Get()...});
            std::apply([&](const auto&... a) { static_cast<const Typed&>(*slot).call(a...); }, args);
        }
    }

    /// True when the code has an entry, even an empty one.
    bool IsContainsEvent(std::string_view eventCode) const;
    /// Removes every entry.
    void Clear();
    const Dictionary& EventDict() const { return eventDict; }

private:
    void Add(std::string_view eventCode, std::shared_ptr<detail::ListenerSlot> slot);
    void Remove(std::string_view eventCode, const detail::ListenerSlot& listener);
    Entry& CheckAnd_AddNewListener(std::string_view eventCode, const detail::ListenerSlot& listener);
    Entry* CheckIsCanRemoveListener(std::string_view eventCode, const detail::ListenerSlot& listener);
    std::vector<std::shared_ptr<detail::ListenerSlot>> Snapshot(std::string_view eventCode);
    [[noreturn]] static void ThrowTriggerMismatch(std::string_view eventCode, const detail::ListenerSlot& listener,
                                                  const std::vector<std::string>& givenTypes);

    Dictionary eventDict;
};

}  // namespace game
