#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class SO_Character;

/// Character browsing on the home screen: the arrows step through the characters and
/// apply each one to the user's racer at once. The choice lives in memory only, so every
/// start of the app begins with the first character.
class UICharacterSelection : public BVBehaviour {
public:
    /// One entry per character (the page dots); its length is the number of characters.
    std::vector<engine::Ref<engine::SceneObject>> _arrCharacters;
    /// Character assets, in the same order.
    std::vector<engine::Ref<SO_Character>> _arrCharactersSO;
    engine::Ref<engine::Button> _btnNext;
    engine::Ref<engine::Button> _btnPrev;
    /// Shows the current character's name.
    engine::Ref<engine::Text> _tName;
    /// Shows the current character's portrait.
    engine::Ref<engine::Image> _imgIcon;
    /// Colours of the current and the other page dots.
    engine::Color dotOn{1, 1, 1, 1};
    engine::Color dotOff{1, 1, 1, 0.35f};

    int currentCharaIndex() const { return _currentCharaIndex; }
    /// Applies character `index` to the user's racer (the index itself is left alone).
    void SelectCharacter(int index);
    void SelectNextCharacter();
    void SelectPrevCharacter();

    /// Wires the arrows.
    void Awake() override;
    /// The racer starts with the first character.
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_arrCharacters", &UICharacterSelection::_arrCharacters)
            .Field("_arrCharactersSO", &UICharacterSelection::_arrCharactersSO)
            .Field("_btnNext", &UICharacterSelection::_btnNext)
            .Field("_btnPrev", &UICharacterSelection::_btnPrev)
            .Field("_tName", &UICharacterSelection::_tName)
            .Field("_imgIcon", &UICharacterSelection::_imgIcon)
            .Field("dotOn", &UICharacterSelection::dotOn)
            .Field("dotOff", &UICharacterSelection::dotOff);
    }

private:
    void PlayClick();
    void ShowIndex(int index);

    int _currentCharaIndex = 0;
};

}  // namespace game
