#include "platform/sdk/AdNetworkSimulation.h"

#include <atomic>
#include <cmath>

#include "platform/core/StaticResets.h"

namespace engine::sdk {

namespace {
std::atomic<bool> g_fill{true};
std::atomic<double> g_delay{AdNetworkSimulation::DefaultLoadDelaySeconds};
}  // namespace

bool AdNetworkSimulation::Fill() { return g_fill.load(std::memory_order_acquire); }
void AdNetworkSimulation::SetFill(bool fill) { g_fill.store(fill, std::memory_order_release); }

double AdNetworkSimulation::LoadDelaySeconds() { return g_delay.load(std::memory_order_acquire); }
void AdNetworkSimulation::SetLoadDelaySeconds(double seconds) {
    // A delay that is not a number or negative would never or always be over; keep it sane.
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (seconds > 60) seconds = 60;
    g_delay.store(seconds, std::memory_order_release);
}

void AdNetworkSimulation::Reset() {
    SetFill(true);
    SetLoadDelaySeconds(DefaultLoadDelaySeconds);
}

namespace {
const engine::StaticReset AdNetworkSimulationReset("AdNetworkSimulation", engine::ResetStage::Process,
                                                   &AdNetworkSimulation::Reset);
}  // namespace

}  // namespace engine::sdk
