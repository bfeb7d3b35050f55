#include "ads/remote/RemoteService.h"

#include "framework/logging/QLogger.h"
#include "platform/sdk/RemoteConfig.h"

namespace Kestro::Services {

std::optional<std::string> RemoteService::GetValueText(const std::string& key) const {
    if (!hasFetched_) return std::nullopt;
    return engine::sdk::RemoteConfig::Value(key);
}

engine::Task<> RemoteService::FetchAsync() {
    hasFetched_ = false;
    std::string error;
    bool ok = engine::sdk::RemoteConfig::Fetch(error);
    if (!ok) QLogger::LogError("Remote config fetch failed: " + error);
    hasFetched_ = ok;
    co_return;
}

}  // namespace Kestro::Services
