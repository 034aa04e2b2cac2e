#include "game/ui/UIBtnSkill.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/control/PlayerTPS.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SO_Skill.h"
#include "game/skills/SkillManager.h"
#include "game/ui/MenuHome.h"

namespace game {

LUMBER_COMPONENT(UIBtnSkill);

void UIBtnSkill::Awake() {
    BVBehaviour::Awake();
    _btn = GetComponent<engine::Button>();
    SkillManager* m = _skillManagerToOverlook.get();
    if (!m && _followUserRacer)
        if (PlayerTPS* p = player()) m = p->skillManager();
    if (m) Bind(m);
    // Skill names follow the player's language.
    if (BVManager* bv = bvManager(); bv && bv->i18nManager() && _tName)
        bv->i18nManager()->onChange.Add(this, [this] { RefreshSlot(); });
}

void UIBtnSkill::RefreshSlot() {
    SkillManager* m = skillManager();
    Skill* s = m ? m->GetSkill(index) : nullptr;
    SetIcon(s ? ManagerSkillData::GetSkillSO(s->id()) : nullptr);
}

void UIBtnSkill::Start() {
    if (Game* g = game()) {
        g->onStateChange().Add(this, [this](Game::States s) { OnGameStateChange(s); });
        // A button first shown by the race start missed that change: its fill runs now.
        if (g->state() == Game::States::Playing) OnGameStateChange(Game::States::Playing);
    }
}

void UIBtnSkill::OnDestroy() {
    BVBehaviour::OnDestroy();
    Unbind();
    if (_fillTween) _fillTween.Kill();
}

void UIBtnSkill::Bind(SkillManager* manager) {
    Unbind();
    _skillManagerToOverlook = manager;
    if (!manager) return;
    _equipListener = manager->OnEquipSkill.Add(this, [this](int i) { OnNewSkillEquiped(i); });
    _unequipListener = manager->OnUnEquipSkill.Add(this, [this](int i) { OnUnequipSkill(i); });
    if (engine::Button* b = _btn.get()) _clickListener = b->onClick.Add(this, [this] { OnBtnClick(); });
    // Skills equipped before this button existed.
    RefreshSlot();
}

void UIBtnSkill::Unbind() {
    if (SkillManager* m = _skillManagerToOverlook.get()) {
        m->OnEquipSkill.Remove(_equipListener);
        m->OnUnEquipSkill.Remove(_unequipListener);
    }
    if (engine::Button* b = _btn.get()) b->onClick.Remove(_clickListener);
    _equipListener = _unequipListener = _clickListener = 0;
}

float UIBtnSkill::SlotCooldownTime() const {
    SkillManager* m = skillManager();
    auto* s = m ? dynamic_cast<CooldownSkill*>(m->GetSkill(index)) : nullptr;
    return s ? s->cooldown.cooldownTime : -1;
}

void UIBtnSkill::OnGameStateChange(Game::States state) {
    if (state == Game::States::Playing) {
        float t = SlotCooldownTime();
        if (t >= 0) LaunchCooldown(t);
    } else if (_fillTween) {
        // Outside a race the button looks ready; a fill still running would undo that.
        _fillTween.Kill();
    }
}

void UIBtnSkill::OnPointerDown(engine::PointerEventData&) {
    Game* g = game();
    SkillManager* m = skillManager();
    if (!g || g->state() != Game::States::Home || !m) return;
    Skill* s = m->GetSkill(index);
    if (!s) return;
    BVManager* bv = bvManager();
    PlaySoundEffect("Pop", 0.5f);
    std::string text = s->skillDescription;
    if (bv && bv->i18nManager()) text = bv->i18nManager()->Get(text);
    if (auto* home = dynamic_cast<MenuHome*>(g->menuHome.get())) home->SetSkillDescription(text);
}

void UIBtnSkill::OnPointerUp(engine::PointerEventData&) {
    Game* g = game();
    auto* home = g ? dynamic_cast<MenuHome*>(g->menuHome.get()) : nullptr;
    if (home && home->skillDescription) home->skillDescription->SetActive(false);
}

void UIBtnSkill::OnBtnClick() {
    Game* g = game();
    SkillManager* m = skillManager();
    if (!g || g->state() != Game::States::Playing || !m) return;
    m->TryStartSkill(index);
    float t = SlotCooldownTime();
    if (t >= 0) LaunchCooldown(t);
}

void UIBtnSkill::LaunchCooldown(float cooldown) {
    engine::Image* fill = _fill.get();
    if (!fill) return;
    if (_fillTween) _fillTween.Kill();
    if (cooldown <= 0) {
        fill->setFillAmount(1);
        return;
    }
    fill->setFillAmount(0);
    _fillTween = engine::Tweens::To(
                     *fill, [fill] { return fill->fillAmount(); }, [fill](float v) { fill->setFillAmount(v); }, 1,
                     cooldown)
                     .SetEase(engine::Ease::Linear);
}

void UIBtnSkill::Update() {
    SkillManager* m = skillManager();
    if (!m && _followUserRacer)
        if (PlayerTPS* p = player(); p && p->skillManager()) {
            Bind(p->skillManager());
            m = skillManager();
        }
    if (!m) return;
    Skill* s = m->GetSkill(index);
    if (!s) return;
    Game* g = game();
    engine::Button* b = _btn.get();
    if (g && g->state() == Game::States::Playing) {
        bool ready = s->IsStartConditionValid();
        if (b) b->setInteractable(ready);
        SetGreyed(!ready);
    } else {
        if (b) b->setInteractable(true);
        SetGreyed(false);
        if (_fillTween) _fillTween.Kill();
        if (_fill) _fill->setFillAmount(1);
    }
}

void UIBtnSkill::SetGreyed(bool greyed) {
    engine::Color tint = greyed ? greyTint : engine::Color::white();
    if (_imgIcon) _imgIcon->setTint(tint);
    if (_fill) _fill->setTint(tint);
}

void UIBtnSkill::OnNewSkillEquiped(int slot) {
    if (slot != index) return;
    SkillManager* m = skillManager();
    Skill* s = m ? m->GetSkill(index) : nullptr;
    if (s) SetIcon(ManagerSkillData::GetSkillSO(s->id()));
}

void UIBtnSkill::OnUnequipSkill(int slot) {
    SkillManager* m = skillManager();
    engine::Log::Info("[UIBtnSkill] OnUnequip " + (m ? m->object().name() : std::string()));
    if (slot != index || !m) return;
    // An emptied slot shows no icon rather than the one of a skill the racer lost.
    RefreshSlot();
}

void UIBtnSkill::SetIcon(SO_Skill* soSkill) {
    if (engine::Text* label = _tName.get()) {
        std::string name = soSkill ? soSkill->Name() : std::string();
        BVManager* bv = bvManager();
        if (!name.empty() && bv && bv->i18nManager()) name = bv->i18nManager()->Get(name);
        label->setText(name);
    }
    engine::Image* icon = _imgIcon.get();
    if (!icon) return;
    if (!soSkill || soSkill->Icon().empty()) {
        icon->setEnabled(false);
        return;
    }
    icon->setSprite(soSkill->Icon());
    icon->setEnabled(true);
}

}  // namespace game
