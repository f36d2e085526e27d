// The interface sprites drawn by code: sizes, shapes and colours read back from their pixels,
// and the prefabs that name them.
// RUMBLE_SPRITE_SHOTS=<folder> writes every sprite there as a PNG for a look by eye.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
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

struct Texel {
    glm::vec3 rgb;
    float a;
};

Texel At(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return {glm::vec3(p[0], p[1], p[2]) / 255.0f, p[3] / 255.0f};
}

// Mean colour of the pixels at least `minAlpha` opaque, and how many there were.
std::pair<glm::vec3, int> OpaqueMean(const Image& img, float minAlpha) {
    glm::vec3 sum(0.0f);
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (const Texel t = At(img, x, y); t.a >= minAlpha) {
                sum += t.rgb;
                ++n;
            }
    return {n ? sum / static_cast<float>(n) : sum, n};
}

class UiSprites : public EngineTest {
protected:
    static void SetUpTestSuite() {
        ImageLibrary::Clear();
        game::RegisterUiSprites();
        if (const char* dir = std::getenv("RUMBLE_SPRITE_SHOTS"))
            for (const auto& s : game::UiSpriteList()) {
                auto img = ImageLibrary::Find(s.name);
                std::string file = std::string(dir) + "/" + std::string(s.name).substr(8) + ".png";
                engine::WritePng(file, img->width, img->height, img->rgba);
            }
    }
    static const Image& Get(const char* name) {
        auto img = ImageLibrary::Find(name);
        EXPECT_TRUE(img) << name;
        static Image none;
        return img ? *img : none;
    }
};

TEST_F(UiSprites, EverySpriteHasItsListedSizeAndBothInkAndClearPixels) {
    std::set<std::string> names;
    for (const auto& s : game::UiSpriteList()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "listed twice";
        const Image& img = Get(s.name);
        ASSERT_EQ(img.width, s.width);
        ASSERT_EQ(img.height, s.height);
        EXPECT_GE(img.width, 16);
        EXPECT_LE(img.width, 256);
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
        EXPECT_FALSE(img.repeat);
        EXPECT_TRUE(img.filterLinear);
        EXPECT_GT(img.version, 0u);
        int opaque = 0;
        for (size_t i = 3; i < img.rgba.size(); i += 4) opaque += img.rgba[i] > 180;
        EXPECT_GT(opaque, img.width * img.height / 100) << "next to nothing drawn";
    }
    // The icons stand free of their box: their corners are clear.
    for (const char* icon : {"Sprites/Star", "Sprites/StarSmall", "Sprites/StarEmpty", "Sprites/Diamond",
                             "Sprites/RoundButton", "Sprites/Pause", "Sprites/Knob", "Sprites/Digit3"}) {
        const Image& img = Get(icon);
        const int w = img.width - 1, h = img.height - 1;
        for (glm::ivec2 c : {glm::ivec2(0, 0), glm::ivec2(w, 0), glm::ivec2(0, h), glm::ivec2(w, h)})
            EXPECT_EQ(At(img, c.x, c.y).a, 0.0f) << icon << " corner " << c.x << "," << c.y;
    }
}

TEST_F(UiSprites, StarIsClearAtItsCornersAndBetweenItsPointsAndOpaqueGoldInTheMiddle) {
    for (const char* name : {"Sprites/Star", "Sprites/StarSmall"}) {
        SCOPED_TRACE(name);
        const Image& img = Get(name);
        const int s = img.width;
        // The middle of the star is solid gold.
        const Texel mid = At(img, s / 2, s / 2);
        EXPECT_EQ(mid.a, 1.0f);
        EXPECT_GT(mid.rgb.r, 0.9f);
        EXPECT_GT(mid.rgb.g, 0.6f);
        EXPECT_LT(mid.rgb.b, 0.35f);
        EXPECT_GT(mid.rgb.r, mid.rgb.b + 0.6f);
        // The notch between the two lower points, and the sides beside the top point, are clear.
        EXPECT_EQ(At(img, s / 2, s * 94 / 100).a, 0.0f);
        EXPECT_EQ(At(img, s * 25 / 100, s * 12 / 100).a, 0.0f);
        EXPECT_EQ(At(img, s * 75 / 100, s * 12 / 100).a, 0.0f);
        // The tips of the top and side points are inked: it is a star, not a blob.
        EXPECT_GT(At(img, s / 2, s * 8 / 100).a, 0.9f);
        EXPECT_GT(At(img, s * 6 / 100, s * 40 / 100).a, 0.5f);
        EXPECT_GT(At(img, s * 94 / 100, s * 40 / 100).a, 0.5f);
        // Mostly gold overall, with a rim darker than the middle.
        const auto [mean, n] = OpaqueMean(img, 0.99f);
        EXPECT_GT(n, s * s / 4);
        EXPECT_GT(mean.r, 0.75f);
        EXPECT_GT(mean.r, mean.b + 0.5f);
        const Texel rim = At(img, s / 2, s * 5 / 100 + 2);
        EXPECT_LT(rim.rgb.r + rim.rgb.g, mid.rgb.r + mid.rgb.g - 0.3f) << "rim " << rim.rgb.r << "," << rim.rgb.g;
    }
}

