// A lot entered from the menu, lived in and saved.
#include "play/played_session.h"

#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace wrn::play {
namespace {

using test::WorldState;

// Picks the objects whose type lies in the 256 guids from the first Zora's on, and returns their
// labels, which also start the keys of their other entries in the state.
std::set<std::string> zoraOf(const WorldState& state) {
    std::set<std::string> zora;
    for (const auto& [object, guid] : objectGuids(state))
        if (guid >= test::sample::kFirstZoraGuid && guid < test::sample::kFirstZoraGuid + 0x100) zora.insert(object);
    return zora;
}

// The minutes since the start of the year of a state's clock.
int clockOf(const WorldState& state) {
    // Counts every month as 31 days, so the result serves to order two clocks of one year, not to
    // measure the time between them. Day 1 of month 0 at 2:30 gives (1 * 24 + 2) * 60 + 30 = 1590.
    const std::vector<int> globals = numbersOf(state.at("globals"));
    return ((globals.at(sim::global::kMonth) * 31 + globals.at(sim::global::kDay)) * 24 +
            globals.at(sim::global::kHour)) *
               60 +
           globals.at(sim::global::kMinute);
}

TEST_F(PlayedSession, aLivedLotIsSavedWithTheHouseholdsDayMovedOn) {
    // Read before the run, because the run saves over the same package.
    const WorldState before = loadedState(install(), lotPackage());
    const test::ProgramOutput lived = play(livedRun("6"), "lived");
    EXPECT_TRUE(test::hasLogLine(lived.out, "step", "unpaused")) << lived.out;
    EXPECT_NE(lived.out.find("info: saved the lot: "), std::string::npos) << lived.out;

    const content::Lot lot = content::loadLot(lotPackage());
    EXPECT_TRUE(lot.problems.empty()) << lot.problems.size() << " problems";
    const WorldState after = loadedState(install(), lotPackage());
    EXPECT_EQ(objectGuids(after).size(), lot.objects.size()) << "the lot reader and the simulation see one lot";
    EXPECT_GT(clockOf(after), clockOf(before)) << "the clock moved on";

    const std::set<std::string> zora = zoraOf(before);
    ASSERT_EQ(zora.size(), 3u);
    EXPECT_EQ(zoraOf(after), zora);
    int moved = 0;
    for (const std::string& object : zora) {
        // Every Zora's motives must have changed, but a place may end up the same, so one that
        // moved is enough.
        EXPECT_NE(after.at(object + " motives"), before.at(object + " motives")) << object;
        moved += after.at(object + " place") != before.at(object + " place") ? 1 : 0;
    }
    EXPECT_GE(moved, 1) << "no Zora stands anywhere else than at the start";
    // Every saved object was on the lot before, as the same type, or is a flower the planter grew.
    const std::map<std::string, std::uint32_t> had = objectGuids(before);
    // Walks the saved objects only, so an object that has gone isn't reported here. A known label
    // must keep its guid, and a new one must carry the flower's.
    for (const auto& [object, guid] : objectGuids(after)) {
        const auto found = had.find(object);
        const std::uint32_t expected = found == had.end() ? test::sample::kFlowerGuid : found->second;
        EXPECT_EQ(guid, expected) << object << (found == had.end() ? " is new" : "");
    }
}

} // namespace
} // namespace wrn::play
