#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventInterfaces.h"
#include "game/core/BVBehaviour.h"
#include "game/core/Game.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class SkillManager;
class SO_Skill;

/// One on-screen skill button: it watches slot `index` of the user's racer's skills,
/// shows the equipped skill's icon, starts it on click during a race and shows its
/// cooldown as a fill that grows from empty to full. While the skill cannot start the
/// button is not interactable and its icon and fill are greyed. On the home screen,
/// holding it shows the skill's description.
class UIBtnSkill : public BVBehaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    /// The slot this button shows and starts.
    int index = 0;
    /// The skill manager watched; when content cannot name it (the racer lives outside
    /// the screens' template), `_followUserRacer` takes the user's racer's.
    engine::Ref<SkillManager> _skillManagerToOverlook;
    bool _followUserRacer = false;
    engine::Ref<engine::Image> _imgIcon;
    engine::Ref<engine::Image> _fill;
    /// Optional label showing the skill's name in the player's language.
    engine::Ref<engine::Text> _tName;
    /// Multiplies the icon and fill while the skill cannot start.
    engine::Color greyTint{0.62f, 0.62f, 0.62f, 1};

    SkillManager* skillManager() const { return _skillManagerToOverlook.get(); }
    engine::Button* button() const { return _btn.get(); }

    /// Starts watching `manager` (slot events and click) and shows what its slot holds.
    void Bind(SkillManager* manager);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    /// During a race: tries the slot's skill, then restarts the fill over its cooldown.
    void OnBtnClick();
    /// Fill from 0 (at once) to 1 over `cooldown` seconds of game time, linearly.
    void LaunchCooldown(float cooldown);
    void OnNewSkillEquiped(int slot);
    void OnUnequipSkill(int slot);
    /// Shows `soSkill`'s icon (and name); none hides them (an empty slot).
    void SetIcon(SO_Skill* soSkill);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("index", &UIBtnSkill::index)
            .Field("_skillManagerToOverlook", &UIBtnSkill::_skillManagerToOverlook)
            .Field("_followUserRacer", &UIBtnSkill::_followUserRacer)
            .Field("_imgIcon", &UIBtnSkill::_imgIcon)
            .Field("_fill", &UIBtnSkill::_fill)
            .Field("_tName", &UIBtnSkill::_tName)
            .Field("greyTint", &UIBtnSkill::greyTint);
    }

private:
    void OnGameStateChange(Game::States state);
    /// The cooldown time of the slot's skill, or a negative value when it has none.
    float SlotCooldownTime() const;
    void SetGreyed(bool greyed);
    /// Shows what slot `index` holds now.
    void RefreshSlot();
    void Unbind();

    engine::Ref<engine::Button> _btn;
    engine::ListenerId _equipListener = 0;
    engine::ListenerId _unequipListener = 0;
    engine::ListenerId _clickListener = 0;
    engine::Tween _fillTween;
};

}  // namespace game
