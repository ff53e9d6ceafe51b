#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace vx {

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class Renderer;

/// Vertex of CPU-built effect geometry (particles, trails, blob shadows): world position, texture
/// coordinate, RGBA8 colour.
struct EffectVertex {
    glm::vec3 position;
    glm::vec2 uv;
    uint32_t color;
};

/// How one draw item is submitted.
enum class DrawKind : uint8_t { Mesh, Skinned, Sky, Effect };

/// Shape an effect quad takes in the effect shader.
enum class EffectShape : uint8_t { Plain = 0, Soft = 1, Ribbon = 2, Shadow = 3 };

/// Layout of a draw item's 64-bit sort key; items draw in ascending key order.
///   bits 63..52  render queue (0..4095)
///   opaque queues (up to RenderQueue::OpaqueLast), grouped for instancing, then front to back:
///     51..32 material id, 31..17 mesh id, 16 has a property block (drawn alone, after its batch),
///     15..0 depth (near first)
///   transparent queues, back to front:
///     51..28 inverted depth (far first), 27..12 material id, 11..0 mesh id
struct DrawSortKey {
    static constexpr int QueueShift = 52;
    /// The render queue a key sorts by.
    static constexpr uint64_t Queue(uint64_t key) { return key >> QueueShift; }
    /// `depth01` is the view depth over the far plane, 0..1.
    static uint64_t Opaque(uint64_t queue, uint64_t material, uint32_t mesh, bool block, float depth01);
    static uint64_t Transparent(uint64_t queue, uint64_t material, uint32_t mesh, float depth01);
};

/// One thing to draw for one camera.
struct DrawItem {
    uint64_t key;  ///< see DrawSortKey
    DrawKind kind;
    EffectShape shape;
    const Material* material;
    const MaterialPropertyBlock* block;  ///< per-renderer overrides, or null
    const Mesh* mesh;                    ///< Mesh, Skinned, Sky
    const Renderer* renderer;
    uint32_t first;  ///< Mesh: model matrix index (after Sort); Effect: first quad
    uint32_t count;  ///< Effect: quads
};

/// The frame's drawing for one camera, gathered and sorted on the CPU: culled by layer mask and view
/// frustum, opaque queues front to back grouped by material and mesh, transparent queues back to front.
/// Buffers keep their capacity, so a steady frame allocates nothing.
class DrawList {
public:
    /// Gathers every active renderer and blob shadow `camera` sees.
    void Build(const Camera& camera);

    std::vector<DrawItem> items;
    std::vector<glm::mat4> matrices;           ///< model matrices of Mesh items, in item order
    std::vector<EffectVertex> effectVertices;  ///< four per quad
    glm::mat4 view{1.f}, projection{1.f}, viewProjection{1.f};
    glm::vec3 cameraPosition{0.f}, cameraForward{0.f, 0.f, 1.f};
    int culled = 0;  ///< renderers dropped by the frustum test
    /// Where the horizon crosses the middle of the view, 0 bottom .. 1 top (kept inside 0.05 .. 0.95).
    float horizon = 0.5f;

    /// Default materials for renderers that have none.
    static const Material& DefaultMaterial();
    static const Material& DefaultParticleMaterial();
    static const Material& ShadowMaterial();

private:
    void AddParticles(const Renderer& r, const Material& m, const glm::vec3& right, const glm::vec3& up);
    void AddTrail(const Renderer& r, const Material& m);
    void AddShadows();
    void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, uint32_t color);
    void PushEffect(const Material& m, EffectShape shape, const Renderer* r, uint32_t first,
                    const glm::vec3& centre);
    uint64_t Key(const Material& m, uint32_t meshId, float depth, bool block) const;
    bool Visible(const glm::vec3& min, const glm::vec3& max) const;
    glm::vec4 _planes[6];
    float _far = 1000.f;
};

}  // namespace vx
