/*
 * Tests how the three text lines of a walk set become a list of clips, and how that list is then
 * searched. walkSetClips turns each entry of a line into full clip names and asks a lookup for
 * them; the RecordingClipLookup used here answers from the clips added to it and keeps the asked
 * names in order. Many tests therefore pin down the order of the questions as well as the clips
 * that come back. The later searches, for a kind, a turn or a set of turn clips, run on lists
 * built by setOf without a lookup.
 */
#include "sim/walking/walk_set.h"

#include "sim/walking/headings.h"
#include "sim/walking/recording_clip_lookup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace wrn::sim {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RecordingClipLookup;
using Names = std::vector<std::string>;

constexpr int kFemale = 1;
constexpr int kMale = 2;
constexpr int kPerson = 0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The other two lines are empty, and an empty line asks for nothing, so what a test sees comes
// from this line alone.
WalkSetLines firstLine(std::string line) { return {std::move(line), "", ""}; }

Names namesOf(const std::vector<LocoClip>& clips) {
    Names names;
    for (const LocoClip& clip : clips)
        names.push_back(clip.name);
    return names;
}

TEST(WalkSet, turnNameIsTriedAtFiveAnglesAndItsFallbackOnlyWhenNoneWasFound) {
    // A comma ends an entry, parentheses hold its fallback, blanks and tabs around a name are
    // dropped, and so is what follows @. The turn name expands to the angles 0 to 180 in steps of
    // 45, so with nothing found there are 5 + 5 + 1 = 11 questions.
    const WalkSetLines lines = firstLine("turnAndGo(turnAndStop), \twalkPose@idle ");
    RecordingClipLookup none;
    EXPECT_THAT(walkSetClips(lines, 30, kFemale, none.lookup(), kPerson), IsEmpty());
    EXPECT_THAT(none.asked, ElementsAre("a-turnAndGo-0", "a-turnAndGo-45", "a-turnAndGo-90", "a-turnAndGo-135",
                                        "a-turnAndGo-180", "a-turnAndStop-0", "a-turnAndStop-45", "a-turnAndStop-90",
                                        "a-turnAndStop-135", "a-turnAndStop-180", "a-walkPose"));

    // Two of the five angles are enough to rule out the fallback: a-turnAndStop-0 could be found
    // but isn't asked for, which leaves 5 + 1 = 6 questions.
    RecordingClipLookup some;
    some.add("a-turnAndGo-90", kLocoStart, kPi / 2);
    some.add("a-turnAndGo-180", kLocoStart, kPi);
    some.add("a-walkPose", kLocoPose);
    some.add("a-turnAndStop-0", kLocoStop);
    EXPECT_THAT(namesOf(walkSetClips(lines, 30, kFemale, some.lookup(), kPerson)),
                ElementsAre("a-turnAndGo-90", "a-turnAndGo-180", "a-walkPose"));
    EXPECT_THAT(some.asked, ElementsAre("a-turnAndGo-0", "a-turnAndGo-45", "a-turnAndGo-90", "a-turnAndGo-135",
                                        "a-turnAndGo-180", "a-walkPose"));
}

TEST(WalkSet, readsAllThreeLinesInOrder) {
    // The clips are added in another order than the lines name them, so the expected result can
    // come only from the order of the lines.
    RecordingClipLookup clips;
    clips.add("a-male-walk-alt0-normal", kLocoLoop);
    clips.add("a-walkPose", kLocoPose);
    clips.add("a-male-run", 101);
    const WalkSetLines lines = {"walkPose", "run", "walk-alt0-normal"};
    EXPECT_THAT(namesOf(walkSetClips(lines, 30, kMale, clips.lookup(), kPerson)),
                ElementsAre("a-walkPose", "a-male-run", "a-male-walk-alt0-normal"));
}

