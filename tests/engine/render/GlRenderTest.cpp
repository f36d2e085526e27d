// Real frames on Mesa under a private Xvfb: what the player sees, checked pixel by pixel
// against the scene's colours (no stored golden images).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "RenderTestSupport.h"
#include "engine/core/FrameProbe.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Prefab.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSystem.h"

#include "support/StbImageRead.h"

using namespace engine;
using namespace rendertest;

namespace {

void AddRect(UiDrawList& l, float x, float y, float w, float h, const Color& c, const std::string& image = "",
             bool alphaOnly = false, glm::ivec4 clip = {0, 0, 0, 0}, const std::string& material = "") {
    UiDrawCommand& cmd = l.CommandFor(image, alphaOnly, material, clip.x, clip.y, clip.z, clip.w);
    const auto base = static_cast<uint32_t>(l.vertices.size());
    l.vertices.push_back({x, y, 0, 0, c.r, c.g, c.b, c.a});
    l.vertices.push_back({x + w, y, 1, 0, c.r, c.g, c.b, c.a});
    l.vertices.push_back({x + w, y + h, 1, 1, c.r, c.g, c.b, c.a});
    l.vertices.push_back({x, y + h, 0, 1, c.r, c.g, c.b, c.a});
    l.indices.insert(l.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    cmd.indexCount += 6;
}

/// A 2 x 2 picture drawn with nearest filtering, so each quarter of a shape shows one texel.
auto TwoByTwo(const std::string& name, std::vector<uint8_t> rgba) {
    auto img = ImageLibrary::Get(name);
    img->width = img->height = 2;
    img->rgba = std::move(rgba);
    img->filterLinear = false;
    ++img->version;
    return img;
}

using GlRender = GlTest;

// The basic promise: the street in the lower half, the red fighter on the left, the blue one on
// the right, and the sky above.
TEST_F(GlRender, SideViewShowsRedLeftBlueRightOnTheGround) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    const Pixels p = Render();
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    const glm::ivec2 red = ScreenOf(s.red->transform().position());
    const glm::ivec2 blue = ScreenOf(s.blue->transform().position());
    EXPECT_LT(red.x, kWidth / 2);
    EXPECT_GT(blue.x, kWidth / 2);
    EXPECT_TRUE(IsReddish(p.At(red.x, red.y))) << glm::to_string(p.At(red.x, red.y));
    EXPECT_TRUE(IsBluish(p.At(blue.x, blue.y))) << glm::to_string(p.At(blue.x, blue.y));
    // Between them, at their feet: grey ground. At the top: sky, not ground.
    const glm::ivec2 floor = ScreenOf({0, 0, 0});
    const glm::vec3 g = p.At(floor.x, floor.y + 10);
    EXPECT_NEAR(g.r, g.g, 0.08f);
    EXPECT_NEAR(g.g, g.b, 0.12f);
    EXPECT_GT(g.r, 0.2f);
    const glm::vec3 sky = p.At(kWidth / 2, 5);
    EXPECT_NEAR(glm::length(sky - glm::vec3(0.62f, 0.56f, 0.5f)), 0.0f, 0.05f);
    // No red on the right half, no blue on the left.
    int redRight = 0, blueLeft = 0;
    for (int y = 0; y < p.height; y += 4)
        for (int x = 0; x < p.width; x += 4) {
            if (x > kWidth / 2 && IsReddish(p.At(x, y))) ++redRight;
            if (x < kWidth / 2 && IsBluish(p.At(x, y))) ++blueLeft;
        }
    EXPECT_EQ(redRight, 0);
    EXPECT_EQ(blueLeft, 0);
    EXPECT_LE(Renderer::Get().Stats().drawCalls, 6);
}

// The sky is painted only in the bands of rows the street leaves open; between them the street
// must cover every pixel, or the clear colour (magenta here) would show through a seam.
TEST_F(GlRender, SkyFillsEveryRowTheStreetLeavesOpen) {
    Camera* cam = MakeSideCamera();
    cam->backgroundColor = {1.0f, 0.0f, 1.0f, 1.0f};
    const Color wall{0.2f, 0.3f, 0.6f, 1.0f};
    MakeShape("Ground", PrimitiveShape::Box, {0, -0.5f, 0}, {30, 1, 80}, {0.55f, 0.55f, 0.55f, 1});
    MakeShape("LowWall", PrimitiveShape::Box, {-6, 1, 0}, {1, 2, 80}, wall);
    MakeShape("Beam", PrimitiveShape::Box, {-6, 4.5f, 0}, {1, 1, 80}, wall);
    const Pixels p = Render();
    int magenta = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; x += 2) {
            const glm::vec3 c = p.At(x, y);
            if (c.r > 0.8f && c.b > 0.8f && c.g < 0.3f) ++magenta;
        }
    EXPECT_EQ(magenta, 0);
    // Sky between the wall and the beam and above the beam; the wall and the beam themselves.
    const glm::vec3 skyColour(0.62f, 0.56f, 0.5f), skyLow(0.85f, 0.8f, 0.74f);
    auto isSky = [&](const glm::vec3& c) {
        return glm::length(c - skyColour) < 0.12f || glm::length(c - skyLow) < 0.12f ||
               (c.r > c.g && c.g > c.b && c.r > 0.55f);
    };
    const glm::ivec2 gap = ScreenOf({-5.5f, 3, 0}), top = ScreenOf({-5.5f, 6, 0});
    const glm::ivec2 onWall = ScreenOf({-5.5f, 1, 0}), onBeam = ScreenOf({-5.5f, 4.5f, 0});
    EXPECT_TRUE(isSky(p.At(gap.x, gap.y))) << glm::to_string(p.At(gap.x, gap.y));
    EXPECT_TRUE(isSky(p.At(top.x, std::max(top.y, 2)))) << glm::to_string(p.At(top.x, top.y));
    EXPECT_TRUE(IsBluish(p.At(onWall.x, onWall.y))) << glm::to_string(p.At(onWall.x, onWall.y));
    EXPECT_TRUE(IsBluish(p.At(onBeam.x, onBeam.y))) << glm::to_string(p.At(onBeam.x, onBeam.y));
}

