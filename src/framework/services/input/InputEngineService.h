#pragma once
// Device input turned into controllers and actions.
#include "framework/services/container/IService.h"

namespace Kestro::Services {

// The container key of the input service; it declares no operations.
class IInputService : public virtual IService {};

class InputEngineService final : public IInputService {};

}  // namespace Kestro::Services
