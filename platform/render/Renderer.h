#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <span>

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/ListedComponent.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialField.h"
#include "platform/render/MaterialPropertyBlock.h"

namespace vx {

/// What a renderer draws, for the renderer's dispatch.
enum class RendererKind { Mesh, Skinned, Particles, Trail };

/// Base of everything drawn with a material: mesh, skinned mesh, particle and trail renderers. Active and
/// enabled renderers are listed for the frame's draw.
class Renderer : public ListedComponent<Renderer, ListRemoval::SwapLast> {
public:
    /// Editor field "material": the material shown (shared unless GetMaterial made an own copy).
    std::shared_ptr<Material> material;
    /// Editor field "receiveShadows": blob shadows may fall on this renderer.
    bool receiveShadows = true;

    /// The material shown, shared with other renderers; changing it changes them all. May be null.
    Material* SharedMaterial() const { return material.get(); }
    /// Shows `m` as a shared material (drops an own copy).
    void SetSharedMaterial(std::shared_ptr<Material> m);
    /// This renderer's own material: a copy of the shared one made on the first call, so that changes
    /// touch this renderer only. Null when there is no material at all.
    Material* GetMaterial();
    /// True once GetMaterial made the own copy.
    bool HasOwnMaterial() const { return _ownsMaterial; }

    /// Copies `block` into the renderer; its values override the material's when drawing.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    /// Copies the renderer's current block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    /// The block in effect, or null.
    const MaterialPropertyBlock* PropertyBlock() const { return _block.IsEmpty() ? nullptr : &_block; }

    virtual RendererKind Kind() const = 0;
    /// World-space box around what is drawn; false when there is nothing to draw.
    virtual bool WorldBounds(glm::vec3& min, glm::vec3& max) const = 0;

    /// Every active and enabled renderer in the scene, in no particular order.
    static std::span<Renderer* const> All();

    /// Adds the base editor fields ("material", "receiveShadows") to a renderer type's field list.
    template <class T>
    static void AddFields(FieldList<T>& f) {
        f.template Field<std::shared_ptr<Material>>("material", &T::material);
        f.template Field<bool>("receiveShadows", &T::receiveShadows);
    }

protected:
    /// World box of a local box under `m`.
    static void TransformBox(const glm::mat4& m, const glm::vec3& lmin, const glm::vec3& lmax, glm::vec3& min,
                             glm::vec3& max);

private:
    bool _ownsMaterial = false;
    MaterialPropertyBlock _block;
};

}  // namespace vx
