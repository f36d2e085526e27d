#include "game/GameSetup.h"

namespace game {

engine::GameHooks MakeGameHooks() {
    engine::GameHooks hooks;
    hooks.firstScene = "Splash";
    return hooks;
}

}  // namespace game
