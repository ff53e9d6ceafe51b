#pragma once

namespace vx {

/// How the device reaches the internet, as the phone reports it.
enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

/// Network reachability. The desktop stand-in reports a local-area network unless told otherwise;
/// each query is logged and traced (`analytics`, sdk "network"). Main thread only.
class Network {
public:
    /// The reachability now.
    static NetworkReachability Reachability();
    /// True unless NotReachable.
    static bool IsReachable() { return Reachability() != NetworkReachability::NotReachable; }
    /// What the stand-in reports from now on (tests, a desktop switch).
    static void SetReachability(NetworkReachability r);
    /// Back to a local-area network.
    static void Reset();
};

}  // namespace vx
