#pragma once
// A clean world with an empty service container on both sides of every test.
#include "framework/services/container/ServiceContainer.h"
#include "support/World.h"

namespace testing_support {

class ServiceTest : public WorldTest {
protected:
    void SetUp() override {
        Kestro::Services::ServiceContainer::Dispose();
        WorldTest::SetUp();
    }
    void TearDown() override {
        Kestro::Services::ServiceContainer::Dispose();
        WorldTest::TearDown();
    }
};

}  // namespace testing_support
