#pragma once
// Completion callbacks handed between screens, ads and records.
#include <type_traits>

#include "platform/core/Delegate.h"

using SimpleCallback = engine::Delegate<void()>;
using SimpleIntCallback = engine::Delegate<void(int)>;
using SimpleBoolCallback = engine::Delegate<void(bool)>;
template <class T, class = std::enable_if_t<std::is_enum_v<T>>>
using SimpleEnumCallback = engine::Delegate<void(T)>;
