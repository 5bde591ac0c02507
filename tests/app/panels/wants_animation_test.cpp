/*
 * Takes want slot 0 and fear slot 0 from one want to the next and checks what they show at chosen
 * moments. The panel reads the fixture's clock, so a test lets time pass by moving that clock and
 * showing the wants again. A slot goes through satisfied or replaced, with the old want still in
 * it, then comingIn, then none with the new want filled in. Each test calls showFirst so that
 * there is a want to replace; a test with its own animation settings calls start before that,
 * because start makes a new panel.
 */
#include "app/panels/wants_panel.h"

#include "wants_fixture.h"

#include <cmath>

namespace app::wants_test {
namespace {

using Phase = WantsPanel::Slot::Phase;
using std::chrono::milliseconds;

class WantsAnimationTest : public WantsFixture {
protected:
    // Want 0 in want slot 0 and fear slot 0, each place's satisfied value 1.
    void showFirst(std::uint32_t value = 1) {
        // Key 0 goes with want slot 0 and key 1000 with fear slot 0. The refill holds a pointer to
        // this member, so the map has to be set before show is called.
        values = {{0, value}, {1000, value}};
        show({want(0)}, {want(0)}, {1, false, &values});
    }
    void showNext(std::uint32_t value, bool refilling = false) {
        values = {{0, value}, {1000, value}};
        // The id stays 1, as in showFirst, so the change can animate: a value gone from 1 to 2
        // plays as satisfied, one still at 1 as replaced.
        show({want(1)}, {want(1)}, {1, refilling, &values});
    }
    void later(int ms) {
        clock += milliseconds(ms);
        // Showing the stored value again brings no new change; the running animation just catches
        // up with the clock.
        showNext(values[0]);
    }
    bool animating(std::size_t i, std::uint32_t id, bool fear = false) { return screen->visible(child(i, id, fear)); }
    // The frame the strip of four at 30 frames a second shows after `ms`, worked out apart from the panel.
    static int stripFrame(int ms) {
        const std::vector<std::string> lines = fixture::kFourFrames;
        // One loop of four frames at 30 a second lasts about 133 ms. At 40 ms, 40 * 30 / 1000 =
        // 1.2 gives frame 1; at 110 ms, 3.3 gives frame 3.
        wrn::ui::AnimatedBitmap strip(lines, 4 * fixture::kSlotSide, fixture::kSlotSide, 30);
        strip.play(1);
        return strip.at(ms).frame;
    }

