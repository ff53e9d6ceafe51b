#pragma once
#include <functional>
#include <string>
#include <vector>

namespace vx {

class SceneObject;

/// Context of reading one template: where errors point, and references resolved once the tree exists.
struct FieldReadContext {
    std::string file;             ///< asset file being read
    std::string objectPath;       ///< path of the object inside the template
    std::string field;            ///< field being read
    SceneObject* root = nullptr;  ///< template root, set once the whole tree is built; not owned
    SceneObject* self = nullptr;  ///< object whose component is being read; not owned
    std::vector<std::function<void()>> fixups;  ///< run by the tree builder after the whole tree is built

    /// Throws ContentError "file, object "path", field "name": why", leaving out the parts that are empty.
    [[noreturn]] void Fail(const std::string& why) const;
    /// Object at a reference path ("" or "." the root, "A/B" below it, "./A" below `self`), for fixups once
    /// root and self are set; throws ContentError naming file, object and field when absent.
    SceneObject* Resolve(const std::string& path) const;
};

}  // namespace vx
