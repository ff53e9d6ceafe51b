/*
 * Stores the triangle data of a mesh collider and exposes it to the editor and the component
 * registry. The code replaces a mesh only once it is checked in full, then reports the shape
 * change.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ContentError.h"

namespace vx {

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles) {
    if (triangles.size() % 3 != 0)
        throw ContentError("mesh collider: triangle list length is not a multiple of 3");
    // Both checks run before either member is assigned, so a throw leaves the old mesh intact.
    // With 4 vertices, indices 0 to 3 pass and 4 throws.
    for (int i : triangles)
        if (i < 0 || i >= static_cast<int>(vertices.size()))
            throw ContentError("mesh collider: vertex index " + std::to_string(i) + " out of range");
    _vertices = std::move(vertices);
    _triangles = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::EditorFields(FieldList<MeshCollider>& f) {
    f.Field<glm::vec3>("center", &MeshCollider::_center)
        .Field<std::vector<glm::vec3>>("vertices", &MeshCollider::_vertices)
        .Field<std::vector<int>>("triangles", &MeshCollider::_triangles)
        .Field<bool>("isTrigger", &MeshCollider::_isTrigger)
        .Field<float>("friction", &MeshCollider::_friction)
        .Field<float>("bounciness", &MeshCollider::_bounciness);
}

VX_REGISTER_COMPONENT(MeshCollider, "MeshCollider", &MeshCollider::EditorFields);

}  // namespace vx
