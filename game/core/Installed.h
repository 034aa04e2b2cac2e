#pragma once

namespace game {

/// The one implementation of an interface that a lower folder declares and an upper folder
/// provides; game/wiring installs each when the program loads. Until then it is none and
/// the callers act as if the services above them were absent.
template <class I>
const I*& Installed() {
    static const I* impl = nullptr;
    return impl;
}

}  // namespace game
