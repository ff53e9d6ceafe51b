#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Mesh.h"

namespace vx {

/// The procedural shapes a mesh can be made of.
enum class MeshShape { None, Box, Plane, Sphere, Cylinder, Capsule, Torus, Cone };

/// Name of a shape as written in assets ("Box", ...), and back; false for an unknown name.
const char* MeshShapeName(MeshShape s);
bool ParseMeshShape(std::string_view name, MeshShape& out);

/// One shape of a compound mesh as written in templates: the shape with its measures, its place in the
/// mesh (or, for skinned meshes, in its bone's space), its vertex colour and its bone.
struct MeshPart {
    MeshShape shape = MeshShape::Box;
    glm::vec3 size{1.f};  ///< Box edge lengths; Plane uses x and z
    float radius = 0.5f;  ///< Sphere, Cylinder, Capsule, Cone; Torus: to the tube's middle
    float height = 1.f;   ///< Cylinder, Capsule (total), Cone
    float tube = 0.15f;   ///< Torus tube radius
    int segments = 0;     ///< around the axis; 0 picks the shape's default
    glm::vec3 position{0.f};
    glm::vec3 rotation{0.f};  ///< Euler degrees (z, then x, then y)
    glm::vec3 scale{1.f};
    glm::vec4 color{1.f};
    int bone = 0;       ///< index into the skinned renderer's bone list
    bool flat = false;  ///< faceted normals

    /// The shape alone, centred on the origin, not yet placed or coloured.
    Mesh BuildShape() const;
    /// Text that identifies the part's content (cache key).
    std::string Key() const;
};

/// Shapes read from a name ("Box") in templates.
template <>
struct FieldCodec<MeshShape> {
    static void Read(MeshShape& v, const FieldValue& j, FieldReadContext& ctx);
    static void Copy(MeshShape& dst, const MeshShape& src, const CloneMap&) { dst = src; }
};

/// A part reads from an object {"shape": "Box", "size": [..], "position": [..], "color": [..], ...}.
template <>
struct FieldCodec<MeshPart> {
    static void Read(MeshPart& v, const FieldValue& j, FieldReadContext& ctx);
    static void Copy(MeshPart& dst, const MeshPart& src, const CloneMap&) { dst = src; }
};

}  // namespace vx
