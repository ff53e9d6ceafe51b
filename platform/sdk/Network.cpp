/*
 * Holds one process-wide reachability value that stays as set until SetReachability or Reset
 * changes it; reading it also reports it, and IsReachable does so too because it goes through
 * Reachability.
 */
#include "platform/sdk/Network.h"

#include "platform/sdk/SdkReport.h"

namespace vx {

namespace {
NetworkReachability s_reachability = NetworkReachability::ViaLocalAreaNetwork;
}  // namespace

NetworkReachability Network::Reachability() {
    SdkReport::Call("network", "reachability", {{"value", static_cast<int>(s_reachability)}});
    return s_reachability;
}

void Network::SetReachability(NetworkReachability r) {
    s_reachability = r;
}

void Network::Reset() {
    s_reachability = NetworkReachability::ViaLocalAreaNetwork;
}

}  // namespace vx
