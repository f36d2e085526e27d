#include "game/GameSetup.h"

#include <cstdio>

#include "engine/app/CommandLine.h"
#include "engine/scene/Scene.h"
#include "game/core/DataFunctions.h"
#include "game/fighters/Arena.h"
#include "game/fighters/Autopilot.h"

namespace game {

void StoreDefaultVolumesOnFirstStart() {
    // The menu does this each time it opens; a battle started straight from the command line
    // must not be silent on a first start either.
    if (DataFunctions::GetIntData(DataFunctions::KeyDefaultVolumesStored()) == 1) return;
    DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), 0.7f);
    DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), 1.0f);
    DataFunctions::SaveData(DataFunctions::KeyDefaultVolumesStored(), 1);
}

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
        StoreDefaultVolumesOnFirstStart();
        return true;
    };
    return hooks;
}

}  // namespace game
