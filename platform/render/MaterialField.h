#pragma once
#include <memory>

#include "platform/assets/ComponentRegistry.h"
#include "platform/render/Material.h"

namespace vx {

/// A renderer's material in templates: an asset path ("Materials/Road", shared by every user), a colour
/// ([r, g, b] or [r, g, b, a], a Standard material of that colour) or an inline object as in material
/// assets; null for none. An inline material belongs to the template, so every copy of the template
/// shares it. Clones share the material their source shows.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void Read(std::shared_ptr<Material>& v, const FieldValue& j, FieldReadContext& ctx);
    static void Copy(std::shared_ptr<Material>& dst, const std::shared_ptr<Material>& src, const CloneMap&) {
        dst = src;
    }
};

}  // namespace vx
