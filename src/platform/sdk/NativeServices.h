#pragma once
// Stand-ins for the native pieces the SDK start-up asks: the platform's Play-services check and
// the analytics SDK's dependency check. Their answers can be set, to see each start-up path.
#include <optional>
#include <string>

#include "platform/async/Task.h"

namespace engine::sdk {

class PlayServices {
public:
    // The platform's answer code: 0 when the services are present. Throws engine::Exception when
    // a failure is set, as the bridge does when a class or method is missing.
    static int IsGooglePlayServicesAvailable();
    static void SetAnswer(int code);
    static void SetFailure(std::optional<std::string> message);
    static void Reset();
};

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

class FirebaseApp {
public:
    // Ends on the main thread, no earlier than the next frame, after the set delay in real seconds.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
    static void SetDependencyStatus(DependencyStatus status);
    static void SetCheckDelay(float seconds);
    // The default application, made on first use.
    static void TouchDefaultInstance();
    static bool DefaultInstanceExists();
    static void Reset();
};

}  // namespace engine::sdk
