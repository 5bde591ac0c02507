/*
 * Runs the sample-install program as a child process and checks its exit code and the lot it
 * writes. An accepted command line must give a package that both the lot reader and a started
 * simulation load with the expected counts, which also match an install built in this process. A
 * refused one must exit with 2.
 */
#include "content/lot/lot_reader.h"
#include "e2e/live_lot.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/wait.h>

namespace wrn::sim {
namespace {

namespace fs = std::filesystem;

// The arguments reach the shell unquoted, so it splits them at spaces and turns '' into one empty
// argument. A status that isn't a normal exit gives -1, which no test here expects.
int runProgram(const std::string& arguments) {
    const int status =
        std::system((std::string(WRN_SAMPLE_INSTALL_PROGRAM) + " " + arguments + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SampleInstallProgram, WritesAnInstallWhoseLotTheReaderAndTheStartAccept) {
    struct Case {
        const char* option;
        std::size_t zora;
        std::size_t objects;   // Zora included
        std::int16_t hour = 8; // the lot's saved hour, simulator global 0
    };
    for (const Case& row : {Case{"", 3, 17}, Case{"--furnished", 8, 108}, Case{"--lamps-recolour", 3, 17},
                            Case{"--furnished --lamps-recolour", 8, 108}, Case{"--hour 22", 3, 17, 22},
                            Case{"--hour 0 --furnished", 8, 108, 0}}) {
        test::TempFolder folder;
        const fs::path root = folder.path() / "sample";
        ASSERT_EQ(runProgram(std::string(row.option) + " " + root.string()), 0) << row.option;
        const bool furnished = std::string_view(row.option).find("--furnished") != std::string_view::npos;
        const test::SampleInstall expected(folder.path() / "expected", {.furnished = furnished});
        // The two installs stand under different roots, so the package's path is taken relative to
        // the in-process one and appended to the program's.
        const fs::path lotPackage = root / expected.lotPackage().lexically_relative(folder.path() / "expected");

        const content::Lot lot = content::loadLot(lotPackage);
        EXPECT_EQ(lot.objects.size(), row.objects) << row.option;
        EXPECT_EQ(expected.objects().size(), row.objects) << row.option;
        ASSERT_FALSE(lot.simulatorGlobals.empty()) << row.option;
        EXPECT_EQ(lot.simulatorGlobals[0], row.hour) << row.option;
        content::loadDownloads(root / "Save", {});
        LotSimulation sim(root / "Install", lotPackage, nullptr, 1u, std::nullopt);
        EXPECT_EQ(sim.worldReport().restoredObjects, row.objects) << row.option;
        EXPECT_EQ(sim.household().size(), row.zora) << row.option;
        EXPECT_TRUE(sim.errors().kinds.empty()) << row.option;
    }
}

TEST(SampleInstallProgram, RefusesAnythingButOneFolder) {
    EXPECT_EQ(runProgram(""), 2);
    EXPECT_EQ(runProgram("a b"), 2);
    EXPECT_EQ(runProgram("--furnished"), 2);
    EXPECT_EQ(runProgram("--lamps-recolour --furnished"), 2);
    EXPECT_EQ(runProgram("--colour a"), 2);
    // The hours 0 and 22 pass above, while 24 is just past the last hour of a day. The last row
    // has a single word for both hour and folder.
    for (const char* hour : {"--hour 24 d", "--hour -1 d", "--hour 7x d", "--hour '' d", "--hour d"})
        EXPECT_EQ(runProgram(hour), 2) << hour;
}

} // namespace
} // namespace wrn::sim
