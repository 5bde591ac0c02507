/*
 * Checks how a lot is loaded, turned into a LotLife and steered from outside. loadSimulation
 * yields a simulation plus the looks gathered while loading; LotLife takes both over, notes the
 * objects it will draw and starts its catalog loads, which its destructor has to wait for. Speed,
 * pause and selection are kept in the simulation's globals, and the tests compare those with the
 * getters and with the lines logged to standard output.
 */
#include "app/live_lot/lot_life.h"

#include "sim/core/object_type.h"
#include "sim/core/sim_globals.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"
#include "support/program_output.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::sim::Speed;
namespace global = wrn::sim::global;

// The lines of a captured stream, each without its time of day.
std::vector<std::string> loggedLines(const std::string& stream) {
    std::vector<std::string> lines;
    for (const std::string& line : wrn::test::linesOf(stream))
        if (line.size() > 13) lines.push_back(line.substr(13));
    return lines;
}

// Has no SetUp, unlike a fixture with a ready lot: tests that need a live lot call freshLife, and
// others start from a bare load so that they can alter it first.
class LiveLot : public testing::Test {
protected:
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    // A live lot of its own, over the shared install and assets.
    std::unique_ptr<LotLife> freshLife() const {
        return std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
    }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
};

std::unique_ptr<wrn::test::LiveLotFixture> LiveLot::shared;

TEST_F(LiveLot, aLotOfTextLoadsNoSimulationAndLogsOneErrorWithTheReadersText) {
    wrn::test::TempFolder folder;
    const std::filesystem::path text = folder.path() / "text.package";
    wrn::test::writeFile(text, std::vector<std::uint8_t>(200, 'a'));
    std::string readerText;
    try {
        // Opens the same file directly, only to learn the message the reader throws with.
        // loadSimulation must catch that exception itself and put the same words in its log line.
        wrn::sim::LotSimulation direct(shared->sample().install(), text, nullptr, 1u, std::nullopt);
    } catch (const std::exception& error) {
        readerText = error.what();
    }
    // Empty text means the constructor did not throw, and the comparison below would prove
    // nothing.
    ASSERT_FALSE(readerText.empty());

    testing::internal::CaptureStderr();
    const LoadedSimulation loaded = loadSimulation(shared->sample().install(), text, 1u, std::nullopt);
    const std::vector<std::string> lines = loggedLines(testing::internal::GetCapturedStderr());
    EXPECT_EQ(loaded.simulation, nullptr);
    // Even a failed load hands back its looks, so callers test simulation, not looks, to see
    // whether the lot lives.
    EXPECT_NE(loaded.looks, nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"error: the lot's Zora won't come to life: " + readerText});
}

TEST_F(LiveLot, notesTheGuidOfEveryLiveObjectButTheZora) {
    LoadedSimulation loaded = shared->load();
    ASSERT_NE(loaded.simulation, nullptr);
    // One lamp is gone before the live lot is made.
    std::map<std::int16_t, std::uint32_t> expected;
    // Zero doubles as "none removed yet", so only the first lamp is taken out; the second stays in
    // the expected map.
    std::int16_t removed = 0;
    for (const wrn::test::SampleObject& object : shared->sample().objects()) {
        if (object.guid >= wrn::test::sample::kFirstZoraGuid) continue;
        if (!removed && object.guid == wrn::test::sample::kLampGuid) {
            removed = object.id;
            continue;
        }
        expected[object.id] = object.guid;
    }
    ASSERT_NE(removed, 0);
    // Has to happen before LotLife is constructed, since the map is compared right after
    // construction with no frame run in between.
    loaded.simulation->world().remove(*loaded.simulation->world().find(removed));
    const LotLife life(std::move(loaded), *shared->assets, nullptr);
    EXPECT_EQ(life.drawnGuids, expected);
}

TEST_F(LiveLot, aLotDestroyedAsSoonAsItWasMadeWaitsForItsCatalogLoads) {
    std::unique_ptr<LotLife> life = freshLife();
    EXPECT_TRUE(life->babyCatalog.valid());
    EXPECT_TRUE(life->outfitCatalog.valid());
    EXPECT_TRUE(life->catalogBins.valid());
    // Destroys the lot while its three loads may still be at work. The count must already be 0
    // when reset returns, so the destructor may not leave a load running behind it.
    life.reset();
    EXPECT_EQ(catalogLoadsRunning(), 0u);
}

TEST_F(LiveLot, theCatalogLoadsReadTheInstallsCatalogs) {
    std::unique_ptr<LotLife> life = freshLife();
    // A load that failed on its own thread would pass unnoticed until its result is fetched; get
    // is where the exception comes out.
    EXPECT_NO_THROW(life->babyCatalog.get());
    EXPECT_NO_THROW(life->outfitCatalog.get());
    EXPECT_NO_THROW(life->catalogBins.get());
}

