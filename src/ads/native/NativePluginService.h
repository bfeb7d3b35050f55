#pragma once
// Starts the outside SDKs that analytics and remote configuration depend on: the attribution
// host, the platform-services check, the analytics SDK's dependency check, then two waits on the
// frame loop (the analytics queue's flush, and consent plus the one remote fetch).
#include <memory>

#include "framework/services/container/IService.h"
#include "platform/async/Task.h"

namespace Kestro::Services {

class NativePluginService final : public IServiceLoad {
public:
    // Real seconds after start-up at which the analytics queue goes out even if the SDK never
    // became usable.
    static constexpr double QueueFlushLimitSeconds = 10.0;

    void Load() override;
    bool IsFirebaseReadyToUse() const { return _isFirebaseReadyToUse; }
    bool IsPlayServicesAvailable(int& resultCode);
    void InitFirebase();

private:
    engine::Task<> CheckDependenciesAsync();
    engine::Task<> WaitForLogQueuedEventsAsync();
    engine::Task<> WaitFirebaseForFetchingRemoteAsync();
    void MarkReady();

    bool _isFirebaseReadyToUse = false;
    // Gone with the service, so the waits of a run being shut down stop touching it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Kestro::Services