TEST_F(GlRender, BlobShadowDarkensTheGroundUnderAFighter) {
    MakeCamera({10.0f, 6.0f, 0.0f}, {30.0f, -90.0f, 0.0f}, 40.0f);  // from above, so the blob has area
    DuelScene s = MakeDuelScene();
    s.red->gameObject().SetActive(false);
    const glm::ivec2 under = ScreenOf({0, 0, 2.0f});
    const glm::ivec2 open = ScreenOf({0, 0, 0.0f});
    const Pixels withShadow = Render();
    s.blue->castShadow = false;
    const Pixels without = Render();
    const glm::vec3 a = withShadow.At(under.x + 14, under.y), b = without.At(under.x + 14, under.y);
    EXPECT_LT(a.r + a.g + a.b, (b.r + b.g + b.b) * 0.85f);
    EXPECT_NEAR(glm::length(withShadow.At(open.x, open.y) - without.At(open.x, open.y)), 0.0f, 0.02f);
}

TEST_F(GlRender, MaterialsChangeTheLook) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    const glm::ivec2 red = ScreenOf(s.red->transform().position());
    const glm::vec3 lit = Render().At(red.x, red.y);
    s.red->material = "Grey";
    const glm::vec3 grey = Render().At(red.x, red.y);
    EXPECT_NEAR(grey.r, grey.g, 0.02f);
    EXPECT_NEAR(grey.g, grey.b, 0.02f);
    s.red->material = "Unlit";
    const glm::vec3 unlit = Render().At(red.x, red.y);
    EXPECT_NEAR(unlit.r, 0.9f, 0.03f);  // exactly its colour
    EXPECT_NEAR(unlit.g, 0.1f, 0.03f);
    s.red->material = "";
    s.red->emission = {0, 0.8f, 0, 1};
    const glm::vec3 glowing = Render().At(red.x, red.y);
    EXPECT_GT(glowing.g, lit.g + 0.5f);
}

// A free weapon lying on the street gets a golden rim around its silhouette.
TEST_F(GlRender, GlowMaterialDrawsAGoldenOutline) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    auto* bat = MakeShape("Bat", PrimitiveShape::Box, {0, 0.3f, 0}, {0.2f, 0.2f, 1.2f}, {0.3f, 0.2f, 0.1f, 1});
    const glm::ivec2 top = ScreenOf({0, 0.4f, 0});  // the bat's top edge
    const glm::vec3 before = Render().At(top.x, top.y - 2);
    bat->material = "Glow";
    const glm::vec3 after = Render().At(top.x, top.y - 2);
    EXPECT_GT(after.r, 0.8f) << glm::to_string(before) << " -> " << glm::to_string(after);
    EXPECT_GT(after.r, after.b + 0.4f);
    (void)s;
}

