// Pictures whose pixels are made on demand: written for the upload, let go once the texture has
// them, and written again when a lost GL context takes the texture with it.
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/app/AppLifecycle.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/ui/FontAtlas.h"

using namespace engine;
using namespace rendertest;

namespace {

class ImageFillRender : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AppLifecycle::Reset();
    }
    // To the background, where the context is lost, and back with a fresh one.
    static void LoseContextAndResume() {
        Push(SDL_APP_WILLENTERBACKGROUND);
        Push(SDL_APP_DIDENTERBACKGROUND);
        Window::PumpEvents();
        SDL_GLContext fresh = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReplaceContext(fresh));
        for (Uint32 type : {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND, SDL_RENDER_DEVICE_RESET}) Push(type);
        Window::PumpEvents();
    }
    void TearDown() override {
        AppLifecycle::Reset();
        ImageLibrary::Remove("Test/Filled");
        ImageLibrary::Remove("Test/Mask");
        GlTest::TearDown();
    }
};

TEST_F(ImageFillRender, PixelsAreWrittenForEachUploadAndNotKeptBesideTheTexture) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    int fills = 0;
    auto img = ImageLibrary::Get("Test/Filled");
    img->width = img->height = 8;
    img->fill = [&fills](Image& out) {
        ++fills;
        out.rgba.clear();
        for (int i = 0; i < 64; ++i) out.rgba.insert(out.rgba.end(), {25, 75, 230, 255});
    };
    ++img->version;
    s.blue->texture = "Test/Filled";
    s.blue->color = Color::White();
    const glm::ivec2 blue = ScreenOf(s.blue->transform().position());

    EXPECT_TRUE(IsBluish(Render().At(blue.x, blue.y)));
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(img->rgba.empty()) << "the texture holds the picture; the CPU copy went";
    EXPECT_TRUE(IsBluish(Render().At(blue.x, blue.y)));
    EXPECT_EQ(fills, 1) << "an uploaded picture is not written again";

    // The context dies in the background; on resume the picture is written and uploaded again.
    ASSERT_NO_FATAL_FAILURE(LoseContextAndResume());
    EXPECT_TRUE(IsBluish(Render().At(blue.x, blue.y)));
    EXPECT_EQ(fills, 2);
    EXPECT_TRUE(img->rgba.empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A mask (one byte a pixel, like the glyph atlas) reads as white with it for alpha, so a textured
// shape keeps its own colour, and it is written again after a lost context like any picture.
TEST_F(ImageFillRender, AnAlphaOnlyMaskReadsAsWhiteAndComesBackAfterALostContext) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    int fills = 0;
    auto img = ImageLibrary::Get("Test/Mask");
    img->width = img->height = 8;
    img->alphaOnly = true;
    img->fill = [&fills](Image& out) {
        ++fills;
        out.rgba.assign(64, 255);
    };
    ++img->version;
    EXPECT_FALSE(img->HasPixels());
    s.blue->texture = "Test/Mask";
    s.blue->color = Color(0.1f, 0.3f, 0.9f);
    const glm::ivec2 blue = ScreenOf(s.blue->transform().position());

    // Read as one red channel the shape would come out black or red.
    EXPECT_TRUE(IsBluish(Render().At(blue.x, blue.y)));
    EXPECT_EQ(fills, 1);
    EXPECT_TRUE(img->rgba.empty());

    ASSERT_NO_FATAL_FAILURE(LoseContextAndResume());
    EXPECT_TRUE(IsBluish(Render().At(blue.x, blue.y)));
    EXPECT_EQ(fills, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The glyph atlas hands its coverage to the texture and keeps none; whoever reads it after that
// (a picture drawn from the glyphs, the upload after a lost context) gets the same atlas packed
// again from the fonts.
TEST_F(ImageFillRender, TheGlyphAtlasIsPackedAgainFromTheFontsWhenWantedAfterTheUpload) {
    ui::FontAtlas& atlas = ui::FontAtlas::Get();
    ASSERT_TRUE(atlas.ok());
    auto checksum = [&atlas] {
        uint64_t sum = 0;
        for (int y = 0; y < atlas.height(); y += 3)
            for (int x = 0; x < atlas.width(); ++x) sum = sum * 31 + atlas.CoverageAt(x, y);
        return sum;
    };
    const uint64_t packed = checksum();
    // The texture stops under the lowest glyph: every glyph lies inside it, and the last row is
    // the empty padding under the lowest.
    float lowest = 0.0f;
    for (char32_t c = 32; c < 256; ++c)  // printable ASCII and Latin-1, what the atlas holds
        for (const bool bold : {false, true}) {
            const ui::GlyphInfo& g = atlas.Glyph(c, bold);
            EXPECT_LE(g.uvMax.y, 1.0f) << static_cast<int>(c);
            lowest = std::max(lowest, g.uvMax.y);
        }
    EXPECT_GT(lowest * static_cast<float>(atlas.height()), static_cast<float>(atlas.height() - 3));
    for (int x = 0; x < atlas.width(); ++x) ASSERT_EQ(atlas.CoverageAt(x, atlas.height() - 1), 0) << x;
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    s.blue->texture = ui::FontAtlas::kImageName;
    auto img = ImageLibrary::Find(ui::FontAtlas::kImageName);
    ASSERT_TRUE(img && img->fill);
    std::vector<uint8_t>().swap(img->rgba);
    ++img->version;  // uploaded anew in this context, whatever an earlier test did
    Render();
    EXPECT_TRUE(img->rgba.empty());
    EXPECT_EQ(checksum(), packed);
    // Read back by hand, the fill gives the whole atlas, the same as packed at the start.
    Image copy = *img;
    copy.fill(copy);
    ASSERT_EQ(copy.rgba.size(), static_cast<size_t>(atlas.width()) * atlas.height());
    EXPECT_EQ(copy.rgba[static_cast<size_t>(atlas.height() / 3) * atlas.width() + atlas.width() / 3],
              atlas.CoverageAt(atlas.width() / 3, atlas.height() / 3));

    ASSERT_NO_FATAL_FAILURE(LoseContextAndResume());
    Render();
    EXPECT_TRUE(img->rgba.empty());
    EXPECT_EQ(checksum(), packed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
