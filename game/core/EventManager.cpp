/*
 * Keeps the listener lists behind the bus and does the work that does not depend on parameter
 * types. The templates in the header hand over type-erased slots; adding and removing first pass a
 * signature check, while triggering takes a snapshot and calls the slots itself. Slots whose owner
 * has died are swept out only when their event code is next used, so a list may hold dead ones in
 * between.
 */
#include "game/core/EventManager.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace game {

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the raw type name is used; the free below is harmless then, since
    // free accepts null. The buffer comes from malloc, hence free and not delete.
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

namespace detail {
std::uint64_t NextBoundId() {
    static std::uint64_t next = 0;
    // Counting starts at 1, which leaves 0 for listeners made from a member or function pointer.
    return ++next;
}
}  // namespace detail

namespace {

void DropDeadListeners(EventManager::Entry& entry) {
    std::erase_if(entry.listeners, [](const auto& slot) { return !slot->OwnerAlive(); });
}

std::string MismatchText(std::string_view verb, std::string_view eventCode, const std::string& need,
                         const std::string& given) {
    return "trying to " + std::string(verb) + " incorrect eventCode Is " + std::string(eventCode) +
           "  need Listener eventCode Is " + need + " , given listener eventCode Is " + given + ".";
}

}  // namespace

EventManager::Entry& EventManager::CheckAnd_AddNewListener(std::string_view eventCode,
                                                          const detail::ListenerSlot& listener) {
    auto it = eventDict.find(eventCode);
    if (it == eventDict.end()) it = eventDict.emplace(std::string(eventCode), Entry{}).first;
    Entry& entry = it->second;
    // Sweeping before the comparison keeps a dead listener from blocking a new signature. Checking
    // the front slot is then enough, because the list holds a single signature. The entry made
    // above stays even if this throws.
    DropDeadListeners(entry);
    if (!entry.listeners.empty() && entry.listeners.front()->signature != listener.signature)
        throw EventBusError(
            MismatchText("add", eventCode, entry.listeners.front()->signatureName, listener.signatureName));
    return entry;
}

EventManager::Entry* EventManager::CheckIsCanRemoveListener(std::string_view eventCode,
                                                           const detail::ListenerSlot& listener) {
    auto it = eventDict.find(eventCode);
    if (it == eventDict.end()) return nullptr;
    Entry& entry = it->second;
    DropDeadListeners(entry);
    if (!entry.listeners.empty() && entry.listeners.front()->signature != listener.signature)
        throw EventBusError(
            MismatchText("remove", eventCode, entry.listeners.front()->signatureName, listener.signatureName));
    return &entry;
}

void EventManager::Add(std::string_view eventCode, std::shared_ptr<detail::ListenerSlot> slot) {
    Entry& entry = CheckAnd_AddNewListener(eventCode, *slot);
    // A listener whose owner is already gone would never run; keep the list clean instead.
    if (!slot->OwnerAlive()) return;
    entry.listeners.push_back(std::move(slot));
}

void EventManager::Remove(std::string_view eventCode, const detail::ListenerSlot& listener) {
    Entry* entry = CheckIsCanRemoveListener(eventCode, listener);
    if (!entry) return;
    auto& list = entry->listeners;
    // Searches from the back so that, of equal registrations, the newest goes first. A reverse
    // iterator's base() lies one past its element, so std::next(it).base() is the element itself:
    // for a match at index 2 of 3, base() is the end and the erased position is 2.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->SameHandlerAndOwner(listener)) {
            list.erase(std::next(it).base());
            return;
        }
    }
}

std::vector<std::shared_ptr<detail::ListenerSlot>> EventManager::Snapshot(std::string_view eventCode) {
    auto it = eventDict.find(eventCode);
    if (it == eventDict.end()) return {};
    DropDeadListeners(it->second);
    // The copy shares ownership of the slots, so one removed by a handler during the walk stays
    // valid, and is still called in that walk if its owner lives.
    return it->second.listeners;
}

void EventManager::ThrowTriggerMismatch(std::string_view eventCode, const detail::ListenerSlot& listener,
                                        const std::vector<std::string>& givenTypes) {
    std::string text = "triggerEvnet " + std::string(eventCode) + " error : eventCode of parameters are not match.";
    const std::string& need = listener.signatureName;
    // The count is of the values given to the trigger, not of the listener's parameters; with
    // none, the text ends after the common sentence.
    switch (givenTypes.size()) {
    case 0:
        break;
    case 1:
        text += " Needed type " + need + ", given p1 type " + givenTypes[0] + ".";
        break;
    case 2:
        text += " Needed type" + need + ", given p1 p2 type [" + givenTypes[0] + "], [type" + givenTypes[1] + "].";
        break;
    default:
        // Three or four values: only the first two types are named, the last pair is a fixed "[4]".
        text += " Needed type" + need + ", given p1 p2 p3 type [" + givenTypes[0] + "], [type" + givenTypes[1] +
                "],[4].";
        break;
    }
    throw EventBusError(text);
}

bool EventManager::IsContainsEvent(std::string_view eventCode) const { return eventDict.contains(eventCode); }

// A trigger already under way walks its own copy and is not cut short by this.
void EventManager::Clear() { eventDict.clear(); }

}  // namespace game
