/*
 * Keeps the material and property block that renderers share as a base, and the box arithmetic for
 * their bounds. The material stays shared until GetMaterial() swaps in a copy; SetSharedMaterial()
 * ends that ownership.
 */
#include "platform/render/Renderer.h"

namespace vx {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material = std::move(m);
    _ownsMaterial = false;
}

Material* Renderer::GetMaterial() {
    if (!material) return nullptr;
    // Copies once; later calls return the same instance until the material is replaced.
    if (!_ownsMaterial) {
        auto copy = std::make_shared<Material>(*material);
        copy->name = material->name + " (Instance)";
        material = std::move(copy);
        _ownsMaterial = true;
    }
    return material.get();
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    _block = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = _block;
}

std::span<Renderer* const> Renderer::All() {
    return Listed();
}

void Renderer::TransformBox(const glm::mat4& m, const glm::vec3& lmin, const glm::vec3& lmax, glm::vec3& min,
                            glm::vec3& max) {
    // Centre and half extents through the absolute matrix: exact box of the transformed box.
    const glm::vec3 c = (lmin + lmax) * 0.5f, e = (lmax - lmin) * 0.5f;
    const glm::vec3 wc = glm::vec3(m * glm::vec4(c, 1.f));
    glm::vec3 we(0.f);
    // m[k][i] is column k, row i. A quarter turn about Y takes half extents (1, 2, 3) to (3, 2,
    // 1).
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) we[i] += std::abs(m[k][i]) * e[k];
    min = wc - we;
    max = wc + we;
}

}  // namespace vx
