#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/content/TemplateCache.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Names, component counts and positions of a whole tree, in order.
std::string Shape(const engine::SceneObject& o) {
    engine::Vector3 p = o.transform().localPosition();
    std::string s = o.name() + "/" + std::to_string(o.components().size()) + "@" + std::to_string(p.x) + "," +
                    std::to_string(p.y) + "," + std::to_string(p.z) + "{";
    for (const engine::Transform* c : o.transform().children()) s += Shape(c->object());
    return s + "}";
}

std::vector<fs::path> Entries(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("template-", 0) == 0) out.push_back(e.path());
    return out;
}

std::string LoadShape(const fs::path& cache, const char* path) {
    engine::Resources r(LUMBER_CONTENT_DIR);
    r.LoadLayers();
    r.setCacheDir(cache);
    engine::SceneObject* o = r.LoadTemplate(path);
    return o ? Shape(*o) : "none";
}

// The largest shipped map comes out of the cache exactly as from its text; damaged entries
// are named, rebuilt, and change nothing.
TEST(TemplateCache, ShippedMapLoadsTheSameFromTheCacheAndSurvivesDamage) {
    enginetest::TempDir dir;
    const std::string fromText = LoadShape({}, "Maps/Map4");
    ASSERT_NE(fromText, "none");
    ASSERT_EQ(LoadShape(dir.path(), "Maps/Map4"), fromText);  // writes the entries
    std::vector<fs::path> entries = Entries(dir.path());
    ASSERT_FALSE(entries.empty());
    {
        enginetest::LogCapture log;
        EXPECT_EQ(LoadShape(dir.path(), "Maps/Map4"), fromText);
        EXPECT_TRUE(log.lines.empty());
    }
    // One byte flipped inside each entry, or the entry cut short.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::fstream f(entries[i], std::ios::in | std::ios::out | std::ios::binary);
        if (i % 2 == 0) {
            f.seekg(40 + static_cast<std::streamoff>(i));
            char c = 0;
            f.get(c);
            f.seekp(40 + static_cast<std::streamoff>(i));
            f.put(static_cast<char>(c ^ 0x5a));
        } else {
            f.close();
            fs::resize_file(entries[i], fs::file_size(entries[i]) / 2);
        }
    }
    {
        enginetest::LogCapture log;
        EXPECT_EQ(LoadShape(dir.path(), "Maps/Map4"), fromText);
        EXPECT_EQ(log.lines.size(), entries.size());
        EXPECT_TRUE(log.Contains("is damaged: rebuilding it"));
    }
    enginetest::LogCapture log;
    EXPECT_EQ(LoadShape(dir.path(), "Maps/Map4"), fromText);
    EXPECT_TRUE(log.lines.empty());
}

// An entry only answers for the very text it was made from; nesting deeper than the
// reader takes falls back to the text quietly.
TEST(TemplateCache, ChangedTextMissesAndDeepTreesAreNotRead) {
    enginetest::TempDir dir;
    engine::TemplateCache cache(dir.path());
    const std::string text = R"({"name": "A", "position": [1, -2, 0.5]})";
    const engine::Json tree = engine::Json::parse(text);
    cache.Write("Arena/A", text, tree);
    auto back = cache.Read("Arena/A", text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, tree);
    EXPECT_EQ((*back)["position"][0].type(), tree["position"][0].type());

    enginetest::LogCapture log;
    EXPECT_FALSE(cache.Read("Arena/A", R"({"name": "B"})").has_value());
    EXPECT_FALSE(cache.Read("Arena/Other", text).has_value());
    engine::Json deep = 1;
    for (int i = 0; i < 2000; ++i) deep = engine::Json::array({std::move(deep)});
    cache.Write("Arena/Deep", "deep", deep);
    EXPECT_FALSE(cache.Read("Arena/Deep", "deep").has_value());
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(engine::TemplateCache({}).Read("Arena/A", text).has_value());
}

}  // namespace
