// The player's own choice on a household whose first Zora is selected: the fridge's interaction chosen, run and
// saved; then the game started again on that save and saving it once more, losing nothing.
#include "play/played_session.h"

#include "content/lot/lot_reader.h"
#include "e2e/live_lot.h"
#include "sim/core/sim_globals.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace wrn::play {
namespace {

using test::WorldState;

constexpr std::size_t kHunger = 7; // the motive the sample's fridge raises

class ChosenSession : public PlayedSession {
protected:
    std::vector<std::string> sampleOptions() const override { return {"--selectable"}; }

    // The lot entered in live mode, the fridge's first choice taken for the selected Zora, run and saved.
    test::ProgramOutput chooseTheFridge(const WorldState& before) {
        std::string fridge;
        for (const auto& [object, guid] : objectGuids(before))
            if (guid == test::sample::kFridgeGuid) fridge = object.substr(7);
        EXPECT_FALSE(fridge.empty());
        return play({"--play", "0", "--lot", "1", "--unpaused", "--speed", "ultra", "--choose", fridge, "0", "--run",
                     "3", "--save-lot"},
                    "chosen");
    }
};

int selectedOf(const WorldState& state) { return numbersOf(state.at("globals")).at(sim::global::kSelectedZora); }

// Each queued interaction of the save: on a live Zora, aimed at a live object.
std::vector<std::string> inconsistentQueues(const WorldState& state) {
    std::vector<std::string> found;
    const std::map<std::string, std::uint32_t> guids = objectGuids(state);
    for (const auto& [label, text] : state) {
        const std::size_t at = label.find(" queue ");
        if (at == std::string::npos) continue;
        const std::string owner = label.substr(0, at);
        const std::uint32_t guid = guids.count(owner) ? guids.at(owner) : 0;
        if (guid < test::sample::kFirstZoraGuid) found.push_back(label + " is not a Zora's");
        if (!guids.count("object " + text.substr(0, text.find('/')))) found.push_back(label + " aims at no object");
    }
    return found;
}

TEST_F(ChosenSession, theFridgeChosenForTheSelectedZoraFeedsItAndItsQueueIsSavedWhole) {
    const WorldState before = loadedState(install(), lotPackage());
    const int selected = selectedOf(before);
    ASSERT_NE(selected, 0) << "the sample names its first Zora selected";
    const test::ProgramOutput chosen = chooseTheFridge(before);
    EXPECT_FALSE(test::hasLogLine(chosen.out, "step", "paused")) << "the lot opens in live mode: " << chosen.out;
    EXPECT_NE(chosen.out.find("simulation: Zora " + std::to_string(selected) + " starts \"Eat\" on fridge "),
              std::string::npos)
        << chosen.out;

    const WorldState after = loadedState(install(), lotPackage());
    EXPECT_EQ(selectedOf(after), selected) << "the selection held";
    const std::string zora = "object " + std::to_string(selected);
    EXPECT_GT(numbersOf(after.at(zora + " motives")).at(kHunger), numbersOf(before.at(zora + " motives")).at(kHunger))
        << "the fridge fed the chosen Zora";
    EXPECT_EQ(inconsistentQueues(after), std::vector<std::string>{});
    // The household's funds as the lot's globals hold them and as its family record does: one save writes both.
    const std::vector<int> globals = numbersOf(after.at("globals"));
    EXPECT_EQ(savedFunds(hoodPackage(), test::sample::kFamily),
              globals.at(sim::global::kFundsHigh) * 10000 + globals.at(sim::global::kFundsLow));
}

// The chosen lot's save started again, shown and saved at once, holds what the first save held, but for the ticks the
// lot ran in between: the first save, loaded as the game loads it and ticked as often, is the second.
TEST_F(ChosenSession, theSaveStartedAgainAndSavedOnceMoreLosesNothingButTheTicksItRan) {
    chooseTheFridge(loadedState(install(), lotPackage()));
    const WorldState saved = loadedState(install(), lotPackage());
    const fs::path kept = temp / "first";
    fs::copy(temp / "sample", kept, fs::copy_options::recursive);

    const test::ProgramOutput again = play({"--play", "0", "--lot", "1", "--save-lot"}, "again");
    EXPECT_TRUE(test::hasLogLine(again.out, "step", "entering lot 1")) << again.out;
    EXPECT_NE(again.out.find("info: saved the lot: "), std::string::npos) << again.out;
    const fs::path keptLot = kept / "Save/Neighborhoods/N001/Lots/N001_Lot1.package";
    EXPECT_EQ(content::loadLot(lotPackage()).objects.size(), content::loadLot(keptLot).objects.size());
    WorldState resaved = loadedState(install(), lotPackage());
    const long ticks = ticksOf(resaved) - ticksOf(saved);
    EXPECT_GE(ticks, 0) << "the clock went back";
    EXPECT_LE(ticks, 30 * 60) << "more than an hour passed";

    test::LiveSampleLot replay = test::startLot(kept / "Install", kept / "Save", keptLot);
    for (long tick = 0; tick < ticks; ++tick)
        replay->tick();
    WorldState expected = test::savedState(*replay);
    // A lot opens paused unless the run says "--unpaused", as the first did; and the minute an object was last in
    // view is the drawing's, which the replay has none of.
    EXPECT_EQ(numbersOf(resaved.at("globals")).at(sim::global::kPaused), 1);
    setCell(resaved, "globals", sim::global::kPaused, 0);
    for (WorldState* state : {&expected, &resaved})
        for (const auto& [object, guid] : objectGuids(*state))
            setCell(*state, object + " object data", sim::LotSimulation::kOnScreenData, 0);
    EXPECT_EQ(test::differences(expected, resaved), std::vector<std::string>{});
}

} // namespace
} // namespace wrn::play
