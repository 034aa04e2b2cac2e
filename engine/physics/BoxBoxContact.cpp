#include "engine/physics/BoxBoxContact.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include <cmath>

namespace engine::physics_detail {

namespace {

// An edge axis must beat the best face by this factor: faces give steadier contacts.
constexpr float kEdgeFudge = 1.05f;
// Added to the edge axes' projections, so that near-parallel edges do not win on rounding.
constexpr float kEdgeSlack = 1.0e-5f;

// Clips the incident face `quad` (four 2D corners) to the rectangle |x| < h[0], |y| < h[1],
// one side after the other; returns the corner count (at most 8) of what is left in `out`.
int ClipQuadToRect(const float h[2], float quad[8], float out[16]) {
    float buffer[16];
    float* q = quad;
    float* r = out;
    int nq = 4, nr = 0;
    for (int dir = 0; dir <= 1; ++dir) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const float* pq = q;
            float* pr = r;
            nr = 0;
            for (int i = nq; i > 0; --i) {
                const bool inside = sign * pq[dir] < h[dir];
                if (inside) {
                    pr[0] = pq[0];
                    pr[1] = pq[1];
                    pr += 2;
                    if (++nr & 8) {
                        q = r;
                        goto done;
                    }
                }
                const float* next = i > 1 ? pq + 2 : q;
                if (inside != (sign * next[dir] < h[dir])) {
                    // The side between this corner and the next crosses the line.
                    pr[1 - dir] = pq[1 - dir] + (next[1 - dir] - pq[1 - dir]) / (next[dir] - pq[dir]) *
                                                    (sign * h[dir] - pq[dir]);
                    pr[dir] = sign * h[dir];
                    pr += 2;
                    if (++nr & 8) {
                        q = r;
                        goto done;
                    }
                }
                pq += 2;
            }
            q = r;
            r = q == out ? buffer : out;
            nq = nr;
        }
    }
done:
    if (q != out)
        for (int i = 0; i < 2 * nr; ++i) out[i] = q[i];
    return nr;
}

// The nine edge-pair axes against the best face axis `s` (its overlap, negative).
struct EdgeAxes {
    float s;
    bool wins = false;  // one of them has less overlap than the face, by the fudge

    // False when the axis separates the boxes. `n2` is the squared length of the axis.
    [[gnu::always_inline]] bool Overlap(float along, float reach, float n2) {
        float s2 = std::fabs(along) - reach;
        if (s2 > SIMD_EPSILON) return false;
        if (wins || !(n2 > SIMD_EPSILON * SIMD_EPSILON * 0.25f)) return true;
        // Clearly behind the face: no square root needed.
        float f = s2 * kEdgeFudge;
        if (s2 < 0 && f * f > s * s * n2 * 1.001f) return true;
        float l = std::sqrt(n2);
        if (l > SIMD_EPSILON && s2 / l * kEdgeFudge > s) wins = true;
        return true;
    }
};

}  // namespace

