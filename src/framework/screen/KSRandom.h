#pragma once
// One integer draw, on the given generator or the shared one.
#include "platform/core/Random.h"

namespace Kestro::KSRandom {

class Random {
public:
    static engine::RandomGenerator& defaultRandom() { return engine::Random::Shared(); }
    // At least min and less than max (min when equal); min above max raises an ArgumentException.
    static int Int(int min, int max, engine::RandomGenerator* random = nullptr);
};

}  // namespace Kestro::KSRandom