// The fog is mixed in per vertex for the plain and textured looks and per pixel for the grey one;
// each must leave the near box alone, fade a box part way up the ramp by its depth and stop
// at the fog's maximum.
TEST_F(GlRender, FogFadesDistantThingsIntoTheFogColour) {
    MakeSideCamera();  // at x = 10, pitched 5 degrees down: depth = (10 - x) cos 5 + (1.5 - y) sin 5
    auto* settings = GameObject::Create("Settings")->AddComponent<RenderSettings>();
    const glm::vec3 fogColour(0.9f, 0.2f, 0.9f);
    settings->fogColor = {fogColour.r, fogColour.g, fogColour.b, 1};
    settings->fogStart = 12;
    settings->fogEnd = 40;
    settings->fogMax = 0.5f;
    auto pale = ImageLibrary::Get("Test/Pale");
    pale->width = pale->height = 1;
    pale->rgba = {255, 128, 255, 255};
    ++pale->version;
    const Color green{0.1f, 0.6f, 0.1f, 1};
    auto* nearBox = MakeShape("Near", PrimitiveShape::Box, {0, 1, -2}, {1, 1, 1}, green);
    auto* midBox = MakeShape("Mid", PrimitiveShape::Box, {-9, 3.5f, -4}, {1.2f, 1.2f, 1.2f}, green);
    auto* farBox = MakeShape("Far", PrimitiveShape::Box, {-60, 4, 8}, {6, 6, 6}, green);
    // The mid box's front face is 18.2 m deep: a fifth of the way up the ramp's 28 m.
    const float midFog = ((10.0f - -8.4f) * std::cos(glm::radians(5.0f)) + (1.5f - 3.5f) * std::sin(glm::radians(5.0f)) - 12.0f) / 28.0f;

    struct Look {
        const char* material;
        const char* texture;
        glm::vec3 unfogged;  // the near box's colour when it is known exactly (unlit), else negative
    };
    const Look looks[] = {
        {"Unlit", "", {0.1f, 0.6f, 0.1f}},
        {"Unlit", "Test/Pale", {0.1f, 0.6f * 128.0f / 255.0f, 0.1f}},
        {"", "", {-1, -1, -1}},
        {"", "Test/Pale", {-1, -1, -1}},
        {"Grey", "", {-1, -1, -1}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(std::string(look.material) + " " + look.texture);
        for (MeshRenderer* box : {nearBox, midBox, farBox}) {
            box->material = look.material;
            box->texture = look.texture;
        }
        const Pixels p = Render();
        const auto at = [&](MeshRenderer* box, glm::vec3 offset = {}) {
            const glm::ivec2 s = ScreenOf(box->transform().position() + offset);
            return p.At(s.x, s.y);
        };
        const glm::vec3 n = at(nearBox, {0.5f, 0, 0});
        if (look.unfogged.r >= 0) {
            EXPECT_NEAR(glm::length(n - look.unfogged), 0.0f, 0.03f) << glm::to_string(n);
        }
        const glm::vec3 mid = at(midBox, {0.6f, 0, 0}), far = at(farBox, {3, 0, 0});
        EXPECT_NEAR(glm::length(mid - glm::mix(n, fogColour, midFog)), 0.0f, 0.04f) << glm::to_string(mid);
        EXPECT_NEAR(glm::length(far - glm::mix(n, fogColour, 0.5f)), 0.0f, 0.04f) << glm::to_string(far);
    }
}

TEST_F(GlRender, TexturedRendererShowsItsImage) {
    MakeSideCamera();
    auto img = TwoByTwo("Test/Checker", {255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255});
    auto* wall = MakeShape("Wall", PrimitiveShape::Quad, {0, 1.5f, 0}, {4, 4, 1}, Color::White());
    wall->material = "Unlit";
    wall->transform().SetEulerAngles({0, -90, 0});  // facing the camera at +x
    wall->texture = "Test/Checker";
    const Pixels p = Render();
    // Top-left quarter of the picture is the image's first pixel (red), top-right its second (blue).
    const glm::ivec2 tl = ScreenOf({0, 2.5f, -1});
    const glm::ivec2 tr = ScreenOf({0, 2.5f, 1});
    EXPECT_TRUE(IsReddish(p.At(tl.x, tl.y))) << glm::to_string(p.At(tl.x, tl.y));
    EXPECT_TRUE(IsBluish(p.At(tr.x, tr.y))) << glm::to_string(p.At(tr.x, tr.y));
    // A new version is uploaded again.
    img->rgba = std::vector<uint8_t>(16, 255);
    for (size_t i = 0; i < 16; i += 4) img->rgba[i] = img->rgba[i + 2] = 0;
    ++img->version;
    EXPECT_TRUE(IsGreenish(Render().At(tl.x, tl.y)));
    // A fresh image under the same name is a new picture, even if its version number matches.
    const uint32_t version = img->version;
    ImageLibrary::Clear();
    auto fresh = ImageLibrary::Get("Test/Checker");
    fresh->width = fresh->height = 1;
    fresh->rgba = {255, 0, 0, 255};
    fresh->version = version;
    EXPECT_TRUE(IsReddish(Render().At(tl.x, tl.y)));
}

// The interface test the HUD relies on: a bar filled to 0.5 shows as half a bar.
TEST_F(GlRender, InterfaceDrawsAHalfFilledBarOverTheScene) {
    MakeSideCamera();
    MakeDuelScene();
    UiDrawList& l = UiDrawList::Current();
    AddRect(l, 100, 40, 400, 30, {0.1f, 0.1f, 0.1f, 0.8f});      // bar background
    AddRect(l, 100, 40, 400 * 0.5f, 30, {0.1f, 0.9f, 0.2f, 1.0f});  // fill at 0.5
    const Pixels p = Render();
    EXPECT_TRUE(IsGreenish(p.At(150, 55)));
    EXPECT_TRUE(IsGreenish(p.At(295, 55)));
    EXPECT_FALSE(IsGreenish(p.At(305, 55)));
    const glm::vec3 empty = p.At(450, 55);
    EXPECT_LT(empty.r + empty.g + empty.b, 0.6f);  // dark panel over the sky
    EXPECT_GT(p.At(450, 20).r, 0.5f);             // above the bar: sky again
}

// A tiled texture seen from afar is drawn from its smaller levels, each the mean of the one
// above: a fine red and blue check becomes purple, not red, blue or black (a missing level).
TEST_F(GlRender, AMipmappedTextureSeenFromAfarShowsTheMeanOfItsTexels) {
    MakeSideCamera();
    auto img = ImageLibrary::Get("Test/FineCheck");
    img->width = 64;
    img->height = 8;  // not square: the levels go down to 1 x 1 with the height at 1 first
    img->rgba.clear();
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const bool red = (x + y) % 2 == 0;
            img->rgba.insert(img->rgba.end(), {uint8_t(red ? 255 : 0), 0, uint8_t(red ? 0 : 255), 255});
        }
    img->filterLinear = img->repeat = true;
    ++img->version;
    auto* tile = MakeShape("Tile", PrimitiveShape::Quad, {0, 1.5f, 0}, {0.2f, 0.2f, 1}, Color::White());
    tile->material = "Unlit";
    tile->transform().SetEulerAngles({0, -90, 0});
    tile->texture = "Test/FineCheck";
    const Pixels p = Render();
    const glm::ivec2 c = ScreenOf({0, 1.5f, 0});
    const glm::vec3 seen = p.At(c.x, c.y);
    EXPECT_NEAR(seen.r, 0.5f, 0.12f) << glm::to_string(seen);
    EXPECT_NEAR(seen.b, 0.5f, 0.12f) << glm::to_string(seen);
    EXPECT_LT(seen.g, 0.05f) << glm::to_string(seen);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlRender, InterfaceGlyphsClipAndGreyMaterial) {
    UiDrawList& l = UiDrawList::Current();
    auto atlas = ImageLibrary::Get("Test/Glyphs");
    atlas->width = 2;
    atlas->height = 1;
    atlas->rgba = {0, 0, 0, 255, 0, 0, 0, 0};  // left texel covered, right empty; colour ignored
    atlas->filterLinear = false;
    ++atlas->version;
    AddRect(l, 0, 0, 200, 50, {1, 0.9f, 0.1f, 1}, "Test/Glyphs", true);
    AddRect(l, 0, 100, 300, 50, {0.1f, 0.9f, 0.1f, 1}, "", false, {0, 100, 100, 50});  // clipped to 100 px wide
    AddRect(l, 0, 200, 100, 50, {0.9f, 0.1f, 0.1f, 1}, "", false, {0, 0, 0, 0}, "Grey");
    // A red picture, plain and grey (each look its own program: the picture must stay in both).
    auto red = ImageLibrary::Get("Test/Red");
    red->width = red->height = 1;
    red->rgba = {230, 20, 20, 255};
    ++red->version;
    AddRect(l, 200, 200, 100, 50, Color::White(), "Test/Red");
    AddRect(l, 400, 200, 100, 50, Color::White(), "Test/Red", false, {0, 0, 0, 0}, "Grey");
    const Pixels p = Render();  // no camera: the dark clear colour behind
    const glm::vec3 covered = p.At(50, 25), uncovered = p.At(150, 25);
    EXPECT_GT(covered.r, 0.9f);
    EXPECT_GT(covered.g, 0.8f);
    EXPECT_LT(uncovered.r, 0.2f);
    EXPECT_TRUE(IsGreenish(p.At(50, 125)));
    EXPECT_FALSE(IsGreenish(p.At(150, 125)));
    const glm::vec3 grey = p.At(50, 225);
    EXPECT_NEAR(grey.r, grey.g, 0.02f);
    EXPECT_GT(grey.r, 0.15f);
    EXPECT_TRUE(IsReddish(p.At(250, 225))) << glm::to_string(p.At(250, 225));
    const glm::vec3 greyPicture = p.At(450, 225);
    EXPECT_NEAR(greyPicture.r, greyPicture.b, 0.02f) << glm::to_string(greyPicture);
    EXPECT_NEAR(greyPicture.r, grey.r, 0.05f);  // the same red, desaturated the same way
}

