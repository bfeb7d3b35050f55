/*
 * Answers the start-up checks from values set beforehand, kept in file-level variables under one
 * mutex. The Play-services check replies at once with a code or an exception; the dependency check
 * is a coroutine that waits out a set delay and then returns the set status. Each class's Reset
 * restores only its own values, although they share the lock.
 */
#include "platform/sdk/NativeServices.h"

#include <mutex>

#include "platform/async/Awaitables.h"
#include "platform/core/Exceptions.h"
#include "platform/core/StaticResets.h"

namespace engine::sdk {

namespace {
std::mutex g_mutex;
int g_answer = 0;
std::optional<std::string> g_failure;
DependencyStatus g_status = DependencyStatus::Available;
float g_checkDelay = 0.0f;
bool g_defaultInstance = false;
}  // namespace

int PlayServices::IsGooglePlayServicesAvailable() {
    std::lock_guard lock(g_mutex);
    // A set failure wins over the answer code, which is kept and returned again once the failure
    // is cleared with an empty optional.
    if (g_failure) throw Exception(*g_failure);
    return g_answer;
}

void PlayServices::SetAnswer(int code) {
    std::lock_guard lock(g_mutex);
    g_answer = code;
}

void PlayServices::SetFailure(std::optional<std::string> message) {
    std::lock_guard lock(g_mutex);
    g_failure = std::move(message);
}

void PlayServices::Reset() {
    std::lock_guard lock(g_mutex);
    g_answer = 0;
    g_failure.reset();
}

namespace {
const engine::StaticReset PlayServicesReset("PlayServices", engine::ResetStage::Process, &PlayServices::Reset);
}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UnavailableOther";
}

Task<DependencyStatus> FirebaseApp::CheckAndFixDependenciesAsync() {
    float seconds = 0.0f;
    {
        // The delay is copied in its own scope so the lock is released before co_await. Held
        // across the wait, it would block every setter until the coroutine resumed.
        std::lock_guard lock(g_mutex);
        seconds = g_checkDelay;
    }
    auto wait = Delay(seconds, DelayType::Realtime);
    co_await wait;
    std::lock_guard lock(g_mutex);
    // Read after the wait, so a status set during the delay is the one returned; a delay changed
    // meanwhile counts only for the next check.
    co_return g_status;
}

void FirebaseApp::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(g_mutex);
    g_status = status;
}

void FirebaseApp::SetCheckDelay(float seconds) {
    std::lock_guard lock(g_mutex);
    g_checkDelay = seconds;
}

void FirebaseApp::TouchDefaultInstance() {
    std::lock_guard lock(g_mutex);
    // Nothing is built; the flag stays up until Reset.
    g_defaultInstance = true;
}

bool FirebaseApp::DefaultInstanceExists() {
    std::lock_guard lock(g_mutex);
    return g_defaultInstance;
}

void FirebaseApp::Reset() {
    std::lock_guard lock(g_mutex);
    g_status = DependencyStatus::Available;
    g_checkDelay = 0.0f;
    g_defaultInstance = false;
}

namespace {
const engine::StaticReset FirebaseAppReset("FirebaseApp", engine::ResetStage::Process, &FirebaseApp::Reset);
}  // namespace

}  // namespace engine::sdk
