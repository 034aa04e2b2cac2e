/*
 * Lays out a UTF-8 string inside its rectangle and emits a quad for each glyph that has a bitmap.
 * PopulateMesh() first measures the text and splits it into lines_, as byte ranges with a width
 * and a starting colour, then walks those ranges again to place the glyphs. Both passes skip tags
 * with ParseRichTag(), decode with DecodeUtf8() and add kerning by the same rule; a change to one
 * needs the same change in the other, or the measured widths no longer match what is drawn. lines_
 * is scratch space, refilled on each layout.
 */
#include "engine/ui/Text.h"

#include <cctype>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

LUMBER_COMPONENT(Text);

std::uint32_t DecodeUtf8(const std::string& s, std::size_t& i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    // The lead byte's high bits tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray
    // continuation byte matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A sequence cut off by the end of the string is bad too. Skipping just one byte lets decoding
    // resume at the next and keeps the calling loops moving.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For 0xC3 0xA9 that leaves 3, and the loop makes
    // (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = at(i + k);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::size_t ParseRichTag(const std::string& s, std::size_t i, bool& push, bool& pop, Color& color) {
    push = pop = false;
    // compare() stops at the end of the string, so a tag cut short there does not match.
    auto starts = [&](const char* t) { return s.compare(i, std::char_traits<char>::length(t), t) == 0; };
    if (starts("</color>")) {
        pop = true;
        return 8;
    }
    if (starts("<b>")) return 3;
    if (starts("</b>")) return 4;
    if (starts("<color=#")) {
        std::size_t j = i + 8, n = 0;
        unsigned v = 0;
        // Stopping at eight digits keeps v within 32 bits.
        while (j < s.size() && n < 8 && std::isxdigit(static_cast<unsigned char>(s[j]))) {
            char ch = s[j];
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0' : (std::tolower(ch) - 'a' + 10));
            ++j;
            ++n;
        }
        // Returning 0 makes the callers treat the '<' as ordinary text.
        if ((n != 6 && n != 8) || j >= s.size() || s[j] != '>') return 0;
        // With eight digits the last two are alpha: FF000080 splits into FF0000 and 128 / 255,
        // about 0.5.
        color = n == 6 ? Color::FromHex(v) : Color::FromHex(v >> 8, (v & 0xff) / 255.0f);
        push = true;
        return j + 1 - i;
    }
    return 0;
}

std::string Text::plainText() const {
    if (!richText) return text_;
    std::string out;
    for (std::size_t i = 0; i < text_.size();) {
        bool push, pop;
        Color c;
        std::size_t n = text_[i] == '<' ? ParseRichTag(text_, i, push, pop, c) : 0;
        if (n) { i += n; continue; }
        out += text_[i++];
    }
    return out;
}

