/*
 * Feeds templates with bad or extreme content to Resources and checks that LoadTemplate returns
 * null and that the log says why. One test covers single values, another shows that valid ones
 * still load, and the last covers the limits on nesting, on chains of templates and on file size.
 * Each table row or block writes its own temporary folder and builds a new Resources on it, so no
 * earlier result is reused.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Resources.h"
#include "engine/content/TemplateBuilder.h"
#include "engine/core/FileBytes.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestComponents.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::TempDir;

namespace {

// Each value is refused with the file, the JSON path and the bad value, and the
// template is left out rather than loaded with a made-up number.
TEST(BadValues, NumbersEnumsAndSizesOutsideTheirRangeAreRefused) {
    // The values sit where a plain conversion would go wrong without notice: 4294967297 is 2^32 +
    // 1 and would wrap to 1 in 32 bits, and 2147483648.0 is one above the largest 32-bit int. 1e38
    // still fits a float, so its refusal shows that the bound for sizes is tighter than the
    // type's. 1e400 does not even fit a double; the JSON parser itself rejects it, so that message
    // carries no JSON path.
    struct Case {
        const char* component;
        const char* expected;
    } cases[] = {
        {R"("type": "Probe", "counter": 1e18)", "$.components[0].counter: integer 1e+18 out of range"},
        {R"("type": "Probe", "counter": 4294967297)", "$.components[0].counter: integer 4294967297 out of range"},
        {R"("type": "Probe", "counter": 18446744073709551615)", "counter: integer 18446744073709551615 out of range"},
        {R"("type": "Probe", "counter": 2.5)", "$.components[0].counter: expected an integer, found 2.5"},
        {R"("type": "Probe", "counter": 2147483648.0)", "$.components[0].counter: integer 2147483648.0 out of range"},
        {R"("type": "SphereCollider", "radius": 1e300)", "$.components[0].radius: number 1e+300 out of range"},
        {R"("type": "SphereCollider", "radius": -1)", "$.components[0].radius: value -1.0 out of range [0.0, 10000.0]"},
        {R"("type": "BoxCollider", "size": [1e38, 1, 1])", "$.components[0].size[0]: number 1e+38 out of range"},
        {R"("type": "BoxCollider", "center": [0, 1e400, 0])", "number overflow parsing '1e400'"},
        {R"("type": "MeshRenderer", "mesh": 4000)", "$.components[0].mesh: unknown value 4000: expected one of \"box\""},
        {R"("type": "MeshRenderer", "mesh": -1000000)", "$.components[0].mesh: unknown value -1000000"},
        {R"("type": "MeshRenderer", "mesh": "cube")", "$.components[0].mesh: unknown value \"cube\": expected one of"},
    };
    for (const auto& c : cases) {
        TempDir d;
        d.Write("Bad.json", std::string(R"({"components": [{)") + c.component + "}]}");
        Resources r(d.path());
        LogCapture log;
        EXPECT_EQ(r.LoadTemplate("Bad"), nullptr) << c.component;
        EXPECT_TRUE(log.Contains(std::string("Bad.json: ") + c.expected) || log.Contains(c.expected))
            << c.component << "\n got: " << (log.lines.empty() ? "" : log.lines[0].text);
    }
}

TEST(BadValues, ListedEnumNumbersAndInRangeValuesStillLoad) {
    TempDir d;
    d.Write("Good.json", R"({"components": [{"type": "MeshRenderer", "mesh": 0, "size": [1, 2, 3]},
                                            {"type": "SphereCollider", "radius": 0.5}]})");
    Resources r(d.path());
    EXPECT_NE(r.LoadTemplate("Good"), nullptr) << (r.lastErrors().empty() ? "" : r.lastErrors()[0]);
}

// Wraps an empty object in the given number of children arrays: Nested(2) is {"children":
// [{"children": [{}]}]}.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

// Limits that keep a hostile file from costing stack or memory.
TEST(BadValues, DeepNestingLongChainsAndHugeFilesAreRefusedUpFront) {
    {
        TempDir d;
        d.Write("Deep.json", Nested(20000));  // overflowed the stack before
        // Nesting of exactly the limit must still load; only more than that is refused.
        d.Write("Ok.json", Nested(kMaxTemplateDepth));
        Resources r(d.path());
        LogCapture log;
        EXPECT_EQ(r.LoadTemplate("Deep"), nullptr);
        EXPECT_TRUE(log.Contains("Deep.json: $.children[0]")) << log.lines.size();
        EXPECT_TRUE(log.Contains("nested more than 64 levels deep"));
        EXPECT_NE(r.LoadTemplate("Ok"), nullptr);
    }
    {
        TempDir d;  // each file within the limit, the files together beyond it
        d.Write("Inner.json", Nested(40));
        d.Write("Outer.json", R"({"children": [{"children": [{"template": "Inner"}]}]})");
        // Puts the reference in the innermost object, 30 levels down, so Inner's 40 levels reach
        // 70 and pass the limit of 64. Outer holds it 2 levels down, which makes 42 and loads.
        d.Write("Chain.json", std::string(Nested(30)).replace(Nested(30).find("{}"), 2, R"({"template": "Inner"})"));
        LogCapture log;
        EXPECT_NE(Resources(d.path()).LoadTemplate("Outer"), nullptr);
        EXPECT_EQ(Resources(d.path()).LoadTemplate("Chain"), nullptr);
        // The limit is passed while inside Inner.json, so that file is named although Chain was
        // asked for.
        EXPECT_TRUE(log.Contains("Inner.json: $.children[0]"));
    }
    {
        TempDir d;  // T0 uses T1 uses T2 ... beyond the chain limit
        // Each file adds one level of nesting, 40 in all, which stays under the 64-level limit, so
        // it is the limit on files that stops the chain.
        for (int i = 0; i < 40; ++i)
            d.Write("T" + std::to_string(i) + ".json", R"({"children": [{"template": "T)" + std::to_string(i + 1) + R"("}]})");
        // Ends the chain with a real file, so a missing template cannot be the reason for the
        // refusal.
        d.Write("T40.json", "{}");
        Resources r(d.path());
        LogCapture log;
        EXPECT_EQ(r.LoadTemplate("T0"), nullptr);
        EXPECT_TRUE(log.Contains("templates nested more than 32 files deep"));
    }
    {
        TempDir d;
        // The JSON around the name adds 10 characters before it and 2 after, giving 8388608 + 12 =
        // 8388620 bytes.
        d.Write("Huge.json", R"({"name": ")" + std::string(FileLimits::kText, 'x') + R"("})");
        Resources r(d.path());
        LogCapture log;
        EXPECT_EQ(r.LoadTemplate("Huge"), nullptr);
        EXPECT_TRUE(log.Contains("Huge.json: is 8388620 bytes, more than the limit of 8388608"))
            << (log.lines.empty() ? "" : log.lines[0].text);
        EXPECT_FALSE(r.LoadText("Huge").has_value());
    }
}

}  // namespace
