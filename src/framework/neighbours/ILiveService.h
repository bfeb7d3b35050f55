#pragma once
// What the game flow asks of the lives service, which lives in the features layer.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class ILiveService : public virtual IService {
public:
    // One life lost, unless lives are infinite.
    virtual void LostLive() = 0;
};

}  // namespace Kestro::Services
