/*
 * Remembers which fault keys were logged and forgets them when a scene unloads or the loop resets.
 */
#include "game/core/LogOnce.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/scene/FrameLoop.h"

namespace game {
namespace {

struct SceneFaults : engine::Subsystem {
    std::set<std::string, std::less<>> logged;
    void OnSceneUnload(engine::Scene&) override { logged.clear(); }
    void OnReset() override { logged.clear(); }
};

SceneFaults& Faults() {
    static SceneFaults faults;
    // A static initialiser runs once, so repeated calls do not add the subsystem to the frame loop
    // again.
    static const bool registered = (engine::FrameLoop::AddSubsystem(&faults), true);
    (void)registered;
    return faults;
}

}  // namespace

void LogErrorOncePerScene(const std::string& key, const std::string& text) {
    if (Faults().logged.insert(key).second) engine::Log::Error(text);
}

}  // namespace game
