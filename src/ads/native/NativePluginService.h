#pragma once
// Starts the outside SDKs that analytics and remote configuration depend on.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class NativePluginService final : public IServiceLoad {
public:
    // Without waiting: analytics becomes usable and its queue goes out, then the one fetch of the run.
    void Load() override;
};

}  // namespace Kestro::Services
