/*
 * Gathers the marked boxes below an object into triangles, obtains a navigation mesh for them and
 * answers nearest-point and path queries on it. Build looks in a process-wide map and then in the
 * cache directory before it runs Recast, and surfaces with the same key share one mesh. Enabled
 * surfaces are listed in their scene's NavMeshSystem, and the static NavMesh queries combine the
 * answers of that list. The surface queries call EnsureBuilt first, so they also work before Start
 * has run.
 */
#include "engine/nav/NavMeshSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

#include "engine/content/Resources.h"
#include "engine/core/ContentHash.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavMeshWalkable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(NavMeshSurface);
LUMBER_COMPONENT(NavMeshWalkable);
LUMBER_COMPONENT(NavMeshObstacle);

using namespace nav_detail;

namespace {

// Entries are shared pointers, so a mesh outlives the surfaces that used it until ClearCache drops
// it.
std::map<std::string, std::shared_ptr<NavMeshData>>& Cache() {
    static std::map<std::string, std::shared_ptr<NavMeshData>> cache;
    return cache;
}

// Adds the 12 triangles of a box, wound so that each face's normal points outwards.
void AddBox(BuildInput& in, const Transform& t, Vector3 center, Vector3 size, bool walkable) {
    // Indices count from the vertices already there: the second box starts at 8.
    int base = static_cast<int>(in.verts.size() / 3);
    Vector3 h = size * 0.5f;
    Vector3 corners[8];
    for (int i = 0; i < 8; ++i) {
        // The bits of `i` choose the sides: bit 0 is +x, bit 1 is +y, bit 2 is +z, so corner 5 is
        // (+x, -y, +z). The table of faces depends on this numbering; {2, 3, 7, 6} is the +y face.
        Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        corners[i] = t.TransformPoint(center + local);
        in.verts.push_back(corners[i].x);
        in.verts.push_back(corners[i].y);
        in.verts.push_back(corners[i].z);
    }
    Vector3 mid = t.TransformPoint(center);
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    float minUp = std::cos(45.0f * Mathf::Deg2Rad);
    for (const auto& f : faces) {
        for (int tri = 0; tri < 2; ++tri) {
            // Splits the face into two triangles that share corner f[0]: f0 f1 f2 and f0 f2 f3.
            int a = f[0], b = f[1 + tri], c = f[2 + tri];
            Vector3 n = Vector3::Cross(corners[b] - corners[a], corners[c] - corners[a]);
            Vector3 faceMid = (corners[a] + corners[b] + corners[c]) / 3.0f;
            // The table isn't wound consistently, so a normal that points at the middle of the box
            // is turned round. For face {0, 1, 3, 2} on the -z side the cross product gives +z,
            // and b and c are swapped. Testing the transformed corners makes this hold for
            // mirrored objects too.
            if (Vector3::Dot(n, faceMid - mid) < 0) std::swap(b, c);
            n = Vector3::Cross(corners[b] - corners[a], corners[c] - corners[a]).normalized();
            in.tris.push_back(base + a);
            in.tris.push_back(base + b);
            in.tris.push_back(base + c);
            // cos 45 is about 0.707: a face tilted 30 degrees has n.y 0.866 and counts as ground,
            // one tilted 60 degrees has 0.5 and doesn't. Walls, undersides and every obstacle face
            // get 0.
            in.areas.push_back(walkable && n.y >= minUp ? 63 /* walkable */ : 0);
        }
    }
}

// One non-zero component of the size is enough to use the marker's own box. With the collider, the
// marker's center is ignored as well. When there is neither, the outputs stay untouched and Build
// skips the marker.
template <class Marker>
bool BoxOf(const Marker& m, Vector3& center, Vector3& size) {
    if (m.size().sqrMagnitude() > 0) {
        center = m.center();
        size = m.size();
        return true;
    }
    if (auto* box = m.template GetComponent<BoxCollider>()) {
        center = box->center();
        size = box->size();
        return true;
    }
    return false;
}


// A baked mesh on disk: magic, key hash, payload size, payload hash, then Detour's tile data.
constexpr char kMagic[8] = {'L', 'L', 'N', 'A', 'V', '0', '0', '1'};
// Written and read as raw memory: 8 bytes and three 64-bit fields make 32 with no padding. The
// constants inside BuildNavMesh aren't part of the key, so changing one of them, or this layout,
// calls for a new kMagic, or old files would still be accepted.
struct FileHeader {
    char magic[8];
    std::uint64_t key, size, hash;
};

std::filesystem::path CacheFile(const std::filesystem::path& dir, std::uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
    return dir / name;
}

// The tile data baked for `key`, or empty when absent or damaged (then it is rebuilt).
std::vector<unsigned char> ReadBaked(const std::filesystem::path& file, std::uint64_t key) {
    std::vector<unsigned char> all;
    // A missing or very short file is an ordinary miss and logs nothing. The length check also has
    // to precede the memcpy of the header.
    if (!ReadFileBytes(file, all) || all.size() < sizeof(FileHeader)) return {};
    const std::size_t length = all.size();
    FileHeader h;
    std::memcpy(&h, all.data(), sizeof h);
    // The size catches a cut-off file, the hash catches altered bytes, and the stored key catches
    // a file under the wrong name.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key || h.size != length - sizeof h ||
        h.hash != ContentHash(all.data() + sizeof h, length - sizeof h)) {
        Log::Warning("[NavMesh] cached mesh \"" + file.string() + "\" is damaged or stale: rebuilding it");
        return {};
    }
    all.erase(all.begin(), all.begin() + sizeof h);
    return all;
}

