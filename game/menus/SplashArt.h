#pragma once
// The splash scene's pictures, drawn by code into engine::ImageLibrary: "Splash/BrickWall" (the
// wall under its street lamp), "Splash/TitleTop" and "Splash/TitleBottom" (BACKSTREET and
// RUMBLE in stencil letters), "Splash/Fist" and "Splash/Impact".
#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "game/ui/UiSprites.h"

namespace game {

const std::vector<UiSpriteInfo>& SplashSpriteList();

/// One picture's pixels, made without touching the image library (any thread may make it).
struct SplashPicture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};
SplashPicture MakeSplashPicture(size_t index);
/// Puts a made picture into the image library (main thread).
void StoreSplashPicture(const SplashPicture& picture);
/// Draws the sprite at `index` of SplashSpriteList; false past the end.
bool DrawSplashSprite(size_t index);
/// Draws them all (tests, screenshots).
void RegisterSplashSprites();

/// On the splash scene: has the pictures made off the main thread and shows each once it is done.
class SplashArt : public engine::Component {
    RUMBLE_COMPONENT(SplashArt)
public:
    ~SplashArt() override;
    static void Reflect(engine::FieldList<SplashArt>&) {}
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    /// Waits for the pictures still being made and shows them.
    void Finish();

private:
    std::vector<std::future<std::vector<SplashPicture>>> _work;
};

}  // namespace game
