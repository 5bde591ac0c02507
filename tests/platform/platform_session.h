#pragma once

#include "platform/lifecycle.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

namespace wrn::test {

// Starts the platform layer on the test's X server, or fails at once with the reason there is none.
class PlatformSession : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(displayProblem(), "");
        ASSERT_TRUE(platform::init()) << platform::lastError();
    }
    void TearDown() override { platform::quit(); }
};

} // namespace wrn::test
