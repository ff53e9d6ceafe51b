#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Renderer.h"

namespace vx {

/// A mesh bent by bones, rigidly: each vertex follows exactly one bone and is given in that bone's local
/// space. Templates list the bones as references to transforms of the same template ("Bip001/Bip001
/// Pelvis") and the mesh as parts (each with its "bone" index) or as a mesh asset.
class SkinnedMeshRenderer : public Renderer {
public:
    /// Most bones one skinned mesh may use.
    static constexpr int MaxBones = 40;

    std::string mesh;                   ///< asset path "Meshes/X"; wins over parts
    std::vector<MeshPart> parts;        ///< shapes, each placed in the space of bone `bone`
    std::vector<Ref<Transform>> bones;  ///< bone i of the mesh; a missing bone follows the renderer

    RendererKind Kind() const override { return RendererKind::Skinned; }
    bool WorldBounds(glm::vec3& min, glm::vec3& max) const override;

    /// The mesh, built on first use; null when there is none (ContentError once for a missing asset).
    const Mesh* GetMesh();
    const Mesh* CurrentMesh() const { return _mesh.get(); }
    void SetMesh(std::shared_ptr<const Mesh> m);
    /// Fills `out` with the world matrix of each bone the mesh uses (at most MaxBones); returns the count.
    int BoneMatrices(glm::mat4* out) const;

    void OnCreate() override;

private:
    void MeasureBones();
    std::shared_ptr<const Mesh> _mesh;
    bool _built = false;
    std::vector<float> _boneReach;  // farthest vertex from each bone's origin, bone space
};

}  // namespace vx