    std::map<std::uint64_t, std::int32_t> values;
};

TEST_F(WantsAnimationTest, aSatisfiedWantPlaysThenTheNewOneComesIn) {
    showFirst();
    ASSERT_EQ(slot(0).shown, want(0));
    showNext(2);
    EXPECT_EQ(slot(0).phase, Phase::satisfied);
    EXPECT_TRUE(animating(0, kSatisfiedAnimation));
    EXPECT_TRUE(animating(0, kSatisfiedAnimation, true));
    EXPECT_EQ(slot(0).shown, want(0)) << "the old want stays under the animation";
    later(100);
    EXPECT_EQ(slot(0).phase, Phase::satisfied);
    // This makes 200 ms in all, past the 133 ms of the strip, where the 100 ms before were still
    // inside it.
    later(100);
    EXPECT_EQ(slot(0).phase, Phase::comingIn);
    EXPECT_FALSE(animating(0, kSatisfiedAnimation));
    EXPECT_TRUE(animating(0, kWantInAnimation));
    EXPECT_FALSE(animating(0, kFearInAnimation));
    EXPECT_TRUE(animating(0, kFearInAnimation, true));
    EXPECT_FALSE(animating(0, kWantInAnimation, true));
    EXPECT_FALSE(screen->visible(child(0, kWantBox)));
    later(200);
    EXPECT_EQ(slot(0).phase, Phase::none);
    EXPECT_EQ(slot(0).shown, want(1));
    EXPECT_EQ(slot(0, true).shown, want(1));
    EXPECT_TRUE(screen->visible(child(0, kWantBox)));
    EXPECT_FALSE(animating(0, kWantInAnimation));
    EXPECT_EQ(pixelOf(child(0, kWantIcon), 2, 0), rgba(fixture::iconColour(1)));
}

TEST_F(WantsAnimationTest, aWantReplacedWithItsValueUnchangedPlaysTheReplacedAnimation) {
    showFirst();
    showNext(1);
    EXPECT_EQ(slot(0).phase, Phase::replaced);
    EXPECT_TRUE(animating(0, kReplacedAnimation));
    EXPECT_FALSE(animating(0, kSatisfiedAnimation));
    later(200);
    EXPECT_EQ(slot(0).phase, Phase::comingIn);
    later(200);
    EXPECT_EQ(slot(0).shown, want(1));
}

TEST_F(WantsAnimationTest, aStripShowsTheFrameOfTheElapsedTime) {
    showFirst();
    showNext(2);
    const int window = slot(0).animWindow;
    ASSERT_EQ(window, child(0, kSatisfiedAnimation));
    int elapsed = 0;
    // The sums are 0, 20, 40, 70 and 110 ms, on frames 0, 0, 1, 2 and 3. The step of 0 checks the
    // picture showNext left, without another show.
    for (const int step : {0, 20, 20, 30, 40}) {
        elapsed += step;
        if (step > 0) later(step);
        const int frame = stripFrame(elapsed);
        // The part is one square of the strip: frame 2 runs from x = 88 to 132.
        EXPECT_EQ(at(window).imagePart, (wrn::ui::Edges{frame * 44, 0, (frame + 1) * 44, 44})) << elapsed;
    }
    EXPECT_EQ(stripFrame(110), 3) << "the steps reach the last frame";
}

TEST_F(WantsAnimationTest, aFadeSetsThePicturesAlphaFromTheFrame) {
    start({{kSatisfiedAnimation, {"kType=kAlphaFade", "kFrameCount=4", "kFrameRate=30", "kLoopCount=1"}}});
    showFirst();
    showNext(2);
    const int window = slot(0).animWindow;
    ASSERT_EQ(window, child(0, kSatisfiedAnimation));
    int elapsed = 0;
    for (const int step : {0, 40, 30, 40}) {
        elapsed += step;
        if (step > 0) later(step);
        const int frame = stripFrame(elapsed);
        // The alpha is rounded down to a whole step of 255, so frames 0 to 3 give 0, 85/255,
        // 170/255 and 1. The colour itself stays at full strength.
        const float alpha = std::floor(static_cast<float>(frame) / 3.0f * 255.0f) / 255.0f;
        EXPECT_FLOAT_EQ(at(window).imageColor[3], alpha) << elapsed;
        EXPECT_FLOAT_EQ(at(window).imageColor[0], 1.0f);
    }
}

TEST_F(WantsAnimationTest, settingsOfOneFrameFillTheSlotAtOnce) {
    const std::vector<std::string> still{"kFrameCount=1"};
    start({{kSatisfiedAnimation, still}, {kReplacedAnimation, still}});
    showFirst();
    showNext(2);
    // The coming-in animation is passed over as well, although its own settings were left alone.
    EXPECT_EQ(slot(0).phase, Phase::none);
    EXPECT_EQ(slot(0).shown, want(1));
    EXPECT_FALSE(animating(0, kSatisfiedAnimation));
}

TEST_F(WantsAnimationTest, theComingInAnimationOfOneFrameFillsAtTheEndOfTheFirst) {
    start({{kWantInAnimation, {"kFrameCount=1"}}});
    showFirst();
    showNext(2);
    later(200);
    EXPECT_EQ(slot(0).phase, Phase::none);
    EXPECT_EQ(slot(0).shown, want(1));
    EXPECT_TRUE(screen->visible(child(0, kWantBox)));
    EXPECT_EQ(slot(0, true).phase, Phase::comingIn) << "the fear's own animation plays";
}

TEST_F(WantsAnimationTest, anotherZorasWantsShowAtOnce) {
    showFirst();
    // The value changes too, from 1 to 7, so it is the new id, 2, that keeps the slot from
    // animating.
    values = {{0, 7}};
    show({want(1)}, {}, {2, false, &values});
    EXPECT_EQ(slot(0).phase, Phase::none);
    EXPECT_EQ(slot(0).shown, want(1));
    for (const std::uint32_t id : {kSatisfiedAnimation, kReplacedAnimation, kWantInAnimation, kFearInAnimation})
        EXPECT_FALSE(animating(0, id));
    EXPECT_FALSE(screen->visible(slot(0, true).window));
}

TEST_F(WantsAnimationTest, whileRefillingAPlaceKeepsTheWantThatLeftIt) {
    showFirst();
    // An empty list during a refill doesn't clear the place; the same call with refilling false
    // does.
    show({}, {}, {1, true, &values});
    EXPECT_TRUE(screen->visible(slot(0).window));
    EXPECT_EQ(slot(0).shown, want(0));
    show({}, {}, {1, false, &values});
    EXPECT_FALSE(screen->visible(slot(0).window));
    EXPECT_FALSE(slot(0).shown);
    EXPECT_FALSE(slot(0).pending);
}

TEST_F(WantsAnimationTest, theSameWantUpdatedWhileAnimatingKeepsPlaying) {
    showFirst();
    showNext(2);
    // The clock is moved by hand because later would show the plain want(1) in place of the
    // retitled one.
    clock += milliseconds(50);
    WantsPanel::Want retitled = want(1);
    retitled.title = "retitled";
    show({retitled}, {}, {1, false, &values});
    EXPECT_EQ(slot(0).phase, Phase::satisfied);
    EXPECT_EQ(slot(0).pending, retitled);
    // Each of these shows the plain want(1) again, so the slot ends with that title and not with
    // "retitled".
    later(400);
    later(400);
    EXPECT_EQ(slot(0).shown, want(1));
}

} // namespace
} // namespace app::wants_test
