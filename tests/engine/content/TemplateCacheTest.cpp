#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/PackNode.h"
#include "engine/content/Resources.h"
#include "engine/content/TemplateCache.h"
#include "engine/core/ContentHash.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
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

// Everything a build sets that the content can say: the object fields, the pose, and every
// component's type, enabled flag and written fields, all the way down.
std::string Dump(const engine::SceneObject& o) {
    const engine::Transform& t = o.transform();
    engine::Json j = {{"name", o.name()},         {"tag", o.tag()},
                      {"layer", o.layer()},       {"active", o.activeSelf()},
                      {"p", {t.localPosition().x, t.localPosition().y, t.localPosition().z}},
                      {"r", {t.localRotation().x, t.localRotation().y, t.localRotation().z, t.localRotation().w}},
                      {"s", {t.localScale().x, t.localScale().y, t.localScale().z}}};
    for (const auto& c : o.components()) {
        const engine::ComponentType* type = engine::TypeRegistry::Get().TypeOf(*c);
        engine::Json fields = engine::Json::object();
        if (type) engine::WriteFields(type->fields, type->toSelfConst(c.get()), fields);
        j["components"].push_back({type ? type->name : "?", c->enabled(), fields});
    }
    std::string s = j.dump();
    for (const engine::Transform* c : t.children()) s += "\n" + Dump(c->object());
    return s;
}

struct Loaded {
    std::string dump;
    std::vector<std::string> errors;
};
Loaded LoadFrom(const fs::path& content, const fs::path& cache, const std::string& path) {
    engine::Resources r(content);
    r.LoadLayers();
    r.setCacheDir(cache);
    enginetest::LogCapture log;
    engine::SceneObject* o = r.LoadTemplate(path);
    return {o ? Dump(*o) : "none", r.lastErrors()};
}

// Every shipped template built from its entry is the one built from its text, field by field.
TEST(TemplateCache, EveryShippedTemplateBuildsFromItsEntryAsFromItsText) {
    enginetest::TempDir dir;
    engine::Resources lister(LUMBER_CONTENT_DIR);
    std::size_t built = 0;
    for (const std::string& path : lister.List("")) {
        SCOPED_TRACE(path);
        const Loaded fromText = LoadFrom(LUMBER_CONTENT_DIR, {}, path);
        LoadFrom(LUMBER_CONTENT_DIR, dir.path(), path);  // writes the entries
        const Loaded fromEntry = LoadFrom(LUMBER_CONTENT_DIR, dir.path(), path);
        EXPECT_EQ(fromEntry.dump, fromText.dump);
        EXPECT_EQ(fromEntry.errors, fromText.errors);
        if (fromText.dump != "none") ++built;
    }
    EXPECT_GT(built, 50u);
}

// A broken template read back from its entry is refused with the same file, JSON path and
// reason as from its text.
TEST(TemplateCache, BrokenTemplatesGiveTheSameErrorsFromTheirEntries) {
    const char* cases[] = {
        R"({"nmae": "A"})",
        R"({"name": 3})",
        R"({"layer": "NoSuchLayer"})",
        R"({"layer": 99})",
        R"({"position": [1, 2]})",
        R"({"active": "yes"})",
        R"({"components": {"type": "BoxCollider"}})",
        R"({"components": [{"size": [1, 1, 1]}]})",
        R"({"components": [{"type": 7}]})",
        R"({"components": [{"type": "NoSuchComponent"}]})",
        R"({"components": [{"type": "BoxCollider", "sise": [1, 1, 1], "size": "big"}]})",
        R"({"components": [{"type": "BoxCollider", "enabled": 2, "isTrigger": 1}]})",
        R"({"components": [17, {"type": "SphereCollider", "radius": -1}]})",
        R"({"children": {"name": "A"}})",
        R"({"children": [{"name": "A"}, 5, {"template": 4}, {"template": "Nowhere"}]})",
        R"({"children": [{"components": [{"type": "MeshRenderer", "mesh": "cube"}]}]})",
        R"([1, 2])",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        enginetest::TempDir content, cache;
        content.Write("Bad.json", text);
        const Loaded fromText = LoadFrom(content.path(), {}, "Bad");
        ASSERT_EQ(fromText.dump, "none");
        ASSERT_FALSE(fromText.errors.empty());
        LoadFrom(content.path(), cache.path(), "Bad");
        ASSERT_TRUE(fs::exists(engine::TemplateCache(cache.path()).FileFor("Bad")));
        const Loaded fromEntry = LoadFrom(content.path(), cache.path(), "Bad");
        EXPECT_EQ(fromEntry.dump, "none");
        EXPECT_EQ(fromEntry.errors, fromText.errors);
    }
}

