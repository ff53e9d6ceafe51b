/*
 * Obtains a mesh once, measures how far its vertices lie from the bone each follows, and combines
 * that reach with the bones' world matrices into a bounding box. Creation triggers the build, and
 * SetMesh swaps the mesh and measures again. BoneMatrices and WorldBounds read the current mesh
 * without building it, so before that they yield nothing.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace vx {

const Mesh* SkinnedMeshRenderer::GetMesh() {
    if (!_built) {
        // Set before loading, so a mesh that is missing or fails to load is not tried again on
        // each call.
        _built = true;
        if (!mesh.empty())
            _mesh = Mesh::Load(mesh);
        else if (!parts.empty())
            _mesh = Mesh::FromParts(parts);
        MeasureBones();
    }
    return _mesh.get();
}

void SkinnedMeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
    _mesh = std::move(m);
    _built = true;
    MeasureBones();
}

void SkinnedMeshRenderer::MeasureBones() {
    // -1 marks a bone that no vertex follows, which WorldBounds skips; a lone vertex at the bone's
    // origin gives 0 and still counts.
    _boneReach.assign(MaxBones, -1.f);
    if (!_mesh) return;
    if (_mesh->BoneCount() > MaxBones)
        Log::Warn("{}: skinned mesh uses {} bones; only {} are drawn", Object() ? Object()->Path() : "?",
                  _mesh->BoneCount(), MaxBones);
    for (size_t i = 0; i < _mesh->positions.size(); ++i) {
        const int b = std::min<int>(_mesh->bones[i], MaxBones - 1);
        _boneReach[static_cast<size_t>(b)] =
            std::max(_boneReach[static_cast<size_t>(b)], glm::length(_mesh->positions[i]));
    }
}

void SkinnedMeshRenderer::OnCreate() {
    GetMesh();
}

int SkinnedMeshRenderer::BoneMatrices(glm::mat4* out) const {
    // A mesh that reports no bones still gets one matrix.
    const int n = _mesh ? std::min(std::max(1, _mesh->BoneCount()), MaxBones) : 0;
    const glm::mat4& self = GetTransform()->LocalToWorld();
    for (int i = 0; i < n; ++i) {
        const Transform* b =
            static_cast<size_t>(i) < bones.size() ? bones[static_cast<size_t>(i)].Get() : nullptr;
        out[i] = b ? b->LocalToWorld() : self;
    }
    return n;
}

bool SkinnedMeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (!_mesh || _mesh->indices.empty()) return false;
    glm::mat4 m[MaxBones];
    const int n = BoneMatrices(m);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const float reach = _boneReach[static_cast<size_t>(i)];
        if (reach < 0) continue;
        // Largest axis scale of the bone, so that a scaled bone's reach stays inside the box.
        const float s = std::max({glm::length(glm::vec3(m[i][0])), glm::length(glm::vec3(m[i][1])),
                                  glm::length(glm::vec3(m[i][2]))});
        // A sphere round the bone's origin holds its vertices however the bone turns: reach 2 with
        // axis scales 1, 3 and 1 extends the box by 6 each way.
        const glm::vec3 c(m[i][3]);
        const glm::vec3 lo = c - glm::vec3(reach * s), hi = c + glm::vec3(reach * s);
        min = any ? glm::min(min, lo) : lo;
        max = any ? glm::max(max, hi) : hi;
        any = true;
    }
    return any;
}

VX_REGISTER_COMPONENT(SkinnedMeshRenderer, "SkinnedMeshRenderer", [](FieldList<SkinnedMeshRenderer>& f) {
    Renderer::AddFields(f);
    f.Field("mesh", &SkinnedMeshRenderer::mesh)
        .Field("parts", &SkinnedMeshRenderer::parts)
        .Field("bones", &SkinnedMeshRenderer::bones);
});

}  // namespace vx
