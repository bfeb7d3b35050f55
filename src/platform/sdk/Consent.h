#pragma once
// Stand-in for the first ad network's user-consent SDK: refresh the consent information, show
// the form when one is required, and tell whether ads may be requested. Its answers are set by
// tests or the launcher; by default it answers at once, without error, that ads may be requested.
#include <functional>
#include <optional>
#include <string>

namespace engine::sdk {

struct ConsentError {
    int code = 0;
    std::string message;
};

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// Called with the error of the step, or nothing when it went well.
using ConsentCallback = std::function<void(const std::optional<ConsentError>&)>;

struct ConsentAnswers {
    std::optional<ConsentError> updateError;
    std::optional<ConsentError> formError;
    // The player's answer once the form is dismissed.
    bool canRequestAds = true;
    // The refresh throws instead of answering.
    bool throwOnUpdate = false;
    // Callbacks wait for ReleaseHeld instead of running inside the call.
    bool holdAnswers = false;
};

class Consent {
public:
    static void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCallback onUpdated);
    static void LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed);
    static bool CanRequestAds();

    static void SetAnswers(ConsentAnswers answers);
    // Runs the callbacks held back so far (holdAnswers); true when there were any.
    static bool ReleaseHeld();
    // The parameters of the last refresh, when there was one.
    static std::optional<ConsentRequestParameters> LastParameters();
    static void Reset();
};

}  // namespace engine::sdk
