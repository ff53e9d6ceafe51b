/*
 * Draws a whole frame through OpenGL ES 3: the planned cameras' views first, then the UI over the
 * screen. Render calls PlanFrame to pick and order the cameras; for each, Frame clears the target,
 * has DrawList gather items and uploads matrices and effect vertices, and Submit issues the draws,
 * merging neighbours that share state. Device copies of meshes, textures and targets are made on
 * first use. Mesh and target copies carry the generation of their context, and cached device state
 * must match what GL really has. Init must succeed before Render draws anything.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "platform/assets/AssetStore.h"
#include "platform/core/Contract.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Gl.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderLibrary.h"
#include "platform/render/ShaderProperty.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/UiRenderer.h"

namespace vx {
namespace {

// Device objects made under an older context are stale: their names mean nothing in the new one.
uint32_t s_generation = 1;
bool s_live = false;

// One vertex as uploaded by EnsureMesh. The attribute pointers there use the byte offsets 0, 12,
// 24, 32 and 36 written as numbers, so changing the field order or a type means changing them too.
struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    uint32_t color;
    uint8_t bone[4];
};
static_assert(sizeof(GpuVertex) == 40);

// Device copy of a Mesh, owned by the mesh's gpu slot. A copy from an earlier context is dropped
// without GL calls, because its numbers could by now name something else in the current context.
struct GlMesh : GpuResource {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint32_t generation = 0;
    ~GlMesh() override {
        if (!s_live || generation != s_generation) return;
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
};

struct GlTarget : GpuResource {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    uint32_t generation = 0;
    ~GlTarget() override {
        if (!s_live || generation != s_generation) return;
        glDeleteFramebuffers(1, &fbo);
        glDeleteTextures(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }
};

// Rounds channels to bytes with red in the lowest, which on a little-endian machine gives the R,
// G, B, A order the colour attribute reads. Clamping comes first, since a value above 255 would
// spill into the next channel. Example: (1, 0.5, 0, 1) becomes 255, 128, 0, 255, that is
// 0xFF0080FF.
uint32_t PackColor(const glm::vec4& c) {
    const glm::vec4 k = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
    return static_cast<uint32_t>(k.r) | (static_cast<uint32_t>(k.g) << 8) |
           (static_cast<uint32_t>(k.b) << 16) | (static_cast<uint32_t>(k.a) << 24);
}

GLenum GlBlend(float f) {
    switch (static_cast<BlendFactor>(static_cast<int>(std::lround(f)))) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::DstColor:
            return GL_DST_COLOR;
        case BlendFactor::SrcColor:
            return GL_SRC_COLOR;
        case BlendFactor::OneMinusDstColor:
            return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::SrcAlpha:
            return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcColor:
            return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturate:
            return GL_SRC_ALPHA_SATURATE;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
    }
    return GL_ONE;
}

}  // namespace

namespace {
// A static outside Impl, so a source may be set before Init and survives Init replacing Impl.
SceneRenderer::UiSource& UiSourceSlot() {
    static SceneRenderer::UiSource source;
    return source;
}
}  // namespace

struct SceneRenderer::Impl {
    bool ready = false;
    ShaderLibrary shaders;
    UiRenderer ui;
    DrawList list;
    std::vector<Camera*> cameras;
    int skipped = 0;
    const UiDrawList* uiList = nullptr;
    RenderStats stats;
    GLuint instanceVbo = 0, effectVbo = 0, effectIbo = 0, effectVao = 0, white = 0;
    size_t instanceCapacity = 0, effectCapacity = 0, effectQuadCapacity = 0;
    std::map<std::string, GLuint, std::less<>> textures;
    std::vector<uint8_t> scratch;
    std::vector<GpuVertex> upload;
    uint32_t pass = 0;
    const Light* passLight = nullptr;  // the light of the camera being drawn
    glm::mat4 bones[SkinnedMeshRenderer::MaxBones];

    // State of the device as last set, to skip redundant calls.
    const GlProgram* program = nullptr;
    // -1 means unknown: it equals no real setting, so the next comparison fails and the GL call is
    // made.
    int blendOn = -1, zwrite = -1, cull = -1, depthTest = -1;
    GLenum src = 0, dst = 0;

    GlMesh* EnsureMesh(const Mesh& m);
    GlTarget* EnsureTarget(const RenderTexture& t);
    GLuint Texture(const std::string& path);
    void Frame(const Camera& cam, GLuint fbo, int w, int h);
    /// Draws the list's items in key order.
    void Submit();
    /// Points the instance attributes at the model matrices from index `first` on.
    void PointInstances(uint32_t first);
    void DrawSky(const DrawItem& it);
    /// Draws `mesh` with the model matrices from `first` on: `instances` copies in one instanced call, or
    /// (0) one plain draw.
    void DrawMesh(const Mesh& mesh, uint32_t first, GLsizei instances);
    /// Draws item i with the items after it that share its material and mesh, in one instanced call;
    /// returns the index past them.
    size_t DrawMeshRun(size_t i);
    void DrawSkinned(const DrawItem& it);
    /// Draws item i with the adjacent effect quads that share its state in one call; returns the index past
    /// them.
    size_t DrawEffectRun(size_t i);
    void Use(const GlProgram* p);
    void Bind(const GlProgram* p, const Material& m, const MaterialPropertyBlock* block, bool sky);
    void Constants(const GlProgram* p);
    void SetDepthTest(bool on);
    uint32_t Flags(const Material& m) const;
    void EnsureEffectBuffers(size_t quads);
};

SceneRenderer& SceneRenderer::Get() {
    VX_ASSERT(OnMainThread());
    static SceneRenderer r;
    return r;
}

SceneRenderer::SceneRenderer() : _impl(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::Ready() const {
    return _impl->ready;
}
const RenderStats& SceneRenderer::Stats() const {
    return _impl->stats;
}

// Call with the context current. Repeating it while ready does nothing; after Shutdown it builds
// everything anew for the new context. On failure Ready stays false.
bool SceneRenderer::Init(std::string& error) {
    if (_impl->ready) return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Eleven characters cover "OpenGL ES 3", so 3.0, 3.1 and 3.2 pass while a desktop version
    // string such as "4.6" does not. A null string means no context is current.
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("no GLES 3 context (") + (version ? version : "none") + ")";
        return false;
    }
    // Raised before s_live turns true, so device copies left from an earlier context don't match
    // and skip their GL deletes.
    ++s_generation;
    s_live = true;
    _impl = std::make_unique<Impl>();
    Impl& s = *_impl;
    glGenBuffers(1, &s.instanceVbo);
    glGenBuffers(1, &s.effectVbo);
    glGenBuffers(1, &s.effectIbo);
    glGenVertexArrays(1, &s.effectVao);
    // While bound, the vertex array records the attribute pointers and also the index buffer, so
    // effect draws later bind only this. Locations 0, 2 and 3 are the ones EnsureMesh uses for
    // position, uv and colour.
    glBindVertexArray(s.effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.effectVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(EffectVertex), reinterpret_cast<void*>(20));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.effectIbo);
    glBindVertexArray(0);
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    const uint32_t px = 0xFFFFFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    s.list.items.reserve(1024);
    s.list.matrices.reserve(1024);
    s.list.effectVertices.reserve(4096);
    s.cameras.reserve(8);
    if (!s.ui.Init(error)) return false;
    s.ready = true;
    Log::Info("renderer: {} on {}", version, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void SceneRenderer::Shutdown() {
    Impl& s = *_impl;
    if (!s.ready) return;
    s.shaders.Clear();
    s.ui.Shutdown();
    glDeleteBuffers(1, &s.instanceVbo);
    glDeleteBuffers(1, &s.effectVbo);
    glDeleteBuffers(1, &s.effectIbo);
    glDeleteVertexArrays(1, &s.effectVao);
    glDeleteTextures(1, &s.white);
    // Paths that failed to load map to white, which is already deleted above; GL ignores names
    // that no longer exist.
    for (auto& [path, tex] : s.textures) glDeleteTextures(1, &tex);
    s.textures.clear();
    s.ready = false;
    s_live = false;
    ++s_generation;  // everything made so far belongs to the closing context
}

// Returns the device copy of `m`, uploading it on the first draw and again after a context change;
// otherwise the stored copy is used as it is. Streams shorter than the positions are filled with
// defaults: normal +Y, uv 0, white, bone 0.
GlMesh* SceneRenderer::Impl::EnsureMesh(const Mesh& m) {
    auto* g = static_cast<GlMesh*>(m.gpu.resource.get());
    if (g && g->generation == s_generation) return g;
    auto fresh = std::make_unique<GlMesh>();
    fresh->generation = s_generation;
    upload.resize(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
        GpuVertex& v = upload[i];
        v.position = m.positions[i];
        v.normal = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
        v.uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0.f);
        v.color = PackColor(i < m.colors.size() ? m.colors[i] : glm::vec4(1.f));
        v.bone[0] = i < m.bones.size() ? m.bones[i] : 0;
        v.bone[1] = v.bone[2] = v.bone[3] = 0;
    }
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    glBindVertexArray(fresh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, fresh->vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(GpuVertex)), upload.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(24));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex), reinterpret_cast<void*>(32));
    glEnableVertexAttribArray(4);
    // Not normalized, unlike the colour above: bone 7 must arrive as 7.0, not 7/255. Only the
    // first of the four bone bytes is read.
    glVertexAttribPointer(4, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(36));
    // Attributes 5 to 8 read from the buffer bound here instead of the mesh's own. A mat4 takes
    // four locations, one per 16-byte column, and divisor 1 steps per instance rather than per
    // vertex.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(5 + k);
        glVertexAttribPointer(5 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(16 * k)));
        glVertexAttribDivisor(5 + k, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, fresh->ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    fresh->indexCount = static_cast<GLsizei>(m.indices.size());
    g = fresh.get();
    m.gpu.resource = std::move(fresh);
    return g;
}

// Builds the colour texture and framebuffer for `t` on first use in this context, with a depth
// buffer only when the texture asked for one. It leaves the framebuffer binding changed; Frame
// binds its target again right after.
GlTarget* SceneRenderer::Impl::EnsureTarget(const RenderTexture& t) {
    auto* g = static_cast<GlTarget*>(t.gpu.resource.get());
    if (g && g->generation == s_generation) return g;
    auto fresh = std::make_unique<GlTarget>();
    fresh->generation = s_generation;
    fresh->width = t.Width();
    fresh->height = t.Height();
    glGenTextures(1, &fresh->color);
    glBindTexture(GL_TEXTURE_2D, fresh->color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only one mip level exists, and GL's default minifying filter needs the full chain, so a
    // filter without mipmaps has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fresh->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fresh->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->color, 0);
    if (t.DepthBits() > 0) {
        glGenRenderbuffers(1, &fresh->depth);
        glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
        glRenderbufferStorage(GL_RENDERBUFFER,
                              t.DepthBits() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16, t.Width(),
                              t.Height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture {} ({}x{}) is not complete", t.name, t.Width(), t.Height());
    g = fresh.get();
    t.gpu.resource = std::move(fresh);
    return g;
}

// Device texture for an asset path, loaded on first use and kept until Shutdown. An empty path
// gives white without an entry in the map.
GLuint SceneRenderer::Impl::Texture(const std::string& path) {
    if (path.empty()) return white;
    if (auto it = textures.find(path); it != textures.end()) return it->second;
    GLuint tex = white;
    try {
        const vx::Texture& t = AssetStore::Get().LoadTexture(path);
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    } catch (const std::exception& e) {
        Log::Error("texture \"{}\": {}", path, e.what());  // once: the white stand-in is remembered
        tex = white;
    }
    textures.emplace(path, tex);
    return tex;
}

uint32_t SceneRenderer::Impl::Flags(const Material& m) const {
    uint32_t f = 0;
    if (m.Kind() == ShaderKind::Standard || m.Kind() == ShaderKind::RotateUV) f |= ShaderLibrary::Lit;
    if (m.Kind() == ShaderKind::RotateUV) f |= ShaderLibrary::RotateUv;
    if (m.IsKeywordEnabled(ShaderProperty::AlphaTestOn)) f |= ShaderLibrary::AlphaTest;
    if (m.IsKeywordEnabled(ShaderProperty::AlphaPremultiplyOn)) f |= ShaderLibrary::Premultiply;
    for (const auto& [id, path] : m.Textures())
        if (id == ShaderProperty::MainTex && !path.empty()) f |= ShaderLibrary::Textured;
    return f;
}

void SceneRenderer::Impl::Use(const GlProgram* p) {
    if (program == p) return;
    program = p;
    glUseProgram(p->id);
}

void SceneRenderer::Impl::SetDepthTest(bool on) {
    if (depthTest == static_cast<int>(on)) return;
    depthTest = on;
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

// Sends what is the same for all items of one camera: view, light, ambient and fog. Uniforms
// belong to a program and outlive a switch to another, so once per program and pass is enough. `p`
// must already be in use, as glUniform writes to the current program.
void SceneRenderer::Impl::Constants(const GlProgram* p) {
    if (p->frameStamp == pass) return;
    const_cast<GlProgram*>(p)->frameStamp = pass;
    const DrawList& l = list;
    if (p->viewProj >= 0) glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &l.viewProjection[0][0]);
    if (p->camPos >= 0) glUniform3fv(p->camPos, 1, &l.cameraPosition[0]);
    if (p->camFwd >= 0) glUniform3fv(p->camFwd, 1, &l.cameraForward[0]);
    if (p->horizon >= 0) glUniform1f(p->horizon, l.horizon);
    // Used when the camera has no light. The uniform points towards the light, hence the minus
    // here and for a real one.
    glm::vec3 toLight = -glm::normalize(glm::vec3(0.35f, -1.f, 0.6f));
    glm::vec3 lightColor(0.75f, 0.72f, 0.68f);
    if (const Light* light = passLight) {
        toLight = -light->Direction();
        lightColor = glm::vec3(light->color) * light->intensity;
    }
    if (p->lightDir >= 0) glUniform3fv(p->lightDir, 1, &toLight[0]);
    if (p->lightColor >= 0) glUniform3fv(p->lightColor, 1, &lightColor[0]);
    if (p->ambient >= 0) glUniform3fv(p->ambient, 1, &RenderSettings::ambientLight[0]);
    if (p->fogColor >= 0) glUniform4fv(p->fogColor, 1, &RenderSettings::fogColor[0]);
    if (p->fog >= 0) {
        // The uniform carries the start, the reciprocal of the fog range and an on/off flag. Start
        // 20 and end 90 give 1/70; equal or swapped distances use a range of 0.001, which avoids a
        // division by zero or a negative factor.
        const float span = std::max(1e-3f, RenderSettings::fogEndDistance - RenderSettings::fogStartDistance);
        glUniform3f(p->fog, RenderSettings::fogStartDistance, 1.f / span, RenderSettings::fog ? 1.f : 0.f);
    }
}

// Makes GL ready to draw with `m`: program, per-camera uniforms, property uniforms, main texture,
// then blend, depth write and culling. The block overrides only numeric and colour uniforms;
// texture and render states come from the material alone. `sky` forces blending, depth writes and
// culling off.
void SceneRenderer::Impl::Bind(const GlProgram* p, const Material& m, const MaterialPropertyBlock* block,
                               bool sky) {
    Use(p);
    Constants(p);
    for (const GlProgram::Property& prop : p->properties) {
        if (prop.type == GL_FLOAT_VEC4 || prop.type == GL_FLOAT_VEC3) {
            glm::vec4 c(0.f);
            if (!block || !block->FindColor(prop.id, c)) c = m.GetColor(prop.id);
            if (prop.type == GL_FLOAT_VEC4)
                glUniform4fv(prop.location, 1, &c[0]);
            else
                glUniform3fv(prop.location, 1, &c[0]);
        } else if (prop.type == GL_FLOAT || prop.type == GL_INT) {
            float f = 0.f;
            if (!block || !block->FindFloat(prop.id, f)) f = m.GetFloat(prop.id);
            if (prop.type == GL_FLOAT)
                glUniform1f(prop.location, f);
            else
                glUniform1i(prop.location, static_cast<int>(std::lround(f)));
        }
    }
    const std::string* tex = nullptr;
    for (const auto& [id, path] : m.Textures())
        if (id == ShaderProperty::MainTex) tex = &path;
    // Selected before Texture runs, since a first load binds its new texture to the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex ? Texture(*tex) : white);

    const GLenum s = GlBlend(m.GetFloat(ShaderProperty::SrcBlend));
    const GLenum d = GlBlend(m.GetFloat(ShaderProperty::DstBlend));
    // One and Zero mean source times 1 plus target times 0, a plain overwrite, so blending can be
    // off.
    const bool blend = sky ? false : !(s == GL_ONE && d == GL_ZERO);
    if (blendOn != static_cast<int>(blend)) {
        blendOn = blend;
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
    }
    if (blend && (s != src || d != dst)) {
        src = s;
        dst = d;
        glBlendFunc(s, d);
    }
    const int zw = !sky && m.GetFloat(ShaderProperty::ZWrite) > 0.5f;
    if (zw != zwrite) {
        zwrite = zw;
        glDepthMask(zw ? GL_TRUE : GL_FALSE);
    }
    // 0 draws both faces, 1 drops front faces, any other value drops back faces.
    const int cu = sky ? 0 : static_cast<int>(std::lround(m.GetFloat(ShaderProperty::Cull)));
    if (cu != cull) {
        cull = cu;
        if (cu == 0) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cu == 1 ? GL_FRONT : GL_BACK);
        }
    }
    SetDepthTest(true);
}

// Makes the shared index buffer cover `quads` quads. Its content depends only on the quad count,
// so it is rebuilt just when it must grow, doubling from 1024: 1500 quads give 2048.
void SceneRenderer::Impl::EnsureEffectBuffers(size_t quads) {
    if (quads <= effectQuadCapacity) return;
    size_t cap = std::max<size_t>(1024, effectQuadCapacity);
    while (cap < quads) cap *= 2;
    scratch.resize(cap * 6 * sizeof(uint32_t));
    auto* idx = reinterpret_cast<uint32_t*>(scratch.data());
    for (size_t q = 0; q < cap; ++q) {
        const uint32_t b = static_cast<uint32_t>(q * 4);
        // Two triangles over four corners; quad 1 uses vertices 4, 5, 6 and 4, 6, 7.
        const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::memcpy(idx + q * 6, quad, sizeof quad);
    }
    // The index buffer binding is part of the vertex array, so binding effectVao is what directs
    // the upload to effectIbo.
    glBindVertexArray(effectVao);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap * 6 * sizeof(uint32_t)), idx,
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    effectQuadCapacity = cap;
}

// Draws one camera into `fbo`. The order matters: the new pass number must precede any Constants
// call, the list must be built before the uploads, and the uploads must be done before Submit.
void SceneRenderer::Impl::Frame(const Camera& cam, GLuint fbo, int w, int h) {
    ++pass;
    passLight = Light::ForCamera(cam);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    if (cam.clearFlags != CameraClearFlags::Nothing) {
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (cam.clearFlags == CameraClearFlags::Color) {
            // A texture keeps the background's alpha, so a preview can float over the art of its cell;
            // the screen is always opaque.
            const float a = cam.targetTexture.Get() ? cam.backgroundColor.a : 1.f;
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        // glClear obeys the depth mask, which a material without depth writes may have turned off
        // for the previous camera. The cache changes along with it, so Bind still knows the real
        // state.
        if (zwrite != 1) {
            zwrite = 1;
            glDepthMask(GL_TRUE);
        }
        glClear(bits);
    }
    const auto b0 = std::chrono::steady_clock::now();
    list.Build(cam);
    stats.buildMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - b0).count();
    stats.culled += list.culled;
    stats.items += static_cast<int>(list.items.size());
    // One identity past the end keeps the instance attributes of non-instanced draws in range.
    list.matrices.emplace_back(1.f);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t bytes = list.matrices.size() * sizeof(glm::mat4);
    // Fresh storage each pass, so the device never makes us wait for the previous frame's reads.
    instanceCapacity = std::max(bytes, instanceCapacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.matrices.data());
    if (!list.effectVertices.empty()) {
        EnsureEffectBuffers(list.effectVertices.size() / 4);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
        const size_t eb = list.effectVertices.size() * sizeof(EffectVertex);
        effectCapacity = std::max(eb, effectCapacity);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(eb), list.effectVertices.data());
    }
    Submit();
}

// Base OpenGL ES 3 draws take no first-instance argument, so the attributes are moved instead:
// `first` 3 starts the four columns at bytes 192, 208, 224 and 240. The mesh's vertex array must
// be bound, as it stores these pointers.
void SceneRenderer::Impl::PointInstances(uint32_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(
            5 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
            reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(glm::mat4) + 16 * k));
}

// Sky items are held back until the first item beyond the opaque queues, or the end of the list
// when there is none. They must come before blended items, which need the backdrop beneath them.
void SceneRenderer::Impl::Submit() {
    const std::vector<DrawItem>& items = list.items;
    const size_t n = items.size();
    // Backdrops wait for the opaque geometry (early depth rejection spares the covered pixels).
    bool skyDone = false;
    auto flushSky = [&] {
        if (skyDone) return;
        skyDone = true;
        for (const DrawItem& s : items)
            if (s.kind == DrawKind::Sky) DrawSky(s);
    };
    for (size_t i = 0; i < n; ++i) {
        const DrawItem& it = items[i];
        if (!skyDone && DrawSortKey::Queue(it.key) > static_cast<uint64_t>(RenderQueue::OpaqueLast))
            flushSky();
        switch (it.kind) {
            case DrawKind::Mesh:
                // A run returns the index past its last item; minus 1 makes up for the loop's ++i.
                i = DrawMeshRun(i) - 1;
                break;
            case DrawKind::Skinned:
                DrawSkinned(it);
                break;
            case DrawKind::Sky:
                break;  // see flushSky
            case DrawKind::Effect:
                i = DrawEffectRun(i) - 1;
                break;
        }
    }
    flushSky();
    glBindVertexArray(0);
}

void SceneRenderer::Impl::DrawSky(const DrawItem& it) {
    const GlProgram* p = shaders.Get(ShaderLibrary::Sky, 0);
    if (!p) return;
    Bind(p, *it.material, it.block, true);
    DrawMesh(*it.mesh, static_cast<uint32_t>(list.matrices.size() - 1), 0);  // the sentinel matrix
}

// A plain draw still reads the instance attributes, taking their first element, so PointInstances
// is needed in both cases. 36 indices drawn as 5 instances count as 60 triangles, and as a plain
// draw 12.
void SceneRenderer::Impl::DrawMesh(const Mesh& mesh, uint32_t first, GLsizei instances) {
    GlMesh* g = EnsureMesh(mesh);
    glBindVertexArray(g->vao);
    PointInstances(first);
    if (instances > 0)
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, instances);
    else
        glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += g->indexCount / 3 * std::max<GLsizei>(instances, 1);
}

// An item with a property block is drawn alone, since its uniforms would apply to the whole call.
// Matrices are read one after another from it.first, so the list must hold those of a run in item
// order.
size_t SceneRenderer::Impl::DrawMeshRun(size_t i) {
    const std::vector<DrawItem>& items = list.items;
    const DrawItem& it = items[i];
    size_t j = i + 1;
    if (!it.block)
        while (j < items.size() && items[j].kind == DrawKind::Mesh && items[j].material == it.material &&
               items[j].mesh == it.mesh && !items[j].block)
            ++j;
    const GlProgram* p = shaders.Get(ShaderLibrary::Surface, Flags(*it.material));
    // Returns past the run even with no program, so Submit goes on to the next item.
    if (!p) return j;
    Bind(p, *it.material, it.block, false);
    DrawMesh(*it.mesh, it.first, static_cast<GLsizei>(j - i));
    return j;
}

// Drawn one at a time, because the bone matrices are uniforms and so the same for a whole call.
// They are sent after Bind, which puts the program in use.
void SceneRenderer::Impl::DrawSkinned(const DrawItem& it) {
    const GlProgram* p = shaders.Get(ShaderLibrary::Surface, Flags(*it.material) | ShaderLibrary::Skinned);
    if (!p) return;
    Bind(p, *it.material, it.block, false);
    const int nb = static_cast<const SkinnedMeshRenderer*>(it.renderer)->BoneMatrices(bones);
    if (p->bones >= 0 && nb > 0) glUniformMatrix4fv(p->bones, nb, GL_FALSE, &bones[0][0][0]);
    DrawMesh(*it.mesh, it.first, 0);
}

// Items merge only when their quads also lie back to back in the vertex buffer, since one call
// draws one index range. With first 10 and count 4, the next item must start at 14; if it has 6
// quads, the call draws 60 indices from byte 240 on.
size_t SceneRenderer::Impl::DrawEffectRun(size_t i) {
    const std::vector<DrawItem>& items = list.items;
    const DrawItem& it = items[i];
    size_t j = i + 1;
    uint32_t quads = it.count;
    if (!it.block)
        while (j < items.size() && items[j].kind == DrawKind::Effect && items[j].material == it.material &&
               items[j].shape == it.shape && !items[j].block && items[j].first == it.first + quads) {
            quads += items[j].count;
            ++j;
        }
    const GlProgram* p = shaders.Get(
        ShaderLibrary::Effect, Flags(*it.material) & (ShaderLibrary::Premultiply | ShaderLibrary::Textured));
    if (!p) return j;
    Bind(p, *it.material, it.block, false);
    if (p->shape >= 0) glUniform1i(p->shape, static_cast<int>(it.shape));
    glBindVertexArray(effectVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(it.first) * 6 * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(quads * 2);
    return j;
}

// When not ready, it only zeroes the statistics. PlanFrame puts texture cameras first, so their
// images are finished before the screen and the UI use them.
void SceneRenderer::Render(uint32_t framebuffer, int width, int height) {
    Impl& s = *_impl;
    const auto t0 = std::chrono::steady_clock::now();
    s.stats = RenderStats{};
    if (!s.ready) return;
    // Fresh device state each frame: another user of the context may have changed it.
    s.program = nullptr;
    s.blendOn = s.zwrite = s.cull = s.depthTest = -1;
    s.src = s.dst = 0;
    glFrontFace(GL_CW);  // the view mirrors Z (see Camera::ViewMatrix)
    // Equal depth passes too, so fragments on the far plane still show over a depth buffer cleared
    // to GL's default of 1.
    glDepthFunc(GL_LEQUAL);
    BlobShadow::UpdateAll();
    PlanFrame();
    s.stats.camerasSkipped = s.skipped;
    bool screenDrawn = false;
    for (const Camera* c : s.cameras) {
        if (const RenderTexture* t = c->targetTexture.Get()) {
            GlTarget* g = s.EnsureTarget(*t);
            s.Frame(*c, g->fbo, t->Width(), t->Height());
        } else {
            s.Frame(*c, framebuffer, width, height);
            screenDrawn = true;
        }
        ++s.stats.cameras;
    }
    // With no screen camera the framebuffer would keep old content beneath the UI, so it is
    // cleared to opaque black. The depth mask is set directly, past the cache, which is marked
    // unknown after the UI draw.
    if (!screenDrawn) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The UI goes over the 3D frame of the screen, never into a camera's texture.
    s.ui.Draw(*s.uiList, framebuffer, width, height, s.stats, [](const RenderTexture& t) -> uint32_t {
        const auto* g = static_cast<const GlTarget*>(t.gpu.resource.get());
        return g && g->generation == s_generation ? g->color : 0;
    });
    s.blendOn = s.zwrite = s.cull = s.depthTest = -1;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    s.stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void SceneRenderer::SetUiSource(UiSource source) {
    UiSourceSlot() = std::move(source);
}

// Returns the cameras to draw, in order; the span holds until the next call, which refills the
// same vector. Render calls this itself, so an extra call runs the UI source once more.
std::span<Camera* const> SceneRenderer::PlanFrame() {
    Impl& s = *_impl;
    // The UI first: which previews are on screen decides which of their cameras draw this frame.
    static const UiDrawList s_noUi;
    const UiOverlay ui = UiSourceSlot() ? UiSourceSlot()() : UiOverlay{};
    s.uiList = ui.list ? ui.list : &s_noUi;
    s.cameras.clear();
    s.skipped = 0;
    for (Camera* c : Camera::All()) {
        const RenderTexture* t = c->targetTexture.Get();
        // A camera marked drawWhenShown is left out unless its texture was shown in the very UI
        // build being drawn: a texture last marked in build 41 is skipped at build 42. With no UI
        // list, such cameras with a texture are all left out.
        if (c->drawWhenShown && t && (!ui.list || t->ShownBuild() != ui.build)) {
            ++s.skipped;
            continue;
        }
        s.cameras.push_back(c);
    }
    // Texture cameras come first, since later ones may show their images; then rising depth, so
    // higher ones draw over lower ones. Cameras with equal depth have no guaranteed order.
    std::sort(s.cameras.begin(), s.cameras.end(), [](const Camera* a, const Camera* b) {
        const bool ta = a->targetTexture.Get() != nullptr, tb = b->targetTexture.Get() != nullptr;
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    return s.cameras;
}

int SceneRenderer::SkippedCameras() const {
    return _impl->skipped;
}

// Output is tightly packed RGBA, top row first. When the renderer is not ready it stays a zeroed
// image of the requested size.
void SceneRenderer::ReadPixels(uint32_t framebuffer, int width, int height,
                               std::vector<uint8_t>& rgba) const {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!_impl->ready || width <= 0 || height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t>& tmp = _impl->scratch;
    tmp.resize(rgba.size());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tmp.data());
    const size_t row = static_cast<size_t>(width) * 4;
    // GL returns the bottom row first; with height 3, output row 0 comes from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &tmp[static_cast<size_t>(height - 1 - y) * row],
                    row);
    // Alpha is forced opaque, so a transparent camera background reads back as solid.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

// Reads a texture back at its own size. If it has no device copy from this context, `rgba` comes
// back empty, unlike the zero-filled result of the other overload.
void SceneRenderer::ReadPixels(const RenderTexture& texture, std::vector<uint8_t>& rgba) const {
    const auto* g = static_cast<const GlTarget*>(texture.gpu.resource.get());
    if (!g || g->generation != s_generation) {
        rgba.clear();
        return;
    }
    ReadPixels(g->fbo, g->width, g->height, rgba);
}

void SceneRenderer::Finish() const {
    if (_impl->ready) glFinish();
}

}  // namespace vx
