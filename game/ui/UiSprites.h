#pragma once
// The interface's icons and panel art, drawn by code into engine::ImageLibrary: stars, the
// diamond, the pause bars, rounded panels, buttons and bars for nine-slicing.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// One interface sprite: its ImageLibrary name, its size in pixels and what draws it.
struct UiSpriteInfo {
    const char* name;
    int width;
    int height;
    /// Draws the sprite into the library under `name` (at width x height).
    void (*draw)(const char* name, int width, int height) = nullptr;
};

/// Every sprite RegisterUiSprites makes, with its size ("Sprites/Star", 128 x 128, ...).
const std::vector<UiSpriteInfo>& UiSpriteList();

/// Draws every interface sprite into ImageLibrary, replacing what the names held (their
/// version goes up, so the renderer uploads them again). The same call always gives the same
/// pixels. Each sprite can draw itself again (`Image::fill`): the renderer lets the pixels go once
/// its texture has them, and has them drawn again after a lost GL context.
void RegisterUiSprites();

/// Unless the sprites are already there, puts every one in ImageLibrary at its size with no
/// pixels yet: a sprite is drawn the first time the renderer uploads it, and only its texture
/// keeps it. So a scene holds only the sprites it shows, and headless nothing is drawn.
void EnsureUiSprites();

/// Makes sure the interface sprites exist when an interface prefab is built, so a window or the
/// HUD never draws flat white boxes, whichever way it was started.
class UiSpriteArt : public engine::Component {
    RUMBLE_COMPONENT(UiSpriteArt)
public:
    static void Reflect(engine::FieldList<UiSpriteArt>&) {}
    void Awake() override { EnsureUiSprites(); }
};

}  // namespace game
