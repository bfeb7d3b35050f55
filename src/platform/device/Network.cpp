/*
 * One atomic value holds the reachability, so threads may set and read it without a lock; it
 * starts at, and resets to, the local network.
 */
#include "platform/device/Network.h"

#include <atomic>

#include "platform/core/StaticResets.h"

namespace engine {

namespace {
std::atomic<NetworkReachability> g_reachability{NetworkReachability::ReachableViaLocalAreaNetwork};
}

NetworkReachability Network::InternetReachability() { return g_reachability.load(std::memory_order_acquire); }
void Network::SetInternetReachability(NetworkReachability reachability) {
    g_reachability.store(reachability, std::memory_order_release);
}

namespace {
const StaticReset NetworkReset("Network", ResetStage::Process, &Network::Reset);
}  // namespace

}  // namespace engine
