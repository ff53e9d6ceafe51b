#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/tween/Spline.h"
#include "platform/tween/TweenPlayer.h"

namespace vx {

/// Editor-placed walk of the own object from where it stands through waypoints ("TweenPath"). The hook
/// for its completion is OnComplete.
class TweenPath : public TweenPlayer {
public:
    std::vector<glm::vec3> waypoints;  ///< points after the start, in order
    PathType pathType = PathType::Linear;
    bool local = false;     ///< waypoints in the parent's space instead of the world's
    bool relative = false;  ///< waypoints are offsets from the start position
    bool closed = false;    ///< the path returns to the start

protected:
    Tween Make() override;
    bool CaptureStart(StartState& s) override;
    void RestoreStart(const StartState& s) override;
};

}  // namespace vx