// Same values of the same JSON types, all the way down.
bool SameTree(const engine::Json& a, const engine::Json& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !SameTree(*ia, *ib)) return false;
        return true;
    }
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!SameTree(a[i], b[i])) return false;
        return true;
    }
    return a == b;
}

// Every shipped template, and values of every width and sign, read back from an entry
// exactly as the JSON library's own MessagePack reader gives them.
TEST(TemplateCache, EntriesReadBackAsTheLibraryReadsThem) {
    enginetest::TempDir dir;
    engine::TemplateCache cache(dir.path());
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& e : fs::recursive_directory_iterator(LUMBER_CONTENT_DIR)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        texts.emplace_back(e.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    texts.emplace_back("widths", R"({"u": [0, 127, 128, 255, 256, 65535, 65536, 4294967295, 4294967296, 18446744073709551615],
        "i": [-1, -32, -33, -128, -129, -32768, -32769, -2147483648, -2147483649, -9223372036854775808],
        "f": [0.5, 0.1, -1e300, 3.4028234663852886e38], "s": ["", "é", ")" + std::string(40, 'x') + R"(", ")" +
                                   std::string(300, 'y') + R"(", ")" + std::string(70000, 'z') + R"("],
        "o": {"": null, "b": [true, false], "nested": {"k": {}}, "empty": []}})");
    ASSERT_GT(texts.size(), 20u);
    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        engine::Json tree = engine::Json::parse(text, nullptr, false);
        if (tree.is_discarded()) continue;
        cache.Write(name, text, tree);
        auto back = cache.Read(name, text);
        ASSERT_TRUE(back.has_value());
        EXPECT_TRUE(SameTree(*back, engine::Json::from_msgpack(engine::Json::to_msgpack(tree))));
    }
}

// An entry whose checksum holds but whose tree is malformed is damage, not a crash or a
// read past its end: it is reported and the text parsed instead.
TEST(TemplateCache, MalformedTreesAreDamage) {
    enginetest::TempDir dir;
    engine::TemplateCache cache(dir.path());
    const std::string text = "{}";
    const std::vector<std::vector<std::uint8_t>> trees = {
        {},                                   // nothing
        {0xa5, 'a', 'b'},                     // a string cut short
        {0xdb, 0xff, 0xff, 0xff, 0xff, 'a'},  // a string longer than the entry
        {0xdd, 0x7f, 0xff, 0xff, 0xff, 0x01}, // an array counted beyond the rest
        {0x81, 0x01, 0x02},                   // a member named by a number
        {0x82, 0xa1, 'a', 0x01},              // a member missing
        {0xc1},                               // a tag that never occurs
        {0xc4, 0x01, 0x00},                   // binary data
        {0xcf, 0x00, 0x01},                   // a number cut short
        {0x01, 0x02},                         // bytes after the tree
        {0x81, 0xa1, 'a', 0x90},              // well formed: {"a": []}
    };
    for (std::size_t i = 0; i < trees.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::uint8_t>& t = trees[i];
        struct {
            char magic[8] = {'L', 'L', 'T', 'P', 'L', '0', '0', '1'};
            std::uint64_t textHash, size, payloadHash;
        } h;
        h.textHash = engine::ContentHash(text.data(), text.size());
        h.size = t.size();
        h.payloadHash = engine::ContentHash(t.data(), t.size());
        std::ofstream out(cache.FileFor("Arena/M"), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(t.data()), static_cast<std::streamsize>(t.size()));
        out.close();
        enginetest::LogCapture log;
        auto back = cache.Read("Arena/M", text);
        if (i + 1 == trees.size()) {
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, engine::Json::parse(R"({"a": []})"));
        } else {
            EXPECT_FALSE(back.has_value());
            EXPECT_TRUE(log.Contains("is damaged: rebuilding it"));
        }
    }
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

