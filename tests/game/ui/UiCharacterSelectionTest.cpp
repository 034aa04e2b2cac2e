/*
 * Drives the home screen's character picker and its scrolling background inside a built
 * ScreensWorld. The selection tests write small stub assets before they call Build, then tap the
 * arrows and compare the index, the name text and the model under the racer, which must agree. The
 * model is recognised by its object name, so the names written into the stubs are part of the
 * checks. The background test uses no stubs and depends on game time alone.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/control/CharacterTPS.h"
#include "game/skills/SO_Character.h"
#include "game/ui/UICharacterSelection.h"
#include "game/ui/UIHomeBackground.h"
#include "tests/game/ui/ScreensWorld.h"

namespace {

// Six characters with their own small models, so the swap is checked apart from the shipped art.
void WriteCharacters(uitest::ScreensWorld& w) {
    // The "once round" case further down taps next six times and expects index 0, so six must stay
    // a whole number of rounds if this count changes.
    for (int i = 0; i < 6; ++i) {
        std::string n = std::to_string(i);
        // The model path is given without its extension: character 2 points to
        // "Characters/Models/Test2", which the next call writes as Test2.json.
        w.content.Write("Characters/Character" + n + ".json",
                        R"({"components": [{"type": "SO_Character", "name": "Racer )" + n +
                            R"(", "skills": [], "model": "Characters/Models/Test)" + n + R"("}]})");
        w.content.Write("Characters/Models/Test" + n + ".json",
                        R"({"name": "Test)" + n + R"(", "components": [{"type": "CharacterTPS"}]})");
    }
}

// The lookup can yield null, so the first test asserts on the result before it reads a field.
game::UICharacterSelection* Selection(uitest::ScreensWorld& w) {
    return w.home->object().GetComponentInChildren<game::UICharacterSelection>(true);
}

TEST(UiCharacterSelection, StartsWithTheFirstCharacterOnTheRacer) {
    uitest::ScreensWorld w;
    WriteCharacters(w);
    w.Build();
    game::UICharacterSelection* sel = Selection(w);
    ASSERT_NE(sel, nullptr);
    // Both arrays share one index. These are ASSERTs because element 0 is read below, and at least
    // three entries let "next, next" reach index 2 without wrapping.
    ASSERT_EQ(sel->_arrCharacters.size(), sel->_arrCharactersSO.size());
    ASSERT_GE(sel->_arrCharactersSO.size(), 3u);
    EXPECT_EQ(sel->currentCharaIndex(), 0);
    EXPECT_EQ(sel->_tName->text(), sel->_arrCharactersSO[0]->Name);
    ASSERT_NE(w.racer->character(), nullptr);
    EXPECT_EQ(w.racer->character()->object().name(), "Test0");
}

TEST(UiCharacterSelection, ArrowsWrapBothWaysAndApplyEachStep) {
    struct Case {
        const char* name;
        std::vector<bool> nextPresses;  // true = next, false = prev
        int expected;                   // -1 = the last character
    };
    // With six characters, prev from 0 gives 5, and prev then next goes 0, 5, 0.
    const Case cases[] = {
        {"prev from the first selects the last", {false}, -1},
        {"next from the last selects the first", {false, true}, 0},
        {"next, next", {true, true}, 2},
        {"once round with next", {true, true, true, true, true, true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case puts the index back at 0, so no case depends on the one before.
        uitest::ScreensWorld w;
        WriteCharacters(w);
        w.Build();
        game::UICharacterSelection* sel = Selection(w);
        const int n = static_cast<int>(sel->_arrCharacters.size());
        // The last index is worked out here because the table is written before the number of
        // characters is known.
        const int want = c.expected < 0 ? n - 1 : c.expected;
        for (bool next : c.nextPresses) {
            w.Tap(next ? sel->_btnNext : sel->_btnPrev);
            w.scene->RunFrames(1);
        }
        EXPECT_EQ(sel->currentCharaIndex(), want);
        const game::SO_Character* so = sel->_arrCharactersSO[static_cast<std::size_t>(want)].get();
        EXPECT_EQ(sel->_tName->text(), so->Name);
        ASSERT_NE(w.racer->character(), nullptr);
        EXPECT_EQ(w.racer->character()->object().name(), "Test" + std::to_string(want));
    }
}

TEST(UiCharacterSelection, BackgroundOffsetGrowsWithGameTime) {
    uitest::ScreensWorld w;
    w.Build();
    auto* bg = w.home->object().GetComponentInChildren<game::UIHomeBackground>(true);
    ASSERT_NE(bg, nullptr);
    engine::Vector2 start = bg->offset();
    // The offset may already be above zero after Build, so growth is measured from start. A speed
    // of 0.1 would have to add 1 in these ten seconds, and the tolerance absorbs rounding summed
    // over many frames.
    w.scene->RunSeconds(10);
    EXPECT_NEAR(bg->offset().x - start.x, bg->bgOffsetSpeed.x * 10, 1e-3f);
    EXPECT_NEAR(bg->offset().y - start.y, bg->bgOffsetSpeed.y * 10, 1e-3f);
    // Frames still run at time scale 0 but game time stands still, so the comparison can be exact.
    w.scene->time().setTimeScale(0);
    engine::Vector2 frozen = bg->offset();
    w.scene->RunSeconds(1);
    EXPECT_EQ(bg->offset().x, frozen.x);
}

}  // namespace
