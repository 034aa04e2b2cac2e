// The OpenGL 3.3 forward renderer behind an SDL window.
#include <SDL.h>
#include <sys/resource.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/core/WindowModule.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameTimer.h"
#include "engine/render/Frustum.h"
#include "engine/render/ImageFile.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleDrawSource.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkyBand.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/UiAtlas.h"
#include "engine/render/UiDrawSource.h"
#include "engine/render/UiMesh.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {

namespace {

constexpr int kKinds = static_cast<int>(MeshKind::Count);
constexpr int kShadowSize = 512;  // see Shadow() in the mesh shader
constexpr std::size_t kMaxUiQuads = 16384;

struct Instance {
    float m[16];
    float color[4];
    float flags[4];
};

/// `prefix` (a version line and defines) goes before `src` when given.
GLuint Compile(GLenum type, const char* src, const char* prefix = nullptr) {
    GLuint s = glCreateShader(type);
    const char* parts[2] = {prefix, src};
    if (prefix)
        glShaderSource(s, 2, parts, nullptr);
    else
        glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error(std::string("shader compile failed: ") + log);
    }
    return s;
}

GLuint Program(const char* vs, const char* fs, const char* fsPrefix = nullptr, const char* vsPrefix = nullptr) {
    GLuint p = glCreateProgram();
    GLuint a = Compile(GL_VERTEX_SHADER, vs, vsPrefix), b = Compile(GL_FRAGMENT_SHADER, fs, fsPrefix);
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error(std::string("shader link failed: ") + log);
    }
    glDeleteShader(a);
    glDeleteShader(b);
    return p;
}

void Put(Instance& in, const Matrix4x4& m, Color c, bool receive) {
    std::memcpy(in.m, m.m, sizeof in.m);
    in.color[0] = c.r;
    in.color[1] = c.g;
    in.color[2] = c.b;
    in.color[3] = c.a;
    in.flags[0] = receive ? 1.0f : 0.0f;
    in.flags[1] = in.flags[2] = in.flags[3] = 0;
}

Matrix4x4 Ortho(float halfW, float halfH, float depth) {
    Matrix4x4 p;
    p.m[0][0] = 1 / halfW;
    p.m[1][1] = 1 / halfH;
    p.m[2][2] = 2 / depth;
    p.m[3][2] = -1;
    return p;
}

class GlRenderer : public Renderer {
public:
    GlRenderer(Platform& platform, SDL_Window* window, SDL_GLContext context)
        : platform_(platform), window_(window), context_(context) {
        CreateResources();
        OnWindowResized();
        instances_.reserve(4096);
        scratch_.reserve(4096);
        order_.reserve(4096);
        pixels_.reserve(540 * 1168 * 4);
    }

    ~GlRenderer() override {
        if (frameTimer_.count() > 0) {
            Log::Info("frame time: " + frameTimer_.Summary());
            Log::Info("render time: " + renderTimer_.Summary());
            // All threads (the software rasterizer's too) per timed frame, and the peak resident set.
            double cpuMs = FrameTimer::ProcessCpuMs() - cpuStartMs_;
            rusage ru{};
            getrusage(RUSAGE_SELF, &ru);
            char buf[128];
            std::snprintf(buf, sizeof buf, "process CPU %.2f ms per frame, peak RSS %ld MB",
                          cpuMs / static_cast<double>(frameTimer_.count()), ru.ru_maxrss / 1024);
            Log::Info(buf);
        }
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool hasDisplay() const override { return true; }

    void ToggleFullscreen() override {
        Uint32 f = SDL_GetWindowFlags(window_);
        SDL_SetWindowFullscreen(window_, (f & SDL_WINDOW_FULLSCREEN_DESKTOP) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        OnWindowResized();
    }

    void OnWindowResized() override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w <= 0 || h <= 0) return;
        platform_.screenWidth = w;
        platform_.screenHeight = h;
        if (w == fbWidth_ && h == fbHeight_) return;
        fbWidth_ = w;
        fbHeight_ = h;
        hasFrame_ = false;
    }

