#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

/// Ad pacing on the boot object. It will decide when an interstitial may show between races; for now it
/// shows no ads.
class ADSManager : public vx::Component {
public:
    /// The single instance, set when the component is created; none once it is destroyed.
    static inline vx::Ref<ADSManager> Inst;
    void OnCreate() override { Inst = this; }
    void OnDestroyed() override {
        if (Inst.Get() == this) Inst = nullptr;
    }
};