TEST(WalkSet, missUnderTheOwnPrefixIsRetriedUnderTheFallbackBeforeTheNextName) {
    // At 17 the own prefix is t and the fallback a. Both are tried for the first name before
    // walkPose gets its turn, so the list can't be built in one pass per prefix.
    RecordingClipLookup teen;
    walkSetClips(firstLine("walk-alt0-normal,walkPose"), 17, kMale, teen.lookup(), kPerson);
    EXPECT_THAT(teen.asked,
                ElementsAre("t-male-walk-alt0-normal", "a-male-walk-alt0-normal", "t-walkPose", "a-walkPose"));

    RecordingClipLookup elder;
    elder.add("a-female-walk-alt0-normal", kLocoLoop);
    EXPECT_THAT(namesOf(walkSetClips(firstLine("walk-alt0-normal"), 60, kFemale, elder.lookup(), kPerson)),
                ElementsAre("a-female-walk-alt0-normal"));
    EXPECT_THAT(elder.asked, ElementsAre("e-female-walk-alt0-normal", "a-female-walk-alt0-normal"));

    // A clip found under the own prefix is not looked for again under the fallback.
    RecordingClipLookup found;
    found.add("e-female-walk-alt0-normal", kLocoLoop);
    walkSetClips(firstLine("walk-alt0-normal"), 60, kFemale, found.lookup(), kPerson);
    EXPECT_THAT(found.asked, ElementsAre("e-female-walk-alt0-normal"));
}

TEST(WalkSet, prefixesBySpeciesAndAge) {
    struct Case {
        int species;
        int age;
        Names asked;
    };
    // Rows such as 18 and 19 for species 2, or 15, 16, 50 and 51 for people, stand on either side
    // of an age limit. Two names in a row mean that a miss under the first prefix is retried under
    // the second. The sex string appears with the prefixes t, a and e, but not with p, c or those
    // of species 1 to 3.
    const Case cases[] = {
        {1, 1, {"w-walk"}},
        {1, 10, {"w-walk"}},
        {1, 30, {"d-walk"}},
        {1, 60, {"i-walk", "d-walk"}},
        {2, 18, {"w-walk"}},
        {2, 19, {"l-walk"}},
        {2, 51, {"j-walk", "l-walk"}},
        {3, 10, {"k-walk"}},
        {3, 50, {"f-walk"}},
        {3, 60, {"g-walk", "f-walk"}},
        {kPerson, 2, {"p-walk"}},
        {kPerson, 15, {"c-walk"}},
        {kPerson, 16, {"t-female-walk", "a-female-walk"}},
        {kPerson, 50, {"a-female-walk"}},
        {kPerson, 51, {"e-female-walk", "a-female-walk"}},
        {4, 30, {"a-female-walk"}}, // species past 3 are people
    };
    for (const Case& c : cases) {
        RecordingClipLookup lookup;
        walkSetClips(firstLine("walk"), c.age, kFemale, lookup.lookup(), c.species);
        EXPECT_EQ(lookup.asked, c.asked) << "species " << c.species << " age " << c.age;
    }
}

TEST(WalkSet, namesAreTypedIgnoringCase) {
    struct Case {
        const char* name;
        Names asked;
    };
    // Case is ignored when the sort of name is decided, but the name is asked for as it was
    // written. BIGSTEP gets the five angles although it ends in step rather than starting with it.
    const Names turnAround = {"a-TurnAround-0", "a-TurnAround-45", "a-TurnAround-90", "a-TurnAround-135",
                              "a-TurnAround-180"};
    const Names bigStep = {"a-BIGSTEP-0", "a-BIGSTEP-45", "a-BIGSTEP-90", "a-BIGSTEP-135", "a-BIGSTEP-180"};
    const Case cases[] = {
        {"TurnAround", turnAround},
        {"BIGSTEP", bigStep},
        {"stepInPlace", {"a-stepInPlace"}}, // neither a turn nor a name with a sex string
        {"STEPINPLACEquick", {"a-STEPINPLACEquick"}},
        {"walkPOSE", {"a-walkPOSE"}},
        {"pose", {"a-pose"}},
        {"run", {"a-female-run"}}, // under 4 characters: a plain name
        {"tur", {"a-female-tur"}},
        {"walk-alt2-sexy", {"a-female-walk-alt2-sexy"}},
    };
    for (const Case& c : cases) {
        RecordingClipLookup lookup;
        walkSetClips(firstLine(c.name), 30, kFemale, lookup.lookup(), kPerson);
        EXPECT_EQ(lookup.asked, c.asked) << c.name;
    }
}

