/*
 * Keeps one type record per behaviour name and clones behaviours through those records. Register
 * fills the table, Find and All read it, and Clone builds its copy from the record's create
 * function and field list.
 */
#include "engine/animation/StateMachineBehaviour.h"

#include <cassert>
#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Built on first use, so registrations run by static initialisers in other source files find it
// ready in whatever order they run.
std::map<std::string, std::unique_ptr<StateMachineBehaviourType>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<StateMachineBehaviourType>, std::less<>> types;
    return types;
}

}  // namespace

std::unique_ptr<StateMachineBehaviour> StateMachineBehaviour::Clone() const {
    const StateMachineBehaviourType& type = GetType();
    std::unique_ptr<StateMachineBehaviour> copy = type.create();
    // The type's own casts give the concrete object's address, which may differ from the base
    // pointer's.
    void* dst = type.self(copy.get());
    const void* src = type.selfConst(this);
    for (const auto& f : type.fields) f.copy(dst, src);
    return copy;
}

const StateMachineBehaviourType* StateMachineBehaviourRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

std::vector<const StateMachineBehaviourType*> StateMachineBehaviourRegistry::All() {
    std::vector<const StateMachineBehaviourType*> out;
    for (const auto& [name, t] : Types()) out.push_back(t.get());
    return out;
}

const StateMachineBehaviourType& StateMachineBehaviourRegistry::Register(std::unique_ptr<StateMachineBehaviourType> type) {
    auto& types = Types();
    auto it = types.find(type->name);
    if (it != types.end()) {
        Log::Error("state behaviour type '" + type->name + "' registered twice; keeping the first");
        // The rejected record is freed on return.
        return *it->second;
    }
    const std::string name = type->name;
    return *(types[name] = std::move(type));
}

}  // namespace engine
