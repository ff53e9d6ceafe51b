#pragma once
#include "platform/core/WallClock.h"
#include "platform/sdk/AdsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/Network.h"
#include "platform/sdk/SdkDispatch.h"
#include "platform/sdk/SocialSdk.h"

namespace vxtest {

/// Every SDK stand-in back to its state at launch, the wall clock back to the system's.
inline void ResetSdks() {
    vx::SdkDispatch::Reset();
    vx::AdsSdk::Reset();
    vx::AttributionSdk::Reset();
    vx::SocialSdk::Reset();
    vx::Network::Reset();
    vx::WallClock::SetSource({});
}

}  // namespace vxtest
