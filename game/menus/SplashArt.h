#pragma once
// The splash scene's pictures, drawn by code into engine::ImageLibrary: "Splash/BrickWall" (the
// wall under its street lamp), "Splash/TitleTop" and "Splash/TitleBottom" (BACKSTREET and
// RUMBLE in stencil letters), "Splash/Fist" and "Splash/Impact".
#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ui/UiSprites.h"

namespace game {

const std::vector<UiSpriteInfo>& SplashSpriteList();
/// Draws the sprite at `index` of SplashSpriteList; false past the end.
bool DrawSplashSprite(size_t index);
/// Draws them all (tests, screenshots).
void RegisterSplashSprites();

/// On the splash scene: draws the wall at once and the other pictures one a frame after it.
class SplashArt : public engine::Component {
    RUMBLE_COMPONENT(SplashArt)
public:
    static void Reflect(engine::FieldList<SplashArt>&) {}
    void Awake() override;
    void Update() override;

private:
    size_t _next = 0;
};

}  // namespace game
