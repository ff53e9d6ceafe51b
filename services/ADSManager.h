#pragma once
#include "platform/core/Component.h"

/// Ad pacing on the boot object. The pacing rule arrives with the ads issue; nothing is shown yet.
class ADSManager : public vx::Component {
public:
    static inline ADSManager* Inst = nullptr;
    void OnCreate() override { Inst = this; }
    void OnDestroyed() override {
        if (Inst == this) Inst = nullptr;
    }
};
