/*
 * Checks that lists are written as a bare JSON array and read back equal, and that unreadable text
 * yields an empty list plus one log line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/JsonUtilityArray.h"
#include "support/LogCapture.h"

using game::JsonUtilityArray;

namespace {

struct Entry {
    int a = 0;
    template <class R>
    static void Reflect(R& r) {
        // The field name given here is the key expected in the JSON text below.
        r.Field("a", &Entry::a);
    }
    bool operator==(const Entry&) const = default;
};

}  // namespace

TEST(UtilJsonArray, RecordsRoundTripAsABareArray) {
    const std::vector<Entry> entries{{1}, {-2}, {30}};
    const std::string text = JsonUtilityArray::ToJson(entries);
    EXPECT_EQ(text, R"([{"a":1},{"a":-2},{"a":30}])");
    EXPECT_EQ(JsonUtilityArray::FromJson<Entry>(text), entries);
    EXPECT_EQ(JsonUtilityArray::ToJson(std::vector<int>{}), "[]");
    EXPECT_EQ(JsonUtilityArray::FromJson<std::string>(R"(["x", "y"])"), (std::vector<std::string>{"x", "y"}));
}

TEST(UtilJsonArray, BrokenTextLogsAndGivesNothing) {
    // In order: an unclosed array, a value of the wrong type, an entry with b in place of a, and
    // an object where an array belongs.
    const char* cases[] = {"[{\"a\":1}", "[{\"a\":\"one\"}]", "[{\"b\":1}]", "{}"};
    for (const char* text : cases) {
        enginetest::LogCapture log;
        EXPECT_TRUE(JsonUtilityArray::FromJson<Entry>(text).empty()) << text;
        ASSERT_EQ(log.lines.size(), 1u) << text;
        EXPECT_TRUE(log.Contains("JsonUtilityArray.FromJson: cannot read the array: ")) << text;
    }
}
