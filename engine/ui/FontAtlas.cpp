#include "engine/ui/FontAtlas.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/scene/Resources.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::ui {

namespace {

// Printable ASCII and Latin-1 (accents of player names, the multiplication sign).
constexpr int kFirstA = 32, kCountA = 95;
constexpr int kFirstB = 160, kCountB = 96;
constexpr int kGlyphsPerFont = kCountA + kCountB;

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::string bytes;
    if (!Resources::ReadFile(path, bytes)) return {};
    return {bytes.begin(), bytes.end()};
}

int GlyphSlot(char32_t cp) {
    if (cp >= static_cast<char32_t>(kFirstA) && cp < static_cast<char32_t>(kFirstA + kCountA)) return static_cast<int>(cp) - kFirstA;
    if (cp >= static_cast<char32_t>(kFirstB) && cp < static_cast<char32_t>(kFirstB + kCountB))
        return kCountA + static_cast<int>(cp) - kFirstB;
    return -1;
}

constexpr int kPadding = 2;  // empty texels between glyphs, so the filter never reads a neighbour

}  // namespace

struct FontAtlas::Impl {
    int width = 1024, height = 1024;  // the texture: the packed rows, the empty ones below left out
    int packHeight = 1024;            // the rows packed into, doubled until both faces fit
    // Empty while only the texture holds the glyphs; packed again from the font files when
    // wanted (a lost context, a picture drawn from the coverage).
    std::vector<unsigned char> alpha;
    GlyphInfo glyphs[2][kGlyphsPerFont];
    std::shared_ptr<Image> published;
    std::string regularPath, boldPath;

    // Packs both faces into `alpha`, growing the atlas until they fit. The same fonts always give
    // the same atlas.
    bool Pack(const std::vector<unsigned char>& regular, const std::vector<unsigned char>& bold);
    // The coverage, packed again if it was let go.
    const std::vector<unsigned char>& Coverage() {
        if (alpha.empty() && !Pack(ReadFile(regularPath), ReadFile(boldPath)))
            alpha.assign(static_cast<size_t>(width) * height, 0);
        return alpha;
    }
};

bool FontAtlas::Impl::Pack(const std::vector<unsigned char>& regular, const std::vector<unsigned char>& bold) {
    if (regular.empty() || bold.empty()) return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        alpha.assign(static_cast<size_t>(width) * packHeight, 0);
        stbtt_pack_context pack;
        if (!stbtt_PackBegin(&pack, alpha.data(), width, packHeight, 0, kPadding, nullptr)) break;
        bool fitted = true;
        const std::vector<unsigned char>* faces[2] = {&regular, &bold};
        stbtt_packedchar packed[2][kGlyphsPerFont];
        for (int f = 0; f < 2 && fitted; ++f) {
            stbtt_pack_range ranges[2] = {};
            ranges[0] = {kBaseSize, kFirstA, nullptr, kCountA, packed[f], 0, 0};
            ranges[1] = {kBaseSize, kFirstB, nullptr, kCountB, packed[f] + kCountA, 0, 0};
            fitted = stbtt_PackFontRanges(&pack, faces[f]->data(), 0, ranges, 2) != 0;
        }
        stbtt_PackEnd(&pack);
        if (!fitted) {
            packHeight *= 2;
            continue;
        }
        // The glyphs fill the top of the atlas: the texture stops below the last of them (and
        // its padding, so that the filter sees the same empty texels under it).
        int rows = 1;
        for (const auto& face : packed)
            for (const stbtt_packedchar& p : face) rows = std::max(rows, p.y1 + kPadding);
        height = std::min(rows, packHeight);
        alpha.resize(static_cast<size_t>(width) * height);
        alpha.shrink_to_fit();
        for (int f = 0; f < 2; ++f)
            for (int i = 0; i < kGlyphsPerFont; ++i) {
                const stbtt_packedchar& p = packed[f][i];
                GlyphInfo& g = glyphs[f][i];
                g.x0 = p.xoff;
                g.y0 = p.yoff;
                g.x1 = p.xoff2;
                g.y1 = p.yoff2;
                g.advance = p.xadvance;
                g.uvMin = {static_cast<float>(p.x0) / width, static_cast<float>(p.y0) / height};
                g.uvMax = {static_cast<float>(p.x1) / width, static_cast<float>(p.y1) / height};
            }
        return true;
    }
    std::vector<unsigned char>().swap(alpha);
    return false;
}

FontAtlas& FontAtlas::Get() {
    static FontAtlas atlas;
    atlas.Publish();
    return atlas;
}

FontAtlas::~FontAtlas() = default;

FontAtlas::FontAtlas() : _impl(std::make_unique<Impl>()) {
    const std::vector<unsigned char> regular = ReadFile(regularPath);
    const std::vector<unsigned char> bold = ReadFile(boldPath);
    if (regular.empty() || bold.empty()) {
        Log::Error("interface font: cannot read " + (regular.empty() ? regularPath : boldPath) +
                   " — install the package fonts-dejavu-core (scripts/setup); texts will not be drawn");
        return;
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, regular.data(), stbtt_GetFontOffsetForIndex(regular.data(), 0))) {
        Log::Error("interface font: " + regularPath + " is not a TrueType font; texts will not be drawn");
        return;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBaseSize);
    _ascent = asc * scale;
    _descent = desc * scale;
    _lineGap = gap * scale;

    _impl->regularPath = regularPath;
    _impl->boldPath = boldPath;
    _ok = _impl->Pack(regular, bold);
    if (!_ok) Log::Error("interface font: the glyphs do not fit a 1024 x 4096 atlas; texts will not be drawn");
}

void FontAtlas::Publish() {
    if (!_ok) return;
    // Someone may have cleared the library (tests, a lost context): put the picture back.
    auto img = ImageLibrary::Get(kImageName);
    if (img == _impl->published && img->width == _impl->width) return;
    img->width = _impl->width;
    img->height = _impl->height;
    // White with coverage in alpha: a mask of one byte a pixel, handed to the renderer for the
    // upload and let go once the texture has it (a run without a picture keeps it here). After
    // a lost context the glyphs are packed again from the fonts.
    img->rgba.clear();
    img->alphaOnly = true;
    img->fill = [impl = _impl.get()](Image& out) {
        impl->Coverage();
        out.rgba = std::move(impl->alpha);
        impl->alpha = {};
    };
    img->filterLinear = true;
    img->repeat = false;
    ++img->version;
    _impl->published = img;
}

int FontAtlas::width() const { return _ok ? _impl->width : 0; }
int FontAtlas::height() const { return _ok ? _impl->height : 0; }

uint8_t FontAtlas::CoverageAt(int x, int y) const {
    if (!_ok || x < 0 || y < 0 || x >= _impl->width || y >= _impl->height) return 0;
    return _impl->Coverage()[static_cast<size_t>(y) * _impl->width + x];
}

const GlyphInfo& FontAtlas::Glyph(char32_t codepoint, bool bold) const {
    static const GlyphInfo empty;
    if (!_ok) return empty;
    int slot = GlyphSlot(codepoint);
    if (slot < 0) slot = GlyphSlot(U'?');
    return _impl->glyphs[bold ? 1 : 0][slot];
}

}  // namespace engine::ui
