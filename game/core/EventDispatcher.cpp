/*
 * Creates the dispatcher and its event manager on first request, using plain unsynchronised checks
 * that rely on single-threaded use.
 */
#include "game/core/EventDispatcher.h"

namespace game {

EventDispatcher* EventDispatcher::GetInstance() {
    if (!instacne) instacne = new EventDispatcher();
    return instacne;
}

EventManager* EventDispatcher::GetEventManagerInstance() {
    if (!isInitEventManager) {
        eventManagerInstance = new EventManager();
        isInitEventManager = true;
    }
    return eventManagerInstance;
}

}  // namespace game
