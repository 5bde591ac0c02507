/*
 * Checks the names of the animation clips chosen for walking, turning, starting, stopping and
 * stepping. A name is put together from an age prefix, the movement and either a style or an angle
 * in steps of 45 degrees. Turns to the left use the same clip mirrored, and the signed turn is
 * returned beside the name. Where no clip exists, the functions that give only a name answer with
 * an empty string and those that give a turn as well answer with an empty optional.
 */
#include "sim/walking/walk_clips.h"

#include "sim/walking/headings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace wrn::sim {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The angle in the name has no sign; mirror and turn carry the side. From 0 to pi / 2 is two steps
// left, so 90, mirrored, with turn pi / 2. An exact half turn counts as a right turn, so it is not
// mirrored and turns by -pi.
TEST(WalkClips, turnClipNamesTheTurnByAgeAndSide) {
    struct Case {
        const char* what;
        float from;
        float to;
        int age;
        const char* name;
        bool mirror;
        float turn;
    };
    const Case cases[] = {
        {"an adult turning to the back", 0, kPi, 30, "a-TurnInPlace-180", false, -kPi},
        {"a toddler's quarter turn", 0, kPi / 2, 2, "p-walkTurnInPlace-90", true, kPi / 2},
        {"a child", 0, -kPi / 4, 10, "c-TurnInPlace-45", false, -kPi / 4},
        {"a teen", 0, 3 * kPi / 4, 17, "t-TurnInPlace-135", true, 3 * kPi / 4},
        {"an elder turns as an adult", kPi / 2, 0, 60, "a-TurnInPlace-90", false, -kPi / 2},
    };
    for (const Case& c : cases) {
        std::optional<TurnClip> clip = turnClip(c.from, c.to, c.age);
        // ASSERT, since the lines below read the clip; a missing one ends the test and the later
        // rows are not tried.
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->name, c.name) << c.what;
        EXPECT_EQ(clip->mirror, c.mirror) << c.what;
        EXPECT_FLOAT_EQ(clip->turn, c.turn) << c.what;
    }
}

TEST(WalkClips, turnClipGivesNoneForNoTurnABabyOrANonFiniteHeading) {
    // 35 degrees either way is too little to count as a step of 45, so there is no turn to play.
    EXPECT_FALSE(turnClip(0, 35 * kPi / 180, 30));
    EXPECT_FALSE(turnClip(0, -35 * kPi / 180, 30));
    EXPECT_FALSE(turnClip(0, kPi, 1));
    EXPECT_FALSE(turnClip(kNaN, kPi, 30));
    EXPECT_FALSE(turnClip(0, std::numeric_limits<float>::infinity(), 30));
}

// Babies, age 1, have no walk and get an empty name. Toddlers and children share one loop between
// the sexes, and the sex enters the name from the teens on. Elders have loops of their own under
// e-, although their turns use the a- clips.
TEST(WalkClips, loopsByAgeAndSex) {
    struct Case {
        int age;
        int sex;
        const char* walk;
        const char* walkShort;
    };
    const Case cases[] = {
        {1, 1, "", ""},
        {1, 2, "", ""},
        {2, 1, "p-walk", "p-walkShort"},
        {2, 2, "p-walk", "p-walkShort"},
        {10, 1, "c-walk-alt0-normal", "c-walkShort-alt0-normal"},
        {10, 2, "c-walk-alt0-normal", "c-walkShort-alt0-normal"},
        {17, 1, "t-female-walk-alt0-normal", "t-female-walkShort-alt0-normal"},
        {17, 2, "t-male-walk-alt0-normal", "t-male-walkShort-alt0-normal"},
        {30, 1, "a-female-walk-alt0-normal", "a-female-walkShort-alt0-normal"},
        {30, 2, "a-male-walk-alt0-normal", "a-male-walkShort-alt0-normal"},
        {60, 1, "e-female-walk-alt0-normal", "e-female-walkShort-alt0-normal"},
        {60, 2, "e-male-walk-alt0-normal", "e-male-walkShort-alt0-normal"},
        {60, 0, "e-male-walk-alt0-normal", "e-male-walkShort-alt0-normal"}, // any sex but 1 is male
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " sex " << c.sex);
        EXPECT_EQ(walkClip(c.age, c.sex), c.walk);
        EXPECT_EQ(walkShortClip(c.age, c.sex), c.walkShort);
        // Style 0 is the plain loop.
        EXPECT_EQ(walkStyleClip(c.age, c.sex, 0, false), c.walk);
        // The last argument picks the short loop, which differs only by Short after walk in the
        // name.
        EXPECT_EQ(walkStyleClip(c.age, c.sex, 0, true), c.walkShort);
    }
}

