#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// An RGBA8 picture in memory (procedural textures, the glyph atlas, sprites). The renderer
/// uploads it on first use and again whenever `version` changes.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 (1 for alphaOnly), rows top to bottom
    uint32_t version = 0;
    bool filterLinear = true;
    bool repeat = false;
    /// Set for images the renderer fills itself (render targets: portraits, map pictures).
    bool gpuOnly = false;
    /// Pixels on demand: when set, `rgba` may be empty; the renderer has `fill` write it right
    /// before an upload (the first, or after a lost GL context) and lets it go once the texture
    /// has it, so the picture is not kept twice.
    std::function<void(Image&)> fill;
    /// A mask: `rgba` holds one byte a pixel, the alpha of a white picture (the glyph atlas). The
    /// renderer keeps it as a one-channel texture, a quarter of the memory of RGBA.
    bool alphaOnly = false;

    int BytesPerPixel() const { return alphaOnly ? 1 : 4; }
    /// Whether the pixels are in `rgba` now.
    bool HasPixels() const {
        return width > 0 && height > 0 && rgba.size() >= static_cast<size_t>(width) * height * BytesPerPixel();
    }
};

/// Named images shared by the whole process ("Sprites/Diamond", "Portrait/Hero0", "FontAtlas").
class ImageLibrary {
public:
    /// The image of that name, created empty on first request.
    static std::shared_ptr<Image> Get(std::string_view name);
    static std::shared_ptr<Image> Find(std::string_view name);  ///< null if never made
    /// Forgets one picture (holders of it keep theirs); false when there was none.
    static bool Remove(std::string_view name);
    static void Clear();
};

}  // namespace engine
