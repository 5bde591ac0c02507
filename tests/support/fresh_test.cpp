#include "diag/log.h"

#include <gtest/gtest.h>

// Every test starts as a fresh run of the program would: each warn-once site may warn again, so a test that looks for
// a warning finds it whichever tests ran before it in the same process, in whatever order.
namespace {

class FreshWarnings : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { wrn::diag::forgetWarnedSites(); }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWarnings);
    return true;
}();

} // namespace
