#pragma once
#include <functional>
#include <string>
#include <vector>

namespace vx {

class SceneObject;

/// Context of reading one template: where errors point, and references resolved once the tree exists.
struct FieldReadContext {
    std::string file;        ///< asset file being read
    std::string objectPath;  ///< path of the object inside the template
    std::string field;       ///< field being read
    SceneObject* root = nullptr;
    SceneObject* self = nullptr;
    std::vector<std::function<void()>> fixups;  ///< run after the whole tree is built

    [[noreturn]] void Fail(const std::string& why) const;
    /// Object at a reference path: "" or "." is the template root, "A/B" a path below it, "./A" below the
    /// object holding the field. Throws ContentError naming file, object and field when absent.
    SceneObject* Resolve(const std::string& path) const;
};

}  // namespace vx
