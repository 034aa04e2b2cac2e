/*
 * Leads the player through the bubbles in order, with the buttons deciding how to go on. _state is
 * the index of the next bubble: NextBubble shows one, raises _state and schedules CheckButtons,
 * which fills in the answers and shows the matching buttons. A plain yes moves to the next bubble,
 * a free or rewarded yes calls the speaker's ActionEnd, and a no ends the talk. End, also reached
 * after the last bubble, tells the speaker and destroys this object.
 */
#include "game/npc/Conversation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/npc/Bubble.h"
#include "game/npc/People.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"

namespace game {

LUMBER_COMPONENT(Conversation);

namespace {
void Show(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->object().SetActive(on);
}
}  // namespace

void Conversation::Start() {
    if (engine::Button* b = bYes.get()) b->onClick.Add(this, [this] { OnYes(); });
    if (engine::Button* b = bYesFree.get()) b->onClick.Add(this, [this] { OnYesFree(); });
    if (engine::Button* b = bYesReward.get()) b->onClick.Add(this, [this] { OnYesReward(); });
    if (engine::Button* b = bNo.get()) {
        b->onClick.Add(this, [this] { OnNo(); });
        // Kept because CheckButtons decides by this label's text whether to show the no button;
        // without a label the button stays hidden.
        _tNo = b->object().GetComponentInChildren<engine::Text>(true);
    }
    NextBubble();
}

void Conversation::NextBubble() {
    if (Bubble* b = _currentBubble.get()) scene().Destroy(&b->object());
    // The size is cast before 1 is taken off, so an empty list gives -1 and ends at once. With 3
    // bubbles the talk ends when _state is 3.
    if (_state > static_cast<int>(bubbles.size()) - 1) {
        End();
        return;
    }
    Show(bYes, false);
    Show(bNo, false);
    Bubble* proto = bubbles[static_cast<std::size_t>(_state)].get();
    // The first bubble keeps its own typing delay and gets 2 seconds before the answers; later
    // ones have a delay of 0.1 and get 1 second.
    float wait = 2;
    if (proto) {
        Bubble* bubble = scene().Instantiate(*proto, bubblePos ? bubblePos.get() : &transform());
        _currentBubble = bubble;
        if (_state > 0) {
            bubble->delay = 0.1f;
            wait = 1;
        }
    }
    engine::Trace::Emit("conversation", {{"event", "bubble"}, {"index", _state}, {"speaker", _people ? _people->object().name() : ""}});
    InvokeCallback(wait, [this] { CheckButtons(); });
    ++_state;
}

void Conversation::CheckButtons() {
    Bubble* bubble = _currentBubble.get();
    // The bubble may be gone by the time the wait is over, or there was no template to show.
    if (!bubble) return;
    BVManager* m = bvManager();
    I18nManager* i18n = m ? m->i18nManager() : nullptr;
    std::string yes = i18n ? i18n->Get(bubble->answerYes) : bubble->answerYes;
    std::string no = i18n ? i18n->Get(bubble->answerNo) : bubble->answerNo;
    for (auto& t : tYes)
        if (engine::Text* label = t.get()) label->setText(yes);
    if (engine::Text* label = _tNo.get()) label->setText(no);
    // Tests the key, not its translation. One of the three yes buttons is then switched on: with
    // yesAction set and yesReward not, it is bYesFree.
    if (!bubble->answerYes.empty()) {
        Show(bYesReward, bubble->yesAction && bubble->yesReward);
        Show(bYesFree, bubble->yesAction && !bubble->yesReward);
        Show(bYes, !bubble->yesAction);
    }
    engine::Text* noLabel = _tNo.get();
    Show(bNo, noLabel && !noLabel->text().empty());
    // NextBubble has already raised _state, so the bubble on screen is one below it.
    engine::Trace::Emit("conversation", {{"event", "answers"}, {"index", _state - 1}, {"yes", yes}, {"no", no}});
}

void Conversation::End() {
    _state = 0;
    engine::Trace::Emit("conversation", {{"event", "end"}, {"speaker", _people ? _people->object().name() : ""}});
    if (People* p = _people.get()) p->OnCloseConversation();
    scene().Destroy(&object());
}

void Conversation::Play(const char* sound) {
    PlaySoundEffect(sound);
}

void Conversation::TraceAnswer(const char* answer) {
    engine::Trace::Emit("conversation", {{"event", "answer"}, {"answer", answer}, {"index", _state - 1}});
}

void Conversation::OnYes() {
    // Traced before NextBubble, which raises _state and would shift the logged index.
    TraceAnswer("yes");
    NextBubble();
    Play("DialogButton");
}

void Conversation::OnYesFree() {
    TraceAnswer("yesFree");
    if (People* p = _people.get()) p->ActionEnd();
    Play("DialogButton");
}

void Conversation::OnYesReward() {
    TraceAnswer("yesReward");
    BVManager* m = bvManager();
    AdsManager* ads = m ? m->adsManager<AdsManager>() : nullptr;
    if (!ads) return;
    // The ad can outlast the conversation, so the callback holds a weak handle and tests it before
    // use.
    engine::Ref<Conversation> self(this);
    ads->ShowRewarded([self](bool earned) {
        engine::Trace::Emit("conversation", {{"event", "reward"}, {"earned", earned}});
        // An ad that earned nothing leaves the conversation as it is, with no action and no sound.
        if (!earned || !self) return;
        if (People* p = self->_people.get()) p->ActionEnd();
        self->Play("DialogButton");
    });
}

void Conversation::OnNo() {
    // Traced before End, which sets _state to 0 and would make the logged index -1.
    TraceAnswer("no");
    End();
    Play("ButtonBack");
}

}  // namespace game
