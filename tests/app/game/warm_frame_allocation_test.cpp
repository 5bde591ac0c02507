#include "support/allocation_watch.h"

#include "game_fixture.h"

#include "app/live_lot/lot_life.h"
#include "sim/core/lot_simulation.h"

#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace app {
namespace {

// The menu game over the furnished sample install as its writer leaves it (the household selectable, so that its lot
// opens live), on the stub renderer with a scripted platform: once a screen has had its first frames and its
// background work is done, a frame of it asks the allocator for nothing. The game's own threads are not watched; the
// frame's thread is.
class WarmFrames : public testing::Test {
protected:
    WarmFrames() {
        wrn::test::writeSampleScene(sample);
        wrn::test::writeSampleHoodPictures(sample.neighborhoodFolder());
        wrn::test::writeSampleUi(sample.install());
        options.saveFolder = sample.save();
        options.noAudio = true;
        // The fakes note every frame's calls: room enough that noting them never grows a list while watching.
        for (std::vector<std::string>* notes : {&log, &renderer.calls})
            notes->reserve(kRoom);
        renderer.cameras.reserve(kRoom);
        renderer.spriteData.reserve(kRoom);
        renderer.places.reserve(kRoom);
    }
    ~WarmFrames() override { game.reset(); }

    void start() {
        ui = std::make_unique<wrn::content::UiData>(sample.install());
        fonts = std::make_unique<wrn::ui::Fonts>(sample.install());
        game = std::make_unique<Game>(*ui, *fonts, renderer, sample.install(), options, scripted.platform());
        GameTestAccess::startFromOptions(*game);
        GameTestAccess::setRunning(*game);
    }

    // A frame 33 ms after the one before.
    void frame() {
        scripted.now += 33'000'000;
        GameTestAccess::frame(*game);
        renderer.spriteData.clear(); // kept by the fake, not the game
    }

    // Frames until the test holds, within the event bound; then the given number more, to warm the screen.
    bool framesUntil(const std::function<bool()>& done, int warm) {
        const auto deadline = std::chrono::steady_clock::now() + wrn::test::kEventBound;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            frame();
        }
        for (int k = 0; k < warm; ++k)
            frame();
        return true;
    }

    // No build, read or bake the game started is still under way.
    bool settled() {
        Game& g = *game;
        bool idle = !GameTestAccess::hoodBuild(g).valid() && !GameTestAccess::hoodRefresh(g).valid() &&
                    !GameTestAccess::surroundings(g).valid() && !GameTestAccess::lotBuild(g).valid() &&
                    !GameTestAccess::lotSimulation(g).valid() && GameTestAccess::housesToBuild(g).empty() &&
                    !GameTestAccess::imposterBaker(g);
        for (int worker = 0; worker < 2; ++worker)
            idle = idle && !GameTestAccess::houseBuild(g, worker).valid() &&
                   !GameTestAccess::houseWorker(g, worker).assetsTask.valid();
        return idle;
    }

    // What one frame asks of the allocator, on the frame's thread.
    std::size_t allocationsOfAFrame() {
        wrn::test::allocation::start(0, wrn::test::allocation::Threads::caller);
        frame();
        wrn::test::allocation::stop();
        return wrn::test::allocation::requests.load();
    }

    static constexpr std::size_t kRoom = 1 << 16;
    wrn::test::TempFolder folder;
    wrn::test::SampleInstall sample{folder.path(), {.furnished = true, .selectableHousehold = true}};
    MenuOptions options;
    std::vector<std::string> log;
    gametest::FrameRenderer renderer{log};
    gametest::ScriptedPlatform scripted{log};
    std::unique_ptr<wrn::content::UiData> ui;
    std::unique_ptr<wrn::ui::Fonts> fonts;
    std::unique_ptr<Game> game;
};

TEST_F(WarmFrames, aWarmMenuFrameAllocatesNothing) {
    start();
    ASSERT_TRUE(
        framesUntil([&] { return GameTestAccess::screen(*game).visible(GameTestAccess::menuWindow(*game)); }, 10));
    EXPECT_EQ(allocationsOfAFrame(), 0u) << "largest request " << wrn::test::allocation::largestRequest.load();
    EXPECT_FALSE(GameTestAccess::hoodShown(*game));
}

TEST_F(WarmFrames, aWarmNeighborhoodFrameAllocatesNothing) {
    options.playNeighborhood = 0;
    start();
    ASSERT_TRUE(framesUntil([&] { return GameTestAccess::hoodShown(*game) && settled(); }, 10));
    // Its effects play: the frame's particles are made and sorted.
    ASSERT_TRUE(GameTestAccess::hoodEffects(*game));
    EXPECT_EQ(allocationsOfAFrame(), 0u) << "largest request " << wrn::test::allocation::largestRequest.load();
    EXPECT_FALSE(GameTestAccess::lotShown(*game));
}

// Two steps of a lot frame answer a new list each frame by their nature: the view's shown flags, which the renderer
// takes as its own copy, and the selected Zora's queue rows, which the lot screen compares with the rows it shows.
// A frame in which the lot's life changes what the screen shows (an action queued, a notification) may ask for more;
// one that changes nothing may not, so the quietest of a run of frames asks for those lists alone.
TEST_F(WarmFrames, aWarmFrameOfALivingLotAllocatesOnlyTheListsItsStepsAnswer) {
    options.playNeighborhood = 0;
    options.lotNumber = 1;
    options.unpaused = true;
    options.speed = 2;
    options.seed = 1;
    start();
    ASSERT_TRUE(framesUntil([&] { return GameTestAccess::hasLotLife(*game) && settled(); }, 30));
    LotLife& life = *GameTestAccess::lotLife(*game);
    ASSERT_FALSE(life.paused());
    ASSERT_NE(life.selected(), 0);
    std::vector<std::uint8_t> renderersCopy;
    const auto answeredLists = [&] {
        wrn::test::allocation::start(0, wrn::test::allocation::Threads::caller);
        const std::vector<std::uint8_t> flags = GameTestAccess::lotShownFlags(*game);
        renderersCopy = flags;
        const std::vector<LotLife::QueuedAction> rows = life.queue(life.selected());
        wrn::test::allocation::stop();
        renderersCopy.clear();
        renderersCopy.shrink_to_fit();
        return wrn::test::allocation::requests.load();
    };
    const double before = life.simulation->world().simulationTime;
    std::size_t quietest = SIZE_MAX;
    for (int k = 0; k < 10; ++k) {
        const std::size_t lists = answeredLists();
        const std::size_t frame = allocationsOfAFrame();
        quietest = std::min(quietest, frame > lists ? frame - lists : 0);
    }
    EXPECT_EQ(quietest, 0u);
    EXPECT_GT(life.simulation->world().simulationTime, before) << "the lot lived through the frames watched";
}

} // namespace
} // namespace app