TEST_F(GlRender, BadInterfaceIndicesAreRefusedNotRead) {
    UiDrawList& l = UiDrawList::Current();
    AddRect(l, 0, 0, 100, 100, Color::White());
    l.indices.push_back(999);
    l.commands.back().indexCount += 1;
    LogCapture log;
    const Pixels p = Render();
    EXPECT_LT(p.At(50, 50).r, 0.3f);
    EXPECT_TRUE(log.Contains("past its"));
}

TEST_F(GlRender, ScreenEffectsTintTheEdgesAndFlashTheScreen) {
    MakeSideCamera();
    MakeDuelScene();
    const Pixels plain = Render();
    Renderer::SetVignette(true, {1, 0, 0, 1}, 1.0f);
    const Pixels vignette = Render();
    const glm::vec3 corner = vignette.At(2, 2), plainCorner = plain.At(2, 2);
    EXPECT_GT(corner.r, plainCorner.r + 0.3f);
    const auto tintAt = [&](int x, int y) { return vignette.At(x, y).r - plain.At(x, y).r; };
    const auto changeAt = [&](int x, int y) { return glm::length(vignette.At(x, y) - plain.At(x, y)); };
    // The middles of the edges are half way up the fall-off; the middle of the screen and the
    // clear oval around it (out to 0.75 of the way to each edge) are left as they are.
    for (const auto& [x, y] : {std::pair{2, kHeight / 2}, {kWidth - 3, kHeight / 2}, {kWidth / 2, 2}, {kWidth / 2, kHeight - 3}})
        EXPECT_GT(tintAt(x, y), 0.12f) << x << "," << y;
    for (const auto& [x, y] : {std::pair{kWidth / 2, kHeight / 2}, {kWidth / 2 + kWidth * 3 / 8, kHeight / 2},
                               {kWidth / 2 - kWidth * 3 / 8, kHeight / 2}, {kWidth / 2, kHeight / 2 - kHeight * 3 / 8}})
        EXPECT_NEAR(changeAt(x, y), 0.0f, 0.03f) << x << "," << y;
    Renderer::SetVignette(false, {1, 0, 0, 1});
    Renderer::SetScreenTint({1, 1, 1, 1});
    const glm::vec3 white = Render().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(white.r + white.g + white.b, 2.9f);
    Renderer::SetScreenTint(Color::Clear());
    EXPECT_NEAR(glm::length(Render().At(kWidth / 2, kHeight / 2) - plain.At(kWidth / 2, kHeight / 2)), 0.0f, 0.03f);
}

