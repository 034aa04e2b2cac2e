/*
 * Validates the parts of a TrueType file that glyph lookup, metrics, kerning and rendering depend
 * on, without drawing anything. The directory pass records where tables lie, the metrics pass
 * derives the glyph count, location format and scale, and the locations pass turns these into a
 * byte range per glyph. The outline pass needs all of that and runs last, following composite
 * glyphs into their components. The passes share one Checker, and the first failure writes the
 * error and stops the rest.
 */
#include "engine/ui/FontCheck.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {

namespace {

// Upper limits on points in a simple outline, on composite nesting, and on either side of a
// glyph's bounding box in pixels.
constexpr int kMaxGlyphPoints = 4096;
constexpr int kMaxCompositeDepth = 8;
constexpr float kMaxGlyphPixels = 512;

// Big-endian view over the caller's bytes. The U16, S16 and U32 readers do no bounds check, so a
// successful Has, or a length check on a table already found in bounds, must come first.
struct Reader {
    const unsigned char* data;
    std::size_t size;
    // Subtracting instead of adding keeps a huge offset or count from wrapping round and passing.
    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    std::uint16_t U16(std::size_t o) const { return static_cast<std::uint16_t>((data[o] << 8) | data[o + 1]); }
    std::int16_t S16(std::size_t o) const { return static_cast<std::int16_t>(U16(o)); }
    std::uint32_t U32(std::size_t o) const {
        return (static_cast<std::uint32_t>(data[o]) << 24) | (static_cast<std::uint32_t>(data[o + 1]) << 16) |
               (static_cast<std::uint32_t>(data[o + 2]) << 8) | data[o + 3];
    }
};

// Place of a table in the file; found stays false in the entry that a lookup of an absent tag
// creates.
struct Table {
    std::size_t offset = 0, length = 0;
    bool found = false;
};

struct Checker {
    Reader r;
    float pixelHeight;
    std::string& error;
    std::map<std::string, Table> tables;
    int numGlyphs = 0;
    int locFormat = 0;
    float scale = 1;
    std::vector<std::size_t> glyphStart, glyphEnd;
    // Composite height of each glyph once checked (0 for simple ones); -1 unchecked, -2 in progress.
    std::vector<int> height;

    // Returns false so that a check can record its reason and stop in one statement.
    bool Fail(const std::string& why) {
        error = why;
        return false;
    }

