/*
 * Plays back preset consent answers. Both request methods copy their result out of g_answers under
 * g_mutex and hand the callback to Answer, which runs it at once or queues it in g_held until
 * ReleaseHeld. CanRequestAds stays false until a form request has gone through without an error,
 * whatever answer is set.
 */
#include "platform/sdk/Consent.h"

#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/StaticResets.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
ConsentAnswers g_answers;
bool g_formShown = false;
std::optional<ConsentRequestParameters> g_lastParameters;
std::vector<std::function<void()>> g_held;

// Runs the callback after the lock is gone: g_mutex is not recursive, so a callback that goes on
// to the form or asks CanRequestAds would otherwise deadlock.
void Answer(std::function<void()> call) {
    {
        std::lock_guard lock(g_mutex);
        if (g_answers.holdAnswers) {
            g_held.push_back(std::move(call));
            return;
        }
    }
    call();
}
}  // namespace

void Consent::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCallback onUpdated) {
    std::optional<ConsentError> error;
    {
        std::lock_guard lock(g_mutex);
        g_lastParameters = parameters;
        // The throw leaves before Answer, so the callback is neither run nor held, yet
        // LastParameters already shows this request.
        if (g_answers.throwOnUpdate) throw std::runtime_error("consent information unavailable");
        error = g_answers.updateError;
    }
    Answer([onUpdated = std::move(onUpdated), error] {
        if (onUpdated) onUpdated(error);
    });
}

void Consent::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    std::optional<ConsentError> error;
    {
        std::lock_guard lock(g_mutex);
        error = g_answers.formError;
        // Set at the request itself, even while the dismissal callback is still held.
        if (!error) g_formShown = true;
    }
    Answer([onDismissed = std::move(onDismissed), error] {
        if (onDismissed) onDismissed(error);
    });
}

bool Consent::CanRequestAds() {
    std::lock_guard lock(g_mutex);
    return g_formShown && g_answers.canRequestAds;
}

void Consent::SetAnswers(ConsentAnswers answers) {
    std::lock_guard lock(g_mutex);
    g_answers = std::move(answers);
}

bool Consent::ReleaseHeld() {
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(g_mutex);
        // Swapping empties the queue first, so a callback held while these run waits for the next
        // ReleaseHeld.
        held.swap(g_held);
    }
    for (auto& call : held) call();
    return !held.empty();
}

std::optional<ConsentRequestParameters> Consent::LastParameters() {
    std::lock_guard lock(g_mutex);
    return g_lastParameters;
}

void Consent::Reset() {
    std::lock_guard lock(g_mutex);
    g_answers = ConsentAnswers{};
    g_formShown = false;
    g_lastParameters.reset();
    g_held.clear();
}

namespace {
const engine::StaticReset ConsentReset("Consent", engine::ResetStage::Process, &Consent::Reset);
}  // namespace

}  // namespace engine::sdk