// A flat colour over the whole view at the bottom of the interface (a fade in or out) is not
// blended over the finished picture: every layer under it is drawn faded instead. The picture
// must be the blended one: the sky, lit and textured shapes, a glowing outline, blob shadows, a
// puff of dust, the vignette and the tint, under a fade that is not black, with the interface
// above it unfaded. The reference blends the same fade, kept from being folded by a
// clear pixel drawn in the same command before it.
TEST_F(GlRender, AFadeOverTheWholeViewIsFoldedIntoTheSceneUnderIt) {
    MakeSideCamera();
    MakeDuelScene();
    TwoByTwo("Test/FadeChecker", {200, 40, 40, 255, 40, 40, 200, 255, 40, 200, 40, 255, 220, 220, 220, 255});
    auto* wall = MakeShape("Wall", PrimitiveShape::Quad, {-3, 1.5f, 0}, {3, 2, 1}, Color::White());
    wall->transform().SetEulerAngles({0, -90, 0});
    wall->texture = "Test/FadeChecker";
    MakeShape("Bat", PrimitiveShape::Box, {0, 0.3f, 0}, {0.2f, 0.2f, 1.2f}, {0.3f, 0.2f, 0.1f, 1})->material = "Glow";
    // Effects start playing when they start: each is stopped after that and given one particle.
    const auto still = [](const char* effect, glm::vec3 at) {
        auto* ps = Instantiate(effect, at)->GetComponent<ParticleSystem>();
        FrameLoop::StartPending();
        ps->Stop(true);
        ps->startSpeed = {0, 0};
        ps->gravity = 0;
        ps->startSize = {1.0f, 1.0f};
        ps->sizeOverLife = {1.0f};
        ps->colorOverLife = {Color::White()};
        ps->Emit(1);
        return ps;
    };
    still("DustEffectLand", {0, 2.2f, 1});
    Renderer::SetVignette(true, {1, 0.3f, 0, 1}, 0.8f);
    Renderer::SetScreenTint({0.1f, 0.9f, 0.3f, 0.2f});
    const Color fade{0.25f, 0.35f, 0.8f, 0.55f};
    const auto frame = [&](bool foldable, float alpha) {
        UiDrawList& l = UiDrawList::Current();
        l.Clear();
        if (!foldable) AddRect(l, 0, 0, 1, 1, Color::Clear());
        AddRect(l, 0, 0, kWidth, kHeight, {fade.r, fade.g, fade.b, alpha});
        AddRect(l, 100, 40, 200, 30, Color::White(), "Test/FadeChecker");  // the HUD over the fade: red at top left
        const Pixels p = Render();
        return std::pair{p, Renderer::Get().Stats()};
    };
    // The first frames link the glow outline's program and warm the driver up.
    frame(false, fade.a);
    frame(false, fade.a);
    const auto [blended, blendedStats] = frame(false, fade.a);
    const auto [folded, foldedStats] = frame(true, fade.a);
    EXPECT_EQ(foldedStats.drawCalls + 1, blendedStats.drawCalls) << "the fade was not folded";
    EXPECT_EQ(foldedStats.particles, 1);
    int off = 0;
    float worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const glm::vec3 d = glm::abs(folded.At(x, y) - blended.At(x, y));
            const float m = std::max({d.r, d.g, d.b});
            worst = std::max(worst, m);
            off += m > 2.5f / 255.0f;
        }
    // Light past white is not clamped per pixel before the fade: the few pixels where a shape
    // lit past white crosses it, or sparks add up past white, come out brighter.
    EXPECT_LT(off, kWidth * kHeight / 1000) << "worst " << worst * 255.0f << " levels";
    EXPECT_TRUE(IsReddish(folded.At(110, 45))) << "the interface over the fade must not be faded";

    // A fade that hides everything: the picture is its colour, and a shape that came in under it
    // has its texture handed to GL then, not in the frame the fade first lets it through.
    TwoByTwo("Test/FadeCrate", {90, 60, 30, 255, 120, 80, 40, 255, 120, 80, 40, 255, 90, 60, 30, 255});
    MakeShape("Crate", PrimitiveShape::Box, {0, 0.5f, 1.5f}, {1, 1, 1}, Color::White())->texture = "Test/FadeCrate";
    FrameProbe::uploads = 0;
    const Pixels black = frame(true, 1.0f).first;
    EXPECT_GT(FrameProbe::uploads.exchange(0), 0) << "the crate's texture waited for the fade to lift";
    EXPECT_LT(glm::length(black.At(kWidth / 2, kHeight / 2) - glm::vec3(fade.r, fade.g, fade.b)), 0.02f);
    EXPECT_LT(glm::length(black.At(2, kHeight - 3) - glm::vec3(fade.r, fade.g, fade.b)), 0.02f);
    int notFadeColour = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (x < 99 || x > 300 || y < 39 || y > 70)  // all but the HUD's rectangle
                notFadeColour += glm::length(black.At(x, y) - glm::vec3(fade.r, fade.g, fade.b)) > 0.02f;
    EXPECT_EQ(notFadeColour, 0) << "the scene showed through a fade that hides it";
    frame(true, 0.5f);
    EXPECT_EQ(FrameProbe::uploads.exchange(0), 0) << "the first frame through the fade uploaded a texture";

    // Light added to the picture saturates at white before the fade darkens it, which a faded
    // picture cannot know: with glowing particles in the view the fade is blended after all.
    ParticleSystem* spark = still("PowerUpEffect", {0, 2.2f, -1});
    const auto [sparkBlended, sparkBlendedStats] = frame(false, fade.a);
    const auto [sparkFolded, sparkFoldedStats] = frame(true, fade.a);
    EXPECT_EQ(sparkFoldedStats.particles, 2);
    EXPECT_EQ(sparkFoldedStats.drawCalls, sparkBlendedStats.drawCalls) << "folded over added light";
    spark->Clear();

    // Whatever does not cover the whole view in one flat colour is blended as it stands.
    struct Case {
        const char* what;
        std::vector<UiVertex> corners;  // four, as AddRect makes them
        std::vector<uint32_t> indices;
        std::string image;
    };
    const auto rect = [&](float x0, float y0, float x1, float y1, float a0) {
        return std::vector<UiVertex>{{x0, y0, 0, 0, fade.r, fade.g, fade.b, a0},
                                     {x1, y0, 1, 0, fade.r, fade.g, fade.b, fade.a},
                                     {x1, y1, 1, 1, fade.r, fade.g, fade.b, fade.a},
                                     {x0, y1, 0, 1, fade.r, fade.g, fade.b, fade.a}};
    };
    const Case cases[] = {
        {"a row short", rect(0, 0, kWidth, kHeight - 1, fade.a), {0, 1, 2, 0, 2, 3}, ""},
        {"a gradient", rect(0, 0, kWidth, kHeight, 0.1f), {0, 1, 2, 0, 2, 3}, ""},
        {"one half twice", rect(0, 0, kWidth, kHeight, fade.a), {0, 1, 2, 0, 1, 2}, ""},
        {"halves of both diagonals", rect(0, 0, kWidth, kHeight, fade.a), {0, 1, 2, 0, 1, 3}, ""},
        {"an image", rect(0, 0, kWidth, kHeight, fade.a), {0, 1, 2, 0, 2, 3}, "Test/FadeChecker"},
    };
    for (const Case& c : cases) {
        UiDrawList& l = UiDrawList::Current();
        l.Clear();
        UiDrawCommand& cmd = l.CommandFor(c.image, false, "", 0, 0, 0, 0);
        l.vertices = c.corners;
        l.indices = c.indices;
        cmd.indexCount = 6;
        const Pixels p = Render();
        const RenderStats st = Renderer::Get().Stats();
        l.Clear();
        const Pixels bare = Render();
        EXPECT_EQ(st.drawCalls, Renderer::Get().Stats().drawCalls + 1) << c.what << " was folded";
        if (std::string(c.what) == "a row short") {  // the row it leaves out is not faded
            EXPECT_LT(glm::length(p.At(kWidth / 2, kHeight - 1) - bare.At(kWidth / 2, kHeight - 1)), 0.02f);
        }
    }
}

