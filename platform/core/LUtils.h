#pragma once
#include <string_view>

#include "platform/core/SceneObject.h"

namespace LUtils {

/// Component T on the object at the "/"-separated child path below `parent`, or nullptr.
template <class T>
T* Find(const vx::Transform* parent, std::string_view namePath) {
    if (!parent) return nullptr;
    vx::Transform* t = parent->Find(namePath);
    return t ? t->Object()->GetComponent<T>() : nullptr;
}

}  // namespace LUtils