void WriteBaked(const std::filesystem::path& file, std::uint64_t key, const std::vector<unsigned char>& bytes) {
    // With an error code create_directories doesn't throw, so an unwritable location costs only
    // the cached file.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    FileHeader h;
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key;
    h.size = bytes.size();
    h.hash = ContentHash(bytes.data(), bytes.size());
    // A failed write leaves no cache this time; the mesh is built again next run.
    WriteFileReplacing(file, &h, sizeof h, bytes.data(), bytes.size());
}

// Every setting in BuildInput that affects the mesh must be mixed in here, or a surface would be
// given a mesh made with other settings. The triangle indices can stay out, since AddBox derives
// them from the corner positions.
std::string CacheKey(const std::string& name, const BuildInput& in) {
    // The name alone could be shared by two maps: add a hash of the geometry.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](std::uint32_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    // Rounds to thousandths, so noise in the last digits doesn't change the key: 1.0001 and 1.0004
    // both give 1000.
    for (float f : in.verts) mix(static_cast<std::uint32_t>(std::lround(f * 1000.0f)));
    for (unsigned char a : in.areas) mix(a);
    mix(static_cast<std::uint32_t>(std::lround(in.agentRadius * 1000)));
    mix(static_cast<std::uint32_t>(std::lround(in.agentHeight * 1000)));
    mix(static_cast<std::uint32_t>(std::lround(in.agentClimb * 1000)));
    mix(static_cast<std::uint32_t>(std::lround(in.maxSlope * 1000)));
    mix(static_cast<std::uint32_t>(std::lround(in.cellSize * 1000)));
    return name + "#" + std::to_string(h);
}

}  // namespace

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

// Surfaces that already hold a mesh keep it, and files in the cache directory stay.
void NavMeshSurface::ClearCache() { Cache().clear(); }
std::size_t NavMeshSurface::cachedMeshCount() { return Cache().size(); }

bool NavMeshSurface::Build() {
    BuildInput in;
    in.agentRadius = agentRadius_;
    in.agentHeight = agentHeight_;
    in.agentClimb = agentClimb_;
    in.maxSlope = maxSlope_;
    // The reflected range admits 0.01, but finer cells than 0.05 are not used. The floor also
    // keeps zero and negative sizes out of the divisions in BuildNavMesh.
    in.cellSize = std::max(cellSize_, 0.05f);
    std::vector<NavMeshWalkable*> walkables;
    object().GetComponentsInChildren(walkables);
    std::vector<NavMeshObstacle*> obstacles;
    object().GetComponentsInChildren(obstacles);
    Vector3 c, s;
    for (NavMeshWalkable* w : walkables)
        if (BoxOf(*w, c, s)) AddBox(in, w->transform(), c, s, true);
    for (NavMeshObstacle* o : obstacles)
        if (BoxOf(*o, c, s)) AddBox(in, o->transform(), c, s, false);
    std::string key = CacheKey(object().name(), in);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        data_ = it->second;
        buildFailed_ = false;
        return true;
    }
    std::string error;
    // Baked by an earlier run under the data directory: the key covers name and geometry,
    // so a changed map gets a new file.
    std::filesystem::path file;
    std::uint64_t keyHash = ContentHash(key.data(), key.size());
    // Without a cache directory `file` stays empty, which turns off both reading and writing baked
    // meshes.
    if (Resources* r = scene().resources(); r && !r->cacheDir().empty()) {
        file = CacheFile(r->cacheDir(), keyHash);
        std::vector<unsigned char> baked = ReadBaked(file, keyHash);
        if (!baked.empty()) data_ = LoadNavMesh(baked, error);
        if (data_) {
            buildFailed_ = false;
            cache[key] = data_;
            return true;
        }
    }
    std::vector<unsigned char> bytes;
    data_ = BuildNavMesh(in, error, file.empty() ? nullptr : &bytes);
    if (data_ && !file.empty()) WriteBaked(file, keyHash, bytes);
    if (!data_) {
        // Remembered so that EnsureBuilt doesn't repeat the failing build, and its log line, at
        // every query. An explicit Build still tries again.
        buildFailed_ = true;
        Log::Error("[NavMesh] build failed for \"" + object().name() + "\": " + error);
        return false;
    }
    buildFailed_ = false;
    cache[key] = data_;
    return true;
}

int NavMeshSurface::polygonCount() const { return data_ ? data_->polygons : 0; }

