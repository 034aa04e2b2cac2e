#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

/// A localised text: holds the key and the text in the current language, refreshed by
/// the localisation service when the language changes. Labels read `text()`.
class I18nText : public engine::Component {
public:
    std::string key;
    /// Values for "{0}", "{1}"... in the text.
    std::vector<std::string> args;

    const std::string& text() const { return _text; }
    void Refresh();

    void Awake() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        r.Field("key", &I18nText::key);
        r.Field("args", &I18nText::args);
    }

private:
    std::string _text;
};

}  // namespace game
