/*
 * Loads TrueType fonts, shares them by path and turns their glyphs into signed-distance bitmaps in
 * the UI atlas as text first asks for them. Bytes are checked before stb_truetype parses them, and
 * the metrics it reads are scaled to kBasePixels. Looking up a glyph fills a per-font cache, while
 * the shared tables hold loaded fonts and, separately, paths that resolved to a fallback.
 */
#include "engine/ui/Font.h"

#include <map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/content/Resources.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/render/UiAtlas.h"
#include "engine/ui/FontCheck.h"

namespace engine {

// Defined here so that the header does not need stb_truetype; the destructor is defaulted in this
// file because unique_ptr needs the complete type.
struct Font::Info {
    stbtt_fontinfo font;
};

namespace {
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
}  // namespace

Font::~Font() = default;

Font* Font::Get(const Resources* resources, std::string_view path) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second.get();
    // A path that failed before ends here, even when its stored result is null, so it is neither
    // read nor logged again.
    if (auto a = aliases().find(path); a != aliases().end()) return a->second;

    // Fonts come from the content root only; a bad one is reported once (the result is
    // cached) and the bundled font stands in, else text is skipped.
    std::unique_ptr<Font> font(new Font());
    std::string why = "no content root";
    if (resources) {
        if (auto file = resources->Resolve(path, ".ttf")) {
            std::string data;
            if (ReadBoundedFile(*file, FileLimits::kFont, data, why) && font->Load(std::move(data), why)) {
                Font* raw = font.get();
                fonts.emplace(std::string(path), std::move(font));
                return raw;
            }
        } else {
            why = "path refused";
        }
    }
    Log::Error("font \"" + std::string(path) + ".ttf\": " + why +
               (path != kBundled ? "; using \"" + std::string(kBundled) + "\"" : "; text is not drawn"));
    // Recursion stops after one step, because a failing kBundled yields null instead of asking for
    // itself.
    Font* fallback = path != kBundled ? Get(resources, kBundled) : nullptr;
    // The fallback is owned by its own entry; this path only points at it.
    aliases()[std::string(path)] = fallback;
    return fallback;
}

std::unique_ptr<Font> Font::FromData(std::string data, std::string& error) {
    std::unique_ptr<Font> font(new Font());
    if (!font->Load(std::move(data), error)) return nullptr;
    return font;
}

std::map<std::string, Font*, std::less<>>& Font::aliases() {
    static std::map<std::string, Font*, std::less<>> a;
    return a;
}

bool Font::Load(std::string data, std::string& error) {
    if (!CheckTrueTypeFont(reinterpret_cast<const unsigned char*>(data.data()), data.size(), kBasePixels, error))
        return false;
    // stbtt_fontinfo keeps a pointer into these bytes, so data_ must live as long as info_ and
    // must not be resized after this.
    data_.assign(data.begin(), data.end());
    info_ = std::make_unique<Info>();
    if (!stbtt_InitFont(&info_->font, data_.data(), 0)) {
        error = "not a usable TrueType font";
        return false;
    }
    // Kerning comes from the checked "kern" table; the positioning table is not checked.
    info_->font.gpos = 0;
    // Ascent minus descent spans kBasePixels: with 1600 and -400 font units the scale is 40 / 2000
    // = 0.02, giving 32 and -8.
    scale_ = stbtt_ScaleForPixelHeight(&info_->font, kBasePixels);
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    ascent_ = a * scale_;
    descent_ = d * scale_;
    lineGap_ = g * scale_;
    return true;
}

Font::Glyph Font::Make(std::uint32_t cp) {
    Glyph gl{};
    int index = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(cp));
    if (index >= info_->font.numGlyphs) index = 0;  // a character map may name glyphs that are not there
    // '?' itself is exempt, so a font without one draws glyph 0 instead of recursing forever.
    if (index == 0 && cp != '?') return GetGlyph('?');
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&info_->font, index, &adv, &lsb);
    gl.advance = adv * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // One pixel of distance changes the value by 128 / 5 = 25.6, so it falls from 128 on the
    // outline to 0 at the padding's outer edge.
    unsigned char* sdf = stbtt_GetGlyphSDF(&info_->font, scale_, index, kPadding, kOnEdge,
                                           static_cast<float>(kOnEdge) / kPadding, &w, &h, &xoff, &yoff);
    if (sdf) {
        int x, y;
        // When the atlas has no room, the glyph keeps its advance but has no bitmap, and GetGlyph
        // caches that result.
        if (UiAtlas::Get().Allocate(w, h, x, y)) {
            UiAtlas::Get().Write(x, y, w, h, sdf, w);
            const float s = 1.0f / UiAtlas::kSize;
            // Atlas rows run downwards; the glyph's top row is at y.
            gl.u0 = x * s;
            gl.u1 = (x + w) * s;
            gl.v0 = (y + h) * s;
            gl.v1 = y * s;
            gl.x0 = static_cast<float>(xoff);
            gl.x1 = static_cast<float>(xoff + w);
            // stb_truetype's offsets run downwards from the baseline: yoff -30 with h 40 gives y1
            // = 30 and y0 = -10.
            gl.y1 = static_cast<float>(-yoff);
            gl.y0 = static_cast<float>(-yoff - h);
            gl.hasBitmap = true;
        }
        stbtt_FreeSDF(sdf, nullptr);
    }
    return gl;
}

const Font::Glyph& Font::GetGlyph(std::uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g = Make(cp);
    // Make may already have inserted '?', so the map is searched afresh here; unordered_map
    // references survive later insertions.
    return glyphs_.emplace(cp, g).first->second;
}

float Font::Kerning(std::uint32_t a, std::uint32_t b) const {
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)) * scale_;
}

}  // namespace engine
