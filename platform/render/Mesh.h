#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GpuResource.h"

namespace vx {

struct MeshPart;

/// Triangle mesh: positions, unit normals, texture coordinates, vertex colours and one bone index per
/// vertex (rigid skinning), counter-clockwise front faces. The procedural builders centre their shape on
/// the origin. Meshes are shared read-only (std::shared_ptr<const Mesh>) once built.
class Mesh {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  ///< white unless set (the shaders multiply it in)
    std::vector<uint8_t> bones;     ///< bone index per vertex (0 when not skinned)
    std::vector<uint32_t> indices;  ///< three per triangle

    /// Box of edge lengths `size` (24 vertices, flat faces).
    static Mesh Box(const glm::vec3& size);
    /// Flat grid in the XZ plane facing +Y, `size.x` by `size.y`, `segments` quads a side.
    static Mesh Plane(const glm::vec2& size, int segments = 1);
    /// UV sphere around the Y axis.
    static Mesh Sphere(float radius, int segments = 12, int rings = 8);
    /// Upright cylinder with flat caps, `height` along Y.
    static Mesh Cylinder(float radius, float height, int segments = 12);
    /// Upright capsule, `height` the total length along Y (at least 2 radius).
    static Mesh Capsule(float radius, float height, int segments = 12, int ringsPerCap = 4);
    /// Ring in the XZ plane: `radius` to the middle of the tube, `tube` the tube's radius.
    static Mesh Torus(float radius, float tube, int segments = 16, int sides = 8);
    /// Upright cone with its apex at +height/2 and a flat base.
    static Mesh Cone(float radius, float height, int segments = 12);

    /// Adds `part` transformed by `xf`, with every new vertex coloured `color` and bound to `bone`.
    void Append(const Mesh& part, const glm::mat4& xf, const glm::vec4& color = glm::vec4(1.f), int bone = 0);
    /// Gives every triangle its own vertices and its face normal (faceted look).
    void MakeFlat();
    /// Recomputes boundsMin/boundsMax from the positions.
    void RecalculateBounds();
    int VertexCount() const { return static_cast<int>(positions.size()); }
    int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
    /// Highest bone index used plus one.
    int BoneCount() const;

    glm::vec3 boundsMin{0.f};
    glm::vec3 boundsMax{0.f};

    /// The mesh made of `parts` (each built, placed and coloured), cached by content: equal part lists
    /// share one mesh, which lets the renderer batch them.
    static std::shared_ptr<const Mesh> FromParts(std::span<const MeshPart> parts);
    /// Mesh asset "Meshes/X" (assets/Meshes/X.json): either {"parts": [...]} or flat arrays "positions",
    /// "normals", "uvs", "colors", "bones", "indices". Cached; throws ContentError when missing or broken.
    static std::shared_ptr<const Mesh> Load(std::string_view path);
    /// Drops the caches (tests).
    static void ClearCache();

    /// Device-side data and the mesh's unique id.
    GpuSlot gpu;

private:
    void Reserve(size_t vertices, size_t indexCount);
    void Push(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv);
    void Grid(int cols, int rows, bool skipTopDegenerate, bool skipBottomDegenerate);
};

}  // namespace vx
