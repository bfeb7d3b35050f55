#pragma once
// Whether a saved end time has come.
#include "platform/core/DateTime.h"

namespace engine {

// An end saturated at the largest date never comes: there "now" saturates too, and every end
// would be due at once, and again.
inline bool HasArrived(DateTime end, DateTime now) { return end < DateTime::MaxValue() && now >= end; }

}  // namespace engine
