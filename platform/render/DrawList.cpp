/*
 * Turns the renderers and blob shadows that one camera sees into a sorted list of draw items.
 * Build sets the camera state, far distance and frustum planes first, because Key, Visible and the
 * effect builders read them. Mesh items point at existing meshes, while particles, trails and
 * shadows append world-space quads to one shared vertex buffer and refer to them by quad range.
 * Model matrices are written only after the sort, so an item's matrix index means nothing before
 * Build ends.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace vx {
namespace {

// Red lands in the lowest byte and alpha in the highest. Adding 0.5 before the cast rounds to
// nearest: 0.5 becomes 127.5 + 0.5 = 128. The clamp caps a channel at 255.5, which truncates to
// 255 and cannot spill into its neighbour.
uint32_t Pack(const glm::vec4& c) {
    const glm::vec4 k = glm::clamp(c, 0.f, 1.f) * 255.f + 0.5f;
    return static_cast<uint32_t>(k.r) | (static_cast<uint32_t>(k.g) << 8) |
           (static_cast<uint32_t>(k.b) << 16) | (static_cast<uint32_t>(k.a) << 24);
}

}  // namespace

const Material& DrawList::DefaultMaterial() {
    // Built on the first call and kept until exit, so draw items can hold its address and its id
    // stays the same from frame to frame.
    static const Material m = [] {
        Material x("Standard");
        x.name = "Default";
        x.SetColor({0.85f, 0.85f, 0.85f, 1.f});
        return x;
    }();
    return m;
}

const Material& DrawList::DefaultParticleMaterial() {
    static const Material m = [] {
        Material x("Particles");
        x.name = "Default-Particle";
        return x;
    }();
    return m;
}

const Material& DrawList::ShadowMaterial() {
    static const Material m = [] {
        Material x("BlobShadow");
        x.name = "BlobShadow";
        x.SetColor({0.f, 0.f, 0.05f, 1.f});
        return x;
    }();
    return m;
}

uint64_t DrawSortKey::Opaque(uint64_t queue, uint64_t material, uint32_t mesh, bool block, float depth01) {
    // Ids are cut to the width of their field, so two materials whose ids differ by 1048576 sort
    // as one. Equal key bits therefore do not prove equal materials or meshes.
    const uint64_t d = static_cast<uint64_t>(depth01 * 65535.f);
    return (queue << QueueShift) | ((material & 0xFFFFF) << 32) | ((mesh & 0x7FFFull) << 17) |
           (block ? 1ull << 16 : 0) | d;
}

uint64_t DrawSortKey::Transparent(uint64_t queue, uint64_t material, uint32_t mesh, float depth01) {
    // Subtracting from the largest 24-bit value puts far items first: depth 0.25 scales to 4194303
    // and is stored as 12582912, while depth 1 is stored as 0. A depth01 above 1 would wrap
    // around, so callers must clamp it.
    const uint64_t d = 0xFFFFFF - static_cast<uint64_t>(depth01 * 16777215.f);
    return (queue << QueueShift) | (d << 28) | ((material & 0xFFFF) << 12) | (mesh & 0xFFF);
}

uint64_t DrawList::Key(const Material& m, uint32_t meshId, float depth, bool block) const {
    // The queue has 12 bits at the top of the key; a value above 4095 would lose its high bits in
    // the shift and sort too early.
    const uint64_t queue = static_cast<uint64_t>(std::clamp(m.RenderQueue(), 0, 4095));
    // An item whose centre lies behind the camera has negative depth and counts as 0.
    const float d01 = std::clamp(depth / _far, 0.f, 1.f);
    // Renderers with a property block draw alone; after their batch, so they do not split it.
    if (queue <= RenderQueue::OpaqueLast) return DrawSortKey::Opaque(queue, m.Id(), meshId, block, d01);
    return DrawSortKey::Transparent(queue, m.Id(), meshId, d01);
}

bool DrawList::Visible(const glm::vec3& min, const glm::vec3& max) const {
    for (const glm::vec4& p : _planes) {
        // Picks the box corner farthest along the plane's normal; a plane facing +X takes max.x.
        // If even that corner is behind the plane, the whole box is outside. Only the sign
        // matters, so the planes need no normalising.
        const glm::vec3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0) return false;
    }
    // A box near a frustum edge can pass all six tests and still be out of view; the test errs
    // towards drawing.
    return true;
}

void DrawList::Build(const Camera& camera) {
    items.clear();
    matrices.clear();
    effectVertices.clear();
    culled = 0;
    view = camera.ViewMatrix();
    projection = camera.ProjectionMatrix();
    viewProjection = projection * view;
    const Transform* ct = camera.GetTransform();
    cameraPosition = ct->Position();
    cameraForward = glm::normalize(ct->Forward());
    const glm::vec3 right = glm::normalize(ct->Right()), up = glm::normalize(ct->Up());
    // Key divides by this value, so it must stay above zero.
    _far = std::max(camera.farClipPlane, 1e-3f);
    horizon = 0.5f;
    // The view direction with its height removed. Looking straight up or down leaves almost
    // nothing to normalise, and the horizon then stays at 0.5.
    const glm::vec3 level(cameraForward.x, 0.f, cameraForward.z);
    if (!camera.orthographic && glm::length(level) > 1e-3f) {
        // Projects a point at eye height, halfway to the far plane. A level camera with a centred
        // projection gets c.y = 0 and so 0.5; pitching down moves the point up the screen.
        const glm::vec4 c =
            viewProjection * glm::vec4(cameraPosition + glm::normalize(level) * _far * 0.5f, 1.f);
        if (c.w > 1e-6f) horizon = std::clamp(c.y / c.w * 0.5f + 0.5f, 0.05f, 0.95f);
    }
    // Frustum planes from the rows of the view-projection matrix.
    const glm::mat4 t = glm::transpose(viewProjection);
    // glm stores columns, so after the transpose t[i] is row i. The clip rule -w <= x <= w becomes
    // row 3 + row 0 >= 0 and row 3 - row 0 >= 0, and likewise for y and z.
    _planes[0] = t[3] + t[0];
    _planes[1] = t[3] - t[0];
    _planes[2] = t[3] + t[1];
    _planes[3] = t[3] - t[1];
    _planes[4] = t[3] + t[2];
    _planes[5] = t[3] - t[2];

    for (Renderer* r : Renderer::All()) {
        if (!camera.SeesLayer(r->Object()->Layer())) continue;
        const Material* mat = r->SharedMaterial();
        const RendererKind kind = r->Kind();
        // Particles and trails branch off before the mesh code because they fall back to another
        // default material and do their own culling.
        if (kind == RendererKind::Particles) {
            AddParticles(*r, mat ? *mat : DefaultParticleMaterial(), right, up);
            continue;
        }
        if (kind == RendererKind::Trail) {
            AddTrail(*r, mat ? *mat : DefaultParticleMaterial());
            continue;
        }
        if (!mat) mat = &DefaultMaterial();
        // Any kind that is not Mesh is cast to SkinnedMeshRenderer here, so a new renderer kind
        // needs its own branch above.
        const Mesh* mesh = kind == RendererKind::Mesh
                               ? static_cast<const MeshRenderer*>(r)->DrawnMesh()
                               : static_cast<const SkinnedMeshRenderer*>(r)->CurrentMesh();
        if (!mesh || mesh->indices.empty()) continue;
        DrawItem it{};
        it.material = mat;
        it.block = r->PropertyBlock();
        it.mesh = mesh;
        it.renderer = r;
        if (mat->Kind() == ShaderKind::Sky) {
            it.kind = DrawKind::Sky;  // fills the view wherever its object is
            // Sky skips the bounds and frustum tests, and depth 0 keeps its key independent of
            // where its object stands.
            it.key = Key(*mat, mesh->gpu.Id(), 0.f, it.block != nullptr);
            items.push_back(it);
            continue;
        }
        glm::vec3 lo, hi;
        // A renderer without bounds is skipped but not counted as culled.
        if (!r->WorldBounds(lo, hi)) continue;
        if (!Visible(lo, hi)) {
            ++culled;
            continue;
        }
        it.kind = kind == RendererKind::Mesh ? DrawKind::Mesh : DrawKind::Skinned;
        // Depth is the box centre measured along the view direction, not the straight distance to
        // the camera.
        it.key = Key(*mat, mesh->gpu.Id(), glm::dot((lo + hi) * 0.5f - cameraPosition, cameraForward),
                     it.block != nullptr);
        items.push_back(it);
    }
    // Shadows must be added before the sort to take their place among the other items.
    AddShadows();
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
    for (DrawItem& it : items) {
        if (it.kind != DrawKind::Mesh && it.kind != DrawKind::Skinned) continue;
        // Filling matrices in sorted order gives neighbouring mesh items neighbouring matrices.
        // Skinned items take an identity slot, so their index is valid too.
        it.first = static_cast<uint32_t>(matrices.size());
        matrices.push_back(it.kind == DrawKind::Mesh
                               ? static_cast<const MeshRenderer*>(it.renderer)->DrawMatrix()
                               : glm::mat4(1.f));
    }
}

// Corners must follow the outline, matching the texture corners (0,0), (1,0), (1,1), (0,1).
// Pushing exactly four vertices keeps size / 4 a whole quad count.
void DrawList::Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                    uint32_t color) {
    effectVertices.push_back({a, {0.f, 0.f}, color});
    effectVertices.push_back({b, {1.f, 0.f}, color});
    effectVertices.push_back({c, {1.f, 1.f}, color});
    effectVertices.push_back({d, {0.f, 1.f}, color});
}

void DrawList::PushEffect(const Material& m, EffectShape shape, const Renderer* r, uint32_t first,
                          const glm::vec3& centre) {
    // Counts the quads appended since the caller noted first: with 48 vertices in the buffer and
    // first = 10, that is 12 - 10 = 2.
    const uint32_t quads = static_cast<uint32_t>(effectVertices.size() / 4) - first;
    if (quads == 0) return;
    DrawItem it{};
    it.kind = DrawKind::Effect;
    it.shape = shape;
    it.material = &m;
    it.block = r ? r->PropertyBlock() : nullptr;
    it.renderer = r;
    it.first = first;
    it.count = quads;
    // Effects have no mesh, hence id 0. The whole range sorts by one centre, so its quads keep the
    // order in which they were appended.
    it.key = Key(m, 0, glm::dot(centre - cameraPosition, cameraForward), it.block != nullptr);
    items.push_back(it);
}

void DrawList::AddParticles(const Renderer& r, const Material& m, const glm::vec3& right,
                            const glm::vec3& up) {
    const auto& ps = static_cast<const ParticleSystem&>(r);
    glm::vec3 lo, hi;
    if (!ps.WorldBounds(lo, hi)) return;
    if (!Visible(lo, hi)) {
        ++culled;
        return;
    }
    // Must be read before any quad is pushed, since PushEffect derives the count from it.
    const uint32_t first = static_cast<uint32_t>(effectVertices.size() / 4);
    const glm::mat4& world = r.GetTransform()->LocalToWorld();
    for (const ParticleSystem::Particle& p : ps.Particles()) {
        // Only the position goes through the object's matrix; the size does not take on the
        // object's scale.
        const glm::vec3 c = ps.worldSpace ? p.position : glm::vec3(world * glm::vec4(p.position, 1.f));
        const float h = ps.SizeOf(p) * 0.5f;
        // Spanning the quad with the camera's right and up axes turns it to face the view.
        const glm::vec3 rx = right * h, uy = up * h;
        Quad(c - rx - uy, c + rx - uy, c + rx + uy, c - rx + uy, Pack(ps.ColorOf(p)));
    }
    const bool textured = !m.GetTexture().empty();
    PushEffect(m, textured ? EffectShape::Plain : EffectShape::Soft, &r, first, (lo + hi) * 0.5f);
}

void DrawList::AddTrail(const Renderer& r, const Material& m) {
    const auto& tr = static_cast<const TrailRenderer&>(r);
    const int n = tr.PositionCount();
    if (n < 1) return;
    glm::vec3 lo, hi;
    if (!tr.WorldBounds(lo, hi)) return;
    if (!Visible(lo, hi)) {
        ++culled;
        return;
    }
    const uint32_t first = static_cast<uint32_t>(effectVertices.size() / 4);
    const glm::vec3 head = r.GetTransform()->Position();
    // Points oldest first, then the head where the object is now.
    auto pointAt = [&](int i) { return i < n ? tr.PointAt(i).position : head; };
    auto ageAt = [&](int i) { return i < n ? std::clamp(tr.AgeOf(tr.PointAt(i)), 0.f, 1.f) : 0.f; };
    // The head adds one point, so even a single stored point gives a segment, and n points give n
    // quads.
    const int total = n + 1;
    glm::vec3 prevL(0.f), prevR(0.f);
    uint32_t prevColor = 0;
    float prevU = 0.f;
    for (int i = 0; i < total; ++i) {
        const glm::vec3 p = pointAt(i);
        // The direction runs from the previous point to the next, clamped at the ends. With four
        // points, i = 0 uses 1 - 0, i = 1 uses 2 - 0 and i = 3 uses 3 - 2.
        const glm::vec3 along = pointAt(std::min(i + 1, total - 1)) - pointAt(std::max(i - 1, 0));
        const glm::vec3 toCam = cameraPosition - p;
        glm::vec3 side = glm::cross(along, toCam);
        const float len = glm::length(side);
        // When neighbours coincide or the trail points straight at the camera there is no sideways
        // direction, and the ribbon narrows to zero width instead of dividing by zero.
        side = len > 1e-6f ? side / len : glm::vec3(0.f);
        const float age = ageAt(i);
        const float w = glm::mix(tr.startWidth, tr.endWidth, age) * 0.5f;
        const glm::vec3 L = p - side * w, R = p + side * w;
        const uint32_t col = Pack(glm::mix(tr.startColor, tr.endColor, age));
        // The first point only fills the prev values; each later one closes a quad back to them,
        // so adjoining quads share an edge without a gap.
        if (i > 0) {
            effectVertices.push_back({prevL, {prevU, 0.f}, prevColor});
            effectVertices.push_back({L, {age, 0.f}, col});
            effectVertices.push_back({R, {age, 1.f}, col});
            effectVertices.push_back({prevR, {prevU, 1.f}, prevColor});
        }
        prevL = L;
        prevR = R;
        prevColor = col;
        prevU = age;
    }
    PushEffect(m, EffectShape::Ribbon, &r, first, (lo + hi) * 0.5f);
}

void DrawList::AddShadows() {
    const Material& m = ShadowMaterial();
    for (const BlobShadow* s : BlobShadow::All()) {
        if (!s->Visible()) continue;
        // The small lift keeps the flat quad from lying in the same plane as the ground.
        const glm::vec3 g = s->GroundPoint() + glm::vec3(0.f, 0.02f, 0.f);
        const float r = s->radius;
        const glm::vec3 lo = g - glm::vec3(r, 0.f, r), hi = g + glm::vec3(r, 0.01f, r);
        if (!Visible(lo, hi)) continue;
        const uint32_t first = static_cast<uint32_t>(effectVertices.size() / 4);
        Quad(g + glm::vec3(-r, 0, -r), g + glm::vec3(r, 0, -r), g + glm::vec3(r, 0, r),
             g + glm::vec3(-r, 0, r), Pack({1.f, 1.f, 1.f, s->Alpha()}));
        // No renderer stands behind a shadow, so its item carries a null renderer and no property
        // block.
        PushEffect(m, EffectShape::Shadow, nullptr, first, g);
    }
}

}  // namespace vx
