#pragma once
#include <memory>

#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"

namespace vx {

/// What Instantiate needs to copy components it knows only as Component: a new one of the same type and
/// its editor fields. The component registry is the one copier; it installs itself with Engine::SetCopier.
class ComponentCopier {
public:
    /// A new default-made component of the same type as `src`, fields not yet copied; nullptr for a type the
    /// copier does not know.
    virtual std::unique_ptr<Component> Clone(const Component& src) const = 0;
    /// Copies each editor field of `src` into `dst` (of the same type), references into the copied tree
    /// remapped through `map`.
    virtual void CopyFields(Component& dst, const Component& src, const CloneMap& map) const = 0;

protected:
    ~ComponentCopier() = default;
};

}  // namespace vx
