#include "support/allocation_watch.h"

#include "game_fixture.h"

#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace app {
namespace {

// The menu game over the furnished sample install as its writer leaves it, on the stub renderer with a scripted
// platform: once the menu has had its first frames, a frame of it asks the allocator for nothing. The game's own
// threads are not watched; the frame's thread is.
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

    // What one frame asks of the allocator, on the frame's thread.
    std::size_t allocationsOfAFrame() {
        wrn::test::allocation::start(0, wrn::test::allocation::Threads::caller);
        frame();
        wrn::test::allocation::stop();
        return wrn::test::allocation::requests.load();
    }

    static constexpr std::size_t kRoom = 1 << 16;
    wrn::test::TempFolder folder;
    wrn::test::SampleInstall sample{folder.path(), {.furnished = true}};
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

} // namespace
} // namespace app