TEST(WalkSet, clipsOfNoKindAndStillLoopsAreNotAppendedSoTheFallbackIsTried) {
    struct Case {
        const char* what;
        std::uint16_t kind;
        float speed;
        bool appended;
    };
    // A clip that is found can still be refused, and then the fallback in parentheses is used as
    // if nothing had been found. The speed counts for kLocoLoop itself: kind 102 and a pose are
    // taken at speed 0. NaN is refused like 0.
    const Case cases[] = {
        {"kind 0", kLocoNone, 0.001f, false},
        {"a loop of speed 0", kLocoLoop, 0.0f, false},
        {"a loop of NaN speed", kLocoLoop, kNaN, false},
        {"a moving loop", kLocoLoop, 0.001f, true},
        {"a styled loop of speed 0", 102, 0.0f, true},
        {"a pose of speed 0", kLocoPose, 0.0f, true},
    };
    for (const Case& c : cases) {
        RecordingClipLookup lookup;
        lookup.add("a-male-walk", c.kind, 0.0f, c.speed);
        // No speed is given here, so this test relies on the default speed of add being that of a
        // moving loop.
        lookup.add("a-male-stroll", kLocoLoop);
        std::vector<LocoClip> clips = walkSetClips(firstLine("walk(stroll)"), 30, kMale, lookup.lookup(), kPerson);
        EXPECT_EQ(namesOf(clips), c.appended ? Names{"a-male-walk"} : Names{"a-male-stroll"}) << c.what;
    }
}

TEST(WalkSet, noLookupOrABabyPersonGivesNone) {
    RecordingClipLookup lookup;
    lookup.add("a-male-walk", kLocoLoop);
    // An empty lookup must be noticed before it is called.
    EXPECT_THAT(walkSetClips(firstLine("walk"), 30, kMale, ClipLookup{}, kPerson), IsEmpty());
    EXPECT_THAT(walkSetClips(firstLine("walk"), 1, kMale, lookup.lookup(), kPerson), IsEmpty());
    EXPECT_THAT(walkSetClips(firstLine("walk"), -5, kMale, lookup.lookup(), kPerson), IsEmpty());
    // The two calls with ages 1 and -5 had a lookup that knows a-male-walk, so they must have
    // stopped before asking for a name.
    EXPECT_THAT(lookup.asked, IsEmpty());
}

TEST(WalkSet, oddLinesAreReadWithoutFailing) {
    struct Case {
        const char* line;
        Names asked;
    };
    // The line is split at commas before parentheses are looked at: walk(stroll,amble) becomes
    // walk with the unclosed fallback stroll, then the plain name amble with its bracket still on.
    // An entry without a name of its own goes straight to its fallback. In ((walk)) the fallback
    // runs from the first opening bracket to the first closing one, which leaves (walk.
    const Case cases[] = {
        {"", {}},
        {",, ,\t,", {}},
        {"@only", {}},
        {"walk(", {"a-male-walk"}},
        {"walk)", {"a-male-walk)"}},
        {"(stroll", {"a-male-stroll"}},
        {"( stroll@x )", {"a-male-stroll"}},
        {")(", {"a-male-)"}},
        {"((walk))", {"a-male-(walk"}},
        {"walk(stroll,amble)", {"a-male-walk", "a-male-stroll", "a-male-amble)"}},
        {"@x(stroll)", {"a-male-stroll"}},
    };
    for (const Case& c : cases) {
        RecordingClipLookup lookup;
        EXPECT_NO_THROW(walkSetClips(firstLine(c.line), 30, kMale, lookup.lookup(), kPerson)) << c.line;
        EXPECT_EQ(lookup.asked, c.asked) << c.line;
    }
}

TEST(WalkSet, readsALineOfAHundredThousandEntries) {
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line += i % 2 ? "walk," : "(walkPose,";
    RecordingClipLookup lookup;
    lookup.add("a-male-walk", kLocoLoop);
    std::vector<LocoClip> clips = walkSetClips(firstLine(line), 30, kMale, lookup.lookup(), kPerson);
    EXPECT_EQ(clips.size(), 50000u);
    EXPECT_EQ(lookup.asked.size(), 100000u);
}