TEST_F(GlRender, FlashFadesOutThroughTheFrameLoop) {
    MakeSideCamera();
    MakeDuelScene();
    RenderSystem::Install();
    Renderer::Flash({1, 1, 1, 1}, 0.5f);
    Frames(1);
    Pixels p;
    ASSERT_TRUE(Renderer::Get().ReadPixels(p.rgba, p.width, p.height));
    const glm::vec3 bright = p.At(5, kHeight - 5);
    Frames(40);
    ASSERT_TRUE(Renderer::Get().ReadPixels(p.rgba, p.width, p.height));
    const glm::vec3 after = p.At(5, kHeight - 5);
    RenderSystem::Uninstall();
    EXPECT_GT(bright.r + bright.g + bright.b, after.r + after.g + after.b + 0.5f);
    EXPECT_EQ(Renderer::Effects().flashTime, 0.0f);
}

TEST_F(GlRender, ParticlesShowAsBrightSparks) {
    MakeSideCamera();
    // The power-up glow, held still: one mote and no more.
    auto* ps = Instantiate("PowerUpEffect", {0, 1.5f, 0})->GetComponent<ParticleSystem>();
    ps->Stop(true);
    ps->radius = 0.0f;
    ps->startSpeed = {0, 0};
    ps->gravity = 0;
    ps->startSize = {1.0f, 1.0f};
    ps->colorOverLife = {Color::White()};
    ps->sizeOverLife = {1.0f};
    ps->Emit(1);
    const glm::ivec2 c = ScreenOf({0, 1.5f, 0});
    const Pixels p = Render();
    const glm::vec3 glow = p.At(c.x, c.y);
    EXPECT_GT(glow.r, 0.9f);
    EXPECT_GT(glow.r, glow.b + 0.2f);
    EXPECT_EQ(Renderer::Get().Stats().particles, 1);
}

