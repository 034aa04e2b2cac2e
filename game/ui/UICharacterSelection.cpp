/*
 * Steps through the characters, shows the current one and puts its model and skills on the player.
 * An arrow click moves the stored index and passes it to SelectCharacter, which updates the
 * display through ShowIndex before it touches the player. Start sends the initial index down the
 * same path.
 */
#include "game/ui/UICharacterSelection.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/control/PlayerTPS.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SkillManager.h"

namespace game {

LUMBER_COMPONENT(UICharacterSelection);

void UICharacterSelection::Awake() {
    BVBehaviour::Awake();
    if (_btnNext)
        _btnNext->onClick.Add(this, [this] {
            PlayClick();
            SelectNextCharacter();
        });
    if (_btnPrev)
        _btnPrev->onClick.Add(this, [this] {
            PlayClick();
            SelectPrevCharacter();
        });
}

void UICharacterSelection::Start() { SelectCharacter(_currentCharaIndex); }

void UICharacterSelection::PlayClick() {
    PlaySoundEffect("Click");
}

void UICharacterSelection::SelectNextCharacter() {
    int n = static_cast<int>(_arrCharacters.size());
    if (n == 0) return;
    // The modulo wraps the end to the start: with 3 characters, index 2 gives 3 % 3 = 0. The
    // return above keeps an empty list from dividing by zero.
    _currentCharaIndex = (_currentCharaIndex + 1) % n;
    SelectCharacter(_currentCharaIndex);
}

void UICharacterSelection::SelectPrevCharacter() {
    int n = static_cast<int>(_arrCharacters.size());
    if (n == 0) return;
    _currentCharaIndex = _currentCharaIndex - 1;
    // Wrapped by hand because -1 % n is not positive in C++: with 3 characters, 0 becomes -1 and
    // then 2.
    if (_currentCharaIndex < 0) _currentCharaIndex = n - 1;
    SelectCharacter(_currentCharaIndex);
}

void UICharacterSelection::SelectCharacter(int index) {
    ShowIndex(index);
    // The dots and the assets are separate lists, so an index valid for one is checked again for
    // the other.
    if (index < 0 || index >= static_cast<int>(_arrCharactersSO.size())) return;
    SO_Character* so = _arrCharactersSO[static_cast<std::size_t>(index)].get();
    PlayerTPS* p = player();
    if (!so || !p) return;
    p->SetCharacterModel(so->Model);
    if (SkillManager* s = p->GetComponent<SkillManager>()) s->EquipCharacterSkills(*so);
}

void UICharacterSelection::ShowIndex(int index) {
    for (std::size_t i = 0; i < _arrCharacters.size(); ++i)
        if (engine::SceneObject* dot = _arrCharacters[i].get())
            if (auto* img = dot->GetComponent<engine::Image>())
                img->setColor(static_cast<int>(i) == index ? dotOn : dotOff);
    if (index < 0 || index >= static_cast<int>(_arrCharactersSO.size())) return;
    SO_Character* so = _arrCharactersSO[static_cast<std::size_t>(index)].get();
    if (!so) return;
    if (_tName) _tName->setText(so->Name);
    if (_imgIcon) {
        _imgIcon->setSprite(so->Icon);
        // A character without a portrait hides the image.
        _imgIcon->setEnabled(!so->Icon.empty());
    }
}

}  // namespace game
