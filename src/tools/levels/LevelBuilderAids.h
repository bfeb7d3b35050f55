#pragma once
// Two markers of the level builder's scene, kept as the authoring scene has them: neither holds
// data nor does anything.
#include "platform/core/Object.h"

namespace Main::Scripts {

class QueryLevel final : public engine::Behaviour {};

class RenameHelper final : public engine::Behaviour {};

}  // namespace Main::Scripts