    bool Directory() {
        if (!r.Has(0, 12)) return Fail("file too short for a font header");
        std::uint32_t version = r.U32(0);
        if (version != 0x00010000u && version != 0x74727565u)  // TrueType outlines only ("true")
            return Fail("not a TrueType font (unsupported version tag)");
        int n = r.U16(4);
        // The header takes 12 bytes and each record 16, so 10 tables need 172 bytes.
        if (n == 0 || n > 256 || !r.Has(12, 16u * n)) return Fail("table directory out of bounds");
        for (int i = 0; i < n; ++i) {
            std::size_t rec = 12 + 16u * i;
            std::string tag(reinterpret_cast<const char*>(r.data + rec), 4);
            Table t{r.U32(rec + 8), r.U32(rec + 12), true};
            // From here on a table's offset plus length lies within the file, so later passes need
            // only compare against its length.
            if (!r.Has(t.offset, t.length)) return Fail("table \"" + tag + "\" out of bounds");
            tables.emplace(tag, t);  // the rasteriser uses the first of a tag
        }
        for (const char* need : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
            if (!tables[need].found) return Fail(std::string("table \"") + need + "\" missing");
        return true;
    }

    bool Metrics() {
        const Table& head = tables["head"];
        const Table& hhea = tables["hhea"];
        const Table& maxp = tables["maxp"];
        const Table& hmtx = tables["hmtx"];
        if (head.length < 54) return Fail("table \"head\" too short");
        locFormat = r.U16(head.offset + 50);
        if (locFormat > 1) return Fail("table \"head\": bad index-to-location format");
        if (maxp.length < 6) return Fail("table \"maxp\" too short");
        numGlyphs = r.U16(maxp.offset + 4);
        if (numGlyphs == 0) return Fail("table \"maxp\": no glyphs");
        if (hhea.length < 36) return Fail("table \"hhea\" too short");
        int ascent = r.S16(hhea.offset + 4), descent = r.S16(hhea.offset + 6);
        if (ascent - descent <= 0) return Fail("table \"hhea\": ascent not above descent");
        // The same formula as stbtt_ScaleForPixelHeight, so the box limit in Outline is measured
        // in the pixels that will be rendered.
        scale = pixelHeight / static_cast<float>(ascent - descent);
        int longMetrics = r.U16(hhea.offset + 34);
        if (longMetrics == 0 || longMetrics > numGlyphs) return Fail("table \"hhea\": bad metrics count");
        // Glyphs beyond the long metrics store only a 2-byte side bearing: 100 glyphs with 80 long
        // metrics need 320 + 40 = 360 bytes. The check above keeps the subtraction from going
        // negative.
        std::size_t need = 4u * longMetrics + 2u * (numGlyphs - longMetrics);
        if (hmtx.length < need) return Fail("table \"hmtx\" too short for its glyphs");
        return true;
    }

    bool Locations() {
        const Table& loca = tables["loca"];
        const Table& glyf = tables["glyf"];
        std::size_t entry = locFormat == 0 ? 2 : 4;
        // One entry more than there are glyphs, since a glyph ends where the next one starts; 3
        // glyphs in the short format need 4 entries, or 8 bytes.
        if (loca.length / entry < static_cast<std::size_t>(numGlyphs) + 1) return Fail("table \"loca\" too short");
        glyphStart.resize(numGlyphs);
        glyphEnd.resize(numGlyphs);
        auto at = [&](int i) -> std::size_t {
            std::size_t o = loca.offset + entry * i;
            // The short format stores half the byte offset, so 150 means byte 300.
            return locFormat == 0 ? 2u * r.U16(o) : r.U32(o);
        };
        for (int i = 0; i < numGlyphs; ++i) {
            std::size_t a = at(i), b = at(i + 1);
            if (a > b || b > glyf.length) return Fail("table \"loca\": glyph " + std::to_string(i) + " out of bounds");
            glyphStart[i] = glyf.offset + a;
            glyphEnd[i] = glyf.offset + b;
        }
        return true;
    }

    // Checks a glyph once and remembers its height. Meeting a glyph still marked -2 means it
    // contains itself through its components, while the depth limit bounds the recursion on the
    // way down.
    bool Glyph(int index, int depth) {
        if (height[index] >= 0) return true;
        if (depth > kMaxCompositeDepth) return Fail("glyph " + std::to_string(index) + ": composite glyphs nested too deep");
        if (height[index] == -2) return Fail("glyph " + std::to_string(index) + ": composite glyphs in a loop");
        height[index] = -2;
        int h = 0;
        if (!Outline(index, depth, h)) return false;
        height[index] = h;
        return true;
    }

    // Walks one glyph's data as the rasteriser would, keeping p within end before each read. Needs
    // Locations to have filled the ranges; compositeHeight is raised only for composite glyphs.
    bool Outline(int index, int depth, int& compositeHeight) {
        std::size_t g = glyphStart[index], end = glyphEnd[index];
        if (g == end) return true;  // empty glyph (a space)
        std::string name = "glyph " + std::to_string(index);
        if (end - g < 10) return Fail(name + ": header cut short");
        int contours = r.S16(g);
        int x0 = r.S16(g + 2), y0 = r.S16(g + 4), x1 = r.S16(g + 6), y1 = r.S16(g + 8);
        if (x0 > x1 || y0 > y1) return Fail(name + ": inverted bounding box");
        // At a scale of 0.02 the limit of 512 pixels is 25600 font units.
        if ((x1 - x0) * scale > kMaxGlyphPixels || (y1 - y0) * scale > kMaxGlyphPixels)
            return Fail(name + ": bounding box far larger than the font's height");
        std::size_t p = g + 10;
        if (contours > 0) {
            // The extra 2 bytes are the instruction length, which is read right after the list.
            if (p + 2u * contours + 2 > end) return Fail(name + ": contour list cut short");
            // Starting at -1 makes the point count last + 1 correct; the final contour ending at
            // point 11 means 12 points.
            int last = -1;
            for (int c = 0; c < contours; ++c) {
                int e = r.U16(p + 2u * c);
                if (e < last) return Fail(name + ": contour ends out of order");
                last = e;
            }
            int points = last + 1;
            if (points > kMaxGlyphPoints) return Fail(name + ": too many points");
            p += 2u * contours;
            std::size_t instructions = r.U16(p);
            p += 2 + instructions;
            if (p > end) return Fail(name + ": instructions cut short");
            std::vector<unsigned char> flags;
            flags.reserve(points);
            while (static_cast<int>(flags.size()) < points) {
                if (p >= end) return Fail(name + ": flags cut short");
                unsigned char f = r.data[p++];
                int repeat = 0;
                if (f & 8) {
                    if (p >= end) return Fail(name + ": flags cut short");
                    repeat = r.data[p++];
                }
                // A repeat may run beyond the point count; the coordinate loop below looks only at
                // the first points entries.
                for (int k = 0; k <= repeat; ++k) flags.push_back(f);
            }
            std::size_t coordinates = 0;
            for (int i = 0; i < points; ++i) {
                unsigned char f = flags[i];
                // Each axis takes 1 byte when its short bit is set, none when the value repeats,
                // and otherwise 2. Flag 2 therefore costs 1 byte for x and 2 for y.
                coordinates += (f & 2) ? 1 : ((f & 16) ? 0 : 2);
                coordinates += (f & 4) ? 1 : ((f & 32) ? 0 : 2);
            }
            if (p + coordinates > end) return Fail(name + ": coordinates cut short");
        } else if (contours < 0) {
            bool more = true;
            while (more) {
                if (p + 4 > end) return Fail(name + ": component cut short");
                int flags = r.U16(p);
                int component = r.U16(p + 2);
                p += 4;
                // Arguments take 4 bytes as words or 2 as bytes, then an optional transform of 2,
                // 4 or 8 follows. Flags 0x29 make a 10-byte component (4 + 4 + 2) with another
                // after it. Every pass advances p, so the loop ends at the latest when the data
                // runs out.
                p += (flags & 1) ? 4 : 2;
                if (flags & 8)
                    p += 2;
                else if (flags & 0x40)
                    p += 4;
                else if (flags & 0x80)
                    p += 8;
                if (p > end) return Fail(name + ": component cut short");
                if (component >= numGlyphs) return Fail(name + ": component names a missing glyph");
                if (!Glyph(component, depth + 1)) return false;
                // Depth alone would miss chains built on glyphs already checked, as those return
                // at once. If glyph 1 uses glyph 0, glyph 2 uses glyph 1 and so on, depth never
                // passes 1, yet glyph 9 reaches height 9 and is refused here.
                compositeHeight = std::max(compositeHeight, height[component] + 1);
                if (compositeHeight > kMaxCompositeDepth) return Fail(name + ": composite glyphs nested too deep");
                more = (flags & 0x20) != 0;
            }
        }
        return true;
    }

    bool Glyphs() {
        // Must come before the first Glyph call, which reads this as its visited state.
        height.assign(numGlyphs, -1);
        for (int i = 0; i < numGlyphs; ++i)
            if (!Glyph(i, 0)) return false;
        return true;
    }

    bool CharacterMap() {
        const Table& cmap = tables["cmap"];
        if (cmap.length < 4) return Fail("table \"cmap\" too short");
        int n = r.U16(cmap.offset + 2);
        if (cmap.length < 4 + 8u * n) return Fail("table \"cmap\": records out of bounds");
        bool usable = false;
        for (int i = 0; i < n; ++i) {
            std::size_t rec = cmap.offset + 4 + 8u * i;
            int platform = r.U16(rec), encoding = r.U16(rec + 2);
            // Only Unicode records count: platform 0, or platform 3 with encoding 1 or 10. Others
            // are skipped without looking at their subtables.
            bool used = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
            if (!used) continue;
            std::size_t sub = cmap.offset + r.U32(rec + 4);
            if (!SubTable(sub)) return false;
            usable = true;
        }
        if (!usable) return Fail("table \"cmap\": no Unicode mapping");
        return true;
    }

    // Checks one mapping by its format. The bounds are those of the whole file, not of the "cmap"
    // table's own length.
    bool SubTable(std::size_t m) {
        if (!r.Has(m, 4)) return Fail("table \"cmap\": subtable out of bounds");
        int format = r.U16(m);
        switch (format) {
            case 0:
                // The stated length includes the 6-byte header, so a smaller one would make the
                // number of mapped codes negative.
                if (!r.Has(m, 6) || r.U16(m + 2) < 6 || !r.Has(m, r.U16(m + 2)))
                    return Fail("table \"cmap\": format 0 out of bounds");
                return true;
            case 6:
                if (!r.Has(m, 10) || !r.Has(m + 10, 2u * r.U16(m + 8))) return Fail("table \"cmap\": format 6 out of bounds");
                return true;
            case 12:
            case 13:
                // The 64-bit factor keeps 12 times a large group count from wrapping in 32 bits.
                if (!r.Has(m, 16) || !r.Has(m + 16, 12ull * r.U32(m + 12)))
                    return Fail("table \"cmap\": format 12 groups out of bounds");
                return true;
            case 4: return Format4(m);
            default: return true;  // formats the rasteriser does not read
        }
    }

    bool Format4(std::size_t m) {
        if (!r.Has(m, 14)) return Fail("table \"cmap\": format 4 header out of bounds");
        int segX2 = r.U16(m + 6);
        int seg = segX2 / 2;
        if (seg == 0 || segX2 % 2) return Fail("table \"cmap\": format 4 with no segments");
        // The binary search trusts these three; they must be the ones the count implies.
        int range = 2;
        int selector = 0;
        // Finds the largest power of two that fits. For 11 segments segX2 is 22, so range ends at
        // 16, selector at 3 and the remaining shift must be 6.
        while (range * 2 <= segX2) {
            range *= 2;
            ++selector;
        }
        if (r.U16(m + 8) != range || r.U16(m + 10) != selector || r.U16(m + 12) != segX2 - range)
            return Fail("table \"cmap\": format 4 search fields disagree with the segment count");
        // Four parallel arrays of segX2 bytes, with 2 bytes of padding after the first. The
        // offsets come last, so checking their end covers the others too.
        std::size_t ends = m + 14, starts = ends + segX2 + 2, deltas = starts + segX2, offsets = deltas + segX2;
        if (!r.Has(offsets, segX2)) return Fail("table \"cmap\": format 4 segments out of bounds");
        for (int i = 0; i < seg; ++i) {
            int start = r.U16(starts + 2u * i), last = r.U16(ends + 2u * i);
            int offset = r.U16(offsets + 2u * i);
            if (offset == 0 || last < start) continue;
            // The offset counts from its own position in the array, not from the start of the
            // subtable. A segment from 65 to 90 needs 26 ids, or 52 bytes; offset 0 means that no
            // id array is used.
            std::size_t first = offsets + 2u * i + offset;
            if (!r.Has(first, 2u * (last - start) + 2))
                return Fail("table \"cmap\": format 4 glyph ids out of bounds");
        }
        return true;
    }

    // Kerning is optional, so an absent table passes, as does one whose first subtable is of a
    // kind the rasteriser ignores.
    bool Kerning() {
        const Table& kern = tables["kern"];
        if (!kern.found) return true;
        if (kern.length < 18) return Fail("table \"kern\" too short");
        if (r.U16(kern.offset + 2) < 1 || r.U16(kern.offset + 8) != 1) return true;  // not read
        // Pairs start at byte 18 and take 6 bytes each, so 100 pairs need 618.
        if (kern.length < 18 + 6u * r.U16(kern.offset + 10)) return Fail("table \"kern\": pairs out of bounds");
        return true;
    }
};

}  // namespace

bool CheckTrueTypeFont(const unsigned char* data, std::size_t size, float pixelHeight, std::string& error) {
    // The initialisers follow Checker's member order, so a new member must be matched here. error
    // is held by reference, which is how messages reach the caller.
    Checker c{Reader{data, size}, pixelHeight, error, {}, 0, 0, 1, {}, {}, {}};
    return c.Directory() && c.Metrics() && c.Locations() && c.CharacterMap() && c.Kerning() && c.Glyphs();
}

}  // namespace engine
