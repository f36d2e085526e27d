#pragma once
// The interface's icons and panel art, drawn by code into engine::ImageLibrary: stars, the
// diamond, the pause bars, rounded panels, buttons and bars for nine-slicing.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// One interface sprite: its ImageLibrary name and its size in pixels.
struct UiSpriteInfo {
    const char* name;
    int width;
    int height;
};

/// Every sprite RegisterUiSprites makes, with its size ("Sprites/Star", 128 x 128, ...).
const std::vector<UiSpriteInfo>& UiSpriteList();

/// Draws every interface sprite into ImageLibrary, replacing what the names held (their
/// version goes up, so the renderer uploads them again). The same call always gives the same
/// pixels. Call once at start-up.
void RegisterUiSprites();

/// RegisterUiSprites, unless the sprites are already there.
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