TEST_F(LiveLot, logsEachChangeOfSpeedPauseAndSelectionAsAStep) {
    std::unique_ptr<LotLife> life = freshLife();
    // Sets a known start for the table: normal speed, paused, nobody selected. This happens before
    // any capture, so its own log lines are not compared.
    life->globals()[global::kSpeed] = 2;
    life->setPaused(true);
    life->select(0);
    struct Row {
        const char* name;
        std::function<void(LotLife&)> act;
        std::vector<std::string> lines;
    };
    // The rows share one lot and run in order, each starting from the state the last one left.
    // Choosing a speed also unpauses: the first row logs both changes, the second only the
    // unpausing because ultra is already set, and the third nothing. Moving a row changes what its
    // neighbours should log.
    const Row rows[] = {
        {"ultra on a paused normal lot",
         [](LotLife& lot) { lot.setSpeed(Speed::ultra); },
         {"step: speed: ultra", "step: unpaused"}},
        {"the same speed on a paused lot",
         [](LotLife& lot) {
             lot.setPaused(true);
             lot.setSpeed(Speed::ultra);
         },
         {"step: paused", "step: unpaused"}},
        {"the same speed on a running lot", [](LotLife& lot) { lot.setSpeed(Speed::ultra); }, {}},
        {"high", [](LotLife& lot) { lot.setSpeed(Speed::high); }, {"step: speed: high"}},
        {"pausing twice",
         [](LotLife& lot) {
             lot.setPaused(true);
             lot.setPaused(true);
         },
         {"step: paused"}},
        {"unpausing twice",
         [](LotLife& lot) {
             lot.setPaused(false);
             lot.setPaused(false);
         },
         {"step: unpaused"}},
        {"selecting twice",
         [](LotLife& lot) {
             lot.select(15);
             lot.select(15);
         },
         {"step: selected Zora 15"}},
    };
    for (const Row& row : rows) {
        testing::internal::CaptureStdout();
        row.act(*life);
        EXPECT_EQ(loggedLines(testing::internal::GetCapturedStdout()), row.lines) << row.name;
    }
    // The state after the last row, read through the getters and from the globals, which must
    // agree.
    EXPECT_EQ(life->globals()[global::kSpeed], 3);
    EXPECT_EQ(life->speed(), Speed::high);
    EXPECT_FALSE(life->paused());
    EXPECT_EQ(life->globals()[global::kPaused], 0);
    EXPECT_EQ(life->selected(), 15);
    EXPECT_EQ(life->globals()[global::kSelectedZora], 15);
}

TEST_F(LiveLot, storesTheChosenSpeedInGlobal16AndReadsOtherValuesAsNormal) {
    std::unique_ptr<LotLife> life = freshLife();
    life->setSpeed(Speed::ultra);
    EXPECT_EQ(life->globals()[global::kSpeed], 4);
    // setSpeed updates the pacer at once, without waiting for a frame.
    EXPECT_EQ(life->pacer.rate, 21.0f);
    life->globals()[global::kSpeed] = 7;
    EXPECT_EQ(life->speed(), Speed::normal);
    life->setPaused(true);
    EXPECT_EQ(life->globals()[global::kPaused], 1);
    EXPECT_TRUE(life->paused());
}

TEST(LiveLotOutfits, keepWhatTheLoadLearntAndAnswerFromIt) {
    // Needs a sample of its own, because the lamps of the shared one do not ask for an outfit.
    const wrn::test::DrawnSample drawn({.lampsAskAnOutfit = true});
    const std::int16_t neighbor = wrn::test::sample::kFirstNeighbor;
    LoadedSimulation loaded = loadSimulation(drawn.sample.install(), drawn.sample.lotPackage(),
                                             wrn::test::LiveLotFixture::kSeed, std::nullopt);
    ASSERT_NE(loaded.simulation, nullptr);
    // Keeps a second owner of the looks, so they can still be examined after loaded has been moved
    // into the live lot.
    const std::shared_ptr<LoadLooks> looks = loaded.looks;
    // The lamps' start asked while the simulation was built: the load opened assets of its own for it.
    ASSERT_NE(looks->assets, nullptr);
    ASSERT_NE(looks->properties, nullptr);
    const wrn::scene::Assets* opened = looks->assets.get();
    // A copy, not a reference: the original map is emptied when the live lot takes the answers
    // over.
    const auto learnt = looks->properties->answers;
    ASSERT_EQ(learnt.size(), 1u);
    const std::optional<std::int16_t> answer = loaded.simulation->world().neighborOutfitProperty(neighbor, 1, 7);
    ASSERT_TRUE(answer.has_value());
    // The repeated question is answered by what the load already opened; a new address here would
    // mean the assets were opened a second time.
    EXPECT_EQ(looks->assets.get(), opened);

    wrn::scene::Assets assets(drawn.sample.install());
    const LotLife life(std::move(loaded), assets, nullptr);
    // The answers move to the live lot and leave the looks empty, while later questions go to the
    // caller's assets. Those are held by reference, so they are declared before life and destroyed
    // after it.
    EXPECT_EQ(life.outfitProperties.answers, learnt);
    EXPECT_TRUE(looks->properties->answers.empty());
    EXPECT_EQ(&life.outfitProperties.assets, &assets);
    EXPECT_EQ(life.simulation->world().neighborOutfitProperty(neighbor, 1, 7), answer);
    // Asking a known question again must not add an entry.
    EXPECT_EQ(life.outfitProperties.answers, learnt);
    // A neighbor the lot doesn't know has no answer.
    EXPECT_EQ(life.simulation->world().neighborOutfitProperty(999, 1, 7), std::nullopt);
}

} // namespace
} // namespace app
