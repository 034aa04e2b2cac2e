/*
 * Checks how progress is stored in the preferences and how the stored level decides which map is
 * played. DataManager turns a short name into a preference key, and the tests compare its answers
 * with the raw preference values to pin the stored format. ResourcesManager picks a map from the
 * current level and remembers it, so tests clear mapLast when they want a new choice. Further
 * tests cover save events, delayed unloading, numbered asset series, a level chosen for one
 * session, and map files that are missing or broken.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/GameFixture.h"
#include "support/LogCapture.h"

using namespace game;

namespace {

// The names given to Field become the JSON keys, and the member defaults are what a reader gets
// back when the stored object is absent or cannot be parsed.
struct Record {
    int a = 0;
    std::string b;
    template <class R>
    static void Reflect(R& r) {
        r.Field("a", &Record::a);
        r.Field("b", &Record::b);
    }
};

// The series has X0, X1 and X3 but no X2, so loading by number and loading the whole folder give
// different counts.
class Progress : public gametest::GameFixture {
protected:
    void SetUp() override {
        WriteMaps(5);
        content.Write("Series/X0.json", R"({"components": [{"type": "Map"}]})");
        content.Write("Series/X1.json", R"({"components": [{"type": "Map"}]})");
        content.Write("Series/X3.json", R"({"components": [{"type": "Map"}]})");
        Build(2);
    }
};

TEST_F(Progress, DataManagerKeysAndDefaults) {
    EXPECT_EQ(data->GetLevel(), 1);
    EXPECT_EQ(data->NextLevel(), 2);
    // The key is the name followed by the manager's number, so LEVEL is stored as LEVEL1. The
    // Store at the end shows a prefix as well: "A", "K" and 3 give AK3.
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 2);
    data->SetInt("LEVEL", 1);
    EXPECT_EQ(data->PrevLevel(), 1);
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 1);
    EXPECT_TRUE(data->IsUnlockNumCharacter(0));
    EXPECT_EQ(prefs.GetInt("NUMCHARACTER01"), 1);
    EXPECT_FALSE(data->IsUnlockNumCharacter(2));
    data->UnlockNumCharacter(2);
    EXPECT_TRUE(data->IsUnlockNumCharacter(2));
    // A stored 2 reads as false, so a flag is not simply any value other than zero.
    prefs.SetInt("FLAG1", 2);
    EXPECT_FALSE(data->GetBool("FLAG"));
    EXPECT_EQ(data->GetPseudo(), "Player");
    EXPECT_EQ(data->GetNumCharacter(), -1);
    // Without the argument the call leaves the stored keys alone; only passing true removes them.
    data->DeleteAll();
    EXPECT_TRUE(prefs.HasKey("LEVEL1"));
    data->DeleteAll(true);
    EXPECT_FALSE(prefs.HasKey("LEVEL1"));

    struct Store : ADataManager {
        Store() : ADataManager("A", 3) {}
    };
    auto* s = scene->CreateObject("S")->AddComponent<Store>();
    EXPECT_EQ(s->GetKey("K"), "AK3");
}

TEST_F(Progress, StoredLevelsOutOfRangeAreReportedAndTheCounterSaturates) {
    enginetest::LogCapture log;
    // Stored values below 1 are read as level 1, so the next is 2. The largest int stays as it is,
    // because adding one would overflow.
    struct Case {
        int stored, level, next;
    } cases[] = {{-5, 1, 2}, {0, 1, 2}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                                         std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        prefs.SetInt("LEVEL1", c.stored);
        EXPECT_EQ(data->GetLevel(), c.level) << c.stored;
        EXPECT_EQ(data->NextLevel(), c.next) << c.stored;
        EXPECT_EQ(prefs.GetInt("LEVEL1"), c.next) << c.stored;
    }
    EXPECT_TRUE(log.Contains("DataManager: stored level -5 is below 1; level 1 is used"));
}

TEST_F(Progress, ObjectsAndArraysAreStoredAsJson) {
    data->SetObject("REC", Record{4, "x"});
    EXPECT_EQ(prefs.GetString("REC1"), R"({"a":4,"b":"x"})");
    EXPECT_EQ(data->GetObject<Record>("REC").b, "x");
    EXPECT_EQ(data->GetObject<Record>("ABSENT").a, 0);
    data->SetArray<int>("ARR", {1, 2});
    EXPECT_EQ(prefs.GetString("ARR1"), "[1,2]");
    EXPECT_EQ(data->GetArray<int>("ARR"), (std::vector<int>{1, 2}));
    prefs.SetString("REC1", "[not json");
    EXPECT_EQ(data->GetObject<Record>("REC").a, 0);  // reported, default value
}

TEST_F(Progress, OnSaveOnQuitAndPause) {
    int saves = 0;
    data->onSave().Add([&] { ++saves; });
    // Four calls follow but three saves are expected, so pausing, resuming, Save and Quit do not
    // each add one.
    scene->Pause(true);
    scene->Pause(false);
    data->Save();
    scene->Quit();
    EXPECT_EQ(saves, 3);
    EXPECT_TRUE(data->isQuitting);
}

TEST_F(Progress, MapChoiceInOrderThenRandomKeptUntilAWin) {
    EXPECT_EQ(res->numberMaps, 5);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(CurrentMapLevel(), "Level0");
    // Levels up to the number of maps are taken in order, so level 5 gives Map4.
    data->SetInt("LEVEL", 5);
    res->setMapLast(nullptr);
    EXPECT_EQ(res->GetMap()->object().name(), "Map4");
    for (int trial = 0; trial < 20; ++trial) {
        data->SetInt("LEVEL", 6);
        // Without this the remembered map would be returned again and no new draw would take
        // place. Level 6 is beyond the five maps, so the choice is random among the last three;
        // twenty trials give a wrong range a chance to show.
        res->setMapLast(nullptr);
        std::string first = res->GetMap()->object().name();
        EXPECT_TRUE(first == "Map2" || first == "Map3" || first == "Map4") << first;
        EXPECT_EQ(res->GetMap()->object().name(), first);  // replay after a loss: same map
    }
}

// The race's map is its template's prototype itself, not a copy; a replay after a loss
// reads the same template again (the random choice kept), and a map built that way is
// complete each time, with nothing left over among the prototypes.
TEST_F(Progress, TheMapIsBuiltOnceAndAReplayGetsTheSameOne) {
    // Set before the first frame, so the first Home already makes the random choice that the
    // replays must keep.
    data->SetInt("LEVEL", 6);
    scene->Frame(1.0f / 60);
    const std::string first = CurrentMapLevel();
    ASSERT_FALSE(first.empty());
    engine::Scene& assets = scene->resources()->assetScene();
    // Counted once the first map has been taken out of the asset scene. Each replay must come back
    // to this number, so a leftover prototype would show as a higher count.
    const std::size_t prototypes = assets.objectCount();
    EXPECT_EQ(assets.FindObjectsOfType<Map>(true).size(), 0u);  // the prototype became the map
    for (int replay = 0; replay < 3; ++replay) {
        gameC->setState(Game::States::Playing);
        gameC->Lose();
        gameC->setState(Game::States::Home);
        scene->Frame(1.0f / 60);
        EXPECT_EQ(CurrentMapLevel(), first) << replay;
        EXPECT_EQ(scene->FindObjectsOfType<Map>().size(), 1u) << replay;
        EXPECT_EQ(assets.objectCount(), prototypes) << replay;
    }
}

TEST_F(Progress, DeferredUnloadAndNumberedSeries) {
    int before = resources->unloadCount();
    res->UnloadUnusedAssets();
    res->UnloadUnusedAssets();
    EXPECT_EQ(resources->unloadCount(), before);
    // Several requests end in a single unload. It has not happened by the end of this frame, and
    // after two more frames the count has risen by exactly one.
    scene->Frame(1.0f / 60);  // the first Home asks again in this frame
    EXPECT_EQ(resources->unloadCount(), before);
    scene->Frame(1.0f / 60);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(resources->unloadCount(), before + 1);
    // Loading by number stops at the missing X2 and returns X0 and X1, while the folder load also
    // finds X3.
    EXPECT_EQ(res->LoadIterator<Map>("Series/X", 0).size(), 2u);
    EXPECT_EQ(res->LoadDictionary<Map>("Series").size(), 3u);
    EXPECT_FALSE(res->LoadJson<Record>("Nope").has_value());
}

// A level chosen for the session (--level) is played without touching the saved
// progress; a win saves only a level beyond the saved one.
TEST_F(Progress, PlayedLevelKeepsTheSavedProgress) {
    struct Case {
        int saved, played, wins;
        int expectPlaying, expectSaved;
    };
    // In the fourth case, three wins take the played level from 2 to 5; the saved 4 is unchanged
    // at 3 and 4 and becomes 5 only when passed. In the fifth, one win from 3 moves the saved
    // level straight from 1 to 4.
    for (const Case& c : {Case{4, 2, 0, 2, 4}, Case{4, 2, 1, 3, 4}, Case{4, 2, 2, 4, 4}, Case{4, 2, 3, 5, 5},
                          Case{1, 3, 1, 4, 4}, Case{6, 6, 1, 7, 7}}) {
        SCOPED_TRACE(testing::Message() << "saved " << c.saved << " played " << c.played << " wins " << c.wins);
        // Resets the session choice before the saved level is written, so a case does not start
        // from the one before it.
        data->PlayLevel(0);
        prefs.SetInt("LEVEL1", c.saved);
        data->PlayLevel(c.played);
        EXPECT_EQ(data->GetLevel(), c.played);
        for (int i = 0; i < c.wins; ++i) data->NextLevel();
        EXPECT_EQ(data->GetLevel(), c.expectPlaying);
        EXPECT_EQ(prefs.GetInt("LEVEL1"), c.expectSaved);
    }
    data->PlayLevel(0);
    prefs.SetInt("LEVEL1", 5);
    data->PlayLevel(3);
    // Going back moves only the played level, from 3 to 2; the saved 5 stays.
    EXPECT_EQ(data->PrevLevel(), 2);
    EXPECT_EQ(prefs.GetInt("LEVEL1"), 5);
}

// One missing or broken map file is reported and skipped; it does not hide the others.
class BrokenMaps : public gametest::GameFixture {};

TEST_F(BrokenMaps, MissingAndBrokenMapsAreSkippedAndTheCountKept) {
    WriteMaps(5);
    // Removed before Build, which is when the missing file is reported. The count still includes
    // it, so the other maps keep their level numbers.
    std::filesystem::remove(content.path() / "Maps/Map0.json");
    content.Write("Maps/Map2.json", R"({"components": [{"type": "Map"}], "children": [{"name": "x", "layer": 99}]})");
    enginetest::LogCapture log;
    Build();
    EXPECT_EQ(res->numberMaps, 5);
    EXPECT_TRUE(log.Contains("ResourcesManager: Maps/Map0 is missing"));
    scene->Frame(1.0f / 60);
    EXPECT_EQ(CurrentMapLevel(), "Level1");  // level 1 falls through to the next map
    // Level 3 belongs to Map2, whose layer 99 is rejected, so the search moves on to Map3.
    data->SetInt("LEVEL", 3);
    res->setMapLast(nullptr);
    EXPECT_EQ(res->GetMap()->object().name(), "Map3");
    EXPECT_TRUE(log.Contains("Maps/Map2.json: $.children[0].layer: layer out of range"));
    EXPECT_TRUE(log.Contains("ResourcesManager: map \"Maps/Map2\" could not be loaded; trying the next one"));
}

}  // namespace
