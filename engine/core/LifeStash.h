#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Liveness blocks for objects that live on under a new identity (pooled copies). Renewing
/// an object gives it a block no handle watches and keeps its old one, which goes back into
/// use once the last handle watching it is gone: renewing allocates only while the stash
/// grows to the number of blocks still watched.
class LifeStash {
public:
    /// Handles to `object` taken so far read as none; later ones watch its new block.
    void Renew(Object& object);
    /// Makes sure `count` blocks are unwatched, so that as many renewals ahead allocate
    /// nothing (for a pool to call where it builds copies anyway).
    void Stock(std::size_t count);
    /// Blocks kept, watched or not.
    std::size_t size() const { return blocks_.size(); }

private:
    std::vector<std::shared_ptr<Life>> blocks_;
    std::size_t cursor_ = 0;
};

}  // namespace engine