// Sets the name, kind and turn; the other fields keep the defaults of LocoClip.
std::vector<LocoClip> setOf(std::initializer_list<std::tuple<const char*, std::uint16_t, float>> rows) {
    std::vector<LocoClip> clips;
    for (const auto& [name, kind, turn] : rows) {
        LocoClip clip;
        clip.name = name;
        clip.kind = kind;
        clip.turn = turn;
        clips.push_back(clip);
    }
    return clips;
}

TEST(WalkSet, walkSetClipAndLongClipAreTheFirstAndSecondOfAKind) {
    // The kinds alternate, so the second clip of a kind is never the next one in the list and a
    // search has to skip the other kind.
    const std::vector<LocoClip> clips =
        setOf({{"pose", kLocoPose, 0}, {"walk", kLocoLoop, 0}, {"pose2", kLocoPose, 0}, {"walk2", kLocoLoop, 0}});
    EXPECT_EQ(walkSetClip(clips, kLocoLoop)->name, "walk");
    EXPECT_EQ(walkSetLongClip(clips, kLocoLoop)->name, "walk2");
    EXPECT_EQ(walkSetClip(clips, kLocoPose)->name, "pose");
    EXPECT_EQ(walkSetLongClip(clips, kLocoPose)->name, "pose2");
    const std::vector<LocoClip> one = setOf({{"walk", kLocoLoop, 0}});
    EXPECT_FALSE(walkSetLongClip(one, kLocoLoop));
    EXPECT_FALSE(walkSetClip(one, kLocoStart));
}

TEST(WalkSet, walkSetTurnTakesTheFirstTurnInPlaceEitherWayRound) {
    // The offsets 0.0009 and 0.0011 bracket the tolerance: the first still matches, the second
    // doesn't. The near clip stands before the exact turn-90 to show that the first match wins,
    // not the closest, and step-90 must be passed over for its kind.
    const std::vector<LocoClip> clips = setOf({{"step-90", kLocoStep, -kPi / 2},
                                               {"turn-45", kLocoTurnInPlace, kPi / 4},
                                               {"turn-90-near", kLocoTurnInPlace, -kPi / 2 + 0.0009f},
                                               {"turn-90", kLocoTurnInPlace, kPi / 2},
                                               {"turn-135-off", kLocoTurnInPlace, 3 * kPi / 4 + 0.0011f}});
    struct Case {
        const char* what;
        float to;
        const char* name; // empty for none
        bool mirror;
        float turn;
    };
    // In these rows mirror follows the clip and not the side asked for: it is true both ways for
    // turn-90-near, whose own turn is negative, and false both ways for turn-45.
    const Case cases[] = {
        {"a left quarter turn matches its negation first", kPi / 2, "turn-90-near", true, kPi / 2},
        {"a right quarter turn matches the same clip as it is, mirrored too", -kPi / 2, "turn-90-near", true, -kPi / 2},
        {"a right eighth turn is the left one mirrored", -kPi / 4, "turn-45", false, -kPi / 4},
        {"a left eighth turn plays the clip as is", kPi / 4, "turn-45", false, kPi / 4},
        {"a clip off by more than the tolerance", 3 * kPi / 4, "", false, 0},
        {"no turn", 0.5f, "", false, 0},
        {"a non-finite heading", kNaN, "", false, 0},
    };
    for (const Case& c : cases) {
        std::optional<TurnClip> turn = walkSetTurn(clips, 0, c.to);
        if (*c.name == '\0') {
            EXPECT_FALSE(turn) << c.what;
            continue;
        }
        ASSERT_TRUE(turn) << c.what;
        EXPECT_EQ(turn->name, c.name) << c.what;
        EXPECT_EQ(turn->mirror, c.mirror) << c.what;
        // The answer carries the turn asked for. The clip's own would be 0.0009 off, far more than
        // this comparison allows.
        EXPECT_FLOAT_EQ(turn->turn, c.turn) << c.what;
    }
}

