/*
 * Turns reference paths from a template into objects of the built tree and raises errors that name
 * the place in the asset, with Resolve reporting through Fail.
 */
#include "platform/assets/FieldReadContext.h"

#include <string_view>

#include "platform/core/ContentError.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace vx {

void FieldReadContext::Fail(const std::string& why) const {
    std::string where = file;
    if (!objectPath.empty()) where += ", object \"" + objectPath + "\"";
    if (!field.empty()) where += ", field \"" + field + "\"";
    throw ContentError(where + ": " + why);
}

SceneObject* FieldReadContext::Resolve(const std::string& path) const {
    const SceneObject* base = root;
    std::string_view p = path;
    // With "./Arm/Hand" the search starts at self for "Arm/Hand"; "./" alone leaves p empty and
    // yields self.
    if (p.starts_with("./")) {
        base = self;
        p.remove_prefix(2);
    }
    if (p.empty() || p == ".") return const_cast<SceneObject*>(base);
    Transform* t = base->GetTransform()->Find(p);
    if (!t) Fail("broken reference \"" + path + "\"");
    return t->Object();
}

}  // namespace vx
