#pragma once
// The draws the definitions make (a random skin, a chest's rewards) come from here, so that
// they share one generator and tests can fix them.
#include <functional>

namespace Kestro::Definition {

class DefinitionRandom {
public:
    // An integer from 0 to count - 1.
    static int Index(int count);
    // Replaces the generator; an empty function restores it.
    static void SetForTesting(std::function<int(int count)> draw);
};

}  // namespace Kestro::Definition
