#pragma once
// How the stand-in ad networks behave in a run without real networks: whether their loads find
// an ad, and how long a load takes. Read from any thread (the networks' own threads included).
namespace engine::sdk {

class AdNetworkSimulation {
public:
    // On: loads succeed after the delay; off: every load fails after it (the launcher's --no-ads-fill).
    static bool Fill();
    static void SetFill(bool fill);
    // Real-time seconds a load takes before it answers; at least 0.
    static double LoadDelaySeconds();
    static void SetLoadDelaySeconds(double seconds);
    // Fill on, the default delay.
    static void Reset();

    static constexpr double DefaultLoadDelaySeconds = 0.5;
};

}  // namespace engine::sdk
