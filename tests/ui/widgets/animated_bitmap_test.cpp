/*
 * Builds animated bitmaps from key=value lines and samples them at chosen times. The constructor
 * reads the lines and derives frame counts and timing, play fixes the start frame from a seed, and
 * at then answers which frame shows at a given number of milliseconds and whether the play is
 * done. Time is passed in as a number, so no test waits on a clock.
 */
#include "ui/widgets/animated_bitmap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wrn::ui {
namespace {

using testing::ElementsAreArray;

// Frames are square, so the frame count follows from width over height: 5 frames make a strip 80
// wide and 16 high. The default rate of 10 gives 100 ms a frame, which the time values in the
// tests rely on.
AnimatedBitmap strip(std::vector<std::string> lines, int frames = 5, unsigned rate = 10) {
    return AnimatedBitmap(lines, frames * 16, 16, rate);
}

// Samples at the first millisecond of each step, which lines up with the frames only at 100 ms a
// frame.
std::vector<int> framesEvery100Ms(const AnimatedBitmap& bitmap, int steps) {
    std::vector<int> frames;
    for (int k = 0; k < steps; ++k)
        frames.push_back(bitmap.at(k * 100).frame);
    return frames;
}

TEST(AnimatedBitmap, pingPongLoopsTwiceThenShowsTheStartFrameDone) {
    // The rate of 30 passed here must lose to the 10 in the lines, otherwise a frame would last 33
    // ms.
    AnimatedBitmap bitmap = strip({"kFrameRate=10", "kLoopCount=2", "kPingPong=TRUE"}, 5, 30);
    EXPECT_EQ(bitmap.msPerFrame, 100u);
    EXPECT_TRUE(bitmap.pingPong);
    ASSERT_TRUE(bitmap.play(7));
    // One loop there and back takes 2 * 5 - 2 = 8 steps, because the two end frames are not shown
    // twice at the turn. Two loops make 16 steps, so the play ends at 1600 ms.
    EXPECT_THAT(framesEvery100Ms(bitmap, 16), ElementsAreArray({0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1}));
    for (int k = 0; k < 16; ++k)
        EXPECT_FALSE(bitmap.at(k * 100).done) << k;
    EXPECT_EQ(bitmap.at(1600), (AnimatedBitmap::Shown{0, true}));
    EXPECT_EQ(bitmap.at(99999), (AnimatedBitmap::Shown{0, true}));
}

TEST(AnimatedBitmap, holdsCountInTheCycleAndTheLastLoopStopsOnTheLastFrame) {
    // Holds are turned from milliseconds into frames: 200 / 100 = 2 and 100 / 100 = 1. The cycle
    // is then 3 + 2 + 1 = 6 steps, showing 0 0 0 1 2 2.
    AnimatedBitmap once = strip({"kLoopCount=1", "kFirstFrameHold=200", "kLastFrameHold=100"}, 3);
    EXPECT_EQ(once.holdFirstFrames, 2u);
    EXPECT_EQ(once.holdLastFrames, 1u);
    EXPECT_EQ(once.cycleFrames, 6);
    once.play(0);
    // Counts steps of the cycle, not pictures: step 2 is the last one that shows frame 0, so the
    // first pass skips the hold. That leaves 4 steps, and the play is done at 400 ms.
    EXPECT_EQ(once.startFrame, 2);
    EXPECT_THAT(framesEvery100Ms(once, 4), ElementsAreArray({0, 1, 2, 2}));
    EXPECT_FALSE(once.at(300).done);
    EXPECT_EQ(once.at(400), (AnimatedBitmap::Shown{2, true}));

    AnimatedBitmap endless = strip({"kFirstFrameHold=200", "kLastFrameHold=100"}, 3);
    endless.play(0);
    // The first pass has 4 steps, and from the second on the hold of the first frame is played in
    // full.
    EXPECT_THAT(framesEvery100Ms(endless, 10), ElementsAreArray({0, 1, 2, 2, 0, 0, 0, 1, 2, 2}));
    EXPECT_FALSE(endless.at(100000).done);
}

TEST(AnimatedBitmap, pingPongHalvesTheHolds) {
    // 300 ms is 3 frames and 500 ms is 5; halving rounds down to 1 and 2. The cycle counts 3 + 1 +
    // 2 = 6.
    const AnimatedBitmap bitmap = strip({"kPingPong=true", "kFirstFrameHold=300", "kLastFrameHold=500"}, 3);
    EXPECT_EQ(bitmap.holdFirstFrames, 1u);
    EXPECT_EQ(bitmap.holdLastFrames, 2u);
    EXPECT_EQ(bitmap.cycleFrames, 6);
}

TEST(AnimatedBitmap, aDelayHoldsTheStartFrame) {
    AnimatedBitmap bitmap = strip({"kDelay=500"});
    bitmap.play(0);
    // The delay is taken off the time, so 500 ms is still the start of frame 0 and 600 ms is 100
    // ms into the play.
    for (int time : {0, 250, 500})
        EXPECT_EQ(bitmap.at(time), (AnimatedBitmap::Shown{0, false})) << time;
    EXPECT_EQ(bitmap.at(600).frame, 1);
}

TEST(AnimatedBitmap, aDurationEndsThePlayAtItsFrame) {
    AnimatedBitmap bitmap = strip({"kDuration=250"});
    bitmap.play(0);
    EXPECT_EQ(bitmap.at(200), (AnimatedBitmap::Shown{2, false}));
    // At 250 ms the play is in step 250 / 100 = 2, and that frame stays up from then on.
    EXPECT_EQ(bitmap.at(250), (AnimatedBitmap::Shown{2, true}));
    EXPECT_EQ(bitmap.at(5000), (AnimatedBitmap::Shown{2, true}));
}

TEST(AnimatedBitmap, aRandomStartFrameTakesTheSeedAndTheOffset) {
    AnimatedBitmap bitmap = strip({"kRandomStartFrame=true", "kStartFrameOffset=1"});
    ASSERT_TRUE(bitmap.play(13));
    // The seed picks 13 % 5 = 3 and the offset moves it to 4, the last frame, so the next step
    // wraps to 0.
    EXPECT_EQ(bitmap.startFrame, 13 % 5 + 1);
    EXPECT_EQ(bitmap.at(0).frame, 4);
    EXPECT_EQ(bitmap.at(100).frame, 0);
}

struct LineCase {
    // Becomes part of the test's name through the lambda below, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    std::string line;
    // Pointer to the member that the line should set, so one test body serves every row. Only
    // fields of type int fit; flags have their own test.
    int AnimatedBitmap::*field;
    int expected;
};

class AnimatedBitmapLines : public testing::TestWithParam<LineCase> {};

TEST_P(AnimatedBitmapLines, readKeysAsTheirValuesAllow) {
    const AnimatedBitmap bitmap = strip({GetParam().line});
    EXPECT_EQ(bitmap.*GetParam().field, GetParam().expected);
}

// A number is the run of digits at the start of the value, so 12ab gives 12 while a sign or blank
// in front gives 0. 4294967296 is 2^32 and no longer fits 32 bits, so it counts as no number;
// 4294967295 fits and is then held to the largest int.
INSTANTIATE_TEST_SUITE_P(
    AnimatedBitmap, AnimatedBitmapLines,
    testing::Values(LineCase{"frameCountCapped", "kFrameCount=70000", &AnimatedBitmap::frameCount, 65536},
                    LineCase{"frameCountRead", "kFrameCount=7", &AnimatedBitmap::frameCount, 7},
                    LineCase{"lettersAreNoNumber", "kDelay=abc", &AnimatedBitmap::delay, 0},
                    LineCase{"digitsBeforeLetters", "kDelay=12ab", &AnimatedBitmap::delay, 12},
                    LineCase{"signIsNoNumber", "kDelay=+5", &AnimatedBitmap::delay, 0},
                    LineCase{"spaceIsNoNumber", "kDelay= 5", &AnimatedBitmap::delay, 0},
                    LineCase{"past32BitsIsNoNumber", "kDuration=4294967296", &AnimatedBitmap::duration, 0},
                    LineCase{"pastTheIntRangeHolds", "kDuration=4294967295", &AnimatedBitmap::duration, 2147483647},
                    LineCase{"keysAreCaseSensitive", "kdelay=5", &AnimatedBitmap::delay, 0},
                    LineCase{"theFirstEqualsSplits", "kLoopCount=3=4", &AnimatedBitmap::loopCount, 3},
                    LineCase{"pixelStrip", "kType=kPixelStrip", &AnimatedBitmap::type, 1},
                    LineCase{"alphaFade", "kType=kAlphaFade", &AnimatedBitmap::type, 2},
                    LineCase{"otherType", "kType=kalphafade", &AnimatedBitmap::type, 0},
                    LineCase{"frameHold", "kFirstFrameHold=300", &AnimatedBitmap::firstFrameHold, 300},
                    LineCase{"lastHold", "kLastFrameHold=301", &AnimatedBitmap::lastFrameHold, 301},
                    LineCase{"offset", "kStartFrameOffset=2", &AnimatedBitmap::startFrameOffset, 2}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(AnimatedBitmap, flagsAreTrueOnlyForTheWordTrue) {
    const std::pair<std::string, bool> values[] = {{"TRUE", true}, {"tRuE", true}, {"true ", false},
                                                   {"1", false},   {"yes", false}, {"", false}};
    for (const auto& [value, expected] : values) {
        // Adding two string literals does not compile, hence the std::string around the equals
        // sign.
        const AnimatedBitmap bitmap = strip({"kHideWhenDone=" + value, "kPingPong" + std::string("=") + value});
        EXPECT_EQ(bitmap.hideWhenDone, expected) << value;
        EXPECT_EQ(bitmap.pingPong, expected) << value;
    }
}

TEST(AnimatedBitmap, defaultsComeFromTheStripAndTheRate) {
    // An empty line, a line without an equals sign and an unreadable rate change nothing, so the
    // constructor's values stay.
    const AnimatedBitmap bitmap = strip({"", "no equals sign", "kFrameRate=x"}, 4, 3);
    EXPECT_EQ(bitmap.frameCount, 4);
    EXPECT_EQ(bitmap.frameRate, 3u);
    EXPECT_EQ(bitmap.msPerFrame, 333u);
    // A height or rate of zero gives 0 here instead of a division by zero.
    EXPECT_EQ(AnimatedBitmap({}, 64, 0, 10).frameCount, 0);
    EXPECT_EQ(AnimatedBitmap({}, 64, 16, 0).msPerFrame, 0u);
}

TEST(AnimatedBitmap, alphaRisesOverTheFrames) {
    const AnimatedBitmap bitmap = strip({});
    // Alpha is 255 * frame / (frames - 1), rounded down: frame 1 of 5 gives 255 / 4 = 63. For a
    // single frame the divisor would be 0, and the answer is 255.
    const int expected[] = {0, 63, 127, 191, 255};
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(bitmap.alpha(frame), expected[frame]) << frame;
    EXPECT_EQ(strip({}, 1).alpha(0), 255);
}

TEST(AnimatedBitmap, aSingleFrameDoesNotPlay) {
    AnimatedBitmap single = strip({}, 1);
    EXPECT_FALSE(single.play(3));
    // After play has refused, at keeps answering frame 0 and never reports done, so a caller
    // waiting for the end must look at what play returned.
    EXPECT_EQ(single.at(1000), (AnimatedBitmap::Shown{0, false}));
    AnimatedBitmap pair = strip({}, 2);
    EXPECT_TRUE(pair.play(3));
}

} // namespace
} // namespace wrn::ui