// Portraits and map pictures: a camera rendered into a named image the interface can draw.
TEST_F(GlRender, RenderToImageMakesAPictureTheInterfaceCanShow) {
    MakeSideCamera();
    MakeDuelScene();
    auto* head = MakeShape("Head", PrimitiveShape::Sphere, {0, 1, 100}, {1, 1, 1}, {0.1f, 0.8f, 0.2f, 1});
    head->castShadow = false;
    MakeShape("Hat", PrimitiveShape::Box, {0, 1.7f, 100}, {0.6f, 0.3f, 0.6f}, {0.9f, 0.1f, 0.1f, 1})->castShadow = false;
    Camera* portrait = MakeCamera({3, 1, 100}, {0, -90, 0}, 30.0f);
    portrait->SetEnabled(false);  // not the main camera
    portrait->backgroundTop = {0, 0, 1, 1};
    portrait->backgroundBottom = {1, 1, 0, 1};
    ASSERT_TRUE(Renderer::Get().RenderToImage(&portrait->gameObject(), 64, 48, "Portrait/Test"));
    auto img = ImageLibrary::Find("Portrait/Test");
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->gpuOnly);
    ASSERT_EQ(img->width, 64);
    ASSERT_EQ(img->height, 48);
    auto px = [&](int x, int y) {
        const uint8_t* q = &img->rgba[(static_cast<size_t>(y) * 64 + x) * 4];
        return glm::vec3(q[0], q[1], q[2]) / 255.0f;
    };
    EXPECT_TRUE(IsGreenish(px(32, 24))) << glm::to_string(px(32, 24));
    EXPECT_GT(px(2, 1).b, px(2, 1).r);   // the first row is the top: the blue end of the sky
    EXPECT_GT(px(2, 46).r, px(2, 46).b);  // the last row the bottom: the yellow end
    const glm::vec3 hat = px(32, 4);
    EXPECT_TRUE(IsReddish(hat)) << "the hat sits above the head: " << glm::to_string(hat);

    UiDrawList& l = UiDrawList::Current();
    AddRect(l, 500, 20, 128, 96, Color::White(), "Portrait/Test");
    const Pixels p = Render();
    EXPECT_TRUE(IsGreenish(p.At(564, 68))) << glm::to_string(p.At(564, 68));
    EXPECT_GT(p.At(504, 22).b, p.At(504, 22).r);  // drawn upright
    EXPECT_FALSE(Renderer::Get().RenderToImage(&head->gameObject(), 64, 64, "Portrait/NoCamera"));
}

TEST_F(GlRender, ScreenshotWritesThePngOfTheFrame) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    const Pixels p = Render();
    const std::string path = "/tmp/rumble_shot_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(Renderer::Get().SaveScreenshot(path));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    const glm::ivec2 red = ScreenOf(s.red->transform().position());
    const uint8_t* q = &data[(static_cast<size_t>(red.y) * w + red.x) * 4];
    EXPECT_TRUE(IsReddish(glm::vec3(q[0], q[1], q[2]) / 255.0f));
    EXPECT_NEAR(q[0] / 255.0f, p.At(red.x, red.y).r, 1e-3f);
    stbi_image_free(data);
    std::remove(path.c_str());
    EXPECT_FALSE(Renderer::Get().SaveScreenshot("/nonexistent-folder/shot.png"));
}

