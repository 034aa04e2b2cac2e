#pragma once
// Private to engine/physics: Bullet's trigger pairs, listed by the objects they join.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace engine::physics_detail {

struct ObjectTag;
struct ColliderProxy;

// Most of the broad phase's pairs are triggers against sleepers (zones and pickups around
// planks lying in bridges): nothing about them can change until a side wakes or moves. The
// pair cache tells this index of every pair it adds and removes, and the index keeps each
// trigger pair on the lists of both its objects, so a step reaches the trigger pairs of
// what is awake or changed through those objects, and Bullet's pair walk passes the others
// with one look at the pair (its mark, below) instead of a look at both objects.
class TriggerPairIndex : public btOverlappingPairCallback {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    // A pair's mark in btBroadphasePair::m_internalTmpValue (zero until the walk first sees it).
    static constexpr int kMarkListed = 1;  // on the lists here: the walk passes it
    static constexpr int kMarkWalked = 2;  // the walk visits it

    TriggerPairIndex();
    // Whether a pair of these objects is listed here. Fixed while both are in the world:
    // an object's kind changes only out of the world.
    static bool Listed(const btCollisionObject* a, const btCollisionObject* b);
    static int MarkOf(btBroadphasePair& pair) {
        if (pair.m_internalTmpValue == 0) Classify(pair);
        return pair.m_internalTmpValue;
    }

    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1, btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // What the last overlap test of a pair found, kept for as long as neither side changes.
    struct Answer {
        std::uint32_t testedAt = 0;  // the pose clock when it was tested (see ObjectTag::poseStamp)
        std::uint32_t hits = 0;      // bit i: part i of the non-trigger side overlaps
        bool known = false;
        float slack = 0;             // how far the sides may move, together, before it can change
        double travel[2] = {0, 0};   // the sides' ObjectTag::travel when it was tested
        // The touching pair of a one-part side, and where it was last found among the world's
        // touching pairs (WorldImpl::pairNodes), so that a repeat goes straight to it.
        ColliderProxy* trigger = nullptr;
        ColliderProxy* part = nullptr;
        std::uint64_t key = 0;  // the pair's (WorldImpl::Pair::key)
        std::uint32_t node = kNone;
    };

    // Calls visit(o0, o1, answer) once for each listed pair of the objects `each` hands over
    // (each(f) calls f(tag) for every such object's tag), in no particular order.
    template <class Each, class Visit>
    void VisitPairsOf(Each&& each, Visit&& visit) {
        ++pass_;
        each([&](ObjectTag& tag) {
            for (std::uint32_t at = FirstOf(tag); at != kNone;) {
                Node& n = nodes_[at];
                const int k = n.side[0] == &tag ? 0 : 1;
                at = n.next[k];
                if (n.visited == pass_) continue;
                n.visited = pass_;
                visit(n.object[0], n.object[1], n.answer);
            }
        });
    }
    std::size_t size() const { return nodes_.size() - free_.size(); }
    bool Contains(const btCollisionObject* a, const btCollisionObject* b) const { return Find(a, b) != kNone; }

private:
    struct Node {
        const btCollisionObject* object[2];
        ObjectTag* side[2];
        std::uint32_t next[2], prev[2];
        std::uint32_t visited = 0;
        Answer answer;
    };
    std::vector<Node> nodes_;
    std::vector<std::uint32_t> free_;
    std::uint32_t pass_ = 0;
    static std::uint32_t FirstOf(const ObjectTag& tag);
    static void Classify(btBroadphasePair& pair);
    std::uint32_t Find(const btCollisionObject* a, const btCollisionObject* b) const;
    void Unlink(std::uint32_t at);
};

}  // namespace engine::physics_detail
