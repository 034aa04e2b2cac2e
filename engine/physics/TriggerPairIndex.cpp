/*
 * Keeps the trigger pairs on doubly linked lists, one list per object, with the links held as
 * indexes into one node vector. addOverlappingPair threads a single node onto the lists of both
 * objects, and the remove calls pass such nodes to Unlink. Each object's tag stores the head and
 * length of its list, so adding and unlinking must update both. Listed decides which pairs belong
 * here, and Classify stores the same decision in Bullet's own pair.
 */
#include "engine/physics/TriggerPairIndex.h"

#include "engine/core/FreeSlots.h"
#include "engine/physics/PhysicsInternal.h"

namespace engine::physics_detail {

TriggerPairIndex::TriggerPairIndex() {
    // A level-5 race holds a few hundred trigger pairs; growing mid-race would allocate.
    nodes_.reserve(4096);
    free_.reserve(4096);
}

bool TriggerPairIndex::Listed(const btCollisionObject* a, const btCollisionObject* b) {
    // The OR lets one test cover both objects, as the trigger bit may come from either side.
    if (!((a->getUserIndex() | b->getUserIndex()) & kKindTrigger)) return false;
    // Each side must be one whose waking the step hears of: a lone object (a static one
    // always sleeps, a moving one is in the bounds pass) or a body that is not static.
    for (const btCollisionObject* o : {a, b}) {
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        if (!tag) return false;
        if (tag->type == ObjectTag::Type::Body && o->isStaticObject()) return false;
    }
    return true;
}

void TriggerPairIndex::Classify(btBroadphasePair& pair) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Both marks are nonzero, so MarkOf classifies a pair once and then reads the stored mark.
    pair.m_internalTmpValue = Listed(o0, o1) ? kMarkListed : kMarkWalked;
}

// Defined here because the header only forward-declares ObjectTag, yet its VisitPairsOf template
// needs this field.
std::uint32_t TriggerPairIndex::FirstOf(const ObjectTag& tag) { return tag.firstTriggerPair; }

btBroadphasePair* TriggerPairIndex::addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) {
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!Listed(o0, o1)) return nullptr;
    const std::uint32_t at = TakeSlot(nodes_, free_);
    Node& n = nodes_[at];
    // A slot freed by Unlink keeps its old contents, so the earlier pair's answer and visit mark
    // are wiped here.
    n = Node{};
    n.object[0] = o0;
    n.object[1] = o1;
    for (int k = 0; k < 2; ++k) {
        auto* tag = static_cast<ObjectTag*>(n.object[k]->getUserPointer());
        n.side[k] = tag;
        n.prev[k] = kNone;
        n.next[k] = tag->firstTriggerPair;
        if (tag->firstTriggerPair != kNone) {
            Node& head = nodes_[tag->firstTriggerPair];
            // A tag can be side 0 in one node and side 1 in the next, so its side is looked up. If
            // node 7 is the head with this tag as side 1, adding node 9 sets nodes_[7].prev[1] to
            // 9.
            head.prev[head.side[0] == tag ? 0 : 1] = at;
        }
        tag->firstTriggerPair = at;
        ++tag->triggerPairCount;
    }
    return nullptr;
}

std::uint32_t TriggerPairIndex::Find(const btCollisionObject* o0, const btCollisionObject* o1) const {
    auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!t0 || !t1) return kNone;
    // Along the shorter list: a zone holds many planks, a plank few zones.
    const ObjectTag* side = t0->triggerPairCount <= t1->triggerPairCount ? t0 : t1;
    const btCollisionObject* other = side == t0 ? o1 : o0;
    for (std::uint32_t at = side->firstTriggerPair; at != kNone;) {
        const Node& n = nodes_[at];
        const int k = n.side[0] == side ? 0 : 1;
        if (n.object[1 - k] == other) return at;
        at = n.next[k];
    }
    return kNone;
}

void* TriggerPairIndex::removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher*) {
    const std::uint32_t at = Find(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  static_cast<const btCollisionObject*>(p1->m_clientObject));
    // A pair that Listed turned away has no node, so its removal ends here.
    if (at != kNone) Unlink(at);
    return nullptr;
}

void TriggerPairIndex::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher*) {
    auto* tag = static_cast<ObjectTag*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
    if (!tag) return;
    while (tag->firstTriggerPair != kNone) Unlink(tag->firstTriggerPair);
}

// The index must be of a node in use: freeing it twice would put it in free_ twice. In a list 9,
// 7, 3, unlinking 7 sets the next of 9 to 3 and the prev of 3 to 9.
void TriggerPairIndex::Unlink(std::uint32_t at) {
    Node& n = nodes_[at];
    for (int k = 0; k < 2; ++k) {
        ObjectTag* tag = n.side[k];
        if (n.prev[k] != kNone) {
            Node& prev = nodes_[n.prev[k]];
            prev.next[prev.side[0] == tag ? 0 : 1] = n.next[k];
        } else {
            tag->firstTriggerPair = n.next[k];
        }
        if (n.next[k] != kNone) {
            Node& next = nodes_[n.next[k]];
            next.prev[next.side[0] == tag ? 0 : 1] = n.prev[k];
        }
        --tag->triggerPairCount;
    }
    free_.push_back(at);
}

}  // namespace engine::physics_detail
