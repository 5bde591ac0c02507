/*
 * Checks how the game ties TV stations to a lot's life: loading the station list, starting the
 * stations, feeding them the live lot's clock and letting them go when a new life starts.
 * startLife puts prepared parts into the game through GameTestAccess, then runs showLot and
 * startLotLife; life(), world() and stations() are for use after that. A test then tunes an object
 * by writing to tvLinks and calls updateTvStations, which starts reads and moves playback. Reads
 * answer a made movie, either at once or when the release promise is set.
 */
#include "../game/game_fixture.h"

#include "app/live_lot/lot_life.h"
#include "app/tv_stations/tv_stations.h"
#include "sim/core/world.h"
#include "support/fake_lot_task_services.h"
#include "support/live_lot_fixture.h"
#include "support/mad_writer.h"
#include "support/stub_renderer.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

namespace app::gametest {
namespace {

using Bytes = TvStations::Bytes;

// A loader that throws must still leave a list to use: the result is non-null and empty, and the
// exception's text reaches stderr in the warning, hence the capture around the call.
TEST(TvBroadcasts, ABroadcastListThatThrowsGivesNoStationsAndOneWarning) {
    testing::internal::CaptureStderr();
    const auto none = loadBroadcasts([]() -> wrn::content::Broadcasts { throw std::runtime_error("no packs"); });
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->stations.empty());
    EXPECT_NE(err.find("warning: TV stations could not be read: no packs"), std::string::npos) << err;

    wrn::content::Broadcasts one;
    one.stations["news"].name = "news";
    EXPECT_EQ(loadBroadcasts([&] { return one; })->stations.size(), 1u);
}

// A movie of `count` flat 16 x 16 key frames at 40 ms a frame.
Bytes flatMovie(int count) {
    std::vector<std::vector<std::uint8_t>> chunks;
    // With key frames throughout, decoding can begin at any frame. 100 frames make 4 seconds, well
    // beyond the half second the clock test plays.
    for (int frame = 0; frame < count; ++frame) {
        wrn::test::MadBits bits;
        for (int block = 0; block < 6; ++block)
            bits.flatBlock(20);
        chunks.push_back(wrn::test::madChunk("MADk", wrn::test::videoBody(16, 16, 4, bits.bytes(), 40)));
    }
    const std::vector<std::uint8_t> file = wrn::test::concatenated(chunks);
    return Bytes(file.begin(), file.end());
}

// A game on the sample lot whose life has started over broadcasts the test gives: "news" plays on, "finale" does
// not restart.
class GameTvTest : public GameTest {
protected:
    GameTvTest() { writeMenuAndLotUi(); }
    // Setting the promise first frees reads still at the latch, which could otherwise wait a
    // minute. set_value throws on a promise already set, so a test that releases early has to put
    // a fresh one in its place. The game is inherited and would outlive this class's members if it
    // weren't reset here.
    ~GameTvTest() override {
        release.set_value();
        game.reset(); // the live lot's assets are the fixture's
    }

    // The promises are fulfilled on the spot, so the game finds assets and simulation as finished
    // futures and nothing here waits on background loading. All of it has to be in place before
    // startLotLife runs.
    void startLife() {
        makeGame();
        GameTestAccess::lotServices(*game) = std::make_shared<wrn::test::RecordingLotTaskServices>();
        std::promise<std::shared_ptr<wrn::scene::Assets>> assets;
        // The deleter does nothing because the fixture keeps ownership; an ordinary one would free
        // the assets a second time.
        assets.set_value(std::shared_ptr<wrn::scene::Assets>(lot.assets.get(), [](wrn::scene::Assets*) {}));
        GameTestAccess::assets(*game) = assets.get_future().share();
        LotBuilt built;
        built.scene = lot.scene;
        built.prepared = std::make_unique<wrn::test::StubPrepared>();
        auto broadcasts = std::make_shared<wrn::content::Broadcasts>();
        broadcasts->stations["news"].name = "news";
        broadcasts->stations["news"].movies = {"news.movie"};
        broadcasts->stations["finale"].name = "finale";
        broadcasts->stations["finale"].dontRestart = true;
        GameTestAccess::broadcasts(*game) = broadcasts;
        testing::internal::CaptureStdout();
        GameTestAccess::showLot(*game, std::move(built));
        std::promise<LoadedSimulation> simulation;
        simulation.set_value(lot.load());
        GameTestAccess::lotSimulation(*game) = simulation.get_future();
        GameTestAccess::startLotLife(*game);
        testing::internal::GetCapturedStdout();
    }
    LotLife& life() { return *GameTestAccess::lotLife(*game); }
    wrn::sim::World& world() { return life().simulation->world(); }
    TvStations& stations() { return *GameTestAccess::tvStations(*game); }
    // Reads that answer the flat movie, each once the test lets it.
    void latchReads() {
        // The closure holds its own copy of the shared future, so a test can replace the promise
        // while a read is under way.
        stations().readFile = [opened = opened](const std::filesystem::path&) {
            opened.wait_for(std::chrono::minutes(1));
            return flatMovie(100);
        };
    }