TEST_F(UiSprites, EmptyStarIsADimTranslucentSlotOfTheSameShape) {
    const Image& full = Get("Sprites/Star");
    const Image& slot = Get("Sprites/StarEmpty");
    ASSERT_EQ(full.width, slot.width);
    const Texel mid = At(slot, slot.width / 2, slot.height / 2);
    EXPECT_GT(mid.a, 0.3f);
    EXPECT_LT(mid.a, 0.9f);
    EXPECT_LT(glm::length(mid.rgb), 0.3f);
    // The same silhouette (the slot is never less than about half opaque inside it): at most a
    // pixel's width of disagreement along the edge.
    int mismatched = 0, inside = 0;
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x) {
            const bool inFull = At(full, x, y).a > 0.5f;
            inside += inFull;
            if (inFull != (At(slot, x, y).a > 0.25f)) ++mismatched;
        }
    EXPECT_GT(inside, full.width * full.height / 4);
    EXPECT_LT(mismatched, full.width);
}

TEST_F(UiSprites, DiamondIsABlueWhiteGemWithALightTableAndADeepBlueSide) {
    const Image& img = Get("Sprites/Diamond");
    const auto [mean, n] = OpaqueMean(img, 0.99f);
    EXPECT_GT(n, img.width * img.height / 4);
    EXPECT_GT(mean.b, 0.8f);
    EXPECT_GT(mean.b, mean.r + 0.2f);
    EXPECT_GE(mean.b, mean.g);
    // The table (upper middle) is near white, the lower right facet a saturated blue.
    const int s = img.width;
    const Texel table = At(img, s / 2, s * 25 / 100);
    EXPECT_GT(table.rgb.r, 0.85f);
    EXPECT_GT(table.rgb.b, 0.9f);
    const Texel deep = At(img, s * 68 / 100, s * 52 / 100);
    EXPECT_GT(deep.rgb.b, deep.rgb.r + 0.5f);
    // Clear below the tip's sides.
    EXPECT_EQ(At(img, s * 15 / 100, s * 80 / 100).a, 0.0f);
    EXPECT_EQ(At(img, s * 85 / 100, s * 80 / 100).a, 0.0f);
}

TEST_F(UiSprites, DrawingAgainGivesTheSamePixelsAndANewVersion) {
    auto star = ImageLibrary::Find("Sprites/Star");
    ASSERT_TRUE(star);
    const std::vector<uint8_t> before = star->rgba;
    const uint32_t version = star->version;
    game::RegisterUiSprites();
    EXPECT_EQ(star->rgba, before);
    EXPECT_GT(star->version, version);
    // Ensuring does nothing while the sprites are in place.
    const uint32_t now = star->version;
    game::EnsureUiSprites();
    EXPECT_EQ(star->version, now);
    // Once lost, they come back at their sizes with no pixels, drawn when the renderer uploads
    // them (`fill`): the same pixels, written without a new version, for every sprite.
    std::map<std::string, std::vector<uint8_t>> drawn;
    for (const auto* list : {&game::UiSpriteList(), &game::MenuWindowSpriteList()})
        for (const game::UiSpriteInfo& s : *list) drawn[s.name] = ImageLibrary::Find(s.name)->rgba;
    ImageLibrary::Clear();
    game::EnsureUiSprites();
    for (const auto& [name, pixels] : drawn) {
        SCOPED_TRACE(name);
        auto fresh = ImageLibrary::Find(name);
        ASSERT_TRUE(fresh && fresh->fill);
        EXPECT_FALSE(fresh->HasPixels());
        EXPECT_GT(fresh->width, 0);
        const uint32_t version = fresh->version;
        fresh->fill(*fresh);
        EXPECT_EQ(fresh->rgba, pixels);
        EXPECT_EQ(fresh->version, version);
        // As the renderer does once the texture has it; the toggles tinted from Button still
        // come out whole.
        std::vector<uint8_t>().swap(fresh->rgba);
    }
    for (const char* toggle : {"Sprites/ButtonOn", "Sprites/ButtonOff"}) {
        auto img = ImageLibrary::Find(toggle);
        img->fill(*img);
        EXPECT_EQ(img->rgba, drawn[toggle]) << toggle;
    }
    EXPECT_FALSE(ImageLibrary::Find("Sprites/Button")->HasPixels()) << "drawn for the tint and let go";
}

