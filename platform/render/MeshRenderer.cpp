#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"

namespace vx {

void MeshRenderer::OnEnable() {
    _filter = GetComponent<MeshFilter>();
    Renderer::OnEnable();
}

const Mesh* MeshRenderer::DrawnMesh() const {
    if (!_filter) _filter = GetComponent<MeshFilter>();
    MeshFilter* f = _filter.Get();
    return f ? f->CurrentMesh() : nullptr;
}

bool MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const Mesh* m = DrawnMesh();
    if (!m || m->indices.empty()) return false;
    const Transform* t = GetTransform();
    if (m != _boundsMesh || t->Version() != _boundsVersion) {
        TransformBox(t->LocalToWorld(), m->boundsMin, m->boundsMax, _min, _max);
        _boundsMesh = m;
        _boundsVersion = t->Version();
    }
    min = _min;
    max = _max;
    return true;
}

VX_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer", [](FieldList<MeshRenderer>& f) { Renderer::AddFields(f); });

}  // namespace vx
