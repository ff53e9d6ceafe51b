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
/// list of shapes ("parts"), or one shape ("shape" with its measures). Unit shapes scaled by the transform
/// share one mesh everywhere and batch best.
class MeshFilter : public Component {
public:
    std::string mesh;                   ///< asset path "Meshes/X"; wins over parts and shape
    std::vector<MeshPart> parts;        ///< compound mesh; wins over shape
    MeshShape shape = MeshShape::Box;   ///< one shape, with the measures below
    glm::vec3 size{1.f};
    float radius = 0.5f;
    float height = 1.f;
    float tube = 0.15f;
    int segments = 0;
    bool flat = false;
    glm::vec4 color{1.f};  ///< vertex colour of the single shape

    /// The mesh, built from the fields on first use; null when there is none. Throws ContentError for a
    /// missing mesh asset (once; later calls return null).
    const Mesh* GetMesh();
    /// The mesh as built so far (never builds; the renderer's view).
    const Mesh* CurrentMesh() const { return _mesh.get(); }
    std::shared_ptr<const Mesh> SharedMesh() { return GetMesh() ? _mesh : nullptr; }
    /// Replaces the mesh (code-made meshes).
    void SetMesh(std::shared_ptr<const Mesh> m);
    /// Builds again from the fields.
    void Rebuild();

    void OnCreate() override;

private:
    std::shared_ptr<const Mesh> _mesh;
    bool _built = false;
};

}  // namespace vx
