#pragma once

namespace vx {

/// Something that may owe transforms a pose it has worked out but not yet written (an animator whose
/// bones nobody has read since its last frame). A transform it drives points at it; every read or write
/// of such a transform, or of anything below it, first has the owed pose written, so it sees exactly the
/// values an at-once write would have left.
class PoseSource {
public:
    /// True while a pose is owed.
    bool PoseOwed() const { return _owed; }
    /// Writes the owed pose, if any, now.
    void PayPose() {
        if (!_owed) return;
        _owed = false;
        WriteOwedPose();
    }

protected:
    ~PoseSource() = default;
    /// Writes the pose that was owed (the flag is already down).
    virtual void WriteOwedPose() = 0;
    bool _owed = false;
};

}  // namespace vx
