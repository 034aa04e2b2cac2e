/*
 * Checks number, list and text helpers, mostly through tables of inputs and expected results.
 * Random draws are made repeatable by calling Seed first. The text tests build on each other:
 * normalising, then counting edits, then a score out of 100 that reflects both, then that score
 * tried on a whole text and on its single words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/BvFloatExtensions.h"
#include "game/util/ExtensionMethods.h"
#include "support/LogCapture.h"

using engine::Vector3;
using game::BvFloatExtensions;
using game::ExtensionMethods;

TEST(UtilNumbers, RemapClampsThenMaps) {
    struct Case {
        float value, from1, to1, from2, to2, expected;
    };
    // The value is clamped to the source range, then mapped in proportion: 2.5 is a quarter of
    // 0..10, so from 1 down to -1 it gives 1 - 0.25 * 2 = 0.5.
    const Case cases[] = {
        {15, 0, 10, 0, 1, 1},       // above the range
        {-3, 0, 10, 0, 1, 0},       // below the range
        {5, 0, 10, 100, 200, 150},
        {2.5f, 0, 10, 1, -1, 0.5f},  // falling target range
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ExtensionMethods::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected) << c.value;
}

TEST(UtilNumbers, RoundHalvesToEven) {
    struct Case {
        Vector3 in;
        int places;
        Vector3 expected;
    };
    // 1.25 and 0.75 are exact in binary, so at one place they are true ties and go to the even
    // digit, 1.2 and 0.8.
    const Case cases[] = {
        {{0.4f, 1.5f, 2.5f}, 0, {0, 2, 2}},
        {{-0.5f, -1.5f, 3.7f}, 0, {0, -2, 4}},
        {{1.25f, 0.75f, 3.14159f}, 1, {1.2f, 0.8f, 3.1f}},
        {{1.25f, 0.75f, 3.14159f}, 2, {1.25f, 0.75f, 3.14f}},
    };
    for (const Case& c : cases) {
        const Vector3 r = ExtensionMethods::Round(c.in, c.places);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r[i], c.expected[i]) << "case " << c.in[i] << " places " << c.places;
    }
}

TEST(UtilNumbers, RandomScalesIndependentDraws) {
    ExtensionMethods::Seed(5);
    const Vector3 a = ExtensionMethods::Random({100, 100, 100}, -1, 1, 1, 0, 2);
    ExtensionMethods::Seed(5);
    EXPECT_EQ(ExtensionMethods::Random({}, -1, 1, 1, 0, 2), a);  // the input vector plays no part
    EXPECT_GE(a.x, -1);
    EXPECT_LE(a.x, 1);
    // The last three arguments scale the axes: 0 pins y to 0, and 2 widens z from -1..1 to -2..2.
    EXPECT_EQ(a.y, 0);
    EXPECT_GE(a.z, -2);
    EXPECT_LE(a.z, 2);
    EXPECT_NE(a.x * 2, a.z);  // separate draws
}

TEST(UtilNumbers, ConvertFloatShortensLargeScores) {
    struct Case {
        float score;
        const char* text;
    };
    // From 900 up the value moves to the next unit, and its one decimal is cut, not rounded.
    // 999999 becomes 999.999, still past 900, so it moves again and ends as 0.9M.
    const Case cases[] = {
        {0, "0"},         {899, "899"},      {12.5f, "12.5"},   {900, "0.9k"},  {1234, "1.2k"},
        {1999, "1.9k"},   {2000, "2k"},      {999999, "0.9M"},  {1.5e6f, "1.5M"}, {-5000, "-5000"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionMethods::ConvertFloat(c.score), c.text) << c.score;
}

TEST(UtilNumbers, ConvertFloatReachesTheLetterPairs) {
    // Each step divides by a thousand: 2e15 is five steps up, the largest floats twelve.
    EXPECT_EQ(ExtensionMethods::ConvertFloat(1e12f), "1T");
    EXPECT_EQ(ExtensionMethods::ConvertFloat(2e15f), "2aa");
    // T is step four, so aa is step five and ah step twelve: 3e38 / 1e36 = 300.
    EXPECT_EQ(ExtensionMethods::ConvertFloat(3e38f), "300ah");
}

TEST(UtilNumbers, ToStringTimeTruncatesToMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Minutes never carry into hours. Both parts truncate toward zero and keep their sign, so -75
    // prints two minus signs.
    const Case cases[] = {
        {75.9f, "01:15"}, {59.9f, "00:59"}, {0, "00:00"}, {3600, "60:00"}, {6005, "100:05"}, {-75, "-01:-15"},
    };
    for (const Case& c : cases) EXPECT_EQ(BvFloatExtensions::ToStringTime(c.seconds), c.text) << c.seconds;
}

TEST(UtilLists, ForEachVisitsInOrderAndReturnsTheSource) {
    std::vector<int> source{1, 2, 3};
    std::vector<int> seen;
    // The callback takes a reference, so one pass records the old values and shows that writes
    // reach the source.
    std::vector<int>& result = ExtensionMethods::ForEach(source, [&](int& v) {
        seen.push_back(v);
        v *= 10;
    });
    EXPECT_EQ(&result, &source);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(source, (std::vector<int>{10, 20, 30}));
}

TEST(UtilText, SetWordNormalStripsNoise) {
    const std::pair<const char*, const char*> cases[] = {
        {"The Cat", "cat"},          {"Rock & Roll", "rockroll"}, {"Spider-Man", "spiderman"},
        {"\"Quoted\" words", "quotedwords"}, {"Other", "or"},  // "the" goes even inside a word
    };
    for (auto [in, out] : cases) EXPECT_EQ(ExtensionMethods::SetWordNormal(in), out) << in;
}

TEST(UtilText, LevenshteinCountsEdits) {
    struct Case {
        const char *a, *b;
        int distance;
    };
    const Case cases[] = {
        {"", "", 0}, {"abc", "", 3}, {"", "ab", 2}, {"kitten", "sitting", 3}, {"flaw", "lawn", 2}, {"same", "same", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionMethods::LevenshteinDistance(c.a, c.b), c.distance) << c.a << "/" << c.b;
}

TEST(UtilText, PourcentageWordSameScoresAgainstTheSecondText) {
    enginetest::LogCapture log;
    struct Case {
        const char *a, *b;
        float score;
    };
    // The division is in whole numbers: 300 / 7 gives 42, hence 58.
    const Case cases[] = {
        {"The Cat", "cat", 100},
        {"kitten", "sitting", 58},  // 3 edits over 7 letters: 100 - 300 / 7
        {"abc", "ab", 50},
        {"cat", "dog", 0},
        {"", "cat", 0},
        {"The", "cat", 0},  // empty once normalised
    };
    for (const Case& c : cases) EXPECT_EQ(ExtensionMethods::PourcentageWordSame(c.a, c.b), c.score) << c.a << "/" << c.b;
    // The first line belongs to the first case and shows both texts already normalised.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, "text 1 : cat // text 2 : cat");
}

TEST(UtilText, CheckWordPerWordsFallsBackToSingleWords) {
    struct Case {
        const char *txt2, *wordToCut;
        float accepted, score;
    };
    // dat against cat is one edit over three letters, 100 - 100 / 3 = 67. A limit of 101 is out of
    // reach even for a full match, which forces the search on to the last part.
    const Case cases[] = {
        {"Black Cat", "black cat", 80, 100},  // whole text matches
        {"cat", "black cat", 80, 100},        // second word matches
        {"cat", "dog,cat", 90, 100},          // commas split too
        {"dat", "black cat", 80, 67},         // none reaches: the last word's score
        {"cat", "cat dog ", 101, 0},          // the trailing empty part is the last word
    };
    for (const Case& c : cases) {
        enginetest::LogCapture log;
        EXPECT_EQ(ExtensionMethods::CheckWordPerWords(c.txt2, c.wordToCut, c.accepted), c.score) << c.wordToCut;
        // Recomputing the score here logs lines too, but Count compares whole lines, so they do
        // not add to the total.
        EXPECT_EQ(log.Count("Same : " + std::to_string(static_cast<int>(
                                            ExtensionMethods::PourcentageWordSame(c.txt2, c.wordToCut)))),
                  1);
    }
}
