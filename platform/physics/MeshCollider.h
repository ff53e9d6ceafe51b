#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace vx {

template <class T>
class FieldList;

/// Static triangle mesh collider (track pieces, ramps). It never joins a rigid body: under one it stays
/// static geometry that follows its transform. Both faces of each triangle collide and are hit by rays.
class MeshCollider : public Collider {
public:
    MeshCollider() : Collider(ColliderShape::Mesh) {}
    /// Vertex positions, local units.
    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    /// Three vertex indices per triangle.
    const std::vector<int>& Triangles() const { return _triangles; }
    /// Replaces the mesh; throws ContentError for an index out of range or a count not a multiple of 3.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<int> triangles);
    /// Editor fields: center, vertices, triangles, isTrigger, friction, bounciness.
    static void EditorFields(FieldList<MeshCollider>& f);

private:
    std::vector<glm::vec3> _vertices;
    std::vector<int> _triangles;
};

}  // namespace vx
