// The streets as the player sees them, on Mesa under a private Xvfb: a battle frame (a street, the
// hero and eight enemies) stays within the draw-call budget, the hero's colour reads against the
// street, and every street has its own look.
// RUMBLE_RENDER_TEST_SHOTS=<folder> keeps each frame as a PNG for a look by eye.
#include <string>
#include <vector>

#include "engine/render/RenderTestSupport.h"
#include "engine/scene/Prefab.h"

namespace {

using engine::GameObject;
using rendertest::Pixels;

class StreetRender : public rendertest::GlTest {
protected:
    std::vector<GameObject*> made;
    void Clear() {
        for (GameObject* go : made) GameObject::Destroy(go);
        made.clear();
        Frames(1);
    }
    /// The battle camera's default framing (distance 13, height 3, looking slightly down).
    void BattleCamera(float z) {
        made.push_back(&rendertest::MakeCamera({13.0f, 3.0f, z}, {6.3f, -90.0f, 0.0f}, 60.0f)->gameObject());
    }
    GameObject* Put(const std::string& path, const glm::vec3& at, float yaw = 0.0f) {
        GameObject* go = engine::Instantiate(path, at, engine::Transform::FromEuler({0, yaw, 0}));
        EXPECT_TRUE(go) << path;
        if (go) made.push_back(go);
        return go;
    }
    static glm::vec3 Average(const Pixels& p, int x0, int y0, int x1, int y1) {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2, ++n) sum += p.At(x, y);
        return n ? sum / static_cast<float>(n) : sum;
    }
};

TEST_F(StreetRender, ABattleFrameOnEveryStreetStaysInBudgetAndTheHeroReads) {
    const std::vector<std::string> crowd = {"Enemies/Hoodlum", "Enemies/Punk",      "Enemies/KnifeGirl",
                                            "Enemies/Biker",   "Enemies/HoodieGirl", "Enemies/Bruiser",
                                            "Enemies/PunkGirl", "Enemies/GangLeader"};
    std::vector<glm::vec3> skies;
    for (int map = 1; map <= 6; ++map) {
        SCOPED_TRACE("Streets/Map" + std::to_string(map));
        BattleCamera(2.0f);
        Put("Streets/Map" + std::to_string(map), glm::vec3(0.0f));
        Put("Heroes/StreetBrawler", {0.5f, 0.0f, 0.0f});
        const float zs[] = {3.5f, -3.0f, 5.0f, -4.5f, 6.5f, -6.0f, 8.0f, 9.5f};
        for (size_t i = 0; i < crowd.size(); ++i)
            Put(crowd[i], {-1.5f + static_cast<float>(i % 3) * 1.3f, 0.0f, zs[i]}, zs[i] > 0 ? 180.0f : 0.0f);
        const Pixels p = Render();
        ASSERT_EQ(p.width, kWidth);
        const int drawCalls = engine::Renderer::Get().Stats().drawCalls;
        EXPECT_LE(drawCalls, 200) << "a battle frame's draw calls";
        RecordProperty("drawCalls_Map" + std::to_string(map), drawCalls);
        // The hero's red jacket at chest height.
        const glm::ivec2 chest = ScreenOf({0.5f, 1.4f, 0.0f});
        const glm::vec3 c = Average(p, chest.x - 3, chest.y - 3, chest.x + 3, chest.y + 3);
        EXPECT_TRUE(rendertest::IsReddish(c)) << "hero chest " << glm::to_string(c);
        skies.push_back(Average(p, 0, 0, kWidth, 12));
        Clear();
    }
    // Six moods: no two streets share the colour at the top of the picture.
    for (size_t a = 0; a < skies.size(); ++a)
        for (size_t b = a + 1; b < skies.size(); ++b)
            EXPECT_GT(glm::length(skies[a] - skies[b]), 0.03f)
                << "Map" << a + 1 << " and Map" << b + 1 << " look alike: " << glm::to_string(skies[a]);
}

}  // namespace

namespace {

bool IsYellowish(const glm::vec3& c) { return c.r > 0.35f && c.g > 0.3f && c.b < 0.55f * c.g; }
bool IsPurplish(const glm::vec3& c) { return c.b > 0.3f && c.r > 1.2f * c.g && c.b > 1.3f * c.g; }

// Each hero wears one strong colour, the placeholder is a dark silhouette.
TEST_F(StreetRender, HeroesWearTheirColoursAndThePlaceholderIsDark) {
    struct Case {
        const char* path;
        bool (*looks)(const glm::vec3&);
        const char* colour;
    };
    const Case cases[] = {
        {"Heroes/StreetBrawler", rendertest::IsReddish, "red"},
        {"Heroes/Kickboxer", rendertest::IsBluish, "blue"},
        {"Heroes/Capoeira", rendertest::IsGreenish, "green"},
        {"Heroes/Wrestler", IsYellowish, "yellow"},
        {"Heroes/StreetDancer", IsPurplish, "purple"},
        {"Heroes/ComingSoon", [](const glm::vec3& c) { return c.r + c.g + c.b < 0.45f; }, "dark"},
    };
    // Close up, from the front (+z), against the grey test sky.
    made.push_back(&rendertest::MakeSideCamera()->gameObject());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* hero = Put(c.path, {0.0f, 0.0f, 0.0f}, 90.0f);
        const Pixels p = Render();
        // Most of the torso (between the arms, from the belt to the shoulders) shows the colour.
        const glm::ivec2 chest = ScreenOf({0.0f, 1.35f, 0.0f});
        int match = 0, all = 0;
        for (int y = chest.y - 8; y <= chest.y + 8; ++y)
            for (int x = chest.x - 10; x <= chest.x + 10; ++x, ++all) match += c.looks(p.At(x, y)) ? 1 : 0;
        EXPECT_GT(match, all / 3) << "expected " << c.colour << " around " << glm::to_string(p.At(chest.x, chest.y));
        GameObject::Destroy(hero);
        Frames(1);
    }
}

TEST_F(StreetRender, BossesTowerOverTheCrowd) {
    made.push_back(&rendertest::MakeSideCamera()->gameObject());
    const char* line[] = {"Enemies/Hoodlum", "Enemies/Giant", "Enemies/Boxer", "Enemies/Kingpin",
                          "Enemies/NeonQueen", "Enemies/Butcher", "Enemies/RailKing", "Enemies/SkyViper",
                          "Enemies/KingpinPrime"};
    float z = -6.0f;
    for (const char* e : line) {
        Put(e, {0.0f, 0.0f, z}, 90.0f);
        z += 1.5f;
    }
    const Pixels p = Render();
    // Topmost non-sky pixel above each fighter: every boss's head is above the thug's.
    auto top = [&](float at) {
        const glm::ivec2 feet = ScreenOf({0.0f, 0.0f, at});
        const glm::vec3 sky = p.At(feet.x, 2);
        for (int y = 2; y < feet.y; ++y)
            for (int dx = -4; dx <= 4; ++dx)
                if (glm::length(p.At(feet.x + dx, y) - sky) > 0.12f) return y;
        return feet.y;
    };
    const int thug = top(-6.0f);
    for (int i = 1; i < 9; ++i) EXPECT_LT(top(-6.0f + 1.5f * static_cast<float>(i)), thug) << line[i];
}

}  // namespace
