#pragma once
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

/// A laid-out glyph: its quad in local space and the atlas corners.
struct TextGlyph {
    glm::vec2 min, max;
    glm::vec2 uvMin, uvMax;
    Color color;
};

/// Text in the shared glyph atlas, with the mark-up `<color=#rrggbb>` / `<color=#rrggbbaa>` /
/// `<color=name>`, `<size=N>`, `<b>` and `<i>` (closed by `</color>`, `</size>`, `</b>`,
/// `</i>`; `<i>` is accepted and drawn upright). Anything else in angle brackets is drawn as text.
class Text : public Graphic {
    RUMBLE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 24;  ///< canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    /// Shrinks (or grows) the font between the two sizes until the text fits the rectangle.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    static void Reflect(FieldList<Text>& f);

    void SetText(std::string s) { text = std::move(s); }

    /// Width and height the text takes unwrapped (canvas units).
    float preferredWidth() const;
    float preferredHeight() const;
    /// The glyphs of the current text in `rect` (what PopulateMesh draws), for tests and layout.
    std::vector<TextGlyph> Layout(const Rect& rect) const;
    /// The font size best fit chose in the last layout (fontSize without best fit).
    int resolvedFontSize() const { return _resolvedSize; }

    void PopulateMesh(UiMesh& mesh, const Rect& rect) override;
    std::string MainImage() const override;
    bool AlphaOnlyImage() const override { return true; }

private:
    std::vector<TextGlyph> ComputeLayout(const Rect& rect) const;

    // The last layout and what it was made from: most texts stay the same frame after frame.
    struct LayoutKey {
        std::string text;
        int fontSize, minSize, maxSize;
        FontStyle style;
        TextAnchor alignment;
        float lineSpacing;
        bool rich, bestFit;
        HorizontalWrapMode horizontal;
        VerticalWrapMode vertical;
        Color color;
        Rect rect;
        bool operator==(const LayoutKey&) const = default;
    };
    mutable LayoutKey _cachedKey{};
    mutable bool _cacheValid = false;
    mutable std::vector<TextGlyph> _cachedGlyphs;
    mutable int _resolvedSize = 0;
};

/// Strips the mark-up the text component understands, leaving what would be drawn.
std::string StripRichText(const std::string& text);

}  // namespace engine::ui

RUMBLE_ENUM(engine::ui::TextAnchor, {engine::ui::TextAnchor::UpperLeft, "UpperLeft"},
            {engine::ui::TextAnchor::UpperCenter, "UpperCenter"}, {engine::ui::TextAnchor::UpperRight, "UpperRight"},
            {engine::ui::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::ui::TextAnchor::MiddleCenter, "MiddleCenter"},
            {engine::ui::TextAnchor::MiddleRight, "MiddleRight"}, {engine::ui::TextAnchor::LowerLeft, "LowerLeft"},
            {engine::ui::TextAnchor::LowerCenter, "LowerCenter"}, {engine::ui::TextAnchor::LowerRight, "LowerRight"});
RUMBLE_ENUM(engine::ui::HorizontalWrapMode, {engine::ui::HorizontalWrapMode::Wrap, "Wrap"},
            {engine::ui::HorizontalWrapMode::Overflow, "Overflow"});
RUMBLE_ENUM(engine::ui::VerticalWrapMode, {engine::ui::VerticalWrapMode::Truncate, "Truncate"},
            {engine::ui::VerticalWrapMode::Overflow, "Overflow"});
RUMBLE_ENUM(engine::ui::FontStyle, {engine::ui::FontStyle::Normal, "Normal"}, {engine::ui::FontStyle::Bold, "Bold"});
