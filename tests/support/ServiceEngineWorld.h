#pragma once
// The headless engine with an empty service container on both sides of every test.
#include "support/EngineWorld.h"
#include "support/ServiceWorld.h"

namespace testing_support {

using ServiceEngineTest = HeadlessFixture<ServiceTest>;

}  // namespace testing_support