// The name carries both the style's number and its word, as in alt2-sexy. A style without a clip
// gives an empty name rather than falling back to the plain loop, so a caller has to handle that
// itself.
TEST(WalkClips, styledLoopsNameTheirStyle) {
    struct Case {
        int age;
        int sex;
        int style;
        bool isShort;
        const char* name;
    };
    const Case cases[] = {
        {30, 1, 2, false, "a-female-walk-alt2-sexy"},
        {30, 1, 2, true, "a-female-walkShort-alt2-sexy"},
        {10, 2, 7, false, "c-walk-alt7-skip"},
        {17, 2, 1, false, "t-male-walk-alt1-normal"},
        {60, 1, 10, true, "e-female-walkShort-alt10-hotsand"},
        {30, 2, 9, false, ""},  // style 9 has no clip
        {30, 2, 11, false, ""}, // past the last style
        {30, 2, -1, false, ""},
        {2, 1, 3, false, ""}, // toddlers and babies only walk plainly
        {1, 1, 4, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walkStyleClip(c.age, c.sex, c.style, c.isShort), c.name)
            << "age " << c.age << " sex " << c.sex << " style " << c.style;
    }
}

// The ages sit on both sides of each change: 2 and 3, 15 and 16, 50 and 51. The two clips do not
// change together: a toddler has a pose but no step in place, and from 51 the pose becomes the
// elder's while the step in place stays the adult's.
TEST(WalkClips, posesAndStepsInPlaceByAge) {
    struct Case {
        int age;
        const char* pose;
        const char* stepInPlace;
    };
    const Case cases[] = {
        {1, "", ""},
        {2, "p-walkPose", ""},
        {3, "c-walkPose", "c-stepInPlace"},
        {10, "c-walkPose", "c-stepInPlace"},
        {15, "c-walkPose", "c-stepInPlace"},
        {16, "a-walkPose", "a-stepInPlace"},
        {17, "a-walkPose", "a-stepInPlace"}, // teens settle as adults
        {50, "a-walkPose", "a-stepInPlace"},
        {51, "e-walkPose", "a-stepInPlace"},
        {60, "e-walkPose", "a-stepInPlace"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walkPoseClip(c.age), c.pose) << c.age;
        EXPECT_EQ(stepInPlaceClip(c.age), c.stepInPlace) << c.age;
    }
}

// Only a leading e- is replaced, so xe-walk does not match. An empty result tells the caller that
// there is no adult clip to try instead, which is different from getting the same name back.
TEST(WalkClips, adultClipForRenamesOnlyElderClips) {
    EXPECT_EQ(adultClipFor("e-female-walk-alt0-normal"), "a-female-walk-alt0-normal");
    EXPECT_EQ(adultClipFor("e-"), "a-");
    EXPECT_EQ(adultClipFor("a-x"), "");
    EXPECT_EQ(adultClipFor("xe-walk"), "");
    EXPECT_EQ(adultClipFor(""), "");
}

struct TurnAndCase {
    const char* what;
    // Filled by the call written in each row, so the clips are already chosen before the loop
    // starts comparing.
    std::optional<WalkTurnClips> got;
    const char* clip;
    const char* shortClip;
    // The clips with R in the name; starts and stops have them, while for steps both stay empty.
    const char* clipR;
    const char* shortClipR;
    bool mirror;
    float turn;
};