// Separating axes first (the three faces of each box, then the nine edge pairs), the one
// of least overlap kept; through a face, the other box's most opposed face is clipped to it.
BoxBoxOutcome BoxBoxContacts(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                             const btTransform& poseB, BoxBoxPoint out[4], int& count) {
    count = 0;
    const btMatrix3x3& R1 = poseA.getBasis();
    const btMatrix3x3& R2 = poseB.getBasis();
    const btVector3& p1 = poseA.getOrigin();
    const btVector3& p2 = poseB.getOrigin();
    const float p[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    float pp[3];  // b's centre in a's frame
    for (int i = 0; i < 3; ++i) pp[i] = R1[0][i] * p[0] + R1[1][i] * p[1] + R1[2][i] * p[2];
    const float A[3] = {halfA[0], halfA[1], halfA[2]};
    const float B[3] = {halfB[0], halfB[1], halfB[2]};
    float R[3][3], Q[3][3];  // b's axes in a's frame, and their magnitudes
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            R[i][j] = R1[0][i] * R2[0][j] + R1[1][i] * R2[1][j] + R1[2][i] * R2[2][j];
            Q[i][j] = std::fabs(R[i][j]);
        }

    float s = -FLT_MAX;
    int code = 0;  // 1-3: a face of a, 4-6: of b
    bool invert = false;
    auto face = [&](float along, float reach, int cc) {
        float s2 = std::fabs(along) - reach;
        if (s2 > 0) return false;
        if (s2 > s) s = s2, invert = along < 0, code = cc;
        return true;
    };
    for (int i = 0; i < 3; ++i)
        if (!face(pp[i], A[i] + B[0] * Q[i][0] + B[1] * Q[i][1] + B[2] * Q[i][2], i + 1)) return BoxBoxOutcome::Apart;
    for (int j = 0; j < 3; ++j) {
        float along = R2[0][j] * p[0] + R2[1][j] * p[1] + R2[2][j] * p[2];
        if (!face(along, A[0] * Q[0][j] + A[1] * Q[1][j] + A[2] * Q[2][j] + B[j], j + 4)) return BoxBoxOutcome::Apart;
    }

    for (auto& row : Q)
        for (float& q : row) q += kEdgeSlack;
    EdgeAxes edges{s};
    // a's axis i crossed with b's axis j, in a's frame.
    const bool apart =
        !edges.Overlap(pp[2] * R[1][0] - pp[1] * R[2][0], A[1] * Q[2][0] + A[2] * Q[1][0] + B[1] * Q[0][2] + B[2] * Q[0][1],
              R[2][0] * R[2][0] + R[1][0] * R[1][0]) ||
        !edges.Overlap(pp[2] * R[1][1] - pp[1] * R[2][1], A[1] * Q[2][1] + A[2] * Q[1][1] + B[0] * Q[0][2] + B[2] * Q[0][0],
              R[2][1] * R[2][1] + R[1][1] * R[1][1]) ||
        !edges.Overlap(pp[2] * R[1][2] - pp[1] * R[2][2], A[1] * Q[2][2] + A[2] * Q[1][2] + B[0] * Q[0][1] + B[1] * Q[0][0],
              R[2][2] * R[2][2] + R[1][2] * R[1][2]) ||
        !edges.Overlap(pp[0] * R[2][0] - pp[2] * R[0][0], A[0] * Q[2][0] + A[2] * Q[0][0] + B[1] * Q[1][2] + B[2] * Q[1][1],
              R[2][0] * R[2][0] + R[0][0] * R[0][0]) ||
        !edges.Overlap(pp[0] * R[2][1] - pp[2] * R[0][1], A[0] * Q[2][1] + A[2] * Q[0][1] + B[0] * Q[1][2] + B[2] * Q[1][0],
              R[2][1] * R[2][1] + R[0][1] * R[0][1]) ||
        !edges.Overlap(pp[0] * R[2][2] - pp[2] * R[0][2], A[0] * Q[2][2] + A[2] * Q[0][2] + B[0] * Q[1][1] + B[1] * Q[1][0],
              R[2][2] * R[2][2] + R[0][2] * R[0][2]) ||
        !edges.Overlap(pp[1] * R[0][0] - pp[0] * R[1][0], A[0] * Q[1][0] + A[1] * Q[0][0] + B[1] * Q[2][2] + B[2] * Q[2][1],
              R[1][0] * R[1][0] + R[0][0] * R[0][0]) ||
        !edges.Overlap(pp[1] * R[0][1] - pp[0] * R[1][1], A[0] * Q[1][1] + A[1] * Q[0][1] + B[0] * Q[2][2] + B[2] * Q[2][0],
              R[1][1] * R[1][1] + R[0][1] * R[0][1]) ||
        !edges.Overlap(pp[1] * R[0][2] - pp[0] * R[1][2], A[0] * Q[1][2] + A[1] * Q[0][2] + B[0] * Q[2][1] + B[1] * Q[2][0],
              R[1][2] * R[1][2] + R[0][2] * R[0][2]);
    if (apart) return BoxBoxOutcome::Apart;
    if (edges.wins || !code) return BoxBoxOutcome::Elsewhere;

    // The reference face is on box `Ra` (a for codes 1-3), the incident one on `Rb`.
    const bool onA = code <= 3;
    const btMatrix3x3& Ra = onA ? R1 : R2;
    const btMatrix3x3& Rb = onA ? R2 : R1;
    const btVector3& pa = onA ? p1 : p2;
    const btVector3& pb = onA ? p2 : p1;
    const float* Sa = onA ? A : B;
    const float* Sb = onA ? B : A;
    const int codeN = onA ? code - 1 : code - 4;
    btVector3 normal(Ra[0][codeN], Ra[1][codeN], Ra[2][codeN]);  // from a to b
    if (invert) normal = -normal;
    const btVector3 normal2 = onA ? normal : -normal;  // out of the reference face

    float nr[3], anr[3];
    for (int i = 0; i < 3; ++i) {
        nr[i] = Rb[0][i] * normal2[0] + Rb[1][i] * normal2[1] + Rb[2][i] * normal2[2];
        anr[i] = std::fabs(nr[i]);
    }
    // The incident face is the one most opposed to the normal; a1, a2 span it.
    int lanr, a1, a2;
    if (anr[1] > anr[0]) {
        if (anr[1] > anr[2]) a1 = 0, lanr = 1, a2 = 2;
        else a1 = 0, a2 = 1, lanr = 2;
    } else {
        if (anr[0] > anr[2]) lanr = 0, a1 = 1, a2 = 2;
        else a1 = 0, a2 = 1, lanr = 2;
    }
    float center[3];  // of the incident face, from the reference box's centre
    for (int i = 0; i < 3; ++i)
        center[i] = nr[lanr] < 0 ? pb[i] - pa[i] + Sb[lanr] * Rb[i][lanr] : pb[i] - pa[i] - Sb[lanr] * Rb[i][lanr];
    const int code1 = codeN == 0 ? 1 : 0;
    const int code2 = codeN == 2 ? 1 : 2;

    // The incident face's corners in the reference face's coordinates.
    float c1 = center[0] * Ra[0][code1] + center[1] * Ra[1][code1] + center[2] * Ra[2][code1];
    float c2 = center[0] * Ra[0][code2] + center[1] * Ra[1][code2] + center[2] * Ra[2][code2];
    float m11 = Ra[0][code1] * Rb[0][a1] + Ra[1][code1] * Rb[1][a1] + Ra[2][code1] * Rb[2][a1];
    float m12 = Ra[0][code1] * Rb[0][a2] + Ra[1][code1] * Rb[1][a2] + Ra[2][code1] * Rb[2][a2];
    float m21 = Ra[0][code2] * Rb[0][a1] + Ra[1][code2] * Rb[1][a1] + Ra[2][code2] * Rb[2][a1];
    float m22 = Ra[0][code2] * Rb[0][a2] + Ra[1][code2] * Rb[1][a2] + Ra[2][code2] * Rb[2][a2];
    float quad[8];
    {
        float k1 = m11 * Sb[a1], k2 = m21 * Sb[a1], k3 = m12 * Sb[a2], k4 = m22 * Sb[a2];
        quad[0] = c1 - k1 - k3;
        quad[1] = c2 - k2 - k4;
        quad[2] = c1 - k1 + k3;
        quad[3] = c2 - k2 + k4;
        quad[4] = c1 + k1 + k3;
        quad[5] = c2 + k2 + k4;
        quad[6] = c1 + k1 - k3;
        quad[7] = c2 + k2 - k4;
    }
    const float rect[2] = {Sa[code1], Sa[code2]};
    float clipped[16];
    const float* ret = quad;
    int n = 4;
    // Most often a plank's whole face lies within the ground's or a deck's: clipping would
    // hand the corners back as they are.
    bool inside = true;
    for (int i = 0; i < 8; ++i) inside &= (-quad[i] < rect[i & 1]) & (quad[i] < rect[i & 1]);
    if (!inside) {
        n = ClipQuadToRect(rect, quad, clipped);
        if (n < 1) return BoxBoxOutcome::Apart;
        ret = clipped;
    }

    // Back from face coordinates onto the incident face; only the points below the
    // reference face touch.
    float point[8][3], dep[8];
    const float det = 1.f / (m11 * m22 - m12 * m21);
    m11 *= det, m12 *= det, m21 *= det, m22 *= det;
    int cnum = 0;
    for (int j = 0; j < n; ++j) {
        float k1 = m22 * (ret[j * 2] - c1) - m12 * (ret[j * 2 + 1] - c2);
        float k2 = -m21 * (ret[j * 2] - c1) + m11 * (ret[j * 2 + 1] - c2);
        for (int i = 0; i < 3; ++i) point[cnum][i] = center[i] + k1 * Rb[i][a1] + k2 * Rb[i][a2];
        dep[cnum] = Sa[codeN] -
                    (normal2[0] * point[cnum][0] + normal2[1] * point[cnum][1] + normal2[2] * point[cnum][2]);
        if (dep[cnum] >= 0) ++cnum;
    }
    if (cnum < 1) return BoxBoxOutcome::Apart;
    if (cnum > 4) return BoxBoxOutcome::Elsewhere;  // Bullet keeps the four that span the most

    // Bullet's points are on b: a's incident points move down the normal by their depth.
    const btVector3 normalOnB = -normal;
    for (int j = 0; j < cnum; ++j) {
        btVector3 world(point[j][0] + pa[0], point[j][1] + pa[1], point[j][2] + pa[2]);
        if (!onA) world = world - normal * dep[j];
        out[j] = {normalOnB, world, -dep[j]};
    }
    count = cnum;
    return BoxBoxOutcome::Points;
}

