#pragma once
#include "engine/app/Application.h"

namespace game {

/// The game's hooks for the application: its flags, its scenes and the first scene.
engine::GameHooks MakeGameHooks();

/// First start: music 0.7 and sound 1.0, stored once (the menu applies the same rule).
void StoreDefaultVolumesOnFirstStart();

/// The skin-variant textures enemy kinds pick from ("Skins/Warm", "Skins/Cool", ...).
void RegisterSkinTextures();

}  // namespace game
