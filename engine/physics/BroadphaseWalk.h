#pragma once
// Private to engine/physics: a walk of the broad phase's trees along a segment, nearer
// nodes first, that stops looking past the best hit so far. Bullet's own walk visits every
// node the whole segment crosses and cannot stop early, which made it most of a short
// sweep's cost and all of a line-of-sight test's.
#include <btBulletCollisionCommon.h>

#include <emmintrin.h>

#include <type_traits>
#include <utility>

namespace engine::physics_detail {

// The node test reads a node's bounds as four packed floats.
static_assert(sizeof(btScalar) == sizeof(float), "the broad-phase walk needs single-precision Bullet");

template <class Visit>
class BroadphaseWalk {
public:
    BroadphaseWalk(const btVector3& from, const btVector3& to, const btVector3& fatMin, const btVector3& fatMax,
                   Visit& visit)
        : visit_(visit) {
        btVector3 d = to - from, nearOffset = from + fatMax, farOffset = from + fatMin;
        float inv[3];
        for (int i = 0; i < 3; ++i) inv[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[i];
        nearOffset_ = _mm_setr_ps(nearOffset.x(), nearOffset.y(), nearOffset.z(), 0);
        farOffset_ = _mm_setr_ps(farOffset.x(), farOffset.y(), farOffset.z(), 0);
        inv_ = _mm_setr_ps(inv[0], inv[1], inv[2], 0);
    }

    // False when the visitor ended the walk.
    bool Run(const btDbvtNode* root) {
        if (!root) return true;
        float t = Entry(root);
        return t < 0 || From(root, t);
    }

private:
    struct Item {
        const btDbvtNode* node;
        float t;
    };
    static constexpr int kStack = 64;

    // Entry fraction of a node's grown bounds, or a negative value when the segment misses
    // them or enters them past the limit. Four lanes at once: this is most of a walk.
    float Entry(const btDbvtNode* node) const {
        const btVector3& mn = node->volume.Mins();
        const btVector3& mx = node->volume.Maxs();
        __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&mn[0]), nearOffset_), inv_);
        __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&mx[0]), farOffset_), inv_);
        __m128 enter = _mm_min_ps(lo, hi), leave = _mm_max_ps(lo, hi);
        // The fourth lane holds the segment's own [0, limit].
        enter = _mm_move_ss(_mm_shuffle_ps(enter, enter, _MM_SHUFFLE(2, 1, 0, 0)), _mm_setzero_ps());
        leave = _mm_move_ss(_mm_shuffle_ps(leave, leave, _MM_SHUFFLE(2, 1, 0, 0)), _mm_set_ss(limit_));
        enter = _mm_max_ps(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(1, 0, 3, 2)));
        enter = _mm_max_ps(enter, _mm_shuffle_ps(enter, enter, _MM_SHUFFLE(2, 3, 0, 1)));
        leave = _mm_min_ps(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(1, 0, 3, 2)));
        leave = _mm_min_ps(leave, _mm_shuffle_ps(leave, leave, _MM_SHUFFLE(2, 3, 0, 1)));
        float tmin = _mm_cvtss_f32(enter), tmax = _mm_cvtss_f32(leave);
        return tmin <= tmax ? tmin : -1.0f;
    }

    // Entry of both children at once: the lanes of the two nodes' slab tests are paired up
    // before the reductions, which then serve both. Same values as Entry.
    void Entries(const btDbvtNode* a, const btDbvtNode* b, float& ta, float& tb) const {
        const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
        const __m128 limit = _mm_setr_ps(0, 0, 0, limit_);
        auto slab = [&](const btDbvtNode* n, __m128& enter, __m128& leave) {
            __m128 lo = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&n->volume.Mins()[0]), nearOffset_), inv_);
            __m128 hi = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(&n->volume.Maxs()[0]), farOffset_), inv_);
            // The fourth lane holds the segment's own [0, limit].
            enter = _mm_and_ps(_mm_min_ps(lo, hi), xyz);
            leave = _mm_or_ps(_mm_and_ps(_mm_max_ps(lo, hi), xyz), limit);
        };
        __m128 ea, la, eb, lb;
        slab(a, ea, la);
        slab(b, eb, lb);
        __m128 enter = _mm_max_ps(_mm_unpacklo_ps(ea, eb), _mm_unpackhi_ps(ea, eb));
        __m128 leave = _mm_min_ps(_mm_unpacklo_ps(la, lb), _mm_unpackhi_ps(la, lb));
        enter = _mm_max_ps(enter, _mm_movehl_ps(enter, enter));
        leave = _mm_min_ps(leave, _mm_movehl_ps(leave, leave));
        // Lane 0 is a's, lane 1 b's; a miss reads -1.
        enter = _mm_or_ps(_mm_and_ps(_mm_cmple_ps(enter, leave), enter),
                          _mm_andnot_ps(_mm_cmple_ps(enter, leave), _mm_set1_ps(-1.0f)));
        ta = _mm_cvtss_f32(enter);
        tb = _mm_cvtss_f32(_mm_shuffle_ps(enter, enter, _MM_SHUFFLE(1, 1, 1, 1)));
    }

    bool From(const btDbvtNode* root, float t) {
        Item stack[kStack];
        int depth = 0;
        stack[depth++] = {root, t};
        while (depth > 0) {
            Item e = stack[--depth];
            if (e.t > limit_) continue;
            if (e.node->isleaf()) {
                auto* proxy = static_cast<const btBroadphaseProxy*>(e.node->data);
                limit_ = visit_(static_cast<const btCollisionObject*>(proxy->m_clientObject));
                if (limit_ < 0) return false;
                continue;
            }
            Item near{e.node->childs[0], 0}, far{e.node->childs[1], 0};
            Entries(near.node, far.node, near.t, far.t);
            if (far.t >= 0 && (near.t < 0 || far.t < near.t)) std::swap(near, far);
            if (far.t >= 0 && far.t <= limit_) {
                // A tree deeper than the stack: the far side gets a walk of its own.
                if (depth + 2 > kStack) {
                    if (!From(far.node, far.t)) return false;
                } else {
                    stack[depth++] = far;
                }
            }
            if (near.t >= 0 && near.t <= limit_) stack[depth++] = near;
        }
        return true;
    }

    // The segment meets a node's bounds grown by the box when it meets [min - fatMax, max - fatMin].
    __m128 nearOffset_, farOffset_, inv_;
    Visit& visit_;
    float limit_ = 1;
};

