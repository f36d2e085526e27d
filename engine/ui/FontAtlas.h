#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace engine::ui {

/// One glyph of the atlas at the atlas's base size: its box relative to the pen on the baseline
/// (pixels, y down as the rasteriser gives them), its advance and its atlas corners (0..1).
struct GlyphInfo {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};
};

/// The interface font: DejaVu Sans and DejaVu Sans Bold from the system's font folder, rasterised
/// once into one alpha atlas in ImageLibrary ("UI/FontAtlas", white with coverage in alpha).
/// Covers printable ASCII and Latin-1; other characters draw as '?'.
class FontAtlas {
public:
    static constexpr const char* kImageName = "UI/FontAtlas";
    static constexpr float kBaseSize = 64.0f;  ///< pixel height the glyphs are rasterised at

    /// The atlas, built on first use; also puts the picture back into ImageLibrary if it was cleared.
    static FontAtlas& Get();

    bool ok() const { return _ok; }
    const GlyphInfo& Glyph(char32_t codepoint, bool bold) const;
    /// Ascent, descent (negative) and line gap at the base size, pixels.
    float ascent() const { return _ascent; }
    float descent() const { return _descent; }
    float lineGap() const { return _lineGap; }
    /// Distance between baselines for size 1 (multiply by the font size).
    float LineHeightPerUnit() const { return (_ascent - _descent + _lineGap) / kBaseSize; }
    /// The glyphs' coverage, one byte a pixel, rows top to bottom (the picture in ImageLibrary
    /// gets its pixels only when the renderer uploads it).
    int width() const;
    int height() const;
    uint8_t CoverageAt(int x, int y) const;  ///< 0 outside the atlas

    /// Folder and files the atlas reads (tests may point it elsewhere before first use). The
    /// Android app packs the same two fonts as assets (android/app/build.gradle).
#if defined(__ANDROID__)
    static inline std::string regularPath = "fonts/DejaVuSans.ttf";
    static inline std::string boldPath = "fonts/DejaVuSans-Bold.ttf";
#else
    static inline std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static inline std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
#endif

public:
    ~FontAtlas();

private:
    FontAtlas();
    void Publish();
    bool _ok = false;
    float _ascent = 0, _descent = 0, _lineGap = 0;
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine::ui
