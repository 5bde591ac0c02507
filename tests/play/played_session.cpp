/*
 * Runs the built game in a temporary folder and turns what it leaves behind into values a test can
 * compare. SetUp writes the sample install and must have succeeded before `play`, which builds the
 * command line with `arguments`, runs the program and passes its output to logProblems. The free
 * functions serve the tests around those runs: they build argument lists for longer ones, load a
 * saved package back into a labelled text state, and read or change the numbers in it.
 */
#include "play/played_session.h"

#include "content/nhood/neighborhood.h"
#include "sim/core/lot_simulation.h"
#include "sim/core/sim_globals.h"
#include "support/built_paths.h"
#include "support/lot_ui_scripts.h"
#include "support/x_display.h"

#include <cstdlib>
#include <sstream>
#include <string_view>

namespace wrn::play {

// The header's extern declaration gives these const tables external linkage. With both empty, a
// line saying "part of this version yet" is a problem unless it is the start's line with nothing
// after its colon.
const std::vector<NotYet> kStillToCome = {};

const std::vector<NotYet> kPartsToCome = {};

namespace {

bool isLogLineOf(const std::string& line, const std::string& level) {
    constexpr std::size_t kTimeOfDay = 12; // "HH:MM:SS.mmm"
    // For "error" this compares the 8 characters " error: " from position 12, hence the level's
    // size plus 3. The size check comes first because compare throws when its start lies past the
    // end of the line.
    return line.size() > kTimeOfDay && line.compare(kTimeOfDay, level.size() + 3, " " + level + ": ") == 0;
}

bool saysNotYet(const std::string& line) { return line.find("part of this version yet") != std::string::npos; }

bool names(const std::vector<NotYet>& table, std::string_view text) {
    for (const NotYet& known : table)
        if (text == known.text) return true;
    return false;
}

// The start's one line naming the game's missing parts, each of which must be one still to come.
bool namesPartsToCome(const std::string& line) {
    constexpr std::string_view kStart = "info: not part of this version yet: ";
    const std::size_t at = line.find(kStart);
    if (at == std::string::npos) return false;
    std::string_view rest = std::string_view(line).substr(at + kStart.size());
    // Takes one name a round: "a, b" gives "a" and leaves "b", whose missing comma makes substr
    // take all of it and ends the loop.
    while (!rest.empty()) {
        const std::size_t comma = rest.find(", ");
        if (!names(kPartsToCome, rest.substr(0, comma))) return false;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
    return true;
}

bool isKnown(const std::string& line) {
    for (const NotYet& known : kStillToCome)
        if (line.find(known.text) != std::string::npos) return true;
    return namesPartsToCome(line);
}

} // namespace

std::vector<std::string> logProblems(const test::ProgramOutput& output) {
    std::vector<std::string> problems;
    for (const std::string* stream : {&output.out, &output.err})
        for (const std::string& line : test::linesOf(*stream))
            if (isLogLineOf(line, "error") || (saysNotYet(line) && !isKnown(line))) problems.push_back(line);
    return problems;
}

std::vector<std::string> liveClick() {
    const int panelTop = 800 - test::lot_ui::kControl.height;
    return {"--ui-click", std::to_string(8 + 16), std::to_string(panelTop + 8 + 16)};
}

std::vector<std::string> livedRun(const std::string& seconds) {
    std::vector<std::string> extra{"--play", "0", "--lot", "1", "--unpaused", "--speed", "ultra"};
    const std::vector<std::string> live = liveClick();
    extra.insert(extra.end(), live.begin(), live.end());
    extra.insert(extra.end(), {"--run", seconds, "--save-lot"});
    return extra;
}

std::vector<int> numbersOf(const std::string& text) {
    std::vector<int> numbers;
    std::stringstream in(text);
    // An empty cell or one that isn't a number counts as 0, as atoi gives it, so later cells keep
    // their positions: "1,,2" gives 1, 0, 2.
    for (std::string cell; std::getline(in, cell, ',');)
        numbers.push_back(std::atoi(cell.c_str()));
    return numbers;
}

void setCell(test::WorldState& state, const std::string& label, std::size_t cell, int value) {
    std::vector<int> numbers = numbersOf(state.at(label));
    if (cell >= numbers.size()) return;
    numbers[cell] = value;
    std::string text;
    for (const int number : numbers)
        text += (text.empty() ? "" : ",") + std::to_string(number);
    state[label] = text;
}

std::map<std::string, std::uint32_t> objectGuids(const test::WorldState& state) {
    std::map<std::string, std::uint32_t> guids;
    // For "object 5 guid" the key is "object 5", the five characters of " guid" cut off. Other
    // labels of the same object are passed over.
    for (const auto& [label, text] : state)
        if (label.starts_with("object ") && label.ends_with(" guid"))
            guids[label.substr(0, label.size() - 5)] = static_cast<std::uint32_t>(std::stoul(text));
    return guids;
}

long ticksOf(const test::WorldState& state) {
    const std::vector<int> globals = numbersOf(state.at("globals"));
    const long minutes =
        (globals.at(sim::global::kDay) * 24L + globals.at(sim::global::kHour)) * 60 + globals.at(sim::global::kMinute);
    // Day 1, hour 2, minute 3 is 1563 minutes, or 46890 ticks; a minute-tick count of 10 adds 5,
    // since that count is halved. An odd count rounds down.
    return minutes * 30 + globals.at(sim::global::kMinuteTicks) / 2;
}

test::WorldState loadedState(const fs::path& install, const fs::path& lotPackage) {
    sim::LotSimulation simulation(install, lotPackage, nullptr, 1u, std::nullopt);
    return test::savedState(simulation);
}

std::optional<std::int32_t> savedFunds(const fs::path& neighborhoodPackage, std::uint32_t family) {
    const content::Neighborhood hood = content::loadNeighborhood(neighborhoodPackage);
    const auto found = hood.families.find(family);
    if (found == hood.families.end()) return std::nullopt;
    return found->second.funds;
}

void PlayedSession::SetUp() {
    // A fatal failure in SetUp keeps the test body from running, so without a display no sample is
    // written and no game started.
    ASSERT_EQ(test::displayProblem(), "");
    std::vector<std::string> writer = sampleOptions();
    writer.push_back((temp / "sample").string());
    const test::ProgramOutput written = test::runCaptured(wrn::test::sampleInstallWriter(), writer, temp.path());
    ASSERT_EQ(written.exitCode, 0) << written.err;
    fs::create_directories(temp / "home");
}

std::vector<std::string> PlayedSession::arguments(const std::vector<std::string>& extra,
                                                  const std::string& name) const {
    std::vector<std::string> all{install().string(), "--menu", "--user",    userFolder().string(),
                                 "--seed",           "1",      "--no-audio"};
    all.insert(all.end(), extra.begin(), extra.end());
    all.insert(all.end(), {"--shot", picture(name).string()});
    return all;
}

test::ProgramOutput PlayedSession::play(const std::vector<std::string>& extra, const std::string& name) {
    const test::ProgramOutput output = test::runCaptured(wrn::test::gameProgram(), arguments(extra, name), temp.path(),
                                                         {"XDG_DATA_HOME"}, {"HOME=" + (temp / "home").string()});
    // These checks don't stop the function, so a failed run still has its picture copied, if there
    // is one, and its output returned.
    EXPECT_EQ(output.exitCode, 0) << output.out << output.err;
    EXPECT_TRUE(test::hasLogLine(output.out, "info", "wrote " + picture(name).string())) << output.out;
    EXPECT_EQ(logProblems(output), std::vector<std::string>{}) << output.out << output.err;
    // Kept for a person to look at, by the test's name.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "play";
    fs::create_directories(kept);
    const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Taking an error code keeps the copy from throwing when the game wrote no picture.
    std::error_code ignored;
    fs::copy_file(picture(name), kept / (test + "_" + name + ".png"), fs::copy_options::overwrite_existing, ignored);
    return output;
}

} // namespace wrn::play
