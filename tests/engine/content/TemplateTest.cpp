#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestComponents.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::Probe;
using enginetest::TempDir;

namespace {

struct Templates : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Resources> res;
    Scene scene;
    void SetUp() override {
        dir.Write("Arena/Plank.json", R"({"tag": "Plank", "components": [{"type": "Probe", "label": "plank", "counter": 3}],
            "children": [{"name": "Solid", "position": [0, 0.5, 0]}]})");
        dir.Write("Maps/Map0.json", R"({"components": [{"type": "Probe", "label": "map", "target": "@Spot/Inner",
              "peer": "@P1", "points": ["@Spot", "@"]}],
            "children": [
              {"name": "Spot", "children": [{"name": "Inner"}]},
              {"name": "P1", "template": "Arena/Plank", "position": [2, 0, 0],
               "components": [{"type": "Probe", "counter": 9}]},
              {"name": "Off", "active": false}
            ]})");
        res = std::make_unique<Resources>(dir.path());
        scene.setResources(res.get());
    }
};

TEST_F(Templates, NestedTemplatesOverridesAndReferencesSurviveInstantiate) {
    SceneObject* proto = res->LoadTemplate("Maps/Map0");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->name(), "Map0");
    EXPECT_EQ(res->LoadTemplate("Maps/Map0"), proto);  // cached
    SceneObject* map = scene.Instantiate(*proto);
    auto* p = map->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->target->name(), "Inner");
    EXPECT_EQ(&p->target->transform().root(), &map->transform());
    SceneObject* plank = &map->transform().Find("P1")->object();
    EXPECT_EQ(p->peer.get(), plank->GetComponent<Probe>());
    EXPECT_EQ(plank->GetComponent<Probe>()->counter, 9);        // override
    EXPECT_EQ(plank->GetComponent<Probe>()->label, "plank");    // kept from the nested template
    EXPECT_EQ(plank->tag(), "Plank");
    EXPECT_NEAR(plank->transform().Find("Solid")->position().y, 0.5f, 1e-6f);
    EXPECT_EQ(p->points[1].get(), &map->transform());
    EXPECT_FALSE(map->transform().Find("Off")->object().activeSelf());
}

// A taken template starts in the scene exactly as a copy does (same callbacks in the same
// order, the same objects in the same order, references intact), leaves no prototype
// behind, and loads anew next time. Only a prototype root can be taken.
TEST_F(Templates, ATakenTemplateStartsLikeACopyAndIsReadAgainNextTime) {
    auto run = [&](bool take) {
        Scene live;
        live.setResources(res.get());
        Probe::calls().clear();
        SceneObject* parent = live.CreateObject("Parent");
        SceneObject* map = take ? res->TakeTemplate("Maps/Map0", live, &parent->transform())
                                : live.Instantiate(*res->LoadTemplate("Maps/Map0"), &parent->transform());
        EXPECT_NE(map, nullptr);
        std::vector<std::string> log = Probe::calls();
        for (SceneObject* o : live.roots()) log.push_back("root:" + o->name());
        auto* p = map->GetComponent<Probe>();
        log.push_back(p->target->name() + "/" + p->peer->label + "/" + std::to_string(p->points[1].get() == &map->transform()));
        log.push_back(std::to_string(live.objectCount()) + " " + std::to_string(&map->transform().parent()->object() == parent));
        live.Frame(1.0f / 60);
        log.insert(log.end(), Probe::calls().begin(), Probe::calls().end());
        return log;
    };
    const std::vector<std::string> copied = run(false);
    const std::size_t prototypes = res->assetScene().objectCount();
    EXPECT_EQ(run(true), copied);
    EXPECT_LT(res->assetScene().objectCount(), prototypes);  // the map's prototype moved out
    EXPECT_EQ(run(true), copied);                            // and was read again
    LogCapture log;
    Scene other;
    SceneObject* plank = res->LoadTemplate("Arena/Plank");
    SceneObject* child = &plank->transform().GetChild(0)->object();
    EXPECT_EQ(other.Adopt(*child), nullptr);  // not a root
    SceneObject* loose = other.CreateObject("Loose");
    Scene third;
    EXPECT_EQ(third.Adopt(*loose), nullptr);  // not a prototype
    EXPECT_TRUE(log.Contains("is not a prototype root"));
}

