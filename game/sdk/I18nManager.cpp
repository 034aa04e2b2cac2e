/*
 * Answers text look-ups from a table of languages, using the language code that the data manager
 * stores. Awake fills the table from JSON. The current language is not cached here but read from
 * the store and matched to the table on each call. A change goes through SetLanguage, which stores
 * the table's own spelling, refreshes the registered texts and only then raises onChange.
 */
#include "game/sdk/I18nManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nText.h"

namespace game {

LUMBER_COMPONENT(I18nManager);

namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void I18nManager::Awake() {
    if (BVManager* m = bvManager()) m->setI18nManager(this);
    LoadTable();
}

void I18nManager::LoadTable() {
    engine::Resources* r = scene().resources();
    std::optional<nlohmann::json> table = r ? r->LoadJson(tablePath) : std::nullopt;
    if (!table) {
        if (r) engine::Log::Error("[Tessun] " + tablePath + ": localisation table not found");
        return;
    }
    const nlohmann::json& j = *table;
    if (!j.is_object()) {
        engine::Log::Error("[Tessun] " + tablePath + ".json: expected an object of languages");
        return;
    }
    for (auto lang = j.begin(); lang != j.end(); ++lang) {
        if (!lang.value().is_object()) {
            engine::Log::Error("[Tessun] " + tablePath + ".json: " + lang.key() + ": expected an object of texts");
            // A bad language is logged and skipped, as is a bad text below, so the rest of the
            // table still loads.
            continue;
        }
        auto& texts = _table[lang.key()];
        for (auto t = lang.value().begin(); t != lang.value().end(); ++t) {
            if (t.value().is_string())
                texts[t.key()] = t.value().get<std::string>();
            else
                engine::Log::Error("[Tessun] " + tablePath + ".json: " + lang.key() + "." + t.key() +
                                   ": expected a string");
        }
    }
}

std::string I18nManager::Resolve(const std::string& code) const {
    std::string want = Lower(code);
    // Scans the whole map because its own look-up is case-sensitive: a stored "en" has to find the
    // key "EN".
    for (const auto& [lang, texts] : _table)
        if (Lower(lang) == want) return lang;
    return std::string();
}

std::string I18nManager::GetLanguage() const {
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    std::string stored = d ? d->GetLanguage() : "EN";
    std::string key = Resolve(stored);
    // A code the table lacks is returned as stored; Get then finds no language and gives back the
    // key.
    return key.empty() ? stored : key;
}

std::vector<std::string> I18nManager::languages() const {
    std::vector<std::string> out;
    for (const auto& [lang, texts] : _table) out.push_back(lang);
    return out;
}

void I18nManager::NextLanguages() {
    if (_table.empty()) return;
    auto it = _table.find(GetLanguage());
    // An unknown language and the last one both lead to the first. With DE, EN and FR, EN moves to
    // FR and FR to DE.
    if (it == _table.end() || ++it == _table.end()) it = _table.begin();
    SetLanguage(it->first);
}

bool I18nManager::SetLanguage(const std::string& lang) {
    std::string key = Resolve(lang);
    if (key.empty()) return false;
    BVManager* m = bvManager();
    if (BVDataManager* d = m ? m->dataManager() : nullptr) d->SetLanguage(key);
    // Must follow the store, since each text reads the language again while refreshing.
    RefreshTexts();
    onChange.Invoke();
    return true;
}

std::string I18nManager::Get(const std::string& key) const {
    auto lang = _table.find(GetLanguage());
    if (lang == _table.end()) return key;
    auto t = lang->second.find(key);
    return t == lang->second.end() ? key : t->second;
}

std::string I18nManager::Format(const std::string& key, const std::vector<std::string>& args) const {
    std::string s = Get(key);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        // The search resumes after the inserted value, so an argument that contains its own mark
        // cannot loop forever. Marks of later arguments are still replaced inside it: "{0}" with
        // "{1}" and "x" ends as "x".
        for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + args[i].size()))
            s.replace(at, mark.size(), args[i]);
    }
    return s;
}

std::string I18nManager::GetCurrentStrite() const { return "SDK/Flags/" + GetLanguage(); }

void I18nManager::Register(I18nText* text) {
    if (!text) return;
    for (auto& t : texts_)
        if (t.get() == text) return;
    texts_.emplace_back(text);
}

void I18nManager::Unregister(I18nText* text) {
    std::erase_if(texts_, [text](const engine::Ref<I18nText>& t) { return !t || t.get() == text; });
}

void I18nManager::RefreshTexts() {
    // Dead references go first, because the loop below dereferences each entry.
    std::erase_if(texts_, [](const engine::Ref<I18nText>& t) { return !t; });
    for (auto& t : texts_) t->Refresh();
}

}  // namespace game