void Text::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rt = rectTransform();
    if (!rt || text_.empty() || fontSize <= 0) return;
    Font* f = Font::Get(scene().resources(), font);
    if (!f) return;
    Color base = drawColor();
    // Tag colours have their alpha multiplied by base.a, so a fully transparent base hides them as
    // well.
    if (base.a <= 0) return;
    Rect r = rt->rect();
    const float k = fontSize / Font::kBasePixels;
    const float lineHeight = (f->ascent() - f->descent() + f->lineGap()) * k * lineSpacing;

    // Pass 1: line breaks, with the colour each line starts with.
    lines_.clear();
    Color stack[8];
    int depth = 0;
    Color cur = base;
    std::size_t lineBegin = 0, lastSpace = std::string::npos;
    float width = 0, widthAtSpace = 0;
    Color lineColor = cur, colorAtSpace = cur;
    std::uint32_t prev = 0;
    for (std::size_t i = 0; i < text_.size();) {
        if (richText && text_[i] == '<') {
            bool push, pop;
            Color c;
            if (std::size_t n = ParseRichTag(text_, i, push, pop, c)) {
                if (push && depth < 8) { stack[depth++] = cur; cur = c.WithAlpha(c.a * base.a); }
                if (pop && depth > 0) cur = stack[--depth];
                i += n;
                continue;
            }
        }
        // Remembers where the character starts, so a line can end before its newline or space.
        std::size_t at = i;
        std::uint32_t cp = DecodeUtf8(text_, i);
        if (cp == '\n') {
            lines_.push_back({lineBegin, at, width, lineColor});
            lineBegin = i;
            width = 0;
            lineColor = cur;
            lastSpace = std::string::npos;
            prev = 0;
            continue;
        }
        float adv = f->GetGlyph(cp).advance * k + (prev ? f->Kerning(prev, cp) * k : 0);
        if (cp == ' ') {
            lastSpace = at;
            // Taken before the space is added, so a wrapped line is aligned without its trailing
            // blank.
            widthAtSpace = width;
            colorAtSpace = cur;
        }
        // Breaks only at a space with something before it on the line, so a word wider than the
        // rectangle runs over the edge instead of being split. A space never starts a wrap itself.
        if (wrap && cp != ' ' && width + adv > r.width && lastSpace != std::string::npos && lastSpace > lineBegin) {
            lines_.push_back({lineBegin, lastSpace, widthAtSpace, lineColor});
            lineBegin = lastSpace + 1;
            // Tags between the space and this character belong to the new line's range and are
            // read again in pass 2, so the line starts with the colour at the space, not with cur.
            lineColor = colorAtSpace;
            // Re-measure the part of the word already passed.
            width = 0;
            prev = 0;
            for (std::size_t j = lineBegin; j < at;) {
                if (richText && text_[j] == '<') {
                    bool p1, p2;
                    Color c2;
                    if (std::size_t n = ParseRichTag(text_, j, p1, p2, c2)) { j += n; continue; }
                }
                std::uint32_t c3 = DecodeUtf8(text_, j);
                width += f->GetGlyph(c3).advance * k + (prev ? f->Kerning(prev, c3) * k : 0);
                prev = c3;
            }
            lastSpace = std::string::npos;
            // prev has changed: if this character now opens the line, it must not be kerned
            // against the space left behind.
            adv = f->GetGlyph(cp).advance * k + (prev ? f->Kerning(prev, cp) * k : 0);
        }
        width += adv;
        prev = cp;
    }
    // The last line has no break to close it. Text ending in a newline gets an empty line here,
    // which still counts towards the height.
    lines_.push_back({lineBegin, text_.size(), width, lineColor});

    // Pass 2: quads.
    int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
    float total = lineHeight * static_cast<float>(lines_.size());
    // y points up and top is the upper edge of the text block. A rectangle from -50 with height
    // 100 and 60 of text, centred, gives 30.
    float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + total) * 0.5f : r.y + total;
    Matrix4x4 m = transform().localToWorldMatrix();
    Vector2 center = r.center(), half = r.size() * 0.5f;
    const float outline = Mathf::Clamp(outlineWidth, 0.0f, 0.45f);
    // Outlines for the whole text come before the fills, so with quads drawn in order a border
    // does not cover a neighbouring glyph. Without an outline only the second pass runs.
    for (int passIndex = outline > 0 ? 0 : 1; passIndex < 2; ++passIndex) {
        bool outlinePass = passIndex == 0;
        float baseline = top - f->ascent() * k * lineSpacing;
        for (const Line& line : lines_) {
            float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - line.width) * 0.5f : r.x + r.width - line.width;
            Color c = line.color;
            depth = 0;
            prev = 0;
            for (std::size_t i = line.begin; i < line.end;) {
                if (richText && text_[i] == '<') {
                    bool push, pop;
                    Color tc;
                    if (std::size_t n = ParseRichTag(text_, i, push, pop, tc)) {
                        if (push && depth < 8) { stack[depth++] = c; c = tc.WithAlpha(tc.a * base.a); }
                        if (pop && depth > 0) c = stack[--depth];
                        i += n;
                        continue;
                    }
                }
                std::uint32_t cp = DecodeUtf8(text_, i);
                if (prev) x += f->Kerning(prev, cp) * k;
                const Font::Glyph& g = f->GetGlyph(cp);
                if (g.hasBitmap) {
                    // Scaling by the text's alpha makes the outline fade together with the fill.
                    Color qc = outlinePass ? outlineColor.WithAlpha(outlineColor.a * c.a) : c;
                    float ox = x + g.x0 * k, oy = baseline + g.y0 * k, ex = x + g.x1 * k, ey = baseline + g.y1 * k;
                    UiVertex a = MakeVertex(m, {ox, oy}, {g.u0, g.v0}, qc, center, half, 0, UiShade::Text);
                    UiVertex b = MakeVertex(m, {ex, oy}, {g.u1, g.v0}, qc, center, half, 0, UiShade::Text);
                    UiVertex d = MakeVertex(m, {ex, ey}, {g.u1, g.v1}, qc, center, half, 0, UiShade::Text);
                    UiVertex e = MakeVertex(m, {ox, ey}, {g.u0, g.v1}, qc, center, half, 0, UiShade::Text);
                    if (outlinePass) a.outline = b.outline = d.outline = e.outline = outline;
                    mesh.Quad(nullptr, a, b, d, e);
                }
                // Glyphs without a bitmap still take up their advance.
                x += g.advance * k;
                prev = cp;
            }
            baseline -= lineHeight;
        }
    }
}

}  // namespace engine
