#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// The boot component in the first scene: sets up the services that last the whole run and loads the
/// game scene.
class InitScene : public vx::Component {
public:
    /// The boot component; set when it is created.
    static inline vx::Ref<InitScene> inst;
    void OnCreate() override;
    void OnAppPause(bool paused) override;
};