    wrn::test::LiveLotFixture lot;
    std::promise<void> release;
    // Initialised from release, so it has to stay declared after it.
    std::shared_future<void> opened = release.get_future().share();
};

TEST_F(GameTvTest, TheLotsLifeStartsTheStationsAndTheirAnswers) {
    startLife();
    ASSERT_TRUE(GameTestAccess::tvStations(*game));
    const auto& stationFor = world().tvLinks.stationFor;
    ASSERT_TRUE(stationFor);
    // news is answered with 0 and finale, which has dontRestart set, with 1; a name outside the
    // broadcasts has no answer.
    EXPECT_EQ(stationFor("news"), std::optional<wrn::sim::TvLinks::Station>(0));
    EXPECT_EQ(stationFor("finale"), std::optional<wrn::sim::TvLinks::Station>(1));
    EXPECT_EQ(stationFor("weather"), std::nullopt);
    const auto& isStation = life().materials.isStationMaterial;
    ASSERT_TRUE(isStation);
    EXPECT_TRUE(isStation("finale"));
    EXPECT_FALSE(isStation("weather"));
    EXPECT_EQ(GameTestAccess::tvClockMs(*game), life().clockMs);
}

TEST_F(GameTvTest, AnUpdateHandsOnTheLiveLotsClockDifferenceNeverBelowZero) {
    startLife();
    stations().readFile = [](const std::filesystem::path&) { return flatMovie(100); };
    world().tvLinks.links[1] = {"news", 0};
    // The life's clock stands still during this polling, so the updates take in the finished read
    // without adding playing time.
    ASSERT_TRUE(wrn::test::waitUntil([&] {
        GameTestAccess::updateTvStations(*game);
        return stations().playing.contains("news") && stations().playing.at("news").decoder;
    }));
    const double before = stations().playing.at("news").elapsedMs;
    // From a start at 0, 500 ms at 40 ms a frame falls in frame 12, which lasts from 480 to 520
    // ms.
    life().clockMs = GameTestAccess::tvClockMs(*game) + 500;
    GameTestAccess::updateTvStations(*game);
    EXPECT_EQ(stations().playing.at("news").elapsedMs, before + 500);
    EXPECT_EQ(stations().playing.at("news").lastDecoded, 12);
    // A clock that steps back adds nothing to the playing time, yet the remembered clock follows
    // it down. That is why the next 40 ms count in full; measured from the old high point they
    // would still be 260 ms short.
    life().clockMs -= 300;
    GameTestAccess::updateTvStations(*game);
    EXPECT_EQ(stations().playing.at("news").elapsedMs, before + 500);
    EXPECT_EQ(GameTestAccess::tvClockMs(*game), life().clockMs);
    life().clockMs += 40;
    GameTestAccess::updateTvStations(*game);
    EXPECT_EQ(stations().playing.at("news").elapsedMs, before + 540);
}

TEST_F(GameTvTest, ANewLifeReplacesTheStationsWithoutWaitingForTheirReadsAndKeepsTheBroadcasts) {
    startLife();
    const auto broadcasts = GameTestAccess::broadcasts(*game);
    // Comes before the update, since that is what starts the read.
    latchReads();
    world().tvLinks.links[1] = {"news", 0};
    GameTestAccess::updateTvStations(*game);
    ASSERT_EQ(stations().readsRunning(), 1u);
    const TvStations* old = GameTestAccess::tvStations(*game).get();
    GameTestAccess::startTvStations(*game);
    EXPECT_NE(GameTestAccess::tvStations(*game).get(), old);
    EXPECT_EQ(GameTestAccess::broadcasts(*game), broadcasts) << "read once a run";
    auto& freeing = GameTestAccess::tvReadsFreeing(*game);
    ASSERT_EQ(freeing.size(), 1u);
    EXPECT_NE(freeing[0].wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the read still waits";
    release.set_value();
    // A fresh promise, so that the destructor's set_value doesn't throw.
    release = {};
    EXPECT_EQ(freeing[0].wait_for(wrn::test::kEventBound), std::future_status::ready);
    // The stations being replaced here had no update and so no read of their own to add to the
    // list.
    GameTestAccess::startTvStations(*game);
    EXPECT_TRUE(freeing.empty()) << "finished freeing tasks are dropped";
}

} // namespace
} // namespace app::gametest
