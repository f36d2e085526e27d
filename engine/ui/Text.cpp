/*
 * Turns a marked-up UTF-8 string into coloured, positioned glyph quads for the interface mesh.
 * Parse flattens the string into characters that carry their own colour, size and weight, Break
 * cuts those into measured lines, and ComputeLayout picks the size, aligns the block and emits the
 * quads. Layout puts a one-entry cache in front of ComputeLayout, and PopulateMesh draws what it
 * returns. The preferred-size queries and best fit go through the same Parse and Break, so
 * measuring and drawing follow the same rules. Local space has y pointing up, so lines run down
 * from the top edge.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/ui/FontAtlas.h"

namespace engine::ui {

void Text::Reflect(FieldList<Text>& f) {
    f.Inherit<Graphic>()
        .Add("text", &Text::text)
        .Add("fontSize", &Text::fontSize)
        .Add("fontStyle", &Text::fontStyle)
        .Add("alignment", &Text::alignment)
        .Add("lineSpacing", &Text::lineSpacing)
        .Add("supportRichText", &Text::supportRichText)
        .Add("horizontalOverflow", &Text::horizontalOverflow)
        .Add("verticalOverflow", &Text::verticalOverflow)
        .Add("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Add("resizeTextMinSize", &Text::resizeTextMinSize)
        .Add("resizeTextMaxSize", &Text::resizeTextMaxSize);
}
RUMBLE_REGISTER_COMPONENT(Text);

namespace {

// Self-contained once parsed: later steps never look at tags or their nesting again.
struct RichChar {
    char32_t cp;
    Color color;
    float size;  // 0: the text's own (possibly best-fit) size
    bool bold;
};

// Decodes one UTF-8 sequence at i, which must be below s.size(), and moves i past it. The high
// bits of the first byte give the number of continuation bytes. A stray, cut-off or broken
// sequence yields '?' and moves i by one byte, so the loop in Parse still ends and decoding
// resumes at the next byte.
char32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return U'?';
    }
    // Keeps the payload bits of the first byte. For C3 A9 the mask is 0x3F >> 1 = 0x1F, which
    // leaves 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return U'?';
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

// Takes six or eight hex digits without the '#'; with six, alpha stays at 255. The result is
// written after the last digit has passed, so a failed parse leaves out untouched. The pair "80"
// gives 8 * 16 + 0 = 128, stored as 128 / 255.
bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < hex.size() / 2; ++k) {
        unsigned byte = 0;
        for (size_t j = 0; j < 2; ++j) {
            const char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(hex[k * 2 + j])));
            int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
            if (d < 0) return false;
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        v[k] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// Reads a hex colour or a colour name in either letter case, after removing one pair of matching
// quotes. False makes Parse draw the whole tag as text.
bool ParseColorValue(std::string_view value, Color& out) {
    if (!value.empty() && (value.front() == '"' || value.front() == '\'') && value.size() >= 2 &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') return ParseHexColor(value.substr(1), out);
    static const std::pair<std::string_view, const char*> names[] = {
        {"aqua", "00ffff"},   {"black", "000000"},  {"blue", "0000ff"},     {"brown", "a52a2a"},
        {"cyan", "00ffff"},   {"darkblue", "0000a0"}, {"fuchsia", "ff00ff"}, {"green", "008000"},
        {"grey", "808080"},   {"gray", "808080"},   {"lightblue", "add8e6"}, {"lime", "00ff00"},
        {"magenta", "ff00ff"}, {"maroon", "800000"}, {"navy", "000080"},    {"olive", "808000"},
        {"orange", "ffa500"}, {"purple", "800080"}, {"red", "ff0000"},      {"silver", "c0c0c0"},
        {"teal", "008080"},   {"white", "ffffff"},  {"yellow", "ffff00"}};
    std::string lower(value);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const auto& [n, hex] : names)
        if (lower == n) return ParseHexColor(hex, out);
    return false;
}

/// Splits the text into drawn characters with their colour, size and weight; the mark-up is
/// consumed. A tag the text does not understand stays in as characters.
std::vector<RichChar> Parse(std::string_view s, const Color& base, bool baseBold, bool rich) {
    std::vector<RichChar> out;
    // The bottom entry of each stack is the text's own setting and is never popped, so back() is
    // valid whatever the tags do.
    std::vector<Color> colors{base};
    std::vector<float> sizes{0.0f};
    int bold = baseBold ? 1 : 0;
    int italic = 0;
    size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<') {
            const size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = s.substr(i + 1, close - i - 1);
                // An unknown tag leaves i on the '<', so that one character is drawn and scanning
                // resumes right after it. In "<<b>" the first try reads the tag as "<b" and draws
                // '<'; the second finds "b" and turns bold on.
                bool known = true;
                Color c;
                // A surplus closing tag for bold or italic is swallowed, with the count held at
                // its floor, while a surplus one for colour or size fails its stack test and is
                // drawn. The floor for bold is 1 in a bold text, so mark-up cannot make it
                // lighter.
                if (tag == "b") ++bold;
                else if (tag == "/b") bold = std::max(baseBold ? 1 : 0, bold - 1);
                else if (tag == "i") ++italic;
                else if (tag == "/i") italic = std::max(0, italic - 1);
                else if (tag.starts_with("color=") && ParseColorValue(tag.substr(6), c)) colors.push_back(c);
                else if (tag == "/color" && colors.size() > 1) colors.pop_back();
                else if (tag.starts_with("size=")) {
                    const std::string num(tag.substr(5));
                    char* end = nullptr;
                    const double v = std::strtod(num.c_str(), &end);
                    // The whole value must be a number, so "12px" is refused, and it must be
                    // positive because 0 in the size stack means the text's own size.
                    if (end && *end == '\0' && !num.empty() && v > 0) sizes.push_back(static_cast<float>(v));
                    else known = false;
                } else if (tag == "/size" && sizes.size() > 1) sizes.pop_back();
                else known = false;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        const char32_t cp = NextCodepoint(s, i);
        // Dropped so that a "\r\n" pair breaks the line once.
        if (cp == U'\r') continue;
        Color c = colors.back();
        // The bottom colour already holds base.a; scaling it here as well would fade plain text
        // twice.
        if (colors.size() > 1) c.a *= base.a;  // a marked-up word still fades with its text
        out.push_back({cp, c, sizes.back(), bold > 0});
    }
    return out;
}

// The range keeps trailing spaces, but width leaves them out so that centred and right-aligned
// lines sit by their visible text.
struct Line {
    size_t begin = 0, end = 0;  // [begin, end) into the characters
    float width = 0;
    float maxSize = 0;
};

// The lines hold indices into chars, not pointers, so a Laid can be moved or copied whole.
struct Laid {
    std::vector<RichChar> chars;
    std::vector<Line> lines;
    float height = 0;
    float width = 0;
};

float SizeOf(const RichChar& c, float base) { return c.size > 0 ? c.size : base; }

// Glyph metrics are given at kBaseSize and scale linearly to the character's own size.
float Advance(const FontAtlas& font, const RichChar& c, float base) {
    return font.Glyph(c.cp, c.bold).advance * SizeOf(c, base) / FontAtlas::kBaseSize;
}

// Greedy line breaking: characters are added until one crosses maxWidth, then the line ends after
// its last space, or before that character if it has none. With wrap off, newlines alone break
// lines and maxWidth is ignored. The result has at least one line, even for no characters.
Laid Break(std::vector<RichChar> chars, float base, float maxWidth, bool wrap, float lineSpacing) {
    const FontAtlas& font = FontAtlas::Get();
    Laid laid;
    laid.chars = std::move(chars);
    const auto& cs = laid.chars;
    Line line;
    size_t lastSpace = SIZE_MAX;
    // Closes the current line at end and opens the next at next. The two differ for a newline,
    // which belongs to neither line.
    auto finish = [&](size_t end, size_t next) {
        line.end = end;
        float w = 0, ms = 0;
        size_t trimmed = end;
        while (trimmed > line.begin && cs[trimmed - 1].cp == U' ') --trimmed;
        for (size_t k = line.begin; k < end; ++k) {
            if (cs[k].cp == U'\n') continue;
            if (k < trimmed) w += Advance(font, cs[k], base);
            ms = std::max(ms, SizeOf(cs[k], base));
        }
        line.width = w;
        // An empty line has no character to measure, so it takes the base size and blank lines
        // keep their height.
        line.maxSize = ms > 0 ? ms : base;
        laid.lines.push_back(line);
        line = Line{};
        line.begin = next;
        lastSpace = SIZE_MAX;
    };
    float x = 0;
    for (size_t k = 0; k < cs.size(); ++k) {
        if (cs[k].cp == U'\n') {
            finish(k, k + 1);
            x = 0;
            continue;
        }
        const float adv = Advance(font, cs[k], base);
        // Spaces may hang over the edge without causing a break. The k > line.begin test gives
        // each wrapped line at least one character, so a box narrower than a glyph cannot stall
        // the loop.
        if (wrap && cs[k].cp != U' ' && x + adv > maxWidth + 1e-3f && k > line.begin) {
            if (lastSpace != SIZE_MAX) {
                // The space stays on the finished line. With advances of 10 and a width of 35, "aa
                // bb" overflows at the first b (40), closes the line as [0, 3) with width 20 and
                // starts again at index 3.
                const size_t next = lastSpace + 1;
                finish(next, next);
                k = next - 1;  // re-run from the start of the moved word
                x = 0;
                continue;
            }
            // A word longer than the line is split here; this character then falls through and
            // becomes the first of the new line.
            finish(k, k);
            x = 0;
        }
        if (cs[k].cp == U' ') lastSpace = k;
        x += adv;
    }
    finish(cs.size(), cs.size());
    const float perUnit = font.LineHeightPerUnit();
    for (const Line& l : laid.lines) {
        laid.height += l.maxSize * perUnit * lineSpacing;
        laid.width = std::max(laid.width, l.width);
    }
    return laid;
}

}  // namespace

// Encodes the parsed characters back to UTF-8, so it agrees with drawing on what counts as a tag.
// Carriage returns vanish and undecodable bytes come out as '?'.
std::string StripRichText(const std::string& text) {
    std::string out;
    for (const RichChar& c : Parse(text, Color::White(), false, true)) {
        const char32_t cp = c.cp;
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string Text::MainImage() const { return FontAtlas::kImageName; }

// Width of the widest line at fontSize, with newlines as the only breaks; best fit plays no part.
float Text::preferredWidth() const {
    return Break(Parse(text, color, fontStyle == FontStyle::Bold, supportRichText), static_cast<float>(fontSize), 0,
                 false, lineSpacing)
        .width;
}

// Wraps at the element's present width when wrapping is on and there is a RectTransform, so the
// width must be settled before this is asked.
float Text::preferredHeight() const {
    const auto* rt = rectTransform();
    const float w = rt ? rt->rect().width : 0.0f;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rt;
    return Break(Parse(text, color, fontStyle == FontStyle::Bold, supportRichText), static_cast<float>(fontSize), w,
                 wrap, lineSpacing)
        .height;
}

std::vector<TextGlyph> Text::Layout(const Rect& rect) const {
    // Holds each setting that ComputeLayout reads. A new one that affects the glyphs must be added
    // here and to LayoutKey in the same position, or a change to it would keep showing the old
    // layout.
    LayoutKey key{text,  fontSize,    resizeTextMinSize, resizeTextMaxSize,  fontStyle,         alignment, lineSpacing,
                  supportRichText, resizeTextForBestFit, horizontalOverflow, verticalOverflow, color,     rect};
    if (!_cacheValid || !(key == _cachedKey)) {
        _cachedGlyphs = ComputeLayout(rect);
        _cachedKey = std::move(key);
        // While the atlas is not ready the layout is empty; leaving the cache invalid makes the
        // next call try again.
        _cacheValid = FontAtlas::Get().ok();
    }
    return _cachedGlyphs;
}

std::vector<TextGlyph> Text::ComputeLayout(const Rect& rect) const {
    std::vector<TextGlyph> glyphs;
    const FontAtlas& font = FontAtlas::Get();
    // Set before the early return, so resolvedFontSize() has a value even when nothing is laid
    // out.
    _resolvedSize = fontSize;
    if (!font.ok() || text.empty()) return glyphs;
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    const auto chars = Parse(text, color, fontStyle == FontStyle::Bold, supportRichText);

    float size = static_cast<float>(fontSize);
    Laid laid;
    if (resizeTextForBestFit) {
        // The largest whole size that fits the rectangle, or the smallest allowed.
        int lo = std::min(resizeTextMinSize, resizeTextMaxSize), hi = std::max(resizeTextMinSize, resizeTextMaxSize);
        int best = lo;
        // Binary search, which counts on larger sizes not fitting once a smaller one fails. From
        // 10 to 40 it tries 25 first, then 33 if that fits or 17 if not. Runs with their own size
        // tag keep that size throughout.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            Laid t = Break(chars, static_cast<float>(mid), rect.width, wrap, lineSpacing);
            if (t.height <= rect.height + 1e-3f && t.width <= rect.width + 1e-3f) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    laid = Break(chars, size, rect.width, wrap, lineSpacing);
    _resolvedSize = static_cast<int>(size);

    const float perUnit = font.LineHeightPerUnit();
    size_t lineCount = laid.lines.size();
    float blockHeight = laid.height;
    if (verticalOverflow == VerticalWrapMode::Truncate) {
        // Whole lines only; the first line always shows so a tight box never hides its text.
        float h = 0;
        size_t n = 0;
        for (const Line& l : laid.lines) {
            const float lh = l.maxSize * perUnit * lineSpacing;
            if (n > 0 && h + lh > rect.height + 1e-3f) break;
            h += lh;
            ++n;
        }
        lineCount = n;
        blockHeight = h;
    }
    const int a = static_cast<int>(alignment);
    // Relies on TextAnchor being declared row by row, three to a row: LowerCenter is 7, giving
    // column 1 and row 2.
    const int column = a % 3, row = a / 3;
    float top = rect.yMax();
    if (row == 1) top = rect.yMax() - (rect.height - blockHeight) * 0.5f;
    if (row == 2) top = rect.y + blockHeight;

    for (size_t li = 0; li < lineCount; ++li) {
        const Line& l = laid.lines[li];
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - l.width) * 0.5f;
        if (column == 2) x = rect.xMax() - l.width;
        const float lineHeight = l.maxSize * perUnit * lineSpacing;
        // The largest character sets the baseline, so mixed sizes stand on one line. lineSpacing
        // is left out here, which puts the extra room below the line.
        const float baseline = top - l.maxSize * font.ascent() / FontAtlas::kBaseSize;
        for (size_t k = l.begin; k < l.end; ++k) {
            const RichChar& c = laid.chars[k];
            if (c.cp == U'\n') continue;
            const GlyphInfo& g = font.Glyph(c.cp, c.bold);
            const float s = SizeOf(c, size) / FontAtlas::kBaseSize;
            // Spaces and glyphs without an area add no quad but still move the pen.
            if (c.cp != U' ' && g.x1 > g.x0) {
                TextGlyph tg;
                tg.min = {x + g.x0 * s, baseline - g.y1 * s};
                tg.max = {x + g.x1 * s, baseline - g.y0 * s};
                tg.uvMin = {g.uvMin.x, g.uvMax.y};  // bottom of the glyph is the lower atlas row
                tg.uvMax = {g.uvMax.x, g.uvMin.y};
                tg.color = c.color;
                glyphs.push_back(tg);
            }
            x += g.advance * s;
        }
        top -= lineHeight;
    }
    return glyphs;
}

// Goes through the cache, so an unchanged text costs a copy of its glyphs rather than a new
// layout.
void Text::PopulateMesh(UiMesh& mesh, const Rect& rect) {
    for (const TextGlyph& g : Layout(rect)) mesh.AddQuad(g.min, g.max, g.uvMin, g.uvMax, g.color);
}

}  // namespace engine::ui