/// Visits the objects whose broad-phase bounds, grown by the box [fatMin, fatMax], the
/// segment from `from` to `to` crosses, nearest entry first in each tree.
/// `visit(const btCollisionObject*)` returns the fraction of the segment past which nothing
/// more is wanted; a negative one ends the walk.
template <class Visit>
void WalkSegment(const btDbvtBroadphase& broadphase, const btVector3& from, const btVector3& to,
                 const btVector3& fatMin, const btVector3& fatMax, Visit&& visit) {
    BroadphaseWalk<std::remove_reference_t<Visit>> walk(from, to, fatMin, fatMax, visit);
    for (const btDbvt& set : broadphase.m_sets)
        if (!walk.Run(set.m_root)) return;
}

/// Visits the proxies whose broad-phase bounds meet the box [boxMin, boxMax], in the order
/// Bullet's btDbvtBroadphase::aabbTest gives them (the dynamic tree, then the fixed one;
/// each depth first, second child first), so a query answers as Bullet's would. Its own
/// walk keeps the stack on the call's frame and tests a node's bounds in one compare.
/// `visit(const btBroadphaseProxy*)` is called once per proxy.
template <class Visit>
void WalkBox(const btDbvtBroadphase& broadphase, const btVector3& boxMin, const btVector3& boxMax, Visit&& visit) {
    const __m128 qmin = _mm_setr_ps(boxMin.x(), boxMin.y(), boxMin.z(), 0);
    const __m128 qmax = _mm_setr_ps(boxMax.x(), boxMax.y(), boxMax.z(), 0);
    // Bullet's test: bounds meet unless one lies wholly past the other on an axis.
    auto meets = [&](const btDbvtNode* n) {
        const __m128 mn = _mm_loadu_ps(&n->volume.Mins()[0]);
        const __m128 mx = _mm_loadu_ps(&n->volume.Maxs()[0]);
        return (_mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(qmax, mn), _mm_cmplt_ps(mx, qmin))) & 7) == 0;
    };
    constexpr int kStack = 128;
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        const btDbvtNode* stack[kStack];
        int depth = 0;
        stack[depth++] = set.m_root;
        while (depth > 0) {
            const btDbvtNode* n = stack[--depth];
            if (!meets(n)) continue;
            if (n->isleaf()) {
                visit(static_cast<const btBroadphaseProxy*>(n->data));
                continue;
            }
            if (depth + 2 > kStack) {
                // Deeper than any tree of ours: Bullet's own walk of the rest keeps the order.
                struct Rest : btDbvt::ICollide {
                    Visit* v;
                    void Process(const btDbvtNode* leaf) override { (*v)(static_cast<const btBroadphaseProxy*>(leaf->data)); }
                } rest;
                rest.v = &visit;
                const btDbvtVolume bounds = btDbvtVolume::FromMM(boxMin, boxMax);
                // What is left on the stack comes after this node's subtree.
                set.collideTV(n->childs[1], bounds, rest);
                set.collideTV(n->childs[0], bounds, rest);
                continue;
            }
            stack[depth++] = n->childs[0];
            stack[depth++] = n->childs[1];
        }
    }
}

}  // namespace engine::physics_detail