// Every sprite an interface prefab names: drawn by RegisterUiSprites (an unknown name draws as
// a white box), and where nine-sliced, with borders that fit the sprite and a centre band that
// stretches sideways without smearing (all its columns alike).
TEST_F(UiSprites, EverySpriteThePrefabsNameIsDrawnAndItsSlicesFit) {
    using engine::Json;
    std::set<std::string> known;
    for (const auto& s : game::UiSpriteList()) known.insert(s.name);
    int named = 0, sliced = 0;
    std::function<void(const Json&, const std::string&, const std::string&)> walk = [&](const Json& node,
                                                                                        const std::string& file,
                                                                                        const std::string& path) {
        const std::string here = path + "/" + node.value("name", std::string());
        for (const Json& c : node.value("components", Json::array())) {
            std::vector<std::string> sprites;
            if (c.value("type", std::string()) == "Image" && c.contains("sprite")) sprites.push_back(c["sprite"]);
            for (const char* list : {"onAndOffSprite", "doubleRewardTipSprites", "roundNumSprites"})
                if (c.contains(list))
                    for (const Json& s : c[list]) sprites.push_back(s);
            for (const std::string& s : sprites) {
                if (s.rfind("Sprites/", 0) != 0) continue;
                ++named;
                EXPECT_TRUE(known.count(s)) << file << here << ": " << s << " is not drawn";
            }
            if (c.value("type", std::string()) != "Image" || c.value("imageType", std::string()) != "Sliced") continue;
            ASSERT_TRUE(c.contains("sprite") && c.contains("sliceBorder")) << file << here << ": sliced without art";
            auto img = ImageLibrary::Find(c["sprite"].get<std::string>());
            ASSERT_TRUE(img) << file << here;
            // Drawn again if its pixels were let go (as the renderer does once a texture has them).
            if (!img->HasPixels() && img->fill) img->fill(*img);
            ASSERT_TRUE(img->HasPixels()) << file << here;
            const float l = c["sliceBorder"][0], b = c["sliceBorder"][1], r = c["sliceBorder"][2], t = c["sliceBorder"][3];
            EXPECT_LT(l + r, img->width) << file << here;
            EXPECT_LT(b + t, img->height) << file << here;
            ++sliced;
            const int x0 = static_cast<int>(l), x1 = img->width - static_cast<int>(r);
            for (int y = 0; y < img->height; ++y)
                for (int x = x0 + 1; x < x1; ++x)
                    ASSERT_EQ(std::memcmp(&img->rgba[(static_cast<size_t>(y) * img->width + x) * 4],
                                          &img->rgba[(static_cast<size_t>(y) * img->width + x0) * 4], 4),
                              0)
                        << file << here << ": column " << x << " row " << y << " differs from the first centre column";
        }
        for (const Json& child : node.value("children", Json::array())) walk(child, file, here);
    };
    for (const char* file : {"UIInterface/Battle/GamePlane", "UIInterface/Settlement", "UIInterface/GamePause",
                             "UIInterface/RatePlane"})
        walk(engine::Resources::ReadJson(file), file, "");
    EXPECT_GT(named, 20);
    EXPECT_GT(sliced, 10);
}

}  // namespace
