#pragma once
#include <string>

namespace vx {

/// The optional argument an animation event carries to its handler; unset parts are 0 or empty.
struct AnimationEventArg {
    float floatParameter = 0.f;   ///< "float" in the clip file
    int intParameter = 0;         ///< "int" in the clip file
    std::string stringParameter;  ///< "string" in the clip file
};

}  // namespace vx
