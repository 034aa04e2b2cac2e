#pragma once
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// Face and menu buttons of a game controller (positions of the common layout).
enum class GamepadButton { None, A, B, X, Y, Start, Back, LeftShoulder, RightShoulder, Count };

}  // namespace engine

LUMBER_ENUM_NAMES(engine::GamepadButton, {engine::GamepadButton::None, "None"}, {engine::GamepadButton::A, "A"},
                  {engine::GamepadButton::B, "B"}, {engine::GamepadButton::X, "X"}, {engine::GamepadButton::Y, "Y"},
                  {engine::GamepadButton::Start, "Start"}, {engine::GamepadButton::Back, "Back"},
                  {engine::GamepadButton::LeftShoulder, "LeftShoulder"},
                  {engine::GamepadButton::RightShoulder, "RightShoulder"});
