// The relationships page fed from the sample lot's own simulation: the household's scores as the world keeps them.
#include "live_lot_ui_fixture.h"

#include "app/panels/live_panel.h"
#include "app/panels/relationships_panel.h"
#include "sim/core/world.h"
#include "support/lot_ui_scripts.h"
#include "support/relationship_scripts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

namespace relations = wrn::test::relations;

constexpr std::size_t kFamilyCell = 61; // a Zora with no family has no relationships to show
constexpr std::int32_t kKnown = -32768; // the flags' 0x8000: the relationship may be shown
constexpr std::int16_t kStranger = 999; // a neighbor of no household

class LotUiRelationships : public LiveLotUiFixture {
protected:
    // The lot screens with the full relationships page in the live panel, and its thumbnail script and pictures.
    LotUi& withRelationshipsPage() {
        std::vector<wrn::test::RawEntry> extra = relations::relationshipResources();
        extra.push_back(wrn::test::scriptEntry(wrn::test::panels::kScriptGroup, live_ids::kRelationshipsScript,
                                               relations::relationshipsPageText()));
        return ready({live_ids::kRelationshipsScript}, std::move(extra));
    }

    wrn::sim::World& world() { return life->simulation->world(); }
    std::int16_t neighborOf(std::int16_t zora) { return world().neighborIdOf(*world().find(zora)); }
};

// Daily and lifetime scores that tell each pair apart.
std::int32_t dailyOf(std::size_t from, std::size_t to) { return static_cast<std::int32_t>(10 * from + to) - 40; }
std::int32_t lifetimeOf(std::size_t from, std::size_t to) { return static_cast<std::int32_t>(20 * to + from) + 5; }

TEST_F(LotUiRelationships, eachHouseholdZoraShowsTheOtherMembersUnderFilterOneWithTheScoresTheWorldKeeps) {
    LotUi& ui = withRelationshipsPage();
    RelationshipsPanel& panel = ui.liveZora.relationshipsPanel;
    ASSERT_GE(panel.views[0].filters[0], 0) << "the page's filter buttons";
    ASSERT_FALSE(panel.smallThumbnails.empty());
    for (std::size_t from = 0; from < household.size(); ++from) {
        (*world().find(household[from])->personData)[kFamilyCell] = 1;
        for (std::size_t to = 0; to < household.size(); ++to)
            if (to != from)
                world().neighborRelationship(neighborOf(household[from]), neighborOf(household[to])) = {
                    dailyOf(from, to), kKnown, lifetimeOf(from, to)};
    }
    // Someone known outside the household, whom filter 1 leaves out.
    world().neighborRelationship(neighborOf(household[0]), kStranger) = {50, kKnown, 60};

    ui.liveZora.tab = LivePanel::relationships;
    ASSERT_TRUE(panel.clicked(panel.views[0].filters[0]));
    ASSERT_EQ(panel.filter, 1);
    for (std::size_t from = 0; from < household.size(); ++from) {
        ui.showZoraPanel(*life, household[from]);
        std::set<std::int16_t> shown;
        for (const RelationshipsPanel::Thumbnail& thumbnail : panel.smallThumbnails) {
            if (!screen->visible(thumbnail.window)) continue;
            ASSERT_TRUE(thumbnail.drawn) << from;
            const RelationshipsPanel::Person& person = thumbnail.drawn->person;
            std::size_t to = 0;
            while (to < household.size() && neighborOf(household[to]) != person.id)
                ++to;
            ASSERT_LT(to, household.size()) << "not a household member: " << person.id;
            EXPECT_EQ(screen->text(screen->find(thumbnail.window, 169)), std::to_string(dailyOf(from, to))) << from;
            EXPECT_EQ(screen->text(screen->find(thumbnail.window, 170)), std::to_string(lifetimeOf(from, to))) << from;
            shown.insert(person.id);
        }
        EXPECT_EQ(shown.size(), household.size() - 1) << "one thumbnail per other member, of " << from;
        EXPECT_FALSE(shown.contains(neighborOf(household[from]))) << from;
    }
}

} // namespace
} // namespace app
