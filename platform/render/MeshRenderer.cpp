/*
 * Supplies the mesh, matrix and world box for drawing an object, all taken from its MeshFilter and
 * transform. The box is cached.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/SceneObject.h"

namespace vx {

void MeshRenderer::OnEnable() {
    _filter = GetComponent<MeshFilter>();
    Renderer::OnEnable();
}

const Mesh* MeshRenderer::DrawnMesh() const {
    // Covers a call made before OnEnable, or a filter that was not there then.
    if (!_filter) _filter = GetComponent<MeshFilter>();
    MeshFilter* f = _filter.Get();
    return f ? f->DrawMesh() : nullptr;
}

glm::mat4 MeshRenderer::DrawMatrix() const {
    const glm::mat4& world = GetTransform()->LocalToWorld();
    const MeshFilter* f = _filter.Get();
    if (!f || f->DrawScale() == glm::vec3(1.f)) return world;
    const glm::vec3 s = f->DrawScale();
    // Scaling the three axis columns equals world * scale, so the stretch acts in local space and
    // the position stays put.
    return glm::mat4(world[0] * s.x, world[1] * s.y, world[2] * s.z, world[3]);
}

bool MeshRenderer::WorldBounds(glm::vec3& min, glm::vec3& max) const {
    const Mesh* m = DrawnMesh();
    if (!m || m->indices.empty()) return false;
    const Transform* t = GetTransform();
    const glm::vec3 scale = _filter ? _filter->DrawScale() : glm::vec3(1.f);
    // The box depends on just these three values, so it is recomputed only when one changes.
    if (m != _boundsMesh || t->Version() != _boundsVersion || scale != _boundsScale) {
        TransformBox(DrawMatrix(), m->boundsMin, m->boundsMax, _min, _max);
        _boundsMesh = m;
        _boundsVersion = t->Version();
        _boundsScale = scale;
    }
    min = _min;
    max = _max;
    return true;
}

VX_REGISTER_COMPONENT(MeshRenderer, "MeshRenderer",
                      [](FieldList<MeshRenderer>& f) { Renderer::AddFields(f); });

}  // namespace vx
