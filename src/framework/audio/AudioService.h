#pragma once
// Sound effects by key and preset; made from the "AudioService" template at start-up.
#include "framework/services/container/IService.h"
#include "platform/core/Object.h"

namespace Kestro::Audio {

class AudioService : public engine::Behaviour, public Kestro::Services::IServiceLoad {
public:
    void Load() override {}
};

}  // namespace Kestro::Audio
