#pragma once
#include <stdexcept>
#include <string>

namespace vx {

/// A missing asset, child object, component or table row. Thrown to the callback boundary, which logs it
/// with the object's path and goes on with the next callback.
class ContentError : public std::runtime_error {
public:
    /// `what` names the missing thing and where it was looked for (asset path, object path, field).
    explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace vx