TEST_F(Templates, BadTemplatesNameFileAndJsonPathAndYieldNone) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"components": [{"type": "Nope"}]})", "Bad.json: $.components[0].type: unknown component type \"Nope\""},
        {R"({"components": [{"type": "Probe", "speed": 1}]})", "Bad.json: $.components[0].speed: unknown field"},
        {R"({"components": [{"type": "Probe", "counter": "x"}]})", "Bad.json: $.components[0].counter: expected an integer"},
        {R"({"components": [{"type": "Probe", "target": "@Missing"}]})", "Bad.json: $.components[0].target: dangling reference"},
        {R"({"children": [{"name": "A", "position": [1, 2]}]})", "Bad.json: $.children[0].position: expected [x, y, z]"},
        {R"({"children": [{"template": "Nowhere"}]})", "no template at \"Nowhere\""},
        // A path after a deeper one read before it keeps none of its segments.
        {R"({"children": [{"components": [{"type": "Probe", "counter": 1}]}, {"nmae": "B"}]})",
         "Bad.json: $.children[1].nmae: unknown key"},
        {R"({"name": "x", )", "Bad.json: "},
    };
    for (auto& c : cases) {
        TempDir d;
        d.Write("Bad.json", c.json);
        Resources r(d.path());
        LogCapture log;
        EXPECT_EQ(r.LoadTemplate("Bad"), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.expected)) << c.json << "\n got: " << (log.lines.empty() ? "" : log.lines[0].text);
        EXPECT_EQ(r.assetScene().objectCount(), 0u) << c.json;
    }
}

TEST_F(Templates, PathsThatLeaveTheContentRootAreRefused) {
    dir.Write("../outside.json", "{}");
    LogCapture log;
    for (const char* p : {"../outside", "/etc/passwd", "Maps/../../outside", "a\\b"}) {
        EXPECT_EQ(res->LoadTemplate(p), nullptr) << p;
        EXPECT_FALSE(res->LoadText(p).has_value()) << p;
    }
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_EQ(res->List("Maps"), (std::vector<std::string>{"Maps/Map0"}));
}

// Listing names every file of the extension by its resource path, however its name is
// dotted, below the folder and through a link to a folder inside.
TEST_F(Templates, ListingNamesEveryFileOfTheExtension) {
    for (const char* f : {"Maps/Sub/Deep.json", "Maps/.hidden.json", "Maps/.json", "Maps/a.b.json", "Maps/notes.txt",
                          "Maps/x.json.bak", "Maps/json"})
        dir.Write(f, "{}");
    std::filesystem::create_directory_symlink(dir.path() / "Maps" / "Sub", dir.path() / "Linked");
    using List = std::vector<std::string>;
    EXPECT_EQ(res->List("Maps"), (List{"Maps/.hidden", "Maps/Map0", "Maps/Sub/Deep", "Maps/a.b"}));
    EXPECT_EQ(res->List("Maps/./Sub"), (List{"Maps/Sub/Deep"}));
    EXPECT_EQ(res->List("Linked"), (List{"Linked/Deep"}));
    EXPECT_EQ(res->List("Maps", ".txt"), (List{"Maps/notes"}));
    EXPECT_EQ(res->List("Maps", ".json.bak"), List{});
    EXPECT_EQ(res->List("Maps", ""), (List{"Maps/.json", "Maps/json"}));
}

// A symbolic link is followed only while it stays inside the root, wherever it sits in the
// path and however often its folder was resolved before.
TEST_F(Templates, SymbolicLinksOutOfTheContentRootAreRefused) {
    TempDir outside;
    outside.Write("Secret.json", R"({"name": "Secret"})");
    outside.Write("Far/Deep.json", R"({"name": "Deep"})");
    dir.Write("Inner/Real.json", R"({"name": "Real"})");
    namespace fs = std::filesystem;
    fs::create_symlink(outside.path() / "Secret.json", dir.path() / "Inner" / "Secret.json");
    fs::create_directory_symlink(outside.path() / "Far", dir.path() / "Inner" / "Far");
    fs::create_directory_symlink(dir.path() / "Inner", dir.path() / "Alias");
    EXPECT_NE(res->LoadTemplate("Inner/Real"), nullptr);  // its folder is now known
    LogCapture log;
    // Other spellings of a path inside are the same file; of a path out, refused alike.
    for (const char* p : {"Inner/./Real", "Inner//Real", "Alias/../Inner/Real", "./Inner/Real"}) {
        auto file = res->Resolve(p, ".json");
        ASSERT_TRUE(file.has_value()) << p;
        EXPECT_TRUE(fs::equivalent(*file, dir.path() / "Inner" / "Real.json")) << p;
    }
    for (const char* p : {"Inner/Secret", "Inner/Far/Deep", "Alias/Secret", "Alias/./Secret", "Inner//Far/Deep"}) {
        EXPECT_EQ(res->LoadTemplate(p), nullptr) << p;
        EXPECT_FALSE(res->Resolve(p, ".json").has_value()) << p;
    }
    EXPECT_TRUE(log.Contains("leaves the content root"));
    EXPECT_NE(res->LoadTemplate("Alias/Real"), nullptr);  // a link that stays inside is fine
}

}  // namespace
