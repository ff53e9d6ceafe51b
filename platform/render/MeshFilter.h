#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshPart.h"

namespace vx {

/// The mesh of a scene object, drawn by its MeshRenderer. In templates: a mesh asset path ("mesh"), or a
/// list of shapes ("parts"), or one shape ("shape" with its measures). A single box, plane, sphere,
/// cylinder or cone is drawn as the unit shape stretched to its measures, so every such shape of one
/// kind shares one mesh and batches with the others.
class MeshFilter : public Component {
public:
    std::string mesh;                  ///< asset path "Meshes/X"; wins over parts and shape
    std::vector<MeshPart> parts;       ///< compound mesh; wins over shape
    MeshShape shape = MeshShape::Box;  ///< one shape, with the measures below
    glm::vec3 size{1.f};
    float radius = 0.5f;
    float height = 1.f;
    float tube = 0.15f;
    int segments = 0;
    bool flat = false;
    glm::vec4 color{1.f};  ///< vertex colour of the single shape

    /// The mesh at its measures, built from the fields on first use; null when there is none. Throws
    /// ContentError for a missing mesh asset (once; later calls return null).
    const Mesh* GetMesh();
    std::shared_ptr<const Mesh> SharedMesh() { return GetMesh() ? _mesh : nullptr; }
    /// What the renderer draws (never builds): a mesh and the stretch applied to it in its local space.
    const Mesh* DrawMesh() const { return _drawMesh.get(); }
    const glm::vec3& DrawScale() const { return _drawScale; }
    /// Replaces the mesh (code-made meshes).
    void SetMesh(std::shared_ptr<const Mesh> m);
    /// Builds again from the fields.
    void Rebuild();

    void OnCreate() override;

private:
    /// The single shape of the fields, at its measures.
    MeshPart ShapePart() const;
    std::shared_ptr<const Mesh> _mesh;      // at its measures (built on demand for stretched shapes)
    std::shared_ptr<const Mesh> _drawMesh;  // drawn, stretched by _drawScale
    glm::vec3 _drawScale{1.f};
    bool _built = false;
};

}  // namespace vx