    bool SaveScreenshot(const std::filesystem::path& file) override {
        if (!hasFrame_) {
            Log::Warning("screenshot " + file.string() + " not written: nothing rendered yet");
            return false;
        }
        pixels_.resize(static_cast<std::size_t>(fbWidth_) * fbHeight_ * 4);
        // The last frame waits in the back buffer until the next one starts (see OnRender).
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, fbWidth_, fbHeight_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
        // GL rows start at the bottom; PNG rows at the top.
        std::vector<std::uint8_t> flipped(pixels_.size());
        std::size_t row = static_cast<std::size_t>(fbWidth_) * 4;
        for (int y = 0; y < fbHeight_; ++y)
            std::memcpy(&flipped[static_cast<std::size_t>(y) * row],
                        &pixels_[static_cast<std::size_t>(fbHeight_ - 1 - y) * row], row);
        for (std::size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
        bool ok = WritePng(file, fbWidth_, fbHeight_, flipped.data());
        if (ok)
            Log::Info("screenshot written: " + file.string());
        else
            Log::Error("screenshot " + file.string() + " could not be written");
        return ok;
    }

    void OnRender(Scene& scene) override;

private:
    void CreateResources();
    void BuildInstances(Scene& scene, const Camera& cam, const Matrix4x4& viewProj);
    /// `meshPass`: each bucket picks its mesh program (else the bound one draws them all).
    /// `unshadowed`: the mesh pass uses the programs without the shadow-map tap.
    void DrawBuckets(int from, int to, bool meshPass, bool unshadowed = false);
    /// Draws the buckets in runs of screen tiles (whole rows unless `byColumn`), each with a
    /// scissor: the tiles no shadow can reach without the shadow-map tap (a software rasterizer
    /// pays it for every pixel of a program, branch or not).
    void DrawBucketsInTiles(int from, int to, bool byColumn);
    void BindInstances(int kind, std::size_t firstInstance);
    void DrawUi(Scene& scene, const Camera* cam, const Matrix4x4& viewProj);
    GLuint SpriteTexture(Scene& scene, const std::string& path);

    Platform& platform_;
    SDL_Window* window_;
    SDL_GLContext context_;

    GLuint shadowProgram_ = 0, skyProgram_ = 0;
    // Uniform locations, looked up once when the programs are linked.
    struct MeshUniforms {
        GLint viewProj = -1, lightViewProj = -1, lightDir = -1, lightColor = -1, ambientSky = -1, ambientGround = -1,
              cameraPos = -1, fogColor = -1, fogStart = -1, fogScale = -1, shadowStrength = -1, rim = -1, exposure = -1,
              fillExposed = -1, pixelToTan = -1, shadowMap = -1;
    };
    struct MeshProgram {
        GLuint program;
        MeshUniforms u;
    };
    // The mesh programs by variant: bit 0 samples the shadow map, bit 1 lights the view per pixel,
    // bit 2 (only with bit 1) has flat faces (boxes and planes).
    static constexpr int kShadowed = 1, kPixelView = 2, kFlatFaces = 4;
    MeshProgram meshPrograms_[8] = {};
    GLint shadowLightViewProj_ = -1, skyInvViewProj_ = -1, skyTop_ = -1, skyHorizon_ = -1, skyGradient_ = -1;
    // UI programs by the features a run of quads uses (bits of QuadFeatures), built on first use.
    struct UiProgram {
        GLuint program = 0;
        GLint atlas = -1, sprite = -1, screen = -1, viewProj = -1, world = -1;
        // What was last set on it: the per-frame uniforms go up once a frame, the world flag on change.
        long long frame = -1;
        int worldSet = -1;
    };
    static constexpr int kUiText = 1, kUiSprite = 2, kUiRounded = 4, kUiRadial = 8;
    UiProgram uiPrograms_[16];
    UiProgram& UiProgramFor(int features);
    int QuadFeatures(std::size_t quad) const;
    // By kind: the full meshes, then the coarser ones the shadow map draws.
    GLuint vao_[2 * kKinds] = {}, vbo_[2 * kKinds] = {}, ibo_[2 * kKinds] = {};
    GLsizei indexCount_[2 * kKinds] = {};
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int fbWidth_ = 0, fbHeight_ = 0;
    // A drawn frame sits in the back buffer, not shown yet.
    bool hasFrame_ = false;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0, atlasTex_ = 0, whiteTex_ = 0;
    std::uint32_t atlasVersion_ = 0;
    std::map<std::string, GLuint, std::less<>> sprites_;

    // Per-frame lists, kept across frames so steady state allocates nothing.
    std::vector<Instance> instances_;
    std::vector<std::uint32_t> order_;
    std::vector<float> sortKeys_;
    // Buckets, each a run of one kind: opaque, opaque drawn coarse (small on screen), opaque and
    // large (the ground), transparent and large (water, lanes), transparent, particles, then the
    // shadow casters. Each group but the last two holds four buckets per kind, kKinds * the
    // program variant + kind, so a group changes programs only a few times. The variant:
    // kShadowed unless no shadow can fall on it (outside the light's box, or not receiving),
    // kPixelView unless it is small beside its distance from the eye.
    static constexpr int kGroup = 4 * kKinds;
    static constexpr int kOpaque = 0, kOpaqueCoarse = kGroup, kOpaqueLarge = 2 * kGroup, kTransparentLarge = 3 * kGroup,
                         kTransparent = 4 * kGroup, kParticles = 5 * kGroup, kShadowBuckets = 5 * kGroup + 1,
                         kBuckets = 5 * kGroup + 1 + kKinds;
    /// Index into vao_ of the mesh a bucket draws.
    static int BucketMesh(int b) {
        if (b < kParticles) return (b % kGroup) % kKinds + (b >= kOpaqueCoarse && b < kOpaqueLarge ? kKinds : 0);
        if (b == kParticles) return static_cast<int>(MeshKind::Box);
        return kKinds + b - kShadowBuckets;
    }
    /// The mesh program a bucket draws with (particles: unshadowed, lit per vertex).
    static int BucketProgram(int b) {
        if (b >= kParticles) return 0;
        const int variant = (b % kGroup) / kKinds;
        const auto kind = static_cast<MeshKind>(b % kKinds);
        const bool flat = kind == MeshKind::Box || kind == MeshKind::Plane;
        return variant | (flat && (variant & kPixelView) ? kFlatFaces : 0);
    }
    std::size_t bucketStart_[kBuckets + 1] = {};
    // Screen tiles a visible shadow can fall into: by band (row) from the bottom, a bit per column.
    static constexpr int kBands = 16, kColumns = 8;
    std::uint8_t shadowTiles_[kBands] = {};
    // Renderers that survived culling, with their matrices (computed once a frame).
    struct Culled {
        Matrix4x4 m;
        const MeshRenderer* renderer;
        float radius;  // around the centre, holding all of the mesh
        int bucket;    // -1: out of view (drawn only into the shadow map)
        bool shadow;
    };
    std::vector<Culled> scratch_;
    std::vector<ParticleDrawItem> particles_;
    UiMesh ui_;
    std::vector<std::uint8_t> pixels_;
    Matrix4x4 lightViewProj_;
    // Wall time from frame to frame, and of the drawing alone; the first frames load and are left out.
    FrameTimer frameTimer_, renderTimer_;
    static constexpr int kUntimedFrames = 10;
    double cpuStartMs_ = 0;
};

double WallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void GlRenderer::CreateResources() {
    shadowProgram_ = Program(gl::kShadowVS, gl::kShadowFS);
    skyProgram_ = Program(gl::kSkyVS, gl::kSkyFS);
    for (int v = 0; v < 8; ++v) {
        if ((v & kFlatFaces) && !(v & kPixelView)) continue;  // never drawn with
        char prefix[128];
        std::snprintf(prefix, sizeof prefix,
                      "#version 330 core\n#define SHADOW %d\n#define VIEW_PER_VERTEX %d\n#define FLAT_FACES %d\n",
                      v & kShadowed ? 1 : 0, v & kPixelView ? 0 : 1, v & kFlatFaces ? 1 : 0);
        const GLuint p = Program(gl::kMeshVS, gl::kMeshFS, prefix, prefix);
        MeshUniforms& u = meshPrograms_[v].u;
        meshPrograms_[v].program = p;
        auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
        u = {at("uViewProj"),    at("uLightViewProj"), at("uLightDir"),      at("uLightColor"),
             at("uAmbientSky"),  at("uAmbientGround"), at("uCameraPos"),     at("uFogColor"),
             at("uFogStart"),    at("uFogScale"),      at("uShadowStrength"), at("uRim"),
             at("uExposure"),    at("uFillExposed"),   at("uPixelToTan"),     at("uShadowMap")};
    }
    shadowLightViewProj_ = glGetUniformLocation(shadowProgram_, "uLightViewProj");
    skyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    skyTop_ = glGetUniformLocation(skyProgram_, "uTop");
    skyHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
    skyGradient_ = glGetUniformLocation(skyProgram_, "uGradient");

    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVao_);
    for (int k = 0; k < 2 * kKinds; ++k) {
        MeshData d = BuildMesh(static_cast<MeshKind>(k % kKinds), k < kKinds ? MeshDetail::Full : MeshDetail::Shadow);
        glGenVertexArrays(1, &vao_[k]);
        glBindVertexArray(vao_[k]);
        glGenBuffers(1, &vbo_[k]);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_[k]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(float)), d.vertices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
        glGenBuffers(1, &ibo_[k]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_[k]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(),
                     GL_STATIC_DRAW);
        indexCount_[k] = static_cast<GLsizei>(d.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (int a = 2; a <= 7; ++a) {
            glEnableVertexAttribArray(static_cast<GLuint>(a));
            glVertexAttribDivisor(static_cast<GLuint>(a), 1);
        }
    }
    glBindVertexArray(0);