// A mesh already held is used as it is, even if settings or boxes have changed since.
bool NavMeshSurface::EnsureBuilt() {
    if (data_) return true;
    if (buildFailed_) return false;
    return Build();
}

// The system stores a plain pointer to this surface, so OnDisable has to take it out again before
// the surface goes away.
void NavMeshSurface::OnEnable() { NavMeshSystem::Of(scene()).Add(*this); }
void NavMeshSurface::Start() { EnsureBuilt(); }
void NavMeshSurface::OnDisable() { NavMeshSystem::Of(scene()).Remove(*this); }

bool NavMeshSurface::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = {};
    if (!EnsureBuilt() || maxDistance < 0) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    const float p[3] = {source.x, source.y, source.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success with a zero reference when no polygon lies in the search box, so both
    // are tested.
    if (dtStatusFailed(data_->query->findNearestPoly(p, ext, &data_->filter, &ref, nearest)) || !ref) return false;
    Vector3 n{nearest[0], nearest[1], nearest[2]};
    float d = Vector3::Distance(n, source);
    // The search covers a box, not a sphere. With maxDistance 1, a point offset by (0.9, 0.9, 0)
    // is inside the box but about 1.27 away, and is rejected here.
    if (d > maxDistance) return false;
    hit = {n, d, true};
    return true;
}

// Works in three steps: snap both ends to the mesh, find the chain of polygons between them, then
// pull that chain tight into corner points. The path is cleared first, so every failure leaves it
// empty and Invalid.
bool NavMeshSurface::CalculatePath(Vector3 from, Vector3 to, NavMeshPath& path) {
    path.Clear();
    if (!EnsureBuilt()) return false;
    // The polygon and corner buffers live in the mesh data, which several surfaces may share, so
    // two queries on it must not run at the same time.
    NavMeshData& d = *data_;
    // Either end may be off the mesh by up to 2 units sideways and 4 vertically. The path then
    // starts at the snapped point, not at `from`.
    const float ext[3] = {2.0f, 4.0f, 2.0f};
    const float a[3] = {from.x, from.y, from.z};
    const float b[3] = {to.x, to.y, to.z};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    d.query->findNearestPoly(a, ext, &d.filter, &startRef, start);
    d.query->findNearestPoly(b, ext, &d.filter, &endRef, end);
    if (!startRef || !endRef) return false;
    int count = 0;
    dtStatus st = d.query->findPath(startRef, endRef, start, end, &d.filter, d.polys, &count, NavMeshData::kMaxPolys);
    if (dtStatusFailed(st) || count == 0) return false;
    // A chain cut off at kMaxPolys polygons also ends somewhere other than endRef and so counts as
    // partial.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || d.polys[count - 1] != endRef;
    // The wanted end lies outside the last polygon reached, so it is replaced by that polygon's
    // nearest point to the target.
    if (partial) d.query->closestPointOnPoly(d.polys[count - 1], b, end, nullptr);
    int corners = 0;
    st = d.query->findStraightPath(start, end, d.polys, count, d.straight, nullptr, nullptr, &corners,
                                   NavMeshData::kMaxPolys);
    if (dtStatusFailed(st) || corners == 0) return false;
    for (int i = 0; i < corners; ++i) path.corners.push_back({d.straight[i * 3], d.straight[i * 3 + 1], d.straight[i * 3 + 2]});
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

// ---- scene queries -------------------------------------------------------------------

NavMeshSystem& NavMeshSystem::Of(Scene& scene) {
    // Created on first use, so a query in a scene without surfaces just finds an empty list.
    if (auto* s = scene.GetSystem<NavMeshSystem>()) return *s;
    return scene.AddSystem<NavMeshSystem>();
}

void NavMeshSystem::Add(NavMeshSurface& s) {
    // Keeps a surface from being listed, and so queried, twice.
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}

void NavMeshSystem::Remove(NavMeshSurface& s) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &s), surfaces_.end());
}

// Asks every surface and keeps the closest hit; on a tie the earlier one in the list stays.
bool NavMesh::SamplePosition(Scene& scene, Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = {};
    NavMeshHit h;
    for (NavMeshSurface* s : NavMeshSystem::Of(scene).surfaces())
        if (s->SamplePosition(source, h, maxDistance) && (!hit.hit || h.distance < hit.distance)) hit = h;
    return hit.hit;
}

// The first complete path wins, even over a partial one found earlier. Each attempt overwrites
// `path`, so only the surface behind the first partial answer is remembered, and it is asked again
// at the end.
bool NavMesh::CalculatePath(Scene& scene, Vector3 from, Vector3 to, NavMeshPath& path) {
    path.Clear();
    NavMeshSurface* partial = nullptr;
    for (NavMeshSurface* s : NavMeshSystem::Of(scene).surfaces()) {
        if (!s->CalculatePath(from, to, path)) continue;
        if (path.status == NavMeshPathStatus::Complete) return true;
        if (!partial) partial = s;
    }
    // No surface completes it: the first partial answer, if any.
    if (partial) return partial->CalculatePath(from, to, path);
    path.Clear();
    return false;
}

}  // namespace engine
