#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipField.h"
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Text;
}

namespace game {

/// One speech bubble of a conversation: it pops open and types its line out letter by
/// letter, and carries the answers offered once it is read. Texts are localisation keys
/// (a text with no entry is shown as it stands).
class Bubble : public BVBehaviour {
public:
    float timePerLetter = 0.005f;
    engine::Ref<engine::Text> tInfo;
    /// Voice played 0.5 s after the bubble opens (by clip name), if any.
    engine::AudioClipPtr soundCharacter;
    float pitch = 1;
    /// Seconds before the typing starts.
    float delay = 1;
    std::string answerYes;
    std::string answerNo;
    /// Yes ends with the speaker's action (instead of the next line) ...
    bool yesAction = false;
    /// ... after a rewarded ad.
    bool yesReward = false;

    /// The line being typed (localised).
    const std::string& textToWrite() const { return _textToWrite; }

    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("timePerLetter", &Bubble::timePerLetter);
        r.Field("tInfo", &Bubble::tInfo);
        r.Field("soundCharacter", &Bubble::soundCharacter);
        r.Field("pitch", &Bubble::pitch);
        r.Field("delay", &Bubble::delay);
        r.Field("answerYes", &Bubble::answerYes);
        r.Field("answerNo", &Bubble::answerNo);
        r.Field("yesAction", &Bubble::yesAction);
        r.Field("yesReward", &Bubble::yesReward);
    }

private:
    std::string _textToWrite;
};

}  // namespace game
