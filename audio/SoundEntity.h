#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// The sound player on the boot object. It will play the music and the sound cues; for now it only marks
/// where the listener lives (the boot object, which follows the player's racer).
class SoundEntity : public vx::Component {
public:
    /// The first sound player created; none once it is destroyed.
    static inline vx::Ref<SoundEntity> s_instance;
    void OnCreate() override;
    void OnDestroyed() override;
};
