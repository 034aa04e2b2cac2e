/*
 * Checks how reflected records turn into JSON text and back. One record holds a field of each
 * supported kind, and its Reflect function is the single list that both writing and reading walk.
 * The tests pin the exact text written, the looser spellings accepted on input, and the errors
 * given for values that do not fit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/reflect/FieldTraits.h"

using namespace engine;

namespace {

// The gap between 0 and 7 matters: it leaves 3 as a number that matches no enumerator, which the
// rejection test relies on.
enum class Shade { Light, Dark = 7 };

}  // namespace

// The names serve both directions: values are written as these strings, and an unknown value is
// reported with them in the order listed here.
LUMBER_ENUM_NAMES(Shade, {Shade::Light, "Light"}, {Shade::Dark, "Dark"});

namespace {

struct Inner {
    int level = 0;
    template <class R>
    static void Reflect(R& r) {
        r.Field("level", &Inner::level);
    }
};

// A new kind of field needs a member here, a line in Reflect, and a value in the round-trip test,
// or it goes unchecked.
struct Everything {
    bool flag = false;
    int count = 0;
    std::uint64_t big = 0;
    float ratio = 0;
    std::string name;
    Vector3 at;
    Color tint;
    Shade shade = Shade::Light;
    std::vector<int> list;
    std::map<std::string, float> weights;
    Inner inner;

    template <class R>
    static void Reflect(R& r) {
        r.Field("flag", &Everything::flag);
        r.Field("count", &Everything::count);
        r.Field("big", &Everything::big);
        r.Field("ratio", &Everything::ratio);
        r.Field("name", &Everything::name);
        r.Field("at", &Everything::at);
        r.Field("tint", &Everything::tint);
        r.Field("shade", &Everything::shade);
        r.Field("list", &Everything::list);
        r.Field("weights", &Everything::weights);
        r.Field("inner", &Everything::inner);
    }
};

// Stored records (preferences, saved progress) are read back by later builds: the text
// of every kind of field stays as it is.
TEST(FieldTraits, EveryKindOfFieldWritesItsTextAndReadsBack) {
    Everything e;
    e.flag = true;
    e.count = -3;
    // The largest value does not fit exactly in a double, so any detour through floating point
    // would change its digits.
    e.big = UINT64_MAX;
    e.ratio = 0.5f;
    e.name = "plank";
    e.at = {1, 2, 3};
    e.tint = {1, 0, 0, 0.5f};
    e.shade = Shade::Dark;
    e.list = {4, 5};
    // Given out of order on purpose; std::map sorts by key, so "a" comes first in the text.
    e.weights = {{"b", 2}, {"a", 1}};
    e.inner.level = 9;

    std::string text = ToJsonText(e);
    // Keys come out in alphabetical order, not in the order Reflect names them, and whole-number
    // floats keep their ".0".
    EXPECT_EQ(text,
              R"({"at":[1.0,2.0,3.0],"big":18446744073709551615,"count":-3,"flag":true,"inner":{"level":9},)"
              R"("list":[4,5],"name":"plank","ratio":0.5,"shade":"Dark","tint":[1.0,0.0,0.0,0.5],)"
              R"("weights":{"a":1.0,"b":2.0}})");

    Everything back;
    std::string error;
    ASSERT_TRUE(FromJsonText(text, back, &error)) << error;
    // Comparing the texts covers every field at once, without needing an equality operator on the
    // record.
    EXPECT_EQ(ToJsonText(back), text);
}

// Each input is read into a fresh record and the normal written form is then searched for. For
// example, the alpha byte 80 is 128 of 255, about 0.50196, and a colour array with three entries
// gets alpha 1.
TEST(FieldTraits, OtherAcceptedSpellingsOfAValue) {
    struct Case {
        const char* json;
        const char* written;
    } cases[] = {
        {R"({"shade": 7})", R"("shade":"Dark")"},
        {R"({"flag": 1})", R"("flag":true)"},
        {R"({"count": 2.0})", R"("count":2)"},
        {R"({"count": -2147483648})", R"("count":-2147483648)"},
        {R"({"big": 4294967296.0})", R"("big":4294967296)"},
        {R"({"tint": "#FF000080"})", R"("tint":[1.0,0.0,0.0,0.501960813999176])"},
        {R"({"tint": [0, 1, 0]})", R"("tint":[0.0,1.0,0.0,1.0])"},
    };
    for (const auto& c : cases) {
        Everything e;
        std::string error;
        EXPECT_TRUE(FromJsonText(c.json, e, &error)) << c.json << ": " << error;
        EXPECT_NE(ToJsonText(e).find(c.written), std::string::npos) << c.json << " gave " << ToJsonText(e);
    }
}

// The integers sit just past a limit: 2147483648 is one more than an int can hold, and -1 is one
// below the unsigned range.
TEST(FieldTraits, AValueThatDoesNotFitLeavesTheRecordAsItWas) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"big": -1})", "integer -1 out of range [0, 18446744073709551615]"},
        {R"({"count": 2147483648})", "integer 2147483648 out of range [-2147483648, 2147483647]"},
        {R"({"shade": 3})", "unknown value 3: expected one of \"Light\", \"Dark\""},
        {R"({"weights": [1]})", "expected an object, found an array"},
        {R"({"list": {"a": 1}})", "expected an array, found an object"},
        {R"({"inner": {"depth": 1}})", "unknown field of record"},
        {R"({"ratio": "x"})", "expected a number, found a string"},
        {"{", "not valid JSON"},
    };
    for (const auto& c : cases) {
        Everything e;
        // Values other than the defaults, so a record that was reset to zero on failure would be
        // caught as well as one partly overwritten.
        e.count = 5;
        e.ratio = 0.25f;
        std::string error;
        EXPECT_FALSE(FromJsonText(c.json, e, &error)) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " said " << error;
        EXPECT_EQ(e.count, 5) << c.json;
        EXPECT_EQ(e.ratio, 0.25f) << c.json;
    }
}

}  // namespace
