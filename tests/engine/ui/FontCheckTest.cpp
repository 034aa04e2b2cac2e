/*
 * Checks that damaged TrueType files are refused with a telling reason, and that fonts loaded from
 * such files still give finite glyph measures. The tests patch copies of the shipped font, in part
 * at offsets looked up in its own table directory. They then call the check directly, or write the
 * copy into a temporary content folder and load it through Font::Get.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/content/Resources.h"
#include "engine/core/Random.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontCheck.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#ifndef LUMBER_CONTENT_DIR
// Without a definition from the build the path is relative, so the tests have to run from the
// folder that holds content.
#define LUMBER_CONTENT_DIR "content"
#endif

using namespace engine;

namespace {

std::string ShippedFont() {
    return enginetest::ReadFileBytes(std::filesystem::path(LUMBER_CONTENT_DIR) / "Fonts/DejaVuSans.ttf");
}

bool Check(const std::string& bytes, std::string& why) {
    return CheckTrueTypeFont(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), Font::kBasePixels, why);
}

// TrueType stores numbers with the highest byte first: 7 is written as 00 07. Both at and at + 1
// must lie inside the string, as nothing here checks them.
void Put16(std::string& s, std::size_t at, int v) {
    s[at] = static_cast<char>((v >> 8) & 0xff);
    s[at + 1] = static_cast<char>(v & 0xff);
}
void Put32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}
std::uint32_t Get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise be extended
    // with ones and overwrite the bytes read before it.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}
/// Offset of the directory record of `tag`.
std::size_t Record(const std::string& s, const char* tag) {
    // Bytes 4 and 5 hold the number of tables. Their records of 16 bytes follow the 12-byte
    // header, with the tag first and the table's offset 8 bytes in, which is why callers add 8.
    int n = (static_cast<unsigned char>(s[4]) << 8) | static_cast<unsigned char>(s[5]);
    for (int i = 0; i < n; ++i)
        if (s.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
    // No record can start at 0, so this means that the tag is missing. Callers don't test for it
    // and must ask for tables the font has.
    return 0;
}

TEST(FontCheck, ShippedFontsPassAndDamagedCopiesAreRefusedWithTheTable) {
    const std::string font = ShippedFont();
    // Stops here if the font could not be read, since the cases below cut and patch it.
    ASSERT_GT(font.size(), 1000u);
    std::string why;
    EXPECT_TRUE(Check(font, why)) << why;

    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", "", "too short"});
    cases.push_back({"truncated", font.substr(0, font.size() / 2), "out of bounds"});
    cases.push_back({"text", std::string(4096, 'x'), "not a TrueType font"});
    {
        std::string s = font;
        Put32(s, Record(s, "glyf") + 8, 0x7ffffff0u);  // table offset past the end
        cases.push_back({"glyf offset", s, "table \"glyf\" out of bounds"});
    }
    {
        std::string s = font;
        std::size_t loca = Get32(s, Record(s, "loca") + 8);
        Put16(s, loca + 2 * 5, 0xffff);  // short loca: glyph 4 ends beyond glyf
        cases.push_back({"loca", s, "table \"loca\""});
    }
    {
        std::string s = font;
        std::size_t hhea = Get32(s, Record(s, "hhea") + 8);
        Put16(s, hhea + 34, 0xffff);  // more metrics than glyphs
        cases.push_back({"hhea", s, "bad metrics count"});
    }
    {
        std::string s = font;
        std::size_t head = Get32(s, Record(s, "head") + 8);
        // This field selects short or long glyph offsets and may be only 0 or 1.
        Put16(s, head + 50, 7);
        cases.push_back({"head", s, "index-to-location format"});
    }
    for (const auto& c : cases) {
        std::string w;
        EXPECT_FALSE(Check(c.bytes, w)) << c.name;
        // Being refused is not enough: the reason has to point to the damage that was done, not to
        // some other fault met on the way.
        EXPECT_NE(w.find(c.expected), std::string::npos) << c.name << ": " << w;
    }
}

// Random damage anywhere in the file: the check either refuses it or the font is safe to
// use for every glyph the game draws (run under the sanitizers in CI).
TEST(FontCheck, RandomByteDamageNeverReachesTheRasteriserUnchecked) {
    const std::string font = ShippedFont();
    enginetest::TempDir dir;
    dir.Write("Fonts/DejaVuSans.ttf", font);
    Resources res(dir.path());
    enginetest::LogCapture quiet;
    // A fixed seed repeats the same damage on every run, so a failing trial can be reproduced.
    Random rng(17);
    int refused = 0;
    for (int trial = 0; trial < 40; ++trial) {
        std::string s = font;
        // The hits stay within the first 2048 bytes, where the header and the table directory lie.
        // They may coincide or write the value already there, so a trial need not be refused.
        for (int k = 0; k < 8; ++k) s[rng.NextU32() % 2048] = static_cast<char>(rng.NextU32());
        std::string why;
        refused += !Check(s, why);
        // A new name for each trial, so that none can be answered with a font loaded earlier.
        std::string path = "Fonts/RandomDamage" + std::to_string(trial);
        dir.Write(path + ".ttf", s);
        Font* f = Font::Get(&res, path);
        ASSERT_NE(f, nullptr);
        for (std::uint32_t cp : {0x41u, 0x67u, 0x3Fu, 0x263Au}) EXPECT_TRUE(std::isfinite(f->GetGlyph(cp).advance));
        EXPECT_TRUE(std::isfinite(f->Kerning('A', 'V')));
    }
    EXPECT_GT(refused, 0);
}

TEST(FontCheck, ABadFontIsReportedOnceAndTheBundledFontStandsIn) {
    enginetest::TempDir dir;
    dir.Write("Fonts/DejaVuSans.ttf", ShippedFont());
    // The first 5000 bytes keep the table directory, but entries in it now point past the end;
    // hence a message about a table.
    dir.Write("Fonts/BrokenForFontCheckTest.ttf", ShippedFont().substr(0, 5000));
    Resources res(dir.path());
    enginetest::LogCapture log;
    Font* bad = Font::Get(&res, "Fonts/BrokenForFontCheckTest");
    EXPECT_EQ(bad, Font::Get(&res, "Fonts/BrokenForFontCheckTest"));
    // Two requests, one line: the second gets the same font back without another report.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.Contains("font \"Fonts/BrokenForFontCheckTest.ttf\": table"));
    EXPECT_TRUE(log.Contains("using \"Fonts/DejaVuSans\""));
    ASSERT_NE(bad, nullptr);
    EXPECT_GT(bad->GetGlyph('A').advance, 0);
    // Nothing outside the content root is read in its place.
    EXPECT_EQ(Font::Get(&res, "../../usr/share/fonts/truetype/dejavu/DejaVuSans"), bad);
}

}  // namespace
