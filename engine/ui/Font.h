#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Resources;

/// A TrueType font whose glyphs are rendered on demand as signed-distance bitmaps into
/// the UI atlas, so one bitmap serves every size and outlines are cheap.
class Font {
public:
    /// Size in pixels at which glyph bitmaps are made.
    static constexpr float kBasePixels = 40;

    struct Glyph {
        float u0, v0, u1, v1;     // atlas coordinates
        float x0, y0, x1, y1;     // quad in base pixels from the pen (y up)
        float advance;            // base pixels
        bool hasBitmap;
    };

    /// The font bundled with the content, standing in for any font that cannot be used.
    static constexpr std::string_view kBundled = "Fonts/DejaVuSans";

    /// The font at a resource path ("Fonts/DejaVuSans" is content/Fonts/DejaVuSans.ttf)
    /// under the content root, loaded and checked once. A missing or damaged font is
    /// logged once and the bundled font is used instead; null when that fails too.
    static Font* Get(const Resources* resources, std::string_view path);
    /// A font made from file bytes, checked first; null with `error` set when unusable.
    static std::unique_ptr<Font> FromData(std::string data, std::string& error);

    /// Glyph of a code point (made on first use); '?' stands in for missing ones.
    const Glyph& GetGlyph(std::uint32_t codepoint);
    float Kerning(std::uint32_t a, std::uint32_t b) const;
    /// Ascent and descent (negative) and line gap, in base pixels.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineGap() const { return lineGap_; }

    ~Font();

private:
    Font() = default;
    bool Load(std::string data, std::string& error);
    static std::map<std::string, Font*, std::less<>>& aliases();
    Glyph Make(std::uint32_t codepoint);

    std::vector<unsigned char> data_;
    struct Info;
    std::unique_ptr<Info> info_;
    float scale_ = 1, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<std::uint32_t, Glyph> glyphs_;
};

}  // namespace engine
