// The committed icon files are what the icon's drawing code makes (tools/icon/make_icons), and
// the icon reads as a fist over a diamond on a brick-red square even at launcher size.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/SourcePaths.h"
#include "game/ui/AppIcon.h"

#include "support/StbImageRead.h"

namespace {

struct Rgba {
    int r, g, b, a;
};
Rgba At(const std::vector<uint8_t>& px, int size, float u, float v) {
    const int x = static_cast<int>(u * static_cast<float>(size)), y = static_cast<int>(v * static_cast<float>(size));
    const uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(AppIcon, CommittedFilesMatchTheDrawingCode) {
    for (const game::AppIconFile& f : game::AppIconFiles()) {
        SCOPED_TRACE(f.path);
        const std::string path = std::string(engine::kSourceDir) + "/" + f.path;
        int w = 0, h = 0, n = 0;
        stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(data, nullptr) << "missing or unreadable; run make_icons (tools/icon/make_icons.cpp)";
        const std::vector<uint8_t> file(data, data + static_cast<size_t>(w) * h * 4);
        stbi_image_free(data);
        ASSERT_EQ(w, f.size);
        ASSERT_EQ(h, f.size);
        const std::vector<uint8_t> drawn = game::RenderAppIcon(f.size);
        // Rounding of other compilers and processors may move a channel by a step or two.
        int worst = 0;
        for (size_t i = 0; i < drawn.size(); ++i) worst = std::max(worst, std::abs(drawn[i] - file[i]));
        EXPECT_LE(worst, 3) << "the icon's code and its committed file differ; run make_icons and commit the files";
    }
}

TEST(AppIcon, ReadsAsFistDiamondAndBrickAtLauncherSize) {
    for (int size : {48, 256}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> px = game::RenderAppIcon(size);
        const Rgba corner = At(px, size, 0.005f, 0.005f), brick = At(px, size, 0.12f, 0.5f);
        const Rgba gem = At(px, size, 0.72f, 0.30f), fist = At(px, size, 0.45f, 0.55f);
        EXPECT_EQ(corner.a, 0) << "the rounded square leaves its corners clear";
        EXPECT_EQ(brick.a, 255);
        EXPECT_GT(brick.r, 2 * brick.g) << "brick red";
        EXPECT_GT(gem.b, 180) << "blue-white diamond";
        EXPECT_GT(gem.b, gem.r);
        EXPECT_GT(fist.r, 200) << "skin in front of the diamond";
        EXPECT_GT(fist.r, fist.b + 60);
    }
}

}  // namespace
