#include "game/GameSetup.h"

#include <cstdio>

#include "engine/app/CommandLine.h"
#include "engine/scene/Scene.h"
#include "game/fighters/Arena.h"
#include "game/fighters/Autopilot.h"

namespace game {

engine::GameHooks MakeGameHooks() {
    engine::GameHooks hooks;
    hooks.firstScene = "Splash";
    hooks.declareFlags = [] {
        using K = engine::CommandLine::Kind;
        engine::CommandLine::Declare({"autoplay", K::Switch, "", "a bot plays the hero (through the same keys and stick)"});
        DeclareArenaFlags();
    };
    hooks.start = [] {
        static ArenaSpec arena;
        std::string error;
        if (!ReadArenaSpec(arena, error)) {
            std::fprintf(stderr, "rumble: %s\n", error.c_str());
            return false;
        }
        engine::SceneManager::RegisterScene("Arena", [](engine::Scene& scene) { BuildArena(scene, arena); });
        if (engine::CommandLine::Has("autoplay")) Autopilot::Ensure();
        return true;
    };
    return hooks;
}

}  // namespace game
