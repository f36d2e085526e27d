// The map choice and settings windows' sprites: drawn at their listed sizes, the same pixels
// every time, and the colours that tell their states apart (gold padlock, red and grey skulls,
// green and grey switches, white tintable tiles); every sprite the two windows and the level
// tile name is drawn by someone.
// RUMBLE_SPRITE_SHOTS=<folder> writes these sprites there as PNGs for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Image.h"
#include "engine/render/ImageWrite.h"
#include "engine/scene/Resources.h"
#include "game/ui/MenuWindowSprites.h"
#include "game/ui/UiSprites.h"
#include "support/EngineTest.h"

namespace {

using engine::Image;
using engine::ImageLibrary;

class MenuWindowSprites : public EngineTest {
protected:
    static void SetUpTestSuite() {
        ImageLibrary::Clear();
        game::RegisterUiSprites();
        game::RegisterMenuWindowSprites();
        if (const char* dir = std::getenv("RUMBLE_SPRITE_SHOTS"))
            for (const auto& s : game::MenuWindowSpriteList()) {
                auto img = ImageLibrary::Find(s.name);
                engine::WritePng(std::string(dir) + "/" + std::string(s.name).substr(12) + ".png", img->width,
                                 img->height, img->rgba);
            }
    }
    static const Image& Get(const char* name) {
        auto img = ImageLibrary::Find(name);
        EXPECT_TRUE(img) << name;
        static const Image empty;
        return img ? *img : empty;
    }
    /// Mean colour of the pixels at least half opaque inside the box (fractions of the sprite).
    static glm::vec3 Mean(const Image& img, float x0, float y0, float x1, float y1) {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = static_cast<int>(y0 * img.height); y < static_cast<int>(y1 * img.height); ++y)
            for (int x = static_cast<int>(x0 * img.width); x < static_cast<int>(x1 * img.width); ++x) {
                const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
                if (p[3] < 128) continue;
                sum += glm::vec3(p[0], p[1], p[2]) / 255.0f;
                ++n;
            }
        return n ? sum / static_cast<float>(n) : glm::vec3(-1.0f);
    }
    static float Alpha(const Image& img, float fx, float fy) {
        const int x = static_cast<int>(fx * img.width), y = static_cast<int>(fy * img.height);
        return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] / 255.0f;
    }
};

TEST_F(MenuWindowSprites, EachIsDrawnAtItsSizeWithAShapeAndTheSameEveryTime) {
    for (const auto& s : game::MenuWindowSpriteList()) {
        SCOPED_TRACE(s.name);
        const Image& img = Get(s.name);
        ASSERT_EQ(img.width, s.width);
        ASSERT_EQ(img.height, s.height);
        int opaque = 0, clear = 0;
        for (size_t i = 3; i < img.rgba.size(); i += 4) {
            opaque += img.rgba[i] > 200;
            clear += img.rgba[i] == 0;
        }
        EXPECT_GT(opaque, 0) << "nothing drawn";
        EXPECT_GT(opaque + clear, static_cast<int>(img.rgba.size() / 4) / 4) << "no crisp shape";
    }
    const std::vector<uint8_t> before = Get("MenuSprites/Padlock").rgba;
    const uint32_t version = Get("MenuSprites/Padlock").version;
    game::RegisterMenuWindowSprites();
    EXPECT_EQ(Get("MenuSprites/Padlock").rgba, before);
    EXPECT_GT(Get("MenuSprites/Padlock").version, version) << "redrawn sprites must be uploaded again";
}

TEST_F(MenuWindowSprites, ColoursTellTheirStatesApart) {
    const glm::vec3 lockBody = Mean(Get("MenuSprites/Padlock"), 0.3f, 0.55f, 0.7f, 0.85f);
    EXPECT_GT(lockBody.r, 0.75f);
    EXPECT_GT(lockBody.g, 0.5f);
    EXPECT_LT(lockBody.b, 0.35f);  // gold
    const glm::vec3 skull = Mean(Get("MenuSprites/Skull"), 0.05f, 0.05f, 0.95f, 0.3f);
    const glm::vec3 lockedSkull = Mean(Get("MenuSprites/SkullLocked"), 0.05f, 0.05f, 0.95f, 0.3f);
    EXPECT_GT(skull.r, 1.8f * skull.g);                     // a red badge
    EXPECT_LT(std::abs(lockedSkull.r - lockedSkull.b), 0.1f);  // a grey one
    const glm::vec3 on = Mean(Get("MenuSprites/SwitchOn"), 0.05f, 0.3f, 0.4f, 0.7f);
    const glm::vec3 off = Mean(Get("MenuSprites/SwitchOff"), 0.6f, 0.3f, 0.95f, 0.7f);
    EXPECT_GT(on.g, 1.5f * on.r);
    EXPECT_LT(std::abs(off.r - off.g), 0.1f);
    // The knob sits right when on, left when off.
    EXPECT_GT(Mean(Get("MenuSprites/SwitchOn"), 0.7f, 0.4f, 0.8f, 0.6f).g, 0.9f);
    EXPECT_GT(Mean(Get("MenuSprites/SwitchOff"), 0.2f, 0.4f, 0.3f, 0.6f).b, 0.9f);
    // Unlocked tiles are white so the window tints them; the locked tile is dark.
    const glm::vec3 tile = Mean(Get("MenuSprites/LevelTile"), 0.3f, 0.3f, 0.7f, 0.7f);
    EXPECT_GT(glm::min(tile.r, glm::min(tile.g, tile.b)), 0.8f);
    EXPECT_LT(Mean(Get("MenuSprites/LevelTileLocked"), 0.3f, 0.3f, 0.7f, 0.7f).r, 0.4f);
    // The selection ring and the card outline leave their middle clear for what they surround.
    EXPECT_EQ(Alpha(Get("MenuSprites/TileRing"), 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(Alpha(Get("MenuSprites/CardOutline"), 0.5f, 0.5f), 0.0f);
    EXPECT_GT(Alpha(Get("MenuSprites/Card"), 0.5f, 0.5f), 0.9f);
}

TEST_F(MenuWindowSprites, EverySpriteTheWindowsNameIsDrawn) {
    const std::function<void(const engine::Json&, const std::string&)> walk = [&](const engine::Json& j,
                                                                                 const std::string& file) {
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                const bool named = it.key() == "sprite" || it.key() == "onStarImgSprite" || it.key() == "offStarImgSprite";
                if (named && it->is_string() && it->get<std::string>().rfind("MapPicture/", 0) != 0) {
                    auto img = ImageLibrary::Find(it->get<std::string>());
                    EXPECT_TRUE(img && img->width > 0) << file << ": " << it->get<std::string>();
                }
                if (it.key() == "onAndOffSprite") {
                    for (const auto& s : *it) EXPECT_TRUE(ImageLibrary::Find(s.get<std::string>())) << file << ": " << s;
                }
                walk(*it, file);
            }
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v, file);
        }
    };
    for (const char* file : {"UIInterface/MapChoosePlane", "UIInterface/SettingPlane", "UIInterface/Items/LevelChooseItem"})
        walk(engine::Resources::ReadJson(file), file);
}

}  // namespace
