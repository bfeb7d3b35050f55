/*
 * Draws one integer from the given generator, or from the shared one when none is passed, after
 * rejecting a range whose bounds are reversed.
 */
#include "framework/screen/KSRandom.h"

#include <string>

#include "platform/core/Exceptions.h"

namespace Kestro::KSRandom {

int Random::Int(int min, int max, engine::RandomGenerator* random) {
    if (min > max)
        throw engine::ArgumentException("Random range is empty: min " + std::to_string(min) + " is above max " +
                                        std::to_string(max) + ".");
    return (random != nullptr ? *random : defaultRandom()).Next(min, max);
}

}  // namespace Kestro::KSRandom