TEST_F(GlRender, RequestedScreenshotIsTakenAtItsFrame) {
    MakeSideCamera();
    MakeDuelScene();
    RenderSystem::Install();
    const std::string path = "/tmp/rumble_atframe_" + std::to_string(getpid()) + ".png";
    std::remove(path.c_str());
    Renderer::RequestScreenshot(path, 3);
    Frames(2);
    EXPECT_FALSE(Renderer::ScreenshotDone());
    EXPECT_NE(access(path.c_str(), F_OK), 0);
    Frames(1);
    bool ok = false;
    EXPECT_TRUE(Renderer::ScreenshotDone(&ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    RenderSystem::Uninstall();
    std::remove(path.c_str());
}

TEST_F(GlRender, SurvivesResizesIncludingAPortraitWindow) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    struct Size {
        int w, h;
        int viewW, viewH;
    } sizes[] = {{800, 300, 800, 300}, {480, 640, 480, 360}, {kWidth, kHeight, kWidth, kHeight}};
    for (const Size& size : sizes) {
        Window::SetSize(size.w, size.h);
        for (int i = 0; i < 5; ++i) Window::PumpEvents();
        ASSERT_EQ(Window::DrawableWidth(), size.w);
        ASSERT_EQ(Window::DrawableHeight(), size.h);
        const Pixels p = Render();
        ASSERT_EQ(p.width, size.viewW);
        ASSERT_EQ(p.height, size.viewH);
        EXPECT_EQ(Renderer::Get().ScreenWidth(), size.viewW);
        const glm::ivec2 red = ScreenOf(s.red->transform().position());
        const glm::ivec2 blue = ScreenOf(s.blue->transform().position());
        EXPECT_TRUE(IsReddish(p.At(red.x, red.y))) << size.w << "x" << size.h;
        EXPECT_TRUE(IsBluish(p.At(blue.x, blue.y))) << size.w << "x" << size.h;
        if (size.viewH < size.h) {
            float vx = 0, vy = 0;
            Window::WindowToView(0, static_cast<float>((size.h - size.viewH) / 2), vx, vy);
            EXPECT_NEAR(vy, 0.0f, 1.0f);  // the letterbox bar is outside the game view
        }
    }
}

// A phone may throw the context away in the background: everything comes back, textures and
// pictures made by render targets included.
TEST_F(GlRender, SurvivesALostContext) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    ProceduralTextures::Brick("Test/Brick", {0.1f, 0.3f, 0.9f}, {0.1f, 0.3f, 0.9f});
    s.blue->texture = "Test/Brick";
    s.blue->color = Color::White();
    Camera* portrait = MakeCamera({3, 0.9f, -2}, {0, -90, 0}, 30.0f);
    portrait->SetEnabled(false);
    ASSERT_TRUE(Renderer::Get().RenderToImage(&portrait->gameObject(), 32, 32, "Portrait/Red"));
    UiDrawList& l = UiDrawList::Current();
    AddRect(l, 10, 10, 64, 64, Color::White(), "Portrait/Red");
    const Pixels before = Render();

    ASSERT_TRUE(Window::RecreateContext());
    const Pixels after = Render();
    const glm::ivec2 red = ScreenOf(s.red->transform().position());
    const glm::ivec2 blue = ScreenOf(s.blue->transform().position());
    EXPECT_TRUE(IsReddish(after.At(red.x, red.y)));
    EXPECT_TRUE(IsBluish(after.At(blue.x, blue.y))) << glm::to_string(after.At(blue.x, blue.y));
    EXPECT_TRUE(IsReddish(after.At(42, 42))) << "the portrait comes back from its copy";
    EXPECT_NEAR(glm::length(after.At(42, 42) - before.At(42, 42)), 0.0f, 0.02f);
    EXPECT_NEAR(glm::length(after.At(blue.x, blue.y) - before.At(blue.x, blue.y)), 0.0f, 0.02f);
    // Render targets work again on the new context.
    EXPECT_TRUE(Renderer::Get().RenderToImage(&portrait->gameObject(), 32, 32, "Portrait/Red"));
}

TEST_F(GlRender, FullscreenToggleKeepsRendering) {
    MakeSideCamera();
    MakeDuelScene();
    Window::SetFullscreen(true);
    for (int i = 0; i < 5; ++i) Window::PumpEvents();
    EXPECT_TRUE(Window::IsFullscreen());
    Pixels p = Render();
    EXPECT_EQ(p.width, Window::DrawableWidth());
    Window::SetFullscreen(false);
    for (int i = 0; i < 5; ++i) Window::PumpEvents();
    EXPECT_FALSE(Window::IsFullscreen());
    p = Render();
    EXPECT_GT(p.width, 0);
}

TEST_F(GlRender, FocusLossPausesAndTellsTheGame) {
    std::vector<bool> told;
    Window::SetPauseCallback([&](bool paused) { told.push_back(paused); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(Window::Handle());
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    Window::PumpEvents();
    EXPECT_TRUE(Window::IsPaused());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    Window::PumpEvents();
    EXPECT_FALSE(Window::IsPaused());
    Window::SetPauseCallback(nullptr);
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(told[told.size() - 2]);
    EXPECT_FALSE(told.back());
}

TEST_F(GlRender, InputEventsReachTheCallbackButF11IsTheWindows) {
    std::vector<SDL_Keycode> keys;
    Window::SetEventCallback([&](const SDL_Event& e) {
        if (e.type == SDL_KEYDOWN) keys.push_back(e.key.keysym.sym);
    });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_z;
    SDL_PushEvent(&e);
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(Window::PumpEvents());
    Window::SetEventCallback(nullptr);
    EXPECT_EQ(keys, std::vector<SDL_Keycode>{SDLK_z});
    EXPECT_TRUE(Window::IsFullscreen());
    Window::SetFullscreen(false);
}

}  // namespace

// The early flush is for rasterisers on the CPU only: a phone's GPU must never get it.
TEST(GlRendererDriver, OnlyCpuRasterisersGetTheEarlyFlush) {
    struct Case {
        const char* renderer;
        bool software;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"PowerVR Rogue GE8320", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlRenderer::IsSoftwareRasteriser(c.renderer), c.software) << '"' << c.renderer << '"';
}
