#include "engine/ui/Font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/content/Resources.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/ui/UiAtlas.h"

namespace engine {

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;

bool ReadFile(const std::filesystem::path& p, std::vector<unsigned char>& out) {
    return ReadFileBytes(p, out) && !out.empty();
}
}  // namespace

Font::~Font() = default;

Font* Font::Get(const Resources* resources, std::string_view path) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    auto it = fonts.find(path);
    if (it != fonts.end()) return it->second.get();

    std::vector<std::filesystem::path> candidates;
    if (resources)
        if (auto p = resources->Resolve(path, ".ttf")) candidates.push_back(*p);
    if (const char* dir = std::getenv("LUMBER_CONTENT_DIR"); dir && *dir)
        candidates.push_back(std::filesystem::path(dir) / (std::string(path) + ".ttf"));
    candidates.push_back(std::filesystem::path("content") / (std::string(path) + ".ttf"));
    std::string file = std::filesystem::path(path).filename().string();
    candidates.push_back(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / (file + ".ttf"));

    std::unique_ptr<Font> font(new Font());
    bool ok = false;
    for (const auto& c : candidates) {
        std::vector<unsigned char> data;
        if (ReadFile(c, data) && font->Load(std::move(data))) {
            ok = true;
            break;
        }
    }
    if (!ok) {
        Log::Error("font \"" + std::string(path) + "\": no readable .ttf file under the content root");
        font.reset();
    }
    Font* raw = font.get();
    fonts.emplace(std::string(path), std::move(font));
    return raw;
}

bool Font::Load(std::vector<unsigned char> data) {
    data_ = std::move(data);
    info_ = std::make_unique<Info>();
    if (!stbtt_InitFont(&info_->font, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0))) return false;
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
    if (index == 0 && cp != '?') return GetGlyph('?');
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&info_->font, index, &adv, &lsb);
    gl.advance = adv * scale_;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* sdf = stbtt_GetGlyphSDF(&info_->font, scale_, index, kPadding, kOnEdge,
                                           static_cast<float>(kOnEdge) / kPadding, &w, &h, &xoff, &yoff);
    if (sdf) {
        int x, y;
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
    return glyphs_.emplace(cp, g).first->second;
}

float Font::Kerning(std::uint32_t a, std::uint32_t b) const {
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)) * scale_;
}

}  // namespace engine
