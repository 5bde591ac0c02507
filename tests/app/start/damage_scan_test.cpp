/*
 * Checks that the outcome of the scan for damaged packages reaches the player as one message,
 * given once. Most tests build the shared State by hand in place of the scanning thread, then call
 * DamageScan::message. While done is false the message is empty and nothing is used up; the first
 * call after that takes the result, even an empty one. The last test lets DamageScanRun scan real
 * files on its thread.
 */
#include "app/start/damage_scan.h"

#include "support/program_output.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

using State = DamageScan::State;

// The fields are set without the mutex because nobody else holds the state yet; once a DamageScan
// shares it, the tests lock.
std::shared_ptr<State> finishedState(std::uint32_t count, std::vector<std::filesystem::path> examples) {
    auto state = std::make_shared<State>();
    state->count = count;
    state->examples = std::move(examples);
    state->done = true;
    return state;
}

TEST(DamagedFilesMessage, saysNothingWhileTheScanRunsAndIsNotTakenByThoseCalls) {
    auto state = std::make_shared<State>();
    // A count alone must not produce a message: done decides.
    state->count = 3;
    DamageScan scan("I", state);
    EXPECT_EQ(scan.message(), "");
    EXPECT_EQ(scan.message(), "");
    {
        const std::lock_guard lock(state->mutex);
        state->examples = {"I/Base/a.package"};
        state->done = true;
    }
    testing::internal::CaptureStderr();
    const std::string text = scan.message();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(text.rfind("3 of the game's files are damaged or incomplete, for example:\n\nBase/a.package\n\n", 0), 0u)
        << text;
}

TEST(DamagedFilesMessage, aScanThatFoundNothingIsTakenSilentlyAndNeverReportsLater) {
    const auto state = finishedState(0, {});
    DamageScan scan("I", state);
    testing::internal::CaptureStderr();
    EXPECT_EQ(scan.message(), "");
    {
        const std::lock_guard lock(state->mutex);
        // Findings put in after the result was taken would show up here if message() read the
        // state a second time.
        state->count = 2;
        state->examples = {"I/x.package"};
    }
    EXPECT_EQ(scan.message(), "") << "taken at the first call after the scan";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DamagedFilesMessage, logsAndGivesTheCountAndExamplesBelowTheInstallOnceOnly) {
    const auto state = finishedState(7, {"I/Base/a.package", "I/EP1/b.package"});
    DamageScan scan("I", state);
    testing::internal::CaptureStderr();
    const std::string first = scan.message();
    const std::string second = scan.message();
    const std::vector<std::string> logged = wrn::test::linesOf(testing::internal::GetCapturedStderr());
    EXPECT_EQ(first, "7 of the game's files are damaged or incomplete, for example:\n\nBase/a.package\nEP1/b.package"
                     "\n\nRepair or reinstall the game, then start Wrenhold again. Wrenhold goes on now, but some of "
                     "the game may be missing.");
    EXPECT_EQ(second, "");
    // One warning line and two examples, from two calls: the second call must log nothing. The
    // count of 7 is reported as it is, though two examples are listed.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_NE(logged[0].find(" warning: 7 of the install's packages are damaged or incomplete:"), std::string::npos)
        << logged[0];
    EXPECT_EQ(logged[1], "Base/a.package");
    EXPECT_EQ(logged[2], "EP1/b.package");
    const std::lock_guard lock(state->mutex);
    EXPECT_TRUE(state->examples.empty()) << "the examples were moved out of the state";
}

TEST(DamageScanRun, theScanOfAnInstallWithATruncatedPackageReportsItOnceTheRunHasEnded) {
    wrn::test::TempFolder temp;
    const std::filesystem::path install = temp / "Install";
    wrn::test::writeFile(install / "Base" / "TZData" / "sound.package", wrn::test::RawPackageBuilder{}.build());
    // Four bytes, the package signature and nothing after it, so the file ends inside its header.
    // The whole package above must not be counted, which is why the text says 1.
    wrn::test::writeFile(install / "EP1" / "TZData" / "cut.package", "DBPF");
    std::function<std::string()> source;
    {
        // Leaving this block destroys the run and joins its thread. The source is called after
        // that, so it must not depend on the run object still being there.
        const DamageScanRun run(install);
        source = run.messageSource();
    }
    ASSERT_TRUE(source);
    testing::internal::CaptureStderr();
    const std::string text = source();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(
        text.rfind("1 of the game's files are damaged or incomplete, for example:\n\nEP1/TZData/cut.package\n\n", 0),
        0u)
        << "the thread has been joined, so the scan's answer is in: " << text;
    EXPECT_EQ(source(), "");
}

} // namespace
} // namespace app