    // Shadow map with hardware comparison.
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Past its edge the map reads as the far plane, so the mesh shader needs no bounds test.
    const float farDepth[4] = {1, 1, 1, 1};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farDepth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);

    // UI: one vertex stream, a fixed quad index pattern.
    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxUiQuads * 4 * sizeof(UiVertex)), nullptr, GL_STREAM_DRAW);
    const GLsizei st = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, st, reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(UiVertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(UiVertex, hw)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(offsetof(UiVertex, fill)));
    std::vector<std::uint32_t> idx(kMaxUiQuads * 6);
    for (std::uint32_t q = 0; q < kMaxUiQuads; ++q) {
        std::uint32_t b = q * 4;
        std::uint32_t* o = &idx[q * 6];
        o[0] = b; o[1] = b + 1; o[2] = b + 2; o[3] = b; o[4] = b + 2; o[5] = b + 3;
    }
    glGenBuffers(1, &uiIbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    glGenTextures(1, &atlasTex_);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    particles_.reserve(1024);
    sortKeys_.reserve(1024);
}

GLuint GlRenderer::SpriteTexture(Scene& scene, const std::string& path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second;
    GLuint tex = whiteTex_;
    if (const SpriteLibrary::Sprite* s = SpriteLibrary::Of(scene).Get(scene, path)) {
        const int w = s->width, h = s->height;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Rows from the top: flip so v = 0 is the bottom.
        std::vector<std::uint8_t> flipped(s->rgba.size());
        std::size_t row = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::memcpy(&flipped[static_cast<std::size_t>(y) * row], &s->rgba[static_cast<std::size_t>(h - 1 - y) * row],
                        row);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    sprites_.emplace(path, tex);
    return tex;
}

void GlRenderer::BuildInstances(Scene& scene, const Camera& cam, const Matrix4x4& viewProj) {
    RenderWorld& world = RenderWorld::Of(scene);
    const auto& rs = world.renderers();
    instances_.clear();
    // Only what the camera can see is drawn, and only casters inside the light's box go to the
    // shadow map: most of a map is behind the race camera, and every vertex costs a software
    // rasterizer's one vertex thread. Then a counting sort into buckets.
    const Frustum view(viewProj), light(lightViewProj_);
    std::size_t counts[kBuckets] = {};
    scratch_.clear();
    // The lowest point a visible receiver reaches: no shadow falls further down.
    float floorY = std::numeric_limits<float>::max();
    const Vector3 camPos = cam.transform().position();
    // Rounded meshes under this many pixels across are drawn coarse: on a software rasterizer a
    // sliver triangle costs a whole 4 x 4 block of pixels, and the coarse outline is within a
    // pixel of the full one at that size.
    constexpr float kCoarseBelowPixels = 40, kLargeRadius = 8;
    const float pixelsPerRadian = 0.5f * static_cast<float>(fbHeight_) / std::tan(cam.fieldOfView * 0.5f * Mathf::Deg2Rad);
    for (const MeshRenderer* r : rs) {
        const bool caster = !r->transparent && r->castShadows;
        Matrix4x4 m = r->meshToWorldMatrix();
        float sum = 0, widest = 0;
        for (int a = 0; a < 3; ++a) {
            float len = std::sqrt(m.m[a][0] * m.m[a][0] + m.m[a][1] * m.m[a][1] + m.m[a][2] * m.m[a][2]);
            sum += len;
            widest = std::max(widest, len);
        }
        const float radius = 0.5f * sum;  // as UnitMeshRadius, with the widest axis on the way
        const Vector3 centre{m.m[3][0], m.m[3][1], m.m[3][2]};
        const bool inLight = light.Intersects(centre, radius);
        Culled c{m, r, radius, -1, caster && inLight};
        if (view.Intersects(centre, radius)) {
            const float d = (centre - camPos).magnitude();
            // Lit per vertex when the eye distance changes by less than this share across it.
            constexpr float kVertexViewBelow = 0.2f;
            const int variant = (r->receiveShadows && inLight ? kShadowed : 0) |
                                (radius > kLargeRadius || radius > kVertexViewBelow * d ? kPixelView : 0);
            const int k = kKinds * variant + static_cast<int>(r->mesh);
            if (r->transparent) {
                c.bucket = (radius > kLargeRadius ? kTransparentLarge : kTransparent) + k;
            } else {
                const bool rounded = r->mesh != MeshKind::Box && r->mesh != MeshKind::Plane;
                if (radius > kLargeRadius)
                    c.bucket = kOpaqueLarge + k;
                else if (rounded && d > widest && widest * pixelsPerRadian < kCoarseBelowPixels * d)
                    c.bucket = kOpaqueCoarse + k;
                else
                    c.bucket = kOpaque + k;
            }
            if (r->receiveShadows)
                floorY = std::min(floorY, m.m[3][1] - 0.5f * (std::fabs(m.m[0][1]) + std::fabs(m.m[1][1]) + std::fabs(m.m[2][1])));
        }
        if (c.bucket >= 0 || c.shadow) scratch_.push_back(c);
    }
    // A caster matters only if its shadow, swept along the light down to that floor, can be seen:
    // most casters in the light's box stand behind the camera or off to the side.
    const Vector3 ld = settings_.lightDirection.normalized();
    // Each drawn caster marks the screen tiles its swept shadow covers; what lies wholly in
    // unmarked tiles is drawn without the shadow tap.
    const float tileRows = static_cast<float>(fbHeight_) / kBands, tileColumns = static_cast<float>(fbWidth_) / kColumns;
    const float margin = 2 * 2 * settings_.shadowDistance / kShadowSize;  // the filter's reach
    struct Tiles {
        int r0, r1, c0, c1;  // none when r0 > r1
    };
    const Tiles allTiles{0, kBands - 1, 0, kColumns - 1};
    // The tiles a mesh's box covers on screen, swept along the light down to the floor when
    // `sweep`: the screen bounds of its 8 (or 16) corners, widened by the shadow filter's reach.
    auto tilesOf = [&](const Matrix4x4& m, bool sweep) -> Tiles {
        float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0, nearest = x0;
        for (int i = 0; i < 16; ++i) {
            if (i >= 8 && !sweep) break;
            Vector3 p{m.m[3][0], m.m[3][1], m.m[3][2]};
            for (int a = 0; a < 3; ++a) {
                const float k = (i >> a) & 1 ? 0.5f : -0.5f;
                p += Vector3{m.m[a][0], m.m[a][1], m.m[a][2]} * k;
            }
            if (i >= 8 && p.y > floorY) p += ld * ((p.y - floorY) / -ld.y);
            float w = 0;
            const Vector3 q = viewProj.MultiplyPoint4(p, w);
            if (w < 0.05f) return allTiles;  // reaches the eye's plane: not worth bounding
            const float x = (q.x / w * 0.5f + 0.5f) * static_cast<float>(fbWidth_);
            const float y = (q.y / w * 0.5f + 0.5f) * static_cast<float>(fbHeight_);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
            nearest = std::min(nearest, w);
        }
        const float r = 1.5f * margin * pixelsPerRadian / nearest;
        if (y1 + r < 0 || y0 - r > static_cast<float>(fbHeight_) || x1 + r < 0 || x0 - r > static_cast<float>(fbWidth_))
            return {1, 0, 0, 0};
        auto cell = [](float v, float size, int count) {
            return std::clamp(static_cast<int>(std::floor(v / size)), 0, count - 1);
        };
        return {cell(y0 - r, tileRows, kBands), cell(y1 + r, tileRows, kBands), cell(x0 - r, tileColumns, kColumns),
                cell(x1 + r, tileColumns, kColumns)};
    };
    auto columns = [](const Tiles& t) { return static_cast<std::uint8_t>((2u << t.c1) - (1u << t.c0)); };
    std::fill(std::begin(shadowTiles_), std::end(shadowTiles_), std::uint8_t{0});
    auto mark = [&](const Tiles& t) {
        for (int row = t.r0; row <= t.r1; ++row) shadowTiles_[row] |= columns(t);
    };
    for (Culled& c : scratch_) {
        if (!c.shadow) continue;
        if (ld.y < -0.05f) {
            const Vector3 centre{c.m.m[3][0], c.m.m[3][1], c.m.m[3][2]};
            float drop = c.m.m[3][1] - floorY;
            c.shadow = drop > 0 ? view.IntersectsSwept(centre, c.radius, ld * (drop / -ld.y)) : c.bucket >= 0;
            if (c.shadow) mark(tilesOf(c.m, true));
        } else {
            mark(allTiles);  // a low sun throws shadows anywhere
        }
    }
    if (!settings_.cutShadowTiles) mark(allTiles);
    stats_.shadowRows = static_cast<int>(std::count_if(std::begin(shadowTiles_), std::end(shadowTiles_),
                                                        [](std::uint8_t row) { return row != 0; }));
    for (Culled& c : scratch_) {
        // A small receiver wholly in tiles no shadow reaches needs no tap; large ones are cut by tile when drawn.
        const bool small = (c.bucket >= 0 && c.bucket < kOpaqueLarge) || (c.bucket >= kTransparent && c.bucket < kParticles);
        if (small && BucketProgram(c.bucket) & kShadowed) {
            const Tiles t = tilesOf(c.m, false);
            bool reached = false;
            for (int row = t.r0; row <= t.r1 && !reached; ++row) reached = (shadowTiles_[row] & columns(t)) != 0;
            if (!reached) c.bucket -= kKinds * kShadowed;
        }
        if (c.bucket >= 0) ++counts[c.bucket];
        if (c.shadow) ++counts[kShadowBuckets + static_cast<int>(c.renderer->mesh)];
    }
    particles_.clear();
    for (const ParticleDrawSource* p : world.particleSources()) p->AppendParticles(particles_);
    // Particles out of view are dropped here, in place (the list is rebuilt every frame).
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [&](const ParticleDrawItem& q) { return !view.IntersectsUnitMesh(q.world); }),
                     particles_.end());
    const std::size_t particleCount = particles_.size();
    counts[kParticles] = particleCount;
    std::size_t start = 0;
    for (int b = 0; b < kBuckets; ++b) {
        bucketStart_[b] = start;
        start += counts[b];
    }
    bucketStart_[kBuckets] = start;
    instances_.resize(start);
    std::size_t fill[kBuckets];
    for (int b = 0; b < kBuckets; ++b) fill[b] = bucketStart_[b];
    for (const Culled& c : scratch_) {
        int k = static_cast<int>(c.renderer->mesh);
        if (c.bucket >= 0) Put(instances_[fill[c.bucket]++], c.m, c.renderer->color(), c.renderer->receiveShadows);
        if (c.shadow) Put(instances_[fill[kShadowBuckets + k]++], c.m, c.renderer->color(), false);
    }
    // Transparent buckets back to front; opaque ones front to back so the depth test rejects
    // hidden pixels before they are shaded.
    auto dist = [&](const Instance& in) {
        float dx = in.m[12] - camPos.x, dy = in.m[13] - camPos.y, dz = in.m[14] - camPos.z;
        return dx * dx + dy * dy + dz * dz;
    };
    auto sortRange = [&](std::size_t b, std::size_t e, bool backToFront) {
        if (e - b < 2) return;
        auto first = instances_.begin() + static_cast<long>(b), last = instances_.begin() + static_cast<long>(e);
        if (backToFront)
            std::sort(first, last, [&](const Instance& x, const Instance& y) { return dist(x) > dist(y); });
        else
            std::sort(first, last, [&](const Instance& x, const Instance& y) { return dist(x) < dist(y); });
    };
    for (int b = kOpaque; b < kTransparentLarge; ++b) sortRange(bucketStart_[b], bucketStart_[b + 1], false);
    for (int b = kTransparentLarge; b < kParticles; ++b) sortRange(bucketStart_[b], bucketStart_[b + 1], true);
    // Particles: tiny spinning cubes.
    std::size_t at = bucketStart_[kParticles];
    for (const ParticleDrawItem& q : particles_) Put(instances_[at++], q.world, q.color, false);
    stats_.meshInstances = static_cast<int>(rs.size());
    stats_.particles = static_cast<int>(particleCount);

    std::size_t bytes = instances_.size() * sizeof(Instance);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max<std::size_t>(bytes * 3 / 2, 64 * 1024);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void GlRenderer::BindInstances(int kind, std::size_t first) {
    glBindVertexArray(vao_[kind]);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei st = sizeof(Instance);
    std::size_t base = first * sizeof(Instance);
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(static_cast<GLuint>(2 + c), 4, GL_FLOAT, GL_FALSE, st,
                              reinterpret_cast<void*>(base + static_cast<std::size_t>(c) * 16));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + 64));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, st, reinterpret_cast<void*>(base + 80));
}

