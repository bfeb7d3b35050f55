#pragma once
#include "framework/services/container/IService.h"

namespace Kestro::LuckyWheel {

class LuckyWheelService final : public Kestro::Services::IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::LuckyWheel
