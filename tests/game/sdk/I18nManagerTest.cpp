/*
 * Checks language switching and the text table behind it. The first test steps through the
 * languages and follows each change into the stored preference, a live label and the change
 * callback. The second walks the table from the copied SDK content, so a translation missing there
 * fails here.
 */
#include <gtest/gtest.h>

#include "game/sdk/I18nManager.h"
#include "game/sdk/I18nText.h"
#include "tests/game/sdk/SdkWorld.h"

namespace {

TEST(SdkI18n, NextLanguageWrapsStoresRefreshesAndRaisesOnChange) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    game::I18nManager& i18n = *root.i18nManager();
    ASSERT_EQ(i18n.languages(), (std::vector<std::string>{"en", "fr"}));
    EXPECT_EQ(i18n.GetLanguage(), "en");  // the stored default "EN" names the table's "en"
    game::I18nText* label = w.scene->CreateObject("PlayLabel")->AddComponent<game::I18nText>();
    label->key = "play";
    // The key is set after the component was added, so the label is refreshed by hand once; later
    // language changes must reach it without such a call.
    label->Refresh();
    EXPECT_EQ(label->text(), "Play");

    int changes = 0;
    i18n.onChange.Add([&] { ++changes; });
    i18n.NextLanguages();
    EXPECT_EQ(i18n.GetLanguage(), "fr");
    EXPECT_EQ(w.prefs.GetString("LANGUAGE1"), "fr");
    EXPECT_EQ(label->text(), "Jouer");
    EXPECT_EQ(i18n.Format("level", {"3"}), "Niveau 3");
    i18n.NextLanguages();
    EXPECT_EQ(i18n.GetLanguage(), "en");
    EXPECT_EQ(label->text(), "Play");
    EXPECT_EQ(changes, 2);
    // An unknown key comes back as its own text instead of an empty string.
    EXPECT_EQ(i18n.Get("no_such_text"), "no_such_text");
    EXPECT_EQ(i18n.Format("level", {"12"}), "Level 12");
}

TEST(SdkI18n, EveryLanguageHasEveryText) {
    sdktest::SdkWorld w;
    const auto& table = w.Boot().i18nManager()->table();
    ASSERT_TRUE(table.count("en"));
    for (const char* key : {"play", "settings", "level", "next", "retry", "home", "win", "lose", "sound", "music",
                            "vibration", "language", "privacy", "version", "skill_dash", "skill_boomerang"})
        EXPECT_TRUE(table.at("en").count(key)) << key;
    for (const auto& [lang, texts] : table) {
        // Equal sizes together with the presence of every English key mean that the key sets are
        // identical, so extra keys fail too.
        EXPECT_EQ(texts.size(), table.at("en").size()) << lang;
        for (const auto& [key, text] : table.at("en")) EXPECT_TRUE(texts.count(key)) << lang << " " << key;
    }
}

}  // namespace