void GlRenderer::DrawBucketsInTiles(int from, int to, bool byColumn) {
    const std::uint8_t full = (1u << kColumns) - 1;
    // A row drawn whole takes the tap if any of its tiles needs it.
    auto rowMask = [&](int row) -> std::uint8_t { return byColumn || !shadowTiles_[row] ? shadowTiles_[row] : full; };
    bool none = true, all = true;
    for (int row = 0; row < kBands; ++row) {
        none = none && rowMask(row) == 0;
        all = all && rowMask(row) == full;
    }
    if (none || all) {
        DrawBuckets(from, to, true, none);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // Rows with the same tiles go together, then runs of columns alike.
    for (int row = 0; row < kBands;) {
        const std::uint8_t m = rowMask(row);
        int rowEnd = row + 1;
        while (rowEnd < kBands && rowMask(rowEnd) == m) ++rowEnd;
        const int y0 = row * fbHeight_ / kBands, y1 = rowEnd * fbHeight_ / kBands;
        for (int col = 0; col < kColumns;) {
            const bool shadowed = (m >> col) & 1u;
            int colEnd = col + 1;
            while (colEnd < kColumns && (((m >> colEnd) & 1u) != 0) == shadowed) ++colEnd;
            const int x0 = col * fbWidth_ / kColumns, x1 = colEnd * fbWidth_ / kColumns;
            glScissor(x0, y0, x1 - x0, y1 - y0);
            DrawBuckets(from, to, true, !shadowed);
            col = colEnd;
        }
        row = rowEnd;
    }
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawBuckets(int from, int to, bool meshPass, bool unshadowed) {
    GLuint current = 0;
    for (int b = from; b < to; ++b) {
        const int kind = BucketMesh(b);
        std::size_t first = bucketStart_[b];
        std::size_t count = bucketStart_[b + 1] - first;
        if (count == 0) continue;
        if (meshPass) {
            GLuint p = meshPrograms_[BucketProgram(b) & (unshadowed ? ~kShadowed : ~0)].program;
            if (p != current) glUseProgram(p);
            current = p;
        }
        BindInstances(kind, first);
        glDrawElementsInstanced(GL_TRIANGLES, indexCount_[kind], GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
    }
}

int GlRenderer::QuadFeatures(std::size_t quad) const {
    const UiVertex& v = ui_.vertices[quad * 4];
    if (v.shade > 0.5f && v.shade < 1.5f) return kUiText;
    int f = 0;
    if (v.shade > 1.5f) f |= kUiSprite;
    if (v.radius > 0) f |= kUiRounded;
    if (v.fill < 0.999f) f |= kUiRadial;
    return f;
}

GlRenderer::UiProgram& GlRenderer::UiProgramFor(int features) {
    UiProgram& u = uiPrograms_[features & 15];
    if (u.program) return u;
    char prefix[128];
    std::snprintf(prefix, sizeof prefix, "#version 330 core\n#define TEXT %d\n#define SPRITE %d\n#define ROUNDED %d\n#define RADIAL %d\n",
                  features & kUiText ? 1 : 0, features & kUiSprite ? 1 : 0, features & kUiRounded ? 1 : 0,
                  features & kUiRadial ? 1 : 0);
    u.program = Program(gl::kUiVS, gl::kUiFS, prefix);
    u.atlas = glGetUniformLocation(u.program, "uAtlas");
    u.sprite = glGetUniformLocation(u.program, "uSprite");
    u.screen = glGetUniformLocation(u.program, "uScreen");
    u.viewProj = glGetUniformLocation(u.program, "uViewProj");
    u.world = glGetUniformLocation(u.program, "uWorld");
    return u;
}

void GlRenderer::DrawUi(Scene& scene, const Camera* cam, const Matrix4x4& viewProj) {
    ui_.Clear();
    if (UiDrawSource* source = RenderWorld::Of(scene).uiSource()) source->FillUiMesh(scene, ui_, cam);
    std::size_t quads = std::min(ui_.quadCount(), kMaxUiQuads);
    stats_.uiQuads = static_cast<int>(quads);
    if (quads == 0) return;

    UiAtlas& atlas = UiAtlas::Get();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex_);
    if (atlas.version() != atlasVersion_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, UiAtlas::kSize, UiAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, atlas.pixels());
        atlasVersion_ = atlas.version();
    }
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Orphan only what this frame uses: the whole 16k-quad store would be a fresh 4 MB every frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(UiVertex)), ui_.vertices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);  // world canvases can be seen from both sides
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const UiBatch& b : ui_.batches) {
        if (b.firstQuad >= quads || b.quadCount == 0) continue;
        std::size_t n = std::min<std::size_t>(b.quadCount, quads - b.firstQuad);
        if (b.world) glEnable(GL_DEPTH_TEST); else glDisable(GL_DEPTH_TEST);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, b.sprite ? SpriteTexture(scene, *b.sprite) : whiteTex_);
        // Each run of quads with the same features gets the program with only those: a software
        // rasterizer runs every path of a shader for every pixel, and a text path or a radial fill's
        // arctangent would cost each pixel of every plain rounded panel in the batch.
        const std::size_t end = b.firstQuad + n;
        for (std::size_t from = b.firstQuad; from < end;) {
            const int features = QuadFeatures(from);
            std::size_t to = from + 1;
            while (to < end && QuadFeatures(to) == features) ++to;
            UiProgram& up = UiProgramFor(features);
            glUseProgram(up.program);
            if (up.frame != stats_.frames) {
                up.frame = stats_.frames;
                glUniform1i(up.atlas, 0);
                glUniform1i(up.sprite, 1);
                glUniform2f(up.screen, static_cast<float>(fbWidth_), static_cast<float>(fbHeight_));
                glUniformMatrix4fv(up.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
            }
            if (up.worldSet != (b.world ? 1 : 0)) {
                up.worldSet = b.world ? 1 : 0;
                glUniform1i(up.world, up.worldSet);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>((to - from) * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(from * 6 * 4));
            ++stats_.drawCalls;
            from = to;
        }
    }
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::OnRender(Scene& scene) {
    const double startMs = WallMs();
    if (stats_.frames >= kUntimedFrames) frameTimer_.Mark(startMs / 1000.0);
    if (stats_.frames == kUntimedFrames) cpuStartMs_ = FrameTimer::ProcessCpuMs();
    stats_.drawCalls = 0;
    ++stats_.frames;
    if (fbWidth_ <= 0) return;
    const RenderSettings& st = settings_;
    Camera* cam = Camera::main(scene);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // our meshes wind clockwise once the left-handed view flips z
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);

    Matrix4x4 viewProj;
    const Vector3 ld = st.lightDirection.normalized();
    if (cam) {
        Matrix4x4 view = cam->worldToCameraMatrix();
        viewProj = cam->projectionMatrix() * view;

        // Shadow map: an orthographic box around the part of the scene in front of the camera.
        // Centred where the view meets the ground, so a far-off camera still gets shadows.
        Vector3 camFwd = cam->transform().forward();
        float reach = st.shadowDistance * 0.55f;
        if (camFwd.y < -0.05f) reach = std::clamp(-cam->transform().position().y / camFwd.y, reach, cam->farClipPlane * 0.5f);
        Vector3 focus = cam->transform().position() + camFwd * reach;
        Quaternion lr = Quaternion::LookRotation(ld, std::fabs(ld.y) > 0.99f ? Vector3::forward() : Vector3::up());
        float half = st.shadowDistance;
        float texel = 2 * half / kShadowSize;
        // Snap the focus to shadow texels so edges do not crawl as the camera moves.
        Vector3 lf = Quaternion::Inverse(lr) * focus;
        lf.x = std::floor(lf.x / texel) * texel;
        lf.y = std::floor(lf.y / texel) * texel;
        Vector3 snapped = lr * lf;
        const float depth = 120;
        Matrix4x4 lightView = Matrix4x4::TRS(snapped - ld * (depth * 0.5f), lr, Vector3::one()).inverse();
        lightViewProj_ = Ortho(half, half, depth) * lightView;
        BuildInstances(scene, *cam, viewProj);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(shadowLightViewProj_, 1, GL_FALSE, &lightViewProj_.m[0][0]);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        DrawBuckets(kShadowBuckets, kBuckets, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glFlush();
    }

    // The last frame is shown only now, once this one's shadow map is queued: a software
    // rasterizer's threads finish shading it while the game updates and this thread sorts and
    // bins, and until then screenshots can read it from the back buffer.
    if (hasFrame_) SDL_GL_SwapWindow(window_);
    hasFrame_ = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, fbWidth_, fbHeight_);
    glClearColor(st.skyHorizon.r, st.skyHorizon.g, st.skyHorizon.b, 1);
    // The clear colour is the sky's horizon: below the horizon band that is all the sky shows.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        // Opaque meshes.
        Vector3 cp = cam->transform().position();
        Color lc = st.lightColor * st.lightIntensity;
        Color ref = st.sunlitTopLight();
        const Vector3 exposure{ref.r > 0 ? 1 / ref.r : 1, ref.g > 0 ? 1 / ref.g : 1, ref.b > 0 ? 1 / ref.b : 1};
        // Window pixel to the tangents of the ray's angles off the view axis, x and y.
        const float invF = std::tan(cam->fieldOfView * 0.5f * Mathf::Deg2Rad);
        const float tanX = invF * cam->aspect();
        for (const MeshProgram& mp : meshPrograms_) {
            if (!mp.program) continue;
            glUseProgram(mp.program);
            glUniformMatrix4fv(mp.u.viewProj, 1, GL_FALSE, &viewProj.m[0][0]);
            glUniformMatrix4fv(mp.u.lightViewProj, 1, GL_FALSE, &lightViewProj_.m[0][0]);
            glUniform3f(mp.u.lightDir, ld.x, ld.y, ld.z);
            glUniform3f(mp.u.lightColor, lc.r, lc.g, lc.b);
            glUniform3f(mp.u.ambientSky, st.ambientSky.r, st.ambientSky.g, st.ambientSky.b);
            glUniform3f(mp.u.ambientGround, st.ambientGround.r, st.ambientGround.g, st.ambientGround.b);
            glUniform3f(mp.u.cameraPos, cp.x, cp.y, cp.z);
            glUniform3f(mp.u.fogColor, st.skyHorizon.r, st.skyHorizon.g, st.skyHorizon.b);
            glUniform1f(mp.u.fogStart, cam->farClipPlane * 0.25f);
            glUniform1f(mp.u.fogScale, 1 / (cam->farClipPlane * (0.9f - 0.25f)));
            glUniform1f(mp.u.shadowStrength, st.shadowStrength);
            glUniform2f(mp.u.rim, st.rimStrength * 0.7f, st.rimStrength * 0.3f);
            glUniform3f(mp.u.exposure, exposure.x, exposure.y, exposure.z);
            glUniform3f(mp.u.fillExposed, st.fillStrength * exposure.x, st.fillStrength * exposure.y,
                        st.fillStrength * exposure.z);
            glUniform4f(mp.u.pixelToTan, 2 * tanX / static_cast<float>(fbWidth_),
                        2 * invF / static_cast<float>(fbHeight_), -tanX, -invF);
            glUniform1i(mp.u.shadowMap, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        // Flushed in parts so the raster threads shade one part while this thread transforms
        // and bins the next; a software rasterizer otherwise idles until the frame is whole.
        // The ground by whole rows (dozens of meshes, each drawn again per run); water and lanes
        // (a few) by tile.
        DrawBucketsInTiles(kOpaqueLarge, kTransparentLarge, false);
        glFlush();
        DrawBuckets(kOpaque, kOpaqueLarge, true);

        // Sky just inside the far plane after the opaque meshes, so it is shaded only where they left
        // the clear depth, and only in the rows above the horizon band (often none): even depth-failed
        // pixels cost a software rasterizer a test each.
        Matrix4x4 inv = viewProj.inverse();
        const int skyFrom = SkyBandFirstRow(inv, fbHeight_);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, skyFrom, fbWidth_, fbHeight_ - skyFrom);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(skyProgram_);
        glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, &inv.m[0][0]);
        glUniform3f(skyTop_, st.skyTop.r, st.skyTop.g, st.skyTop.b);
        glUniform3f(skyHorizon_, st.skyHorizon.r, st.skyHorizon.g, st.skyHorizon.b);
        glUniform2f(skyGradient_, kSkyGradientScale, kSkyGradientOffset);
        glBindVertexArray(emptyVao_);
        glDisable(GL_CULL_FACE);  // the screen triangle winds the other way from our meshes
        if (skyFrom < fbHeight_) {
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats_.drawCalls;
        }
        glEnable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glFlush();

        // Transparent meshes and particles.
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBucketsInTiles(kTransparentLarge, kTransparent, true);
        DrawBuckets(kTransparent, kParticles + 1, true);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    DrawUi(scene, cam, viewProj);

    glFlush();
    hasFrame_ = true;
    if (!pendingScreenshot_.empty()) {
        SaveScreenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
    if (stats_.frames > kUntimedFrames) renderTimer_.Add(WallMs() - startMs);
}

}  // namespace

namespace {
bool OpenWindow(const WindowOptions& options, SDL_Window*& window, SDL_GLContext& context) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("no display, drawing nothing: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    int width = options.width, height = options.height;
    SDL_Rect usable{};
    if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        FitWindowToDisplay(width, height, usable.w, usable.h);
    SDL_Window* w = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w) {
        Log::Warning(std::string("could not open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx || epoxy_gl_version() < 33) {
        Log::Warning(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
        if (ctx) SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    window = w;
    context = ctx;
    return true;
}
}  // namespace

}  // namespace engine

/// The window module's renderer entry: a window with its OpenGL renderer added to the
/// scene, or null (warning logged) when no window or no suitable OpenGL could be had.
extern "C" __attribute__((visibility("default"))) engine::Renderer* lumber_open_window_renderer(
    engine::Scene& scene, engine::Platform& platform, const engine::WindowOptions& options) {
    SDL_Window* w = nullptr;
    SDL_GLContext ctx = nullptr;
    if (!engine::OpenWindow(options, w, ctx)) return nullptr;
    return &scene.AddSystem<engine::GlRenderer>(platform, w, ctx);
}

extern "C" __attribute__((visibility("default"))) int lumber_window_module_abi() { return engine::WindowModule::kAbi; }
