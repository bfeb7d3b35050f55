#pragma once
// Pools of template copies: one kept across scene loads, one emptied at every scene change.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class IPrefabPoolService : public virtual IService {
public:
    // Drops every copy, also those in use when asked.
    virtual void ClearAll(bool includeActive) = 0;
};

class PrefabPoolService : public IPrefabPoolService, public IServiceLoad, public IServiceUnload {
public:
    void Load() override {}
    void Unload() override {}
    void ClearAll(bool /*includeActive*/) override {}
};

class GlobalPrefabPoolService final : public PrefabPoolService {};
class ScenePrefabPoolService final : public PrefabPoolService {};

}  // namespace Kestro::Services
