/*
 * Checks generated pixels and interface geometry on the CPU, by reading the data that the renderer
 * would be given. The texture tests make images through ProceduralTextures and look at their
 * bytes, version and entry in ImageLibrary. The shape and touch control tests fill a UiDrawList
 * and examine its vertices, indices and commands, with one helper for its structure and one for
 * its solid area. ImageLibrary keeps images by name beyond a single test, so the fixture empties
 * it after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ProceduralTextures.h"
#include "engine/render/TouchOverlayDraw.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ProceduralTexturesTest : public ::testing::Test {
protected:
    void TearDown() override { ImageLibrary::Clear(); }
};

TEST_F(ProceduralTexturesTest, EveryMakerFillsARepeatingImageDeterministically) {
    using Maker = std::shared_ptr<Image> (*)(std::string_view);
    // The makers take different numbers of colours. Lambdas without captures convert to the one
    // function pointer type, so a single loop can run them all.
    const std::pair<const char*, Maker> makers[] = {
        {"Brick", [](std::string_view n) { return ProceduralTextures::Brick(n, {0.6f, 0.25f, 0.18f}, {0.75f, 0.72f, 0.68f}); }},
        {"Tile", [](std::string_view n) { return ProceduralTextures::Tile(n, {0.8f, 0.8f, 0.78f}, {0.4f, 0.4f, 0.4f}); }},
        {"Asphalt", [](std::string_view n) { return ProceduralTextures::Asphalt(n, {0.22f, 0.22f, 0.25f}); }},
        {"Wood", [](std::string_view n) { return ProceduralTextures::Wood(n, {0.7f, 0.5f, 0.3f}, {0.4f, 0.25f, 0.12f}); }},
        {"Noise", [](std::string_view n) { return ProceduralTextures::Noise(n, Color::Black(), Color::White()); }},
    };
    for (const auto& [name, make] : makers) {
        SCOPED_TRACE(name);
        auto a = make(std::string("A/") + name);
        ASSERT_GT(a->width, 0);
        // Four bytes for each pixel, and the cast comes first so that the product is worked out in
        // size_t rather than int.
        ASSERT_EQ(a->rgba.size(), static_cast<size_t>(a->width) * a->height * 4);
        EXPECT_TRUE(a->repeat);
        EXPECT_EQ(ImageLibrary::Find(std::string("A/") + name), a);
        // Kept for the remake below. That call's result is dropped because the test watches the
        // first image: remaking a name must refill the same object and raise its version.
        const uint32_t v = a->version;
        // A second name gives a second image, so the comparison is not of an image with itself,
        // and equal bytes show that the name does not influence the pixels.
        auto b = make(std::string("B/") + name);
        EXPECT_EQ(a->rgba, b->rgba);
        make(std::string("A/") + name);
        EXPECT_GT(a->version, v) << "remaking must tell the renderer to upload again";
        // Not a flat fill: the texture has some variation.
        int minR = 255, maxR = 0;
        // Steps of four visit the red byte of each pixel. Red alone must spread over more than 10
        // of its 255 levels.
        for (size_t i = 0; i < a->rgba.size(); i += 4) {
            minR = std::min<int>(minR, a->rgba[i]);
            maxR = std::max<int>(maxR, a->rgba[i]);
        }
        EXPECT_GT(maxR - minR, 10);
    }
}

// Street textures repeat along walls: the noise must match across the tile's edges.
TEST_F(ProceduralTexturesTest, ValueNoiseWrapsAtItsPeriod) {
    // The loop value is y in the first check and x in the second, so both axes are compared one
    // period of 8 apart, for example 0.25 with 8.25.
    for (float y : {0.0f, 0.3f, 2.7f}) {
        EXPECT_NEAR(ProceduralTextures::ValueNoise(0.0f, y, 8, 3), ProceduralTextures::ValueNoise(8.0f, y, 8, 3), 1e-5f);
        EXPECT_NEAR(ProceduralTextures::ValueNoise(y, 0.25f, 8, 3), ProceduralTextures::ValueNoise(y, 8.25f, 8, 3), 1e-5f);
    }
    // The step of 0.37 takes 22 samples along the line y = x / 2, nearly all of them between whole
    // coordinates, where the noise is interpolated.
    for (float x = 0.0f; x < 8.0f; x += 0.37f) {
        const float n = ProceduralTextures::ValueNoise(x, x * 0.5f, 8, 3);
        EXPECT_GE(n, 0.0f);
        EXPECT_LE(n, 1.0f);
    }
}

TEST_F(ProceduralTexturesTest, ParticleAtlasHasFourDistinctPictures) {
    Image atlas;
    // Cells of 32 pixels in an atlas 64 wide put the cell centres at 16 and 48: the dot at (16,
    // 16), the ring at (48, 16), the spark at (16, 48).
    ProceduralTextures::FillParticleAtlas(atlas, 32);
    ASSERT_EQ(atlas.width, 64);
    // Alpha is the fourth byte of a pixel. For (48, 16) the index is (16 * 64 + 48) * 4 + 3 =
    // 4291.
    auto alpha = [&](int x, int y) { return atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4 + 3]; };
    EXPECT_GT(alpha(16, 16), 200);  // dot: bright centre
    EXPECT_LT(alpha(48, 16), 20);   // ring: hollow centre...
    EXPECT_GT(alpha(48 + 12, 16), 120);  // ...bright rim
    EXPECT_GT(alpha(16 + 10, 48), 60);   // spark: along the streak
    EXPECT_LT(alpha(16, 48 + 12), 10);   // but thin across it
    EXPECT_EQ(alpha(0, 0), 0);            // cell corners are clear
}

// Besides the index bounds, the commands must tile the index list: each starts where the one
// before ended, and together they reach its end. Counts of 300, 0 and 300 need starts of 0, 300
// and 300. An empty list passes.
bool AllIndicesValid(const UiDrawList& l) {
    for (uint32_t i : l.indices)
        if (i >= l.vertices.size()) return false;
    uint32_t covered = 0;
    for (const auto& c : l.commands) {
        if (c.firstIndex != covered) return false;
        covered += c.indexCount;
    }
    return covered == l.indices.size();
}

// Winding-independent area of the opaque triangles (the feather triangles have alpha-0 corners).
double OpaqueArea(const UiDrawList& l) {
    double area = 0;
    for (size_t i = 0; i < l.indices.size(); i += 3) {
        const UiVertex &a = l.vertices[l.indices[i]], &b = l.vertices[l.indices[i + 1]], &c = l.vertices[l.indices[i + 2]];
        if (a.a == 0 || b.a == 0 || c.a == 0) continue;
        // Half the cross product of two edges: (0, 0), (10, 0), (0, 10) gives 100 / 2 = 50.
        // Overlapping triangles are counted twice, since the areas are simply added up.
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return area;
}

TEST(UiShapes, ShapesCoverTheirAreaAndShareOneCommand) {
    UiDrawList l;
    UiShapes::AddCircle(l, {100, 100}, 50, Color::White());
    EXPECT_NEAR(OpaqueArea(l), 3.14159 * 50 * 50, 3.14159 * 50 * 50 * 0.02);
    const double circle = OpaqueArea(l);
    UiShapes::AddRoundedRect(l, {0, 0}, {200, 100}, 20, Color::White());
    // The list still holds the circle, so its area is taken off first. Rounding removes four
    // corner squares and puts back one full circle of radius 20: 20000 - 343 = about 19657.
    EXPECT_NEAR(OpaqueArea(l) - circle, 200 * 100 - (4 - 3.14159) * 20 * 20, 200.0);
    UiShapes::AddRing(l, {300, 300}, 40, 10, Color::White());
    UiShapes::AddTriangle(l, {0, 0}, {10, 0}, {0, 10}, Color::White());
    EXPECT_TRUE(AllIndicesValid(l));
    EXPECT_EQ(l.commands.size(), 1u);
}

TEST(UiShapes, AnImageCommandBreaksTheRun) {
    UiDrawList l;
    UiShapes::AddCircle(l, {100, 100}, 10, Color::White());
    // An image command without indices, starting at the current end of the list, so the tiling
    // still holds. The second circle must open a third command instead of extending this one.
    l.commands.push_back({"Sprites/Diamond", false, "", 0, 0, 0, 0, static_cast<uint32_t>(l.indices.size()), 0});
    UiShapes::AddCircle(l, {100, 100}, 10, Color::White());
    EXPECT_EQ(l.commands.size(), 3u);
    EXPECT_TRUE(AllIndicesValid(l));
}

TEST(TouchControls, DefaultLayoutFitsTheScreenWithoutOverlaps) {
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080), glm::ivec2(960, 720)}) {
        const TouchControlsState s = DefaultTouchLayout(size.x, size.y);
        auto inside = [&](glm::vec2 c, float r) {
            return c.x - r >= 0 && c.y - r >= 0 && c.x + r <= size.x && c.y + r <= size.y;
        };
        EXPECT_TRUE(inside(s.stickCentre, s.stickRadius));
        for (size_t i = 0; i < s.buttons.size(); ++i) {
            EXPECT_TRUE(inside(s.buttons[i].centre, s.buttons[i].radius)) << i << " at " << size.x << "x" << size.y;
            // Strictly greater: a button may not even touch the stick, while two buttons below may
            // touch each other.
            EXPECT_GT(glm::distance(s.buttons[i].centre, s.stickCentre), s.stickRadius + s.buttons[i].radius);
            for (size_t j = i + 1; j < s.buttons.size(); ++j)
                EXPECT_GE(glm::distance(s.buttons[i].centre, s.buttons[j].centre),
                          s.buttons[i].radius + s.buttons[j].radius)
                    << i << " and " << j;
        }
    }
}

TEST(TouchControls, DrawsOnlyWhenVisibleAndKeepsTheKnobOnTheStick) {
    TouchControlsState s = DefaultTouchLayout(1280, 720);
    UiDrawList l;
    s.visible = false;
    DrawTouchControls(l, s);
    EXPECT_TRUE(l.vertices.empty());
    s.visible = true;
    s.knobOffset = {1000, 0};
    DrawTouchControls(l, s);
    EXPECT_TRUE(AllIndicesValid(l));
    EXPECT_EQ(l.commands.size(), 1u);
    float maxX = 0;
    for (const UiVertex& v : l.vertices)
        if (v.y > s.stickCentre.y - s.stickRadius && v.x < 640) maxX = std::max(maxX, v.x);
    EXPECT_LE(maxX, s.stickCentre.x + s.stickRadius + 2.0f);
}

}  // namespace
