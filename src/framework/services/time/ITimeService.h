#pragma once
// The container key of the time service.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

class ITimeService : public virtual IService {
public:
    virtual float UnscaledTime() const = 0;
};

}  // namespace Kestro::Services
