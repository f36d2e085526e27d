#pragma once
// The menu windows' own art, drawn by code into engine::ImageLibrary: the map and level choice
// (card frame and outline, level tiles and their selection ring, padlock, the special-boss
// skull, arrows) and the settings window's switch and row icons.
#include <vector>

#include "game/ui/UiSprites.h"

namespace game {

/// Every sprite RegisterMenuWindowSprites makes, with its size ("MenuSprites/Padlock", 64 x 64, ...).
const std::vector<UiSpriteInfo>& MenuWindowSpriteList();

/// Draws every menu-window sprite into ImageLibrary, replacing what the names held (their
/// version goes up). The same call always gives the same pixels. Called from RegisterUiSprites.
void RegisterMenuWindowSprites();

}  // namespace game
