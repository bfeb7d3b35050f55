#pragma once
// The destroy token of a scene object or component: cancelled when the object is destroyed
// (right after its OnDestroy), so that work tied to it ends with it.
#include "platform/async/Cancellation.h"

namespace engine {

class Object;

// The same token on every call for one object; a token that is cancelled already for an object
// that is gone or null.
CancellationToken GetCancellationTokenOnDestroy(const Object* object);

}  // namespace engine