BoxBoxAlgorithm::BoxBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                 const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
    : ManifoldAlgorithm(manifold, ci, body0, body1) {
    // Made here, as Bullet's box-box algorithm makes it: the manifolds' order is the solver's.
    if (m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject()))
        OwnManifold(body0->getCollisionObject(), body1->getCollisionObject());
}

void BoxBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                       const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    const auto* box0 = static_cast<const btBoxShape*>(body0->getCollisionShape());
    const auto* box1 = static_cast<const btBoxShape*>(body1->getCollisionShape());
    BoxBoxPoint points[4];
    int count = 0;
    switch (BoxBoxContacts(box0->getHalfExtentsWithMargin(), body0->getWorldTransform(),
                           box1->getHalfExtentsWithMargin(), body1->getWorldTransform(), points, count)) {
    case BoxBoxOutcome::Apart:
        break;
    case BoxBoxOutcome::Points:
        for (int i = 0; i < count; ++i) result->addContactPoint(points[i].normalOnB, points[i].onB, points[i].distance);
        break;
    case BoxBoxOutcome::Elsewhere: {
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        input.m_transformA = body0->getWorldTransform();
        input.m_transformB = body1->getWorldTransform();
        btBoxBoxDetector detector(box0, box1);
        detector.getClosestPoints(input, *result, nullptr);
        break;
    }
    }
    if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* BoxBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                            const btCollisionObjectWrapper* body0,
                                                                            const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxBoxAlgorithm));
    return new (mem) BoxBoxAlgorithm(nullptr, ci, body0, body1);
}

void BoxBoxAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& create) {
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
}

}  // namespace engine::physics_detail
