#pragma once
// The draws the definitions make (a random skin, a chest's rewards) come from here, so that
// they share one generator and tests can fix them.
#include <functional>

namespace Kestro::Definition {

class DefinitionRandom {
public:
    // An integer from 0 to count - 1, from the shared seeded generator; 0 for a count of 0 or less.
    static int Index(int count);
    // Replaces the generator for every later draw; an empty function restores it. Its draws are used
    // as they are, unchecked.
    static void SetForTesting(std::function<int(int count)> draw);
};

}  // namespace Kestro::Definition