// The R follows the movement, and follows Short where both occur: turnAndGoShortR. Toddler names
// have no alt part. Starts and stops give a teen the a- clips, unlike turnClip, which gives t-.
// stepClips takes the turn itself instead of two headings: 0.1 radians is under 6 degrees, so it
// names the straight step.
TEST(WalkClips, startsStopsAndStepsNameTheirTurn) {
    const TurnAndCase cases[] = {
        {"an adult's quarter-turn start", walkStartClips(0, kPi / 2, 30), "a-turnAndGo-alt-90",
         "a-turnAndGoShort-alt-90", "a-turnAndGoR-alt-90", "a-turnAndGoShortR-alt-90", true, kPi / 2},
        {"a straight start", walkStartClips(0, 0, 30), "a-turnAndGo-alt-0", "a-turnAndGoShort-alt-0",
         "a-turnAndGoR-alt-0", "a-turnAndGoShortR-alt-0", false, 0},
        {"a teen's stop turning to the back", walkStopClips(0, kPi, 17), "a-turnAndStop-alt-180",
         "a-turnAndStopShort-alt-180", "a-turnAndStopR-alt-180", "a-turnAndStopShortR-alt-180", false, -kPi},
        {"a toddler's start", walkStartClips(0, kPi / 2, 2), "p-walkTurnAndGo-90", "p-walkTurnAndGoShort-90",
         "p-walkTurnAndGoR-90", "p-walkTurnAndGoShortR-90", true, kPi / 2},
        {"a child's start", walkStartClips(0, -kPi / 4, 10), "c-turnAndGo-alt-45", "c-turnAndGoShort-alt-45",
         "c-turnAndGoR-alt-45", "c-turnAndGoShortR-alt-45", false, -kPi / 4},
        {"an elder's stop", walkStopClips(kPi / 4, 0, 70), "a-turnAndStop-alt-45", "a-turnAndStopShort-alt-45",
         "a-turnAndStopR-alt-45", "a-turnAndStopShortR-alt-45", false, -kPi / 4},
        {"a child's step", stepClips(kPi / 4, 10), "c-step-45", "c-stepShort-45", "", "", true, kPi / 4},
        {"an adult's step back", stepClips(-kPi / 2, 16), "a-step-90", "a-stepShort-90", "", "", false, -kPi / 2},
        {"a straight step", stepClips(0.1f, 3), "c-step-0", "c-stepShort-0", "", "", false, 0},
    };
    for (const TurnAndCase& c : cases) {
        ASSERT_TRUE(c.got) << c.what;
        EXPECT_EQ(c.got->clip, c.clip) << c.what;
        EXPECT_EQ(c.got->shortClip, c.shortClip) << c.what;
        EXPECT_EQ(c.got->clipR, c.clipR) << c.what;
        EXPECT_EQ(c.got->shortClipR, c.shortClipR) << c.what;
        EXPECT_EQ(c.got->mirror, c.mirror) << c.what;
        EXPECT_FLOAT_EQ(c.got->turn, c.turn) << c.what;
    }
}

// Starts and stops are refused at age 1 but exist for a toddler, while steps are still refused at
// age 2 and begin at 3. A NaN is refused whether it is the heading turned from or the one turned
// to.
TEST(WalkClips, startsStopsAndStepsGiveNoneTooYoungOrForANonFiniteHeading) {
    EXPECT_FALSE(walkStartClips(0, 0, 1));
    EXPECT_FALSE(walkStopClips(0, 0, 1));
    EXPECT_FALSE(walkStartClips(kNaN, 0, 30));
    EXPECT_FALSE(walkStopClips(0, kNaN, 30));
    EXPECT_FALSE(stepClips(kPi / 4, 2));
    EXPECT_FALSE(stepClips(kNaN, 30));
    EXPECT_FALSE(stepClips(-std::numeric_limits<float>::infinity(), 30));
}

} // namespace
} // namespace wrn::sim
