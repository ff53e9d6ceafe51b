#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace vx {
class AudioSource;
}

/// Keeps a scene-placed audio source in step with the sound-effects setting: muted while it is off and
/// unmuted at once when it goes on. In a scene started without the boot object the source stays muted.
class Sound3DController : public vx::Component {
public:
    /// The audio source of this object, taken at creation (none when the object has none).
    vx::Ref<vx::AudioSource> source;
    /// The boot component, which sets this when it is created; it reads none once the boot object is gone.
    /// Scene sources stay muted while it is none.
    static inline vx::Ref<vx::Component> boot;

    void OnCreate() override;
    void OnDestroyed() override;

private:
    void OnVoiceSettingChange(bool able);
};
