#pragma once
#include "platform/core/Component.h"

/// The sound player on the boot object. Audio output arrives with the sound issue; for now it only
/// marks where the listener lives (the boot object, which follows the player's racer).
class SoundEntity : public vx::Component {
public:
    /// The first sound player created.
    static inline SoundEntity* s_instance = nullptr;
    void OnCreate() override;
    void OnDestroyed() override;
};
