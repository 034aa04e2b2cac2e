#include "engine/render/MeshFactory.h"

#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

namespace {

struct Builder {
    MeshData d;
    std::uint32_t Vertex(Vector3 p, Vector3 n) {
        d.vertices.insert(d.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        return static_cast<std::uint32_t>(d.vertices.size() / 6 - 1);
    }
    // Counter-clockwise seen from outside in a left-handed frame (x right, y up, z forward).
    void Tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) { d.indices.insert(d.indices.end(), {a, b, c}); }
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 e, Vector3 n) {
        std::uint32_t i = Vertex(a, n), j = Vertex(b, n), k = Vertex(c, n), l = Vertex(e, n);
        Tri(i, j, k);
        Tri(i, k, l);
    }
};

void Box(Builder& b) {
    const float h = 0.5f;
    Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vector3 f : n) {
        // Two tangents with u x v = -f, so the winding is consistent for every face.
        Vector3 u = std::fabs(f.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        Vector3 v = Vector3::Cross(f, u);
        Vector3 c = f * h;
        b.Quad(c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, f);
    }
}

// Smooth body of revolution around y: rings of (radius, y) with normals.
void Revolve(Builder& b, const std::vector<Vector3>& profile, int segments) {
    // profile entries: (radius, y, normal angle from +y in radians)
    std::uint32_t base = static_cast<std::uint32_t>(b.d.vertices.size() / 6);
    for (const Vector3& pr : profile) {
        for (int s = 0; s <= segments; ++s) {
            float t = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            float c = std::cos(t), sn = std::sin(t);
            Vector3 n{std::sin(pr.z) * c, std::cos(pr.z), std::sin(pr.z) * sn};
            b.Vertex({pr.x * c, pr.y, pr.x * sn}, n);
        }
    }
    std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = base + r * row + s, c = a + row;
            b.Tri(a, c + 1, a + 1);
            b.Tri(a, c, c + 1);
        }
}

void Disc(Builder& b, float y, float radius, bool up, int segments) {
    Vector3 n = up ? Vector3::up() : Vector3::down();
    std::uint32_t centre = b.Vertex({0, y, 0}, n);
    std::uint32_t first = static_cast<std::uint32_t>(b.d.vertices.size() / 6);
    for (int s = 0; s <= segments; ++s) {
        float t = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        b.Vertex({radius * std::cos(t), y, radius * std::sin(t)}, n);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        if (up)
            b.Tri(centre, first + s + 1, first + s);
        else
            b.Tri(centre, first + s, first + s + 1);
    }
}

}  // namespace

MeshData BuildMesh(MeshKind kind, MeshDetail detail) {
    Builder b;
    // The shadow map's texels are about 11 cm: half the segments and rings cast the same shadow.
    const int div = detail == MeshDetail::Full ? 1 : 2;
    const int seg = 20 / div;
    switch (kind) {
        case MeshKind::Box:
        case MeshKind::Count: Box(b); break;
        case MeshKind::Plane: b.Quad({-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, Vector3::up()); break;
        case MeshKind::Sphere: {
            std::vector<Vector3> prof;
            const int rings = 12 / div;
            for (int i = 0; i <= rings; ++i) {
                float a = Mathf::PI * static_cast<float>(rings - i) / rings;  // from bottom to top
                prof.push_back({0.5f * std::sin(a), 0.5f * std::cos(a), a});
            }
            Revolve(b, prof, seg);
            break;
        }
        case MeshKind::Capsule: {
            // Height 1 and diameter 1 make a sphere; the renderer's size stretches the middle
            // only through scale, so keep the caps a quarter of the height each.
            std::vector<Vector3> prof;
            const int cap = 6 / div;
            const float r = 0.5f, half = 0.25f;
            for (int i = 0; i <= cap; ++i) {
                float a = Mathf::PI - (Mathf::PI * 0.5f) * static_cast<float>(i) / cap;
                prof.push_back({r * std::sin(a), -half + r * 0.5f * std::cos(a), a});
            }
            for (int i = 0; i <= cap; ++i) {
                float a = (Mathf::PI * 0.5f) * static_cast<float>(cap - i) / cap;
                prof.push_back({r * std::sin(a), half + r * 0.5f * std::cos(a), a});
            }
            Revolve(b, prof, seg);
            break;
        }
        case MeshKind::Cylinder: {
            Revolve(b, {{0.5f, -0.5f, Mathf::PI * 0.5f}, {0.5f, 0.5f, Mathf::PI * 0.5f}}, seg);
            Disc(b, 0.5f, 0.5f, true, seg);
            Disc(b, -0.5f, 0.5f, false, seg);
            break;
        }
        case MeshKind::Cone: {
            float slope = std::atan2(1.0f, 0.5f);  // normal tilt of the side
            Revolve(b, {{0.5f, -0.5f, Mathf::PI * 0.5f - (Mathf::PI * 0.5f - slope)}, {0.0f, 0.5f, Mathf::PI * 0.5f - (Mathf::PI * 0.5f - slope)}}, seg);
            Disc(b, -0.5f, 0.5f, false, seg);
            break;
        }
    }
    return std::move(b.d);
}

}  // namespace engine
