#pragma once
#include "engine/app/Application.h"

namespace game {

/// The game's hooks for the application: its flags, its scenes and the first scene.
engine::GameHooks MakeGameHooks();

}  // namespace game
