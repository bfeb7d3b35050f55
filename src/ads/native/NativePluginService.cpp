#include "ads/native/NativePluginService.h"

#include "ads/analytics/AnalyticService.h"
#include "ads/remote/RemoteService.h"
#include "framework/core/Core.h"

namespace Kestro::Services {

void NativePluginService::Load() {
    if (auto* analytics = dynamic_cast<AnalyticService*>(&Core::Analytic())) analytics->SetReadyAndFlush();
    if (auto* remote = dynamic_cast<RemoteService*>(&Core::Get<IRemoteService>())) remote->FetchAsync().Forget();
}

}  // namespace Kestro::Services
