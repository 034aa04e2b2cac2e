#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class Bubble;
class People;

/// One conversation on screen: its bubbles in order, each followed by its answers. Yes
/// goes to the next line (or, for an action line, ends with the speaker's action, after a
/// rewarded ad when the line says so); no ends the conversation.
class Conversation : public BVBehaviour {
public:
    /// The lines, in order (templates).
    std::vector<engine::Ref<Bubble>> bubbles;
    /// Parent of the bubble on screen.
    engine::Ref<engine::Transform> bubblePos;
    engine::Ref<engine::Button> bYes;
    engine::Ref<engine::Button> bYesFree;
    engine::Ref<engine::Button> bYesReward;
    engine::Ref<engine::Button> bNo;
    /// Labels that show the yes answer.
    std::vector<engine::Ref<engine::Text>> tYes;

    People* people() const { return _people.get(); }
    void setPeople(People* p) { _people = p; }
    /// Index of the next bubble to show.
    int state() const { return _state; }
    Bubble* currentBubble() const { return _currentBubble.get(); }

    /// Replaces the bubble on screen by the next one (or ends after the last).
    void NextBubble();
    /// Shows the answers of the bubble on screen.
    void CheckButtons();
    /// Closes the conversation.
    void End();

    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("bubbles", &Conversation::bubbles);
        r.Field("bubblePos", &Conversation::bubblePos);
        r.Field("bYes", &Conversation::bYes);
        r.Field("bYesFree", &Conversation::bYesFree);
        r.Field("bYesReward", &Conversation::bYesReward);
        r.Field("bNo", &Conversation::bNo);
        r.Field("tYes", &Conversation::tYes);
    }

private:
    void OnYes();
    void OnYesFree();
    void OnYesReward();
    void OnNo();
    void Play(const char* sound);
    void TraceAnswer(const char* answer);

    engine::Ref<People> _people;
    int _state = 0;
    engine::Ref<Bubble> _currentBubble;
    engine::Ref<engine::Text> _tNo;
};

}  // namespace game
