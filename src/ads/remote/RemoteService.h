#pragma once
// Remote configuration: fetched once a run; the records take their remote values from it.
#include <memory>

#include "framework/neighbours/IRemoteService.h"
#include "platform/async/Task.h"

namespace Kestro::Services {

class RemoteService final : public IRemoteService {
public:
    // True only once the fetched values have been activated, so a record never binds to values
    // that are not yet the ones read.
    bool HasFetched() const override { return _hasFetched; }
    // Nothing before activation and for a key the configuration does not hold.
    std::optional<std::string> GetValueText(const std::string& key) const override;

    // Starts the one fetch of the run (the native start-up calls it); it goes on over frames.
    void FetchData();
    // The fetch's continuation, on the main thread.
    void FetchComplete(const engine::Task<>& fetchTask);

private:
    engine::Task<> FetchAsync();
    engine::Task<> ActivateAsync();

    bool _hasFetched = false;
    // Which fetch an activation belongs to: a late one from an older fetch changes nothing.
    int fetchRun_ = 0;
    // Gone with the service, so a fetch still running at shutdown does not touch it.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace Kestro::Services
