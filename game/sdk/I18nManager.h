#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/sdk/BaseManager.h"

namespace game {

class I18nText;

/// Interface texts by language. The table (content "SDK/Localization": an object from
/// language code to an object of texts) is read on creation; languages follow its key order.
class I18nManager : public BaseManager {
public:
    using Table = std::map<std::string, std::map<std::string, std::string>>;

    /// Resource path of the table.
    std::string tablePath = "SDK/Localization";
    /// Raised after the language changed and every registered text was refreshed.
    engine::Event<> onChange;

    /// The stored language code, as a key of the table when it names one.
    std::string GetLanguage() const;
    /// Language codes of the table, in order.
    std::vector<std::string> languages() const;
    /// Moves to the next language of the table (wrapping), stores it, refreshes the texts.
    void NextLanguages();
    /// Stores `lang` and refreshes, when the table has it; false otherwise.
    bool SetLanguage(const std::string& lang);
    /// The text for `key` in the current language, or `key` itself when there is none.
    std::string Get(const std::string& key) const;
    /// Get(key) with "{0}", "{1}"... replaced by `args`.
    std::string Format(const std::string& key, const std::vector<std::string>& args) const;
    /// Resource path of the current language's flag picture.
    std::string GetCurrentStrite() const;

    const Table& table() const { return _table; }
    /// Replaces the table (tests, tools).
    void SetTable(Table t) { _table = std::move(t); }

    void Register(I18nText* text);
    void Unregister(I18nText* text);
    void RefreshTexts();

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("tablePath", &I18nManager::tablePath);
    }

private:
    void LoadTable();
    /// The table key matching the stored code (codes compare without case), or empty.
    std::string Resolve(const std::string& code) const;

    Table _table;
    std::vector<engine::Ref<I18nText>> texts_;
};

}  // namespace game
