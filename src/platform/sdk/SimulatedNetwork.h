#pragma once
// What the stand-in ad networks share: answers that come later, on the main thread.
#include <functional>

namespace engine::sdk {

// Runs the callback after the real seconds, no earlier than the next frame. A run that is shut
// down first drops it.
void RunAfter(double seconds, std::function<void()> callback);

}  // namespace engine::sdk