// A JSON asset comes back from its cache entry as from its text: the shipped table, then a
// changed text (read anew), a broken one (discarded, nothing kept) and a missing one.
TEST(TemplateCache, JsonAssetsReadFromTheirEntriesAsFromTheirText) {
    enginetest::TempDir cache;
    {
        engine::Resources r(LUMBER_CONTENT_DIR);
        r.setCacheDir(cache.path());
        const std::optional<std::string> text = r.LoadText("SDK/Localization");
        ASSERT_TRUE(text.has_value());
        const engine::Json parsed = engine::Json::parse(*text);
        EXPECT_EQ(r.LoadJson("SDK/Localization"), parsed);  // writes the entry
        EXPECT_EQ(Entries(cache.path()).size(), 1u);
        engine::Resources again(LUMBER_CONTENT_DIR);
        again.setCacheDir(cache.path());
        EXPECT_EQ(again.LoadJson("SDK/Localization"), parsed);
    }
    enginetest::TempDir content;
    content.Write("T.json", R"({"a": {"b": "c"}})");
    auto load = [&] {
        engine::Resources r(content.path());
        r.setCacheDir(cache.path());
        return r.LoadJson("T");
    };
    EXPECT_EQ(load(), engine::Json::parse(R"({"a": {"b": "c"}})"));
    EXPECT_EQ(load(), engine::Json::parse(R"({"a": {"b": "c"}})"));
    content.Write("T.json", R"({"a": ["changed"]})");
    EXPECT_EQ(load(), engine::Json::parse(R"({"a": ["changed"]})"));
    content.Write("T.json", R"({"a": )");
    auto broken = load();
    ASSERT_TRUE(broken.has_value());
    EXPECT_TRUE(broken->is_discarded());
    EXPECT_TRUE(load()->is_discarded());
    engine::Resources r(content.path());
    EXPECT_FALSE(r.LoadJson("Missing").has_value());
}

// Walks the node against the tree it was packed from: every member and element is found in
// order, and reads back as its subtree (which checks where each value ends).
void ExpectWalksAs(const engine::PackNode& n, const engine::Json& j) {
    EXPECT_EQ(n.ToJson(), j);
    if (j.is_object()) {
        ASSERT_TRUE(n.isObject());
        auto it = j.begin();
        std::size_t seen = 0;
        n.ForEachMember([&](std::string_view key, const engine::PackNode& v) {
            ASSERT_NE(it, j.end());
            EXPECT_EQ(key, it.key());
            ExpectWalksAs(v, it.value());
            ++it;
            ++seen;
        });
        EXPECT_EQ(seen, j.size());
    } else if (j.is_array()) {
        ASSERT_TRUE(n.isArray());
        std::size_t seen = 0;
        n.ForEachElement([&](std::size_t i, const engine::PackNode& v) {
            ASSERT_LT(i, j.size());
            ExpectWalksAs(v, j[i]);
            ++seen;
        });
        EXPECT_EQ(seen, j.size());
    } else if (j.is_string()) {
        EXPECT_EQ(n.str(), j.get<std::string>());
    }
}

TEST(PackNode, WalksEveryShippedFileAndNestedShapesAsTheirTrees) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& e : fs::recursive_directory_iterator(LUMBER_CONTENT_DIR)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path(), std::ios::binary);
        texts.emplace_back(e.path().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    ASSERT_GT(texts.size(), 20u);
    // Containers next to containers, empty ones between, deep ones closing at once, and
    // long forms of every length.
    const std::vector<std::string> shapes = {
        R"([[], [[]], {}, [{}], {"a": [], "b": {"c": [[1], [2, [3, {}]]]}, "d": 4}, [[[[]]]], "x"])",
        R"({"": {"": {"": []}}, "z": [{"k": {}}, {"k": [[], {}]}, 1.5]})",
        R"({"long": [)" + std::string(20, '[') + "0" + std::string(20, ']') + R"(, ")" + std::string(300, 'y') +
            R"(", {"after": true}]})",
        "7",
        R"("only a string")",
    };
    for (const std::string& s : shapes) texts.emplace_back(s.substr(0, 40), s);
    engine::Json wide = engine::Json::array();
    for (int i = 0; i < 70000; ++i) wide.push_back(i % 3 == 0 ? engine::Json::object() : engine::Json(i));
    texts.emplace_back("wide", wide.dump());

    for (const auto& [name, text] : texts) {
        SCOPED_TRACE(name);
        engine::Json tree = engine::Json::parse(text, nullptr, false);
        if (tree.is_discarded()) continue;
        const std::vector<std::uint8_t> bytes = engine::Json::to_msgpack(tree);
        const engine::Json expected = engine::Json::from_msgpack(bytes);
        std::vector<engine::PackNode::Span> spans;
        ASSERT_EQ(engine::PackNode::Check(bytes.data(), bytes.data() + bytes.size(), spans), engine::PackNode::Result::Ok);
        ExpectWalksAs(engine::PackNode(bytes.data(), bytes.data() + bytes.size(), spans), expected);
    }
}

}  // namespace
