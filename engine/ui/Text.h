#pragma once
#include <string>
#include <vector>

#include "engine/reflect/FieldTraits.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

/// A text label (UTF-8) laid out inside its rectangle, wrapped at word boundaries.
/// With rich text, `<color=#RRGGBB>..</color>` (or #RRGGBBAA) recolours a span and
/// `<b>..</b>` is accepted and ignored. An outline draws a border around each glyph.
class Text : public Graphic {
public:
    /// Resource path of the font (content/Fonts/*.ttf).
    std::string font = "Fonts/DejaVuSans";
    /// Line height of the glyphs in the element's units.
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    /// Wraps lines at the rectangle's width.
    bool wrap = true;
    float lineSpacing = 1;
    /// Outline thickness, 0 (none) to about 0.4 of a glyph stroke.
    float outlineWidth = 0;
    Color outlineColor = Color::black();

    template <class R>
    static void Reflect(R& r) {
        Graphic::Reflect(r);
        r.Field("text", &Text::text_)
            .Field("font", &Text::font)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("richText", &Text::richText)
            .Field("wrap", &Text::wrap)
            .Field("lineSpacing", &Text::lineSpacing)
            .Field("outlineWidth", &Text::outlineWidth)
            .Field("outlineColor", &Text::outlineColor);
    }

    const std::string& text() const { return text_; }
    void setText(std::string t) { text_ = std::move(t); }

    /// The text without rich-text tags.
    std::string plainText() const;

    void PopulateMesh(UiMesh& mesh) const override;
    Text() { lines_.reserve(8); }

private:
    struct Line {
        std::size_t begin, end;
        float width;
        Color color;
    };
    std::string text_;
    mutable std::vector<Line> lines_;
};

/// Parses a rich-text tag at `s[i]` ('<'); returns its length (0 when it is no tag we know),
/// with `push` / `pop` telling what it does and `color` the colour of a push.
std::size_t ParseRichTag(const std::string& s, std::size_t i, bool& push, bool& pop, Color& color);
/// Decodes one UTF-8 code point at `s[i]`, advancing `i` (bad bytes read as U+FFFD).
std::uint32_t DecodeUtf8(const std::string& s, std::size_t& i);

}  // namespace engine

LUMBER_ENUM_NAMES(engine::TextAnchor, {engine::TextAnchor::UpperLeft, "UpperLeft"},
                  {engine::TextAnchor::UpperCenter, "UpperCenter"}, {engine::TextAnchor::UpperRight, "UpperRight"},
                  {engine::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                  {engine::TextAnchor::MiddleRight, "MiddleRight"}, {engine::TextAnchor::LowerLeft, "LowerLeft"},
                  {engine::TextAnchor::LowerCenter, "LowerCenter"}, {engine::TextAnchor::LowerRight, "LowerRight"});
