#include "app/start/diagnostics_seam.h"

#include "diag/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Until the run's log and crash side exist, their options stay for the mode's own parse, and no log file opens.
TEST(StartDiagnostics, leavesEveryArgumentInPlaceAndOpensNoLog) {
    std::vector<std::string> texts = {
        "wrenhold",      "I", "lot.package", "--log-folder", "logs", "--no-crash-dialog", "--crash-test", "abort",
        "--send-report", "R"};
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    const std::vector<char*> before = pointers;
    int argc = static_cast<int>(texts.size());
    char** argv = pointers.data();
    startDiagnostics(argc, argv);
    EXPECT_EQ(argc, static_cast<int>(texts.size()));
    EXPECT_EQ(argv, pointers.data());
    EXPECT_EQ(pointers, before);
    EXPECT_EQ(std::string(argv[3]), "--log-folder");
    EXPECT_TRUE(wrn::diag::file().empty());
}

} // namespace
} // namespace app
