/*
 * Plays one speech bubble from Start: it translates the label's text, schedules the voice, springs
 * the bubble open and types the line out. The line is read from the label before the label is
 * emptied, and textToWrite gives it in full even while typing runs.
 */
#include "game/npc/Bubble.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"

namespace game {

LUMBER_COMPONENT(Bubble);

void Bubble::Start() {
    engine::Text* label = tInfo.get();
    BVManager* m = bvManager();
    I18nManager* i18n = m ? m->i18nManager() : nullptr;
    _textToWrite = label ? label->text() : "";
    if (i18n) _textToWrite = i18n->Get(_textToWrite);
    if (soundCharacter) {
        std::string name = soundCharacter->name();
        // Keeps only the part after the last slash, so a clip named "a/b" is played as "b".
        if (auto slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
        InvokeCallback(0.5f, [this, name] {
            PlaySoundEffect(name, 1, pitch);
        });
    }
    transform().setLocalScale({0, 1, 1});
    engine::Tweens::Scale(transform(), engine::Vector3::one(), 1).SetEase(engine::Ease::OutElastic);
    if (!label) return;
    label->setText("");
    int letters = 0;
    // Letters rather than bytes set the typing time: "é" is two bytes but counts once, and 40
    // letters at 0.005 take 0.2 seconds.
    for (unsigned char c : _textToWrite) letters += (c & 0xC0) != 0x80;  // UTF-8 lead bytes
    // The handle goes empty if the label is destroyed while the tween still runs, and both
    // callbacks test it.
    engine::Ref<engine::Text> ref(label);
    engine::Tweens::Typewriter(
        *label, [ref] { return ref ? ref->text() : std::string(); },
        [ref](const std::string& s) {
            if (ref) ref->setText(s);
        },
        _textToWrite, timePerLetter * static_cast<float>(letters))
        .SetEase(engine::Ease::Linear)
        .SetDelay(delay);
}

}  // namespace game
