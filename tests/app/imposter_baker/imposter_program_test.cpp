// High-quality imposters in the built program on the sample writer's install, chosen in the save's options file as
// a player's Game Options page leaves them: the first run bakes both lots into the per-user cache before its
// picture, and a second run reads them back and bakes nothing.
#include "../game/game_program.h"

#include "support/options_scripts.h"

#include <gtest/gtest.h>

#include <string>

namespace app::imposterprogram {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

TEST_F(MenuGameProgram, highImpostersAreBakedIntoTheCacheOnceAndReadBackOnTheNextRun) {
    wrn::test::writeFile(save() / "Config" / "wrenholdProps.xml",
                         wrn::test::options::propsFileText({{"lotHighImposters", "true"}}, "AnyBoolean"));
    const fs::path cache = temp / "home" / ".local" / "share" / "Wrenhold" / "WrenholdCache" / "Imposters" / "N001";
    // The options file makes the save folder no longer new: the shipped neighborhood is asked for.
    const wrn::test::ProgramOutput first = playFirst(temp / "baked.png", {"--add-neighborhoods"});
    for (const char* lot : {"1", "2"}) {
        EXPECT_TRUE(fs::is_regular_file(cache / ("N001_Lot" + std::string(lot) + ".zelimposter"))) << lot;
        EXPECT_TRUE(wrn::test::hasLogLine(first.out, "info", std::string("imposters: lot ") + lot + " baked"))
            << first.out;
    }

    const wrn::test::ProgramOutput second = playFirst(temp / "cached.png");
    EXPECT_EQ(second.out.find(" baked"), std::string::npos) << second.out;
    EXPECT_EQ(second.err.find("High lot imposters"), std::string::npos) << second.err;
}

} // namespace
} // namespace app::imposterprogram
