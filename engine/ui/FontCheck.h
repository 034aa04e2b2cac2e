#pragma once
#include <cstddef>
#include <string>

namespace engine {

/// Checks a TrueType file before the rasteriser sees it. The rasteriser trusts every
/// offset and count in the file, so a damaged font would read out of bounds, recurse
/// through composite glyphs forever or ask for giant bitmaps. This walks the tables it
/// uses (directory, head, hhea, hmtx, maxp, loca, glyf, cmap, kern) and every glyph
/// outline. `pixelHeight` is the size glyphs are rendered at, to bound bitmap sizes.
/// Returns false with `error` naming the table and the fault.
bool CheckTrueTypeFont(const unsigned char* data, std::size_t size, float pixelHeight, std::string& error);

}  // namespace engine
