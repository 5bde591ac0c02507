#pragma once

// The built game played as a player plays it, through its scripted runs, on a fresh copy of the sample install:
// each run's output and log scanned, its picture kept, and what it saved read back with the project's readers.
#include "e2e/world_state.h"
#include "support/program_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::play {

namespace fs = std::filesystem;

// A log line saying that something isn't built yet, and the issue that builds it.
struct NotYet {
    const char* text; // a part of the line
    const char* tag;  // the issue it waits for
};

// The lines the played session still meets, each with the issue it waits for. A run whose log holds another such
// line, or a line at the error level, fails.
extern const std::vector<NotYet> kStillToCome;
// The parts the start's "not part of this version yet: ..." line may name, with the issues that build them.
extern const std::vector<NotYet> kPartsToCome;

// What a run's log holds that it should not: each error line, and each "not part of this version yet" line that
// kStillToCome doesn't name.
std::vector<std::string> logProblems(const test::ProgramOutput& output);

// The window point of the lot screen's Live button, on the control panel at the window's bottom left.
std::vector<std::string> liveClick();

// What a lived run adds to the arguments: the lot entered, live mode clicked (the default sample's household has no
// Zora the player may select, so the lot opens in buy mode, paused), run at ultra speed for `seconds`, then saved.
std::vector<std::string> livedRun(const std::string& seconds);

// The numbers of a saved state's text ("1,2,3").
std::vector<int> numbersOf(const std::string& text);
// The state with one cell of a labelled list of numbers set; nothing changes for a cell past its end.
void setCell(test::WorldState& state, const std::string& label, std::size_t cell, int value);
// The objects of a saved state ("object 5") with their GUIDs.
std::map<std::string, std::uint32_t> objectGuids(const test::WorldState& state);
// The simulation ticks since the start of the month of a state's clock: a minute is 30 ticks.
long ticksOf(const test::WorldState& state);

// The saved state of a lot package, as the game's next run loads it.
test::WorldState loadedState(const fs::path& install, const fs::path& lotPackage);

// The household's funds in the neighborhood package's family record.
std::optional<std::int32_t> savedFunds(const fs::path& neighborhoodPackage, std::uint32_t family);

class PlayedSession : public testing::Test {
protected:
    void SetUp() override;
    // What the sample writer is given before the folder.
    virtual std::vector<std::string> sampleOptions() const { return {}; }

    fs::path install() const { return temp / "sample" / "Install"; }
    fs::path userFolder() const { return temp / "sample" / "Save"; }
    fs::path hoodFolder() const { return userFolder() / "Neighborhoods" / "N001"; }
    fs::path hoodPackage() const { return hoodFolder() / "N001_Neighborhood.package"; }
    fs::path lotPackage() const { return hoodFolder() / "Lots" / "N001_Lot1.package"; }

    // The arguments of a run of the menu game on the sample's save folder, the picture at `picture` (a name of
    // this test's), with the extra arguments before it.
    std::vector<std::string> arguments(const std::vector<std::string>& extra, const std::string& picture) const;
    // Runs the game with those arguments; checks that it ended with 0, wrote its picture and logged nothing amiss,
    // and keeps the picture under the test run's "play" folder.
    test::ProgramOutput play(const std::vector<std::string>& extra, const std::string& picture);
    fs::path picture(const std::string& name) const { return temp / (name + ".png"); }

    test::TempFolder temp;
};

} // namespace wrn::play
