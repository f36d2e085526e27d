#pragma once
#include "game/core/EventManager.h"

namespace game {

/// Process-wide access point of the bus: EventDispatcher::GetInstance()->GetEventManagerInstance().
/// Both live until the process ends; the manager cannot be replaced.
class EventDispatcher {
public:
    /// The single dispatcher, made on first call.
    static EventDispatcher* GetInstance();
    /// The single event manager, made on first access; the same one afterwards.
    EventManager* GetEventManagerInstance();

private:
    EventDispatcher() = default;

    // Never freed: components may still unregister while static objects are torn down at exit.
    static inline EventDispatcher* instacne = nullptr;
    bool isInitEventManager = false;
    EventManager* eventManagerInstance = nullptr;
};

}  // namespace game
