#pragma once
// Remote configuration: fetched once a run; the records take their remote values from it.
#include "framework/neighbours/IRemoteService.h"
#include "platform/async/Task.h"

namespace Kestro::Services {

class RemoteService final : public IRemoteService {
public:
    bool HasFetched() const override { return hasFetched_; }
    std::optional<std::string> GetValueText(const std::string& key) const override;
    // False from the start of the fetch; true at its end only when it succeeded.
    engine::Task<> FetchAsync();

private:
    bool hasFetched_ = false;
};

}  // namespace Kestro::Services
