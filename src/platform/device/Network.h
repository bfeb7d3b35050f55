#pragma once
// Whether the device can reach the internet, and how. The headless platform reports a local
// network; tests change it.
namespace engine {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2
};

class Network {
public:
    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
    static void Reset() { SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork); }
};

}  // namespace engine
