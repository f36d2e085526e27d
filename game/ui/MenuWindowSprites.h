#pragma once
// The menu windows' own art, drawn by code into engine::ImageLibrary: the map and level choice
// (card frames, level tiles, padlock, the special-boss skull, scroll arrows) and the settings
// window's pieces.

namespace game {

/// Draws every menu-window sprite into ImageLibrary, replacing what the names held. The same
/// call always gives the same pixels. Called from RegisterUiSprites.
void RegisterMenuWindowSprites();

}  // namespace game