TEST(WalkSet, walkSetTurnClipsFillsFromTheMatchingClipsInListOrder) {
    // Matches of either sign fill shortClip, clip, shortClipR and clipR in list order, and places
    // left over stay empty. Five clips go straight on, counting go-0-b with its offset of 0.0005,
    // so go-0-e finds no place.
    const std::vector<LocoClip> clips = setOf({{"go-90-a", kLocoStart, kPi / 2},
                                               {"stop-90", kLocoStop, -kPi / 2},
                                               {"go-45", kLocoStart, kPi / 4},
                                               {"go-90-b", kLocoStart, -kPi / 2},
                                               {"go-0-a", kLocoStart, 0},
                                               {"go-0-b", kLocoStart, 0.0005f},
                                               {"go-0-c", kLocoStart, 0},
                                               {"go-0-d", kLocoStart, 0},
                                               {"go-0-e", kLocoStart, 0}});
    std::optional<WalkTurnClips> right = walkSetTurnClips(clips, kLocoStart, 0, -kPi / 2);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->shortClip, "go-90-a");
    EXPECT_EQ(right->clip, "go-90-b");
    EXPECT_EQ(right->shortClipR, "");
    EXPECT_EQ(right->clipR, "");
    EXPECT_FALSE(right->mirror); // the first match turns by -c for n < 0: as it is
    EXPECT_FLOAT_EQ(right->turn, -kPi / 2);

    std::optional<WalkTurnClips> left = walkSetTurnClips(clips, kLocoStart, 0, kPi / 2);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->shortClip, "go-90-a");
    EXPECT_FALSE(left->mirror); // the first match turns by c for n > 0: as it is

    // The headings are equal but not 0, so it is their difference that picks the straight clips.
    std::optional<WalkTurnClips> straight = walkSetTurnClips(clips, kLocoStart, 1.0f, 1.0f);
    ASSERT_TRUE(straight);
    EXPECT_EQ(straight->shortClip, "go-0-a");
    EXPECT_EQ(straight->clip, "go-0-b");
    EXPECT_EQ(straight->shortClipR, "go-0-c");
    EXPECT_EQ(straight->clipR, "go-0-d");
    EXPECT_FALSE(straight->mirror);
    EXPECT_FLOAT_EQ(straight->turn, 0);

    std::optional<WalkTurnClips> stop = walkSetTurnClips(clips, kLocoStop, 0, -kPi / 2);
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->shortClip, "stop-90");
    EXPECT_TRUE(stop->mirror); // turns by c for n < 0: mirrored

    // The one stop clip turns by a quarter, so there is none for going straight. Likewise no start
    // clip turns by kPi, and a NaN heading matches nothing.
    EXPECT_FALSE(walkSetTurnClips(clips, kLocoStop, 0, 0));
    EXPECT_FALSE(walkSetTurnClips(clips, kLocoStart, 0, kPi));
    EXPECT_FALSE(walkSetTurnClips(clips, kLocoStart, kNaN, 0));
}

TEST(WalkSet, settlePoseIsTheFirstPoseOfTheSetOrTheAgesOwn) {
    RecordingClipLookup lookup;
    lookup.add("a-sitPose", kLocoPose);
    lookup.add("a-walkPose", kLocoPose);
    lookup.add("a-female-walk", kLocoLoop);
    const WalkSetLines withPose = {"walk", "sitPose,walkPose", ""};
    const WalkSetLines withoutPose = firstLine("walk");
    // Both poses are in the lookup; sitPose wins because it comes first in its line.
    EXPECT_EQ(settlePose(&withPose, 30, kFemale, lookup.lookup(), kPerson), "a-sitPose");
    // A set without a pose gives an empty name. The pose by age is used only when there is no set
    // at all.
    EXPECT_EQ(settlePose(&withoutPose, 30, kFemale, lookup.lookup(), kPerson), "");
    // The lookup has no e-walkPose and the next call has no lookup at all, so this name is made
    // from the age without asking. Age 17 gets a here, not the t used for its other clips.
    EXPECT_EQ(settlePose(nullptr, 60, kFemale, lookup.lookup(), kPerson), "e-walkPose");
    EXPECT_EQ(settlePose(nullptr, 17, kFemale, ClipLookup{}, kPerson), "a-walkPose");
}

} // namespace
} // namespace wrn::sim
