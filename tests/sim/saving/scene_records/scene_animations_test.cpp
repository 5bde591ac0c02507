/*
 * Checks how sceneRecord rewrites the animation list of an existing record to match what an object
 * or a person plays now. Attached entries stay. Each unfinished animation and each overlay becomes
 * a plain entry, built on a model picked from the old list or on the fallback, with its own name,
 * category, handle word, clock and fades written over it. The helpers clip and overlay describe
 * what plays, model and attached describe the old list, and saved runs the call and checks that
 * the result survives writing and reading. Elapsed times are counted back from the fixed kNow, so
 * every start and position can be computed by hand.
 */
#include "sim/saving/scene_records/scene_animations.h"

#include "sim/loading/saved_animations.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using cobject::Animation;
using cobject::Chain;
using lot_save_detail::ClipHandles;
using lot_save_detail::sceneRecord;
using test::definitionOf;
namespace word = test::objd_word;

constexpr double kNow = 100000.0;
constexpr std::int16_t kObjectId = 5;
constexpr std::int16_t kZoraId = 6;
constexpr std::uint32_t kObjectGuid = 0x22221111;
constexpr std::uint32_t kZoraGuid = 0x44443333;
constexpr std::uint32_t kOne = 0x3F800000;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// A plain entry that may be copied as a model. Its request text says which model an entry was copied from.
Animation model(std::string name, std::string category, std::string mark) {
    // Kind 1, a body[11] of 1.0f and a non-zero plainTail together make the entry copyable. Change
    // one of them and the result starts from the blank entry, which loses the mark.
    Animation entry;
    entry.kind = 1;
    // Bit 0 is clear, so an unmirrored entry that takes over this word leaves it unchanged.
    entry.request.flags = 0x12345670;
    entry.request.name = std::move(name);
    entry.request.secondName = std::move(category);
    entry.request.thirdName = std::move(mark);
    // Differs from the 3 and 5 that get computed for fades, so a 9 in a result shows that the
    // model's value was kept.
    entry.instance.head[6] = 9;
    entry.instance.body[11] = kOne;
    entry.instance.body[28] = 70000; // the clip clock
    entry.closingName = entry.request.name + "_clip";
    entry.plainTail = 7;
    return entry;
}

// An entry of kind 2 is carried over as it is. It can still be picked as a model, but then only
// its handle word is used.
Animation attached(std::string name) {
    Animation entry;
    entry.kind = 2;
    entry.request.name = std::move(name);
    entry.request.flags = 0x200;
    entry.attachedValues[3] = 33;
    entry.attachedTail = 44;
    return entry;
}

PlayingAnimation clip(std::string name, double elapsed, float length = 1000.0f) {
    PlayingAnimation animation;
    animation.name = std::move(name);
    animation.startMs = kNow - elapsed;
    animation.lengthMs = length;
    // Priority 4 gives a person's entry the category "sih" and kind number 4, which the tests rely
    // on unless they set another priority.
    animation.priority = 4;
    return animation;
}

// Layer 0 gives the category "ovl", the one that savedOverlay's model has.
PlayingOverlay overlay(std::string name, std::uint8_t layer = 0, double elapsed = 100.0, float length = 1000.0f) {
    PlayingOverlay playing;
    playing.name = std::move(name);
    playing.layer = layer;
    playing.startMs = kNow - elapsed;
    playing.lengthMs = length;
    return playing;
}

// Empty padding entries show as "-", so one comparison covers order, names and padding.
std::vector<std::string> namesOf(const std::vector<Animation>& entries) {
    std::vector<std::string> names;
    for (const Animation& entry : entries)
        names.push_back(entry.kind == 0 ? "-" : entry.request.name);
    return names;
}

struct SceneAnimations : ::testing::Test {
    World world;
    // The guid is stored as two 16-bit halves, low and high: 0x1111 and 0x2222 make kObjectGuid,
    // 0x22221111.
    SimObject& object =
        *world.restore(kObjectId, 0x7F000005, definitionOf({{word::kGuidLow, 0x1111}, {word::kGuidHigh, 0x2222}}));
    SimObject& zora = *world.restore(
        kZoraId, 0x7F000006, definitionOf({{word::kKind, 2}, {word::kGuidLow, 0x3333}, {word::kGuidHigh, 0x4444}}));
    // zoraClip is advanced when a new handle is drawn, so a test that needs a fixed starting count
    // works on a copy.
    ClipHandles handles{.zoraClip = 10, .pairFirst = 0xAA, .pairSecond = 0xBB, .clipClock = 50000};

    static cobject::Record recordOf(std::vector<Animation> animations, Chain chain = Chain::Animatable) {
        cobject::Record record;
        record.chain = chain;
        record.object.name = "model";
        // The two values are placeholders for the handle pair, so the tests can see whether
        // handles replaced them.
        record.animatable.lead = kOne;
        record.animatable.values[0] = 1;
        record.animatable.values[1] = 2;
        record.animatable.animations = std::move(animations);
        return record;
    }

    std::vector<Animation> saved(const SimObject& who, const std::vector<Animation>& animations,
                                 const Animation* fallback = nullptr, ClipHandles* clips = nullptr) {
        cobject::Record made = sceneRecord(recordOf(animations), who, world, kNow, fallback, clips);
        // The round trip is checked on every call, but the entries returned are those from before
        // writing.
        std::optional<cobject::Record> back = cobject::readRecord(cobject::writeRecord(made));
        EXPECT_EQ(back, made) << "the record writes and reads back as it is";
        return made.animatable.animations;
    }

    // The one entry made for what the Zora plays, modelled on a copyable "ovl" entry.
    Animation savedOverlay(const PlayingOverlay& playing, ClipHandles* clips = nullptr) {
        // Replaces the Zora's overlays and leaves them set, so a later call to saved in the same
        // test writes this overlay too. A set zora.animation would add a second entry and fail the
        // size check.
        zora.overlays = {playing};
        std::vector<Animation> entries = saved(zora, {model("other", "ovl", "m")}, nullptr, clips);
        EXPECT_EQ(entries.size(), 1u);
        // The size check doesn't stop the test, so an empty list is answered with a default entry;
        // indexing it would be undefined.
        return entries.empty() ? Animation{} : entries[0];
    }
};

TEST_F(SceneAnimations, keepsAttachedEntriesAndPadsWithEmptyOnesWhenNothingPlays) {
    // The list doesn't shrink when nothing plays: the attached entry stays in front and the two
    // stale plain entries become empty ones, which keeps the count at 3.
    std::vector<Animation> entries =
        saved(object, {attached("held"), model("a", "obj", "m"), model("b", "obj", "m")}, nullptr, &handles);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], attached("held"));
    EXPECT_EQ(entries[1], Animation{});
    EXPECT_EQ(entries[2], Animation{});
}

TEST_F(SceneAnimations, addsNothingWithoutModelsAndModelsEveryEntryOnTheFallback) {
    zora.animation = clip("dance", 100);
    zora.overlays = {overlay("wave"), overlay("nod", 1)};
    // Without an old entry or a fallback there is nothing to build on, so even a playing animation
    // is left out.
    EXPECT_TRUE(saved(zora, {}).empty());

    Animation fallback = model("zora", "sil", "fallback");
    std::vector<Animation> entries = saved(zora, {}, &fallback);
    // The animation comes first, then the overlays in the order they are held.
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"dance", "wave", "nod"}));
    for (const Animation& entry : entries)
        EXPECT_EQ(entry.request.thirdName, "fallback") << entry.request.name;
}

TEST_F(SceneAnimations, givesAPersonsAnimationOfPriorityZeroWayToItsUnfinishedResumedClip) {
    const std::vector<Animation> models = {model("other", "sil", "m")};
    zora.animation = clip("walk", 100);
    zora.animation->priority = 0;
    // The library has no length query yet. A clip of unknown length counts as unfinished, so it is
    // written.
    zora.resumedClip = SimObject::ResumedClip{.name = "sit_loop", .speed = 2.0f, .elapsedMs = 300.0};
    EXPECT_EQ(namesOf(saved(zora, models)), (std::vector<std::string>{"sit_loop"}));

    // At speed 2 the 600 ms clip lasts 300 ms, and exactly 300 have passed, so it is finished. The
    // priority 0 animation isn't written in its place, and the old entry becomes padding.
    world.clips.length = [](const std::string&) { return 600.0f; };
    EXPECT_EQ(namesOf(saved(zora, models)), (std::vector<std::string>{"-"})) << "600 / 2 ms played";
    world.clips.length = nullptr;

    zora.animation->priority = 1;
    EXPECT_EQ(namesOf(saved(zora, models)), (std::vector<std::string>{"walk"}));
    // 1000 of 1000 ms have passed. Reaching the length exactly already counts as finished, so the
    // resumed clip takes over in spite of priority 1.
    zora.animation->startMs = kNow - 1000;
    EXPECT_EQ(namesOf(saved(zora, models)), (std::vector<std::string>{"sit_loop"})) << "the animation has finished";
}

TEST_F(SceneAnimations, takesAResumedClipsCategoryFromAPersonsModel) {
    struct Case {
        const char* name;
        std::string modelCategory;
        std::string category;
        std::uint32_t kindNumber;
    };
    zora.resumedClip = SimObject::ResumedClip{.name = "sit_loop", .speed = 1.0f, .elapsedMs = 30.0};
    // A resumed clip takes both category and kind number from the model, or neither. "sih" brings
    // its 77 along, while a longer text or an overlay category falls back to "zora" with 2.
    for (const Case& c : {Case{"a body clip model", "sih", "sih", 77}, Case{"four letters", "sihx", "zora", 2},
                          Case{"an overlay model", "ovl", "zora", 2}}) {
        Animation person = model("other", c.modelCategory, "m");
        person.instance.head[7] = 77;
        std::vector<Animation> entries = saved(zora, {person});
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_EQ(entries[0].request.secondName, c.category) << c.name;
        EXPECT_EQ(entries[0].instance.head[7], c.kindNumber) << c.name;
        EXPECT_EQ(entries[0].request.words[1], 1u) << c.name << ": value 1";
        EXPECT_EQ(entries[0].instance.head[8], kOne) << c.name << ": weight 1";
    }
}

TEST_F(SceneAnimations, writesAnObjectsUnfinishedPreviousAnimationBeforeItsCurrentOne) {
    const std::vector<Animation> models = {model("other", "obj", "m")};
    object.animation = clip("spin", 100);
    // An infinite length with no library to ask never finishes, so 5000 ms played don't drop the
    // looped animation.
    object.secondAnimation = clip("idle", 5000, static_cast<float>(kInfinity));
    object.secondAnimation->looped = true;
    EXPECT_EQ(namesOf(saved(object, models)), (std::vector<std::string>{"idle", "spin"}));

    // 5000 ms have passed of a length of 4000.
    object.secondAnimation = clip("idle", 5000, 4000.0f);
    EXPECT_EQ(namesOf(saved(object, models)), (std::vector<std::string>{"spin"})) << "the previous one finished";

    zora.animation = clip("spin", 100);
    // 10 of 1000 ms have passed, so this one is unfinished for both; the Zora's is left out
    // because she is a person.
    zora.secondAnimation = object.secondAnimation = clip("idle", 10);
    EXPECT_EQ(namesOf(saved(zora, models)), (std::vector<std::string>{"spin"})) << "never for a person";
}

TEST_F(SceneAnimations, timesAnAnimationOfNoStoredLengthByTheLibrary) {
    world.clips.length = [](const std::string& name) -> std::optional<float> {
        if (name == "roll") return 2000.0f;
        return std::nullopt;
    };
    // An infinite stored length sends the question to the library. The sign of the speed doesn't
    // matter: 2000 / 2 gives a duration of 1000 ms.
    object.animation = clip("roll", 999.5, static_cast<float>(kInfinity));
    object.animation->speed = -2.0f;
    std::vector<Animation> entries = saved(object, {model("other", "obj", "m")});
    ASSERT_EQ(namesOf(entries), (std::vector<std::string>{"roll"}));
    // 999.5 ms have passed, and the position is cut to whole milliseconds.
    EXPECT_EQ(entries[0].instance.body[34], bits(999.0f)) << "a duration of 1000";

    object.animation->startMs = kNow - 1000.0;
    EXPECT_EQ(namesOf(saved(object, {model("other", "obj", "m")})), (std::vector<std::string>{"-"}));
}

TEST_F(SceneAnimations, dividesAnOverlaysLengthByItsLoops) {
    PlayingOverlay once = overlay("wave", 0, 650.0, 800.0f);
    // A play count of 0 is timed like a single pass, so the duration is the full 800 ms and 650
    // lies within it.
    once.playCount = 0;
    EXPECT_EQ(savedOverlay(once).instance.body[34], bits(650.0f)) << "duration 800";
    PlayingOverlay four = once;
    // The stored length covers all passes: 800 / 4 = 200 ms each, and 650 is 50 ms into the
    // fourth.
    four.playCount = 4;
    EXPECT_EQ(savedOverlay(four).instance.body[34], bits(50.0f)) << "duration 200";
    // A length from the library is for one pass and wins over the stored 800. 250 / 0.5 = 500 ms,
    // so 650 is 150 ms into the second pass.
    world.clips.length = [](const std::string&) { return 250.0f; };
    four.speed = -0.5f;
    EXPECT_EQ(savedOverlay(four).instance.body[34], bits(150.0f)) << "the library's 250 / 0.5";
}

TEST_F(SceneAnimations, categorisesByKindAndPriority) {
    struct Case {
        std::string category;
        std::uint32_t kindNumber;
    };
    // The model's category "x" is none of the expected ones, so each result must come from the
    // layer or the priority.
    const std::vector<Animation> models = {model("other", "x", "m")};
    for (std::uint8_t layer = 0; layer <= 5; ++layer)
        zora.overlays.push_back(overlay("o" + std::to_string(layer), layer));
    // Layers 0 to 3 have odd kind numbers, which keeps them apart from the even ones of the
    // animations. Layers 4 and 5 share "osl" and 0.
    std::vector<Case> expected = {{"ovl", 1}, {"ovm", 3}, {"ovh", 5}, {"ovu", 7}, {"osl", 0}, {"osl", 0}};
    std::vector<Animation> entries = saved(zora, models);
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].request.secondName, expected[i].category) << "layer " << i;
        EXPECT_EQ(entries[i].instance.head[7], expected[i].kindNumber) << "layer " << i;
    }

    // Overlays would add entries of their own and break the size check of 1 below.
    zora.overlays.clear();
    // Both ends of each range are tried: up to 1, then 2 to 3, 4 to 5, and 6 and above. Priority 0
    // is left to the resumed clip test, since it gives way there.
    const std::vector<std::pair<std::int32_t, Case>> priorities = {{-1, {"sil", 0}}, {1, {"sil", 0}}, {2, {"zora", 2}},
                                                                   {3, {"zora", 2}}, {4, {"sih", 4}}, {5, {"sih", 4}},
                                                                   {6, {"siu", 6}},  {9, {"siu", 6}}};
    for (const auto& [priority, c] : priorities) {
        zora.animation = clip("walk", 10);
        zora.animation->priority = priority;
        entries = saved(zora, models);
        ASSERT_EQ(entries.size(), 1u) << "priority " << priority;
        EXPECT_EQ(entries[0].request.secondName, c.category) << "priority " << priority;
        EXPECT_EQ(entries[0].instance.head[7], c.kindNumber) << "priority " << priority;
    }

    object.animation = clip("spin", 10);
    entries = saved(object, models);
    ASSERT_EQ(entries.size(), 1u);
    // An object's category is "obj" with 2 even though clip sets priority 4; priority sorts only a
    // person's animations.
    EXPECT_EQ(entries[0].request.secondName, "obj");
    EXPECT_EQ(entries[0].instance.head[7], 2u);
}

TEST_F(SceneAnimations, takesTheGuidOfTheReferencedObject) {
    // The three definitions differ in their second argument: at 14 the guid reads as 0, at 15 only
    // the low half counts, and at 16 both halves do.
    world.restore(20, 1, definitionOf({{word::kGuidLow, 0x7777}}, 14));
    world.restore(21, 1, definitionOf({{word::kGuidLow, 0x7777}}, 15));
    world.restore(22, 1, definitionOf({{word::kGuidLow, 0x7777}, {word::kGuidHigh, 0x8888}}, 16));
    // Restored and removed again, so id 23 no longer names an object, just like 99, which was
    // never restored.
    world.removeOne(*world.restore(23, 1, definitionOf({{word::kGuidLow, 0x7777}})));
    // Id 0 refers to the Zora herself and gives her own guid. An id that can't be resolved gives
    // 0.
    const std::vector<std::pair<std::int16_t, std::uint32_t>> cases = {
        {0, kZoraGuid}, {kObjectId, kObjectGuid}, {20, 0}, {21, 0x7777}, {22, 0x88887777}, {23, 0}, {99, 0}};
    for (const auto& [id, guid] : cases) {
        PlayingOverlay playing = overlay("wave");
        playing.eventStackObject = id;
        Animation entry = savedOverlay(playing);
        EXPECT_EQ(entry.request.words[20], guid) << "object " << id;
        // The id is written as it is, even where no guid was found for it.
        EXPECT_EQ(entry.request.words[2], static_cast<std::uint16_t>(id)) << "object " << id;
    }
}

TEST_F(SceneAnimations, writesTargetKindsOnlyWithTheTargetTypeQuery) {
    // The attached entry gives the list something to build on, so entries are made without a
    // fallback.
    const std::vector<Animation> onlyAttached = {attached("held")};
    zora.animation = clip("t_walk", 10);
    zora.overlays = {overlay("t_wave", 0), overlay("f_sleep", 4), overlay("f_nod", 1)};
    object.animation = clip("f_spin", 10);
    object.resumedClip = SimObject::ResumedClip{.name = "t_sit", .speed = 1.0f};
    auto targetKinds = [](const std::vector<Animation>& entries) {
        std::vector<std::uint32_t> kinds;
        // Entry 0 is the attached one, which is kept unchanged; the made entries start at 1.
        for (std::size_t i = 1; i < entries.size(); ++i)
            kinds.push_back(entries[i].request.words[0]);
        return kinds;
    };
    // Without the clipKind query the target kind stays 0 for every entry.
    EXPECT_EQ(targetKinds(saved(zora, onlyAttached)), (std::vector<std::uint32_t>{0, 0, 0, 0}));

    world.clipKind = [](const std::string& name) { return name.starts_with("t_"); };
    // A clip for which the query says true gives 5 for an animation and 6 for an overlay; false
    // gives 4 for an overlay of any layer tried here.
    EXPECT_EQ(targetKinds(saved(zora, onlyAttached)), (std::vector<std::uint32_t>{5, 6, 4, 4}));
    // Only the resumed clip is left. It gets the category "zora", and that keeps target kind 0
    // although the query says true for "t_sit".
    object.animation.reset();
    EXPECT_EQ(targetKinds(saved(object, onlyAttached)), (std::vector<std::uint32_t>{0})) << "category zora";
    object.animation = clip("f_spin", 10);
    // The animation hides the resumed clip again. Answer false in category "obj" gives 3.
    EXPECT_EQ(targetKinds(saved(object, onlyAttached)), (std::vector<std::uint32_t>{3}));
}

TEST_F(SceneAnimations, picksTheModelByExactNameThenCategoryThenKind) {
    struct Case {
        const char* name;
        std::vector<Animation> animations;
        std::string mark;   // of the entry copied
        std::uint32_t word; // the handle word, without handles the model's with bit 0 cleared
    };
    Animation firstAttached = attached("x");
    firstAttached.request.flags = 0x301;
    Animation empty;
    // The playing overlay is "wave" in category "ovl". An exact name beats a matching category, a
    // category beats list order, and a plain entry beats one of another kind. The last two rows
    // have no copyable entry, so the handle word alone shows which one was picked: 0 from the
    // empty entry, 0x301 with bit 0 cleared from the attached one.
    const std::vector<Case> cases = {
        {"exact name", {model("x", "ovl", "A"), model("wave", "ovm", "B")}, "B", 0x12345670},
        {"the name's case matters", {model("WAVE", "ovm", "A"), model("x", "ovl", "B")}, "B", 0x12345670},
        {"first plain entry", {firstAttached, model("x", "ovm", "A"), model("y", "ovm", "B")}, "A", 0x12345670},
        {"first entry of another kind", {empty, firstAttached}, "", 0},
        {"an attached entry first", {firstAttached, empty}, "", 0x300},
    };
    for (const Case& c : cases) {
        zora.overlays = {overlay("wave")};
        std::vector<Animation> entries = saved(zora, c.animations);
        ASSERT_FALSE(entries.empty()) << c.name;
        // Kept attached entries and padding may stand beside the made entry, so it is looked up by
        // its kind.
        auto made = std::find_if(entries.begin(), entries.end(), [](const Animation& e) { return e.kind == 1; });
        ASSERT_NE(made, entries.end()) << c.name;
        EXPECT_EQ(made->request.name, "wave") << c.name;
        EXPECT_EQ(made->request.thirdName, c.mark) << c.name;
        EXPECT_EQ(made->request.flags, c.word) << c.name;
    }
}

TEST_F(SceneAnimations, keepsTheClipTextAndFadeKindOfAModelNamedInOtherCase) {
    // Answer false gives target kind 3 in category "obj".
    world.clipKind = [](const std::string&) { return false; };
    object.animation = clip("Spin", 10);
    object.animation->fadesSet = true;
    // Neither model has the exact name nor the category "obj", so the first plain one wins. "SPIN"
    // gets no preference for matching in another case.
    Animation entry = saved(object, {model("x", "ovl", "A"), model("SPIN", "ovl", "B")})[0];
    EXPECT_EQ(entry.request.thirdName, "A") << "not taken by a name of other case";

    // Here "SPIN" is picked by its category. After that its name is compared without regard to
    // case, so clip text and fade kind stay the model's while the request gets the playing name
    // "Spin".
    entry = saved(object, {model("SPIN", "obj", "B")})[0];
    EXPECT_EQ(entry.request.thirdName, "B");
    EXPECT_EQ(entry.closingName, "SPIN_clip");
    EXPECT_EQ(entry.instance.head[6], 9u);
    EXPECT_EQ(entry.request.name, "Spin");
    EXPECT_EQ(entry.request.words[0], 3u);

    entry = saved(object, {model("other", "obj", "B")})[0];
    EXPECT_EQ(entry.closingName, "Spin_anim");
    EXPECT_EQ(entry.instance.head[6], 3u) << "fades given, fade-out 0";
}

// Each of the three models misses one condition: body[11] isn't 1.0f, plainTail is 0, or the kind
// is 2. All of them match by name and category, so only the missing mark can keep them from being
// copied.
TEST_F(SceneAnimations, copiesOnlyAMarkedPlainModelAndElseStartsFromTheBlankEntry) {
    Animation unmarked = model("wave", "ovl", "A");
    unmarked.instance.body[11] = bits(0.5f);
    Animation noTail = model("wave", "ovl", "A");
    noTail.plainTail = 0;
    Animation held = attached("wave");
    held.request.secondName = "ovl";
    EXPECT_EQ(savedOverlay(overlay("wave")).request.thirdName, "m");
    for (const Animation& notCopied : {unmarked, noTail, held}) {
        zora.overlays = {overlay("wave")};
        std::vector<Animation> entries = saved(zora, {notCopied});
        // The attached model is itself kept ahead of the made entry, so the made one is the last.
        const Animation& made = entries.back();
        EXPECT_EQ(made.kind, 1u);
        EXPECT_EQ(made.request.thirdName, "");
        EXPECT_EQ(made.closingName, "wave_anim");
        EXPECT_EQ(made.plainTail, 1u);
        // Word 4 is the speed and word 20 the Zora's own guid, since the overlay refers to object
        // 0.
        EXPECT_EQ(made.request.words,
                  (std::array<std::uint32_t, 23>{0, 1,          0,          0, bits(1.0f), 0xBF800000, 0xBF800000, 1,
                                                 1, 0x7FFFFF00, 0,          0, 0,          0,          0,          0,
                                                 0, kOne,       0xFFFFFFFF, 1, kZoraGuid,  0,          0}));
        // The blank clock is 0 and 100 ms have played, so the start wraps around to 0 - 100 in
        // unsigned arithmetic. The 1 before the last word is the kind number of "ovl".
        EXPECT_EQ(made.instance.head, (std::array<std::uint32_t, 9>{1, 0, 0u - 100u, 0x7FFFFF00, 0, kOne, 5, 1, kOne}));
        // Word 28, the clip clock, stays 0 because no handles are given. Word 1 is the play count
        // and word 34 the position, 100 ms.
        std::array<std::uint32_t, 36> body{};
        body[1] = 1;
        body[2] = kOne;
        for (std::size_t at : {10u, 11u, 18u, 19u, 26u, 27u})
            body[at] = kOne;
        body[29] = 1;
        body[31] = 0x7FFFFF00;
        body[32] = 0x4EFFFFFE;
        body[33] = 1;
        body[34] = bits(100.0f);
        EXPECT_EQ(made.instance.body, body);
        EXPECT_EQ(made.request.tail, (std::array<std::uint32_t, 3>{}));
        EXPECT_FALSE(made.request.part);
    }
}

TEST_F(SceneAnimations, setsTheFadeKindOfAnEntryNamedAfterItself) {
    // "lift" gets target kind 5 and "spin" 3; the fade kind follows the same rule for both.
    world.clipKind = [](const std::string& name) { return name == "lift"; };
    struct Case {
        const char* name;
        std::string clip;
        bool fades;
        float fadeOut;
        std::uint32_t fadeKind;
    };
    // Fade kind 3 needs both that fades were set and that the fade-out is 0. Otherwise it is 5.
    for (const Case& c : {Case{"fades, fade-out 0", "spin", true, 0.0f, 3}, Case{"a fade-out", "spin", true, 50.0f, 5},
                          Case{"no fades", "spin", false, 0.0f, 5}, Case{"target kind 5", "lift", true, 0.0f, 3}}) {
        object.animation = clip(c.clip, 10);
        object.animation->fadesSet = c.fades;
        object.animation->fadeOutMs = c.fadeOut;
        Animation entry = saved(object, {model("other", "obj", "A")})[0];
        EXPECT_EQ(entry.instance.head[6], c.fadeKind) << c.name;
        EXPECT_EQ(entry.closingName, c.clip + "_anim") << c.name;
    }
    zora.overlays = {overlay("wave")};
    EXPECT_EQ(saved(zora, {model("other", "ovl", "A")})[0].instance.head[6], 9u) << "target kind 4 keeps the model's";
}

TEST_F(SceneAnimations, replacesASameNamedModelsTargetKindUnlessItIsItsPartner) {
    world.clipKind = [](const std::string&) { return false; }; // target kind 3 for "obj"
    object.animation = clip("spin", 10);
    // The computed target kind is 3, and 5 is its partner, so a stored 5 stays. A stored 0, or the
    // overlay kinds 4 and 6, are replaced.
    for (const auto& [stored, written] :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 3}, {3, 3}, {5, 5}, {4, 3}, {6, 3}}) {
        Animation same = model("spin", "obj", "A");
        same.request.words[0] = stored;
        EXPECT_EQ(saved(object, {same})[0].request.words[0], written) << "stored " << stored;
    }
}

TEST_F(SceneAnimations, drawsHandleWordsByCategory) {
    struct Case {
        const char* name;
        std::int32_t priority; // of the Zora's animation; -9 for an overlay of layer 0
        std::string modelName;
        std::uint32_t modelWord;
        bool withHandles;
        std::uint32_t word;
        std::uint32_t counter; // after
    };
    // Bit 0 of the word says whether the entry is mirrored, which is so in every row: 0x40000006
    // becomes 0x40000007. A new handle raises the counter first and puts it at bit 21, so 10 gives
    // 11 << 21. A model's own handle is reused only if the name matches, in any case, and its top
    // bits are those of a handle in this category; 0xE0000003 fails that.
    const std::vector<Case> cases = {
        {"no handles", 4, "walk", 0x40000003, false, 0x40000003, 10},
        {"an overlay", -9, "walk", 0x40000003, true, 0x60000001, 10},
        {"category zora", 2, "walk", 0x40000003, true, 0x40000003, 10},
        {"a same-named model's own handle", 4, "WALK", 0x40000006, true, 0x40000007, 10},
        {"a model of another name", 4, "other", 0x40000003, true, 0x40000001 | 11u << 21, 11},
        {"a model's word of another kind", 4, "walk", 0xE0000003, true, 0x40000001 | 11u << 21, 11},
    };
    for (const Case& c : cases) {
        // State from the row before has to go, or an old animation or overlay would be written as
        // well.
        zora.animation.reset();
        zora.overlays.clear();
        if (c.priority == -9) {
            zora.overlays = {overlay("walk")};
            zora.overlays[0].mirrored = true;
        } else {
            zora.animation = clip("walk", 10);
            zora.animation->priority = c.priority;
            zora.animation->mirrored = true;
        }
        Animation same = model(c.modelName, "x", "A");
        same.request.flags = c.modelWord;
        // A fresh copy per row, so each count starts at 10.
        ClipHandles clips = handles;
        Animation entry = saved(zora, {same}, nullptr, c.withHandles ? &clips : nullptr)[0];
        EXPECT_EQ(entry.request.flags, c.word) << c.name;
        EXPECT_EQ(clips.zoraClip, c.counter) << c.name;
    }

    object.animation = clip("spin", 10);
    // An object's word is fixed and takes nothing from the counter.
    EXPECT_EQ(saved(object, {model("spin", "obj", "A")}, nullptr, &handles)[0].request.flags, 0x20000000u);
    zora.animation = clip("walk", 10);
    zora.overlays.clear();
    // Only the low 8 bits of the counter go into the word. 256 << 21 would be 0x20000000 and spill
    // into the bits of the category, so 256 is written as 0 while the counter itself goes on to
    // 256.
    handles.zoraClip = 255;
    EXPECT_EQ(saved(zora, {model("other", "sih", "A")}, nullptr, &handles)[0].request.flags, 0x40000000u);
    EXPECT_EQ(handles.zoraClip, 256u);
}

TEST_F(SceneAnimations, givesTheRecordTheHandlePairOnlyWithHandles) {
    cobject::Record record = recordOf({});
    EXPECT_EQ(sceneRecord(record, object, world, kNow, nullptr, &handles).animatable.values[0], 0xAAu);
    EXPECT_EQ(sceneRecord(record, object, world, kNow, nullptr, &handles).animatable.values[1], 0xBBu);
    // With null clips the pair already in the record stays, here 1 and 2 from recordOf.
    EXPECT_EQ(sceneRecord(record, object, world, kNow, nullptr, nullptr).animatable.values, record.animatable.values);
}

TEST_F(SceneAnimations, writesAFadeCurveOfTheEntrysWeightAndHold) {
    // The curve spans all passes: 2000 ms less two fades of 233.33 ms leaves a hold of 1533.33 ms.
    // Both fades run between 0.001 and the weight 0.5, and the hold stays at 0.5.
    PlayingOverlay playing = overlay("wave", 0, 100.0, 2000.0f);
    playing.weight = 0.5f;
    playing.playCount = 2;
    Animation entry = savedOverlay(playing);
    ASSERT_TRUE(entry.instance.curve);
    EXPECT_EQ(bits(233.33333f), 0x43695555u);
    const std::uint32_t half = bits(0.5f);
    const std::uint32_t floor = bits(0.001f);
    EXPECT_EQ(
        *entry.instance.curve,
        (cobject::Curve{
            1, 0, {{0, floor, half, 0x43695555}, {1, half, half, bits(1533.3334f)}, {2, half, floor, 0x43695555}}}));

    // Endless play has no total to subtract the fades from, so the hold gets a fixed value.
    playing.playCount = -1;
    EXPECT_EQ(savedOverlay(playing).instance.curve->segments[1].value, 0x4EFFFFFEu);
    playing.playCount = 1;
    playing.blendIn = false;
    // 2000 ms less a fade-out of 3000 would be -1000, so the hold is cut to 0.
    playing.fadeOutMs = 3000.0f;
    entry = savedOverlay(playing);
    EXPECT_EQ(entry.instance.curve->segments[0].value, 0u) << "no fade-in";
    EXPECT_EQ(entry.instance.curve->segments[1].value, 0u) << "a hold never below 0";
}

TEST_F(SceneAnimations, keepsTheModelsCurveForAnObjectOfItsNameAndWithoutFades) {
    // Values that no computed fade curve has, so equality means the model's curve was kept.
    cobject::Curve own{7, 8, {{3, 4, 5, 6}}};
    Animation same = model("spin", "obj", "A");
    same.instance.curve = own;
    object.animation = clip("spin", 10);
    object.animation->fadesSet = true;
    EXPECT_EQ(saved(object, {same})[0].instance.curve, own);
    same.request.name = "other";
    EXPECT_NE(saved(object, {same})[0].instance.curve, own) << "another name gets the fade curve";
    // Without fades there is nothing to compute, so the copied curve stays even under another
    // name.
    object.animation->fadesSet = false;
    EXPECT_EQ(saved(object, {same})[0].instance.curve, own);
    zora.animation = clip("spin", 10);
    zora.animation->fadesSet = true;
    same.request.name = "spin";
    EXPECT_NE(saved(zora, {same})[0].instance.curve, own) << "only category obj keeps it";
}

TEST_F(SceneAnimations, movesTheStartBackByTheWholeMillisecondsPlayed) {
    struct Case {
        const char* name;
        double start;
        std::uint32_t head2;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The model's clock is 70000, so 1234.7 ms played give a start of 68766. The time played is
    // limited to the range from 0 to 1000000000 ms, and subtracting the upper limit wraps around.
    // Casting NaN or infinity to an integer is undefined in C++; such starts count as no time
    // played.
    for (const Case& c :
         {Case{"not started yet", kNow + 5, 70000}, Case{"1234.7 ms", kNow - 1234.7, 70000 - 1234},
          Case{"clamped", kNow - 2e9, 70000u - 1000000000u}, Case{"a start that is no number", nan, 70000},
          Case{"a start at minus infinity", -kInfinity, 70000}}) {
        // The overlay's length is 1000 ms, yet it is still written after far more than that;
        // unlike an animation, it isn't dropped for having run past its length.
        PlayingOverlay playing = overlay("wave");
        playing.startMs = c.start;
        Animation entry = savedOverlay(playing);
        EXPECT_EQ(entry.instance.head[2], c.head2) << c.name;
        EXPECT_EQ(entry.instance.head[3], 0x7FFFFF00u) << c.name;
        EXPECT_EQ(entry.instance.body[28], 70000u) << c.name << ": the model's clock";
    }
}

TEST_F(SceneAnimations, startsAClipClockOfZeroAtTheFourthCounter) {
    zora.overlays = {overlay("wave", 0, 100.0)};
    Animation unclocked = model("wave", "ovl", "A");
    // A clock of 0 counts as unset. With handles it takes clipClock, and the start is then
    // measured from that value: 50000 - 100 = 49900.
    unclocked.instance.body[28] = 0;
    Animation entry = saved(zora, {unclocked}, nullptr, &handles)[0];
    EXPECT_EQ(entry.instance.body[28], 50000u);
    EXPECT_EQ(entry.instance.head[2], 50000u - 100u);
    // Without handles the clock stays 0 and the start wraps below it.
    entry = saved(zora, {unclocked})[0];
    EXPECT_EQ(entry.instance.body[28], 0u);
    EXPECT_EQ(entry.instance.head[2], 0u - 100u);
}

TEST_F(SceneAnimations, writesThePositionWithinThePass) {
    struct Case {
        std::int16_t loops;
        float length;
        float position;
    };
    // 1234 whole milliseconds have played. A single pass of 500 stops at its end, 500. Three
    // passes in 1500 last 500 each, and 1234 is 234 into the third. Endless play takes the length
    // as one pass. A length of 0 gives position 0 and avoids a remainder by zero.
    for (const Case& c : {Case{1, 500, 500}, Case{3, 1500, 234}, Case{-1, 500, 234}, Case{1, 0, 0}}) {
        PlayingOverlay playing = overlay("wave", 0, 1234.7, c.length);
        playing.playCount = c.loops;
        EXPECT_EQ(savedOverlay(playing).instance.body[34], bits(c.position)) << "loops " << c.loops;
        // A count of -1 goes into the unsigned word as 0xFFFFFFFF.
        EXPECT_EQ(savedOverlay(playing).instance.body[1], static_cast<std::uint32_t>(c.loops));
    }
    object.animation = clip("spin", 1234.7, static_cast<float>(kInfinity));
    EXPECT_EQ(saved(object, {model("x", "obj", "A")})[0].instance.body[34], 0u) << "no finite duration";
}

TEST_F(SceneAnimations, writesTheEntrysValuesAndASeatedZorasAnchor) {
    PlayingOverlay playing = overlay("wave", 2);
    playing.speed = -1.5f;
    playing.category = 7;
    playing.eventStackObject = kObjectId;
    playing.endValue = -3;
    playing.weight = 0.25f;
    playing.playCount = 3;
    // The eight bytes are read as two little-endian words, 1 and 2, and fill the tail of the
    // request.
    playing.extra = std::array<std::uint8_t, 8>{1, 0, 0, 0, 2, 0, 0, 0};
    Animation entry = savedOverlay(playing);
    EXPECT_EQ(entry.request.words[4], bits(-1.5f));
    EXPECT_EQ(entry.request.words[1], 7u);
    EXPECT_EQ(entry.request.words[2], std::uint32_t{kObjectId});
    EXPECT_EQ(entry.request.words[20], kObjectGuid);
    // -3 as an unsigned 32-bit word.
    EXPECT_EQ(entry.request.words[10], 0xFFFFFFFDu);
    EXPECT_EQ(entry.request.tail[0], 1u);
    EXPECT_EQ(entry.request.tail[1], 2u);
    EXPECT_EQ(entry.instance.head[0], 1u);
    EXPECT_EQ(entry.instance.head[7], 5u);
    EXPECT_EQ(entry.instance.head[8], bits(0.25f));
    EXPECT_EQ(entry.instance.body[1], 3u);

    // The anchor is written only if the container in objectData and the one in slotAttachment
    // agree, so both are set here.
    zora.objectData[object_data::kContainer] = kObjectId;
    zora.slotAttachment = {.container = kObjectId, .anchorHash = 0xABCD, .attachedAt = kNow - 500};
    auto anchor = [](const Animation& made) { return std::pair{made.request.tail[0], made.request.tail[1]}; };
    const std::pair<std::uint32_t, std::uint32_t> seat{kObjectId, 0xABCD};
    const std::pair<std::uint32_t, std::uint32_t> none{0, 0};
    // The overlay started 100 ms ago and the Zora has sat for 500, so it belongs to the seat. The
    // tail then holds the container's id and the anchor hash.
    EXPECT_EQ(anchor(savedOverlay(overlay("wave", 0, 100.0))), seat);
    EXPECT_EQ(anchor(savedOverlay(overlay("wave", 0, 600.0))), none) << "started before it sat";
    // Starts at the very moment of sitting down, which still counts as seated. The overlay from
    // the last savedOverlay call is still set, but the animation is written first, so index 0 is
    // the right one.
    zora.animation = clip("sit", 500);
    EXPECT_EQ(anchor(saved(zora, {model("x", "sih", "A")})[0]), seat);
    // The hash now belongs to container 9 while the Zora is in 5, so it is left out.
    zora.slotAttachment.container = 9;
    EXPECT_EQ(anchor(saved(zora, {model("x", "sih", "A")})[0]), none) << "another seat";
    object.objectData[object_data::kContainer] = kZoraId;
    // Containers agree and the animation started after attachedAt, so being no person is the only
    // thing that rules the anchor out.
    object.slotAttachment = {.container = kZoraId, .anchorHash = 0xABCD, .attachedAt = 0};
    object.animation = clip("spin", 10);
    EXPECT_EQ(anchor(saved(object, {model("x", "obj", "A")})[0]), none) << "only a person";
}

TEST_F(SceneAnimations, anOverlaysEventTreeItsTypeAndItsSpeedComeBackFromAReload) {
    constexpr std::uint16_t kEventTree = 0x1003;
    PlayingOverlay playing = overlay("a2o_bed_wave", 1);
    playing.eventGroup = object.group;
    playing.eventTree = kEventTree;
    playing.eventStackObject = kObjectId;
    playing.speed = 0.5f;
    zora.overlays = {playing};
    cobject::Record made = sceneRecord(recordOf({model("other", "ovl", "m")}), zora, world, kNow, nullptr, nullptr);
    ASSERT_EQ(made.animatable.animations.size(), 1u);
    const Animation& entry = made.animatable.animations[0];
    // The low half holds the object's id and the high half the event tree: 0x1003 << 16 | 5 is
    // 0x10030005.
    EXPECT_EQ(entry.request.words[2], std::uint32_t{kObjectId} | std::uint32_t{kEventTree} << 16);
    EXPECT_EQ(entry.request.words[20], kObjectGuid) << "the type whose code group holds the tree";

    test::MemoryCodeSource code;
    // On reload the event group is found through the guid in word 20. The code source therefore
    // needs a type with the object's definition, which carries that guid, and with its group.
    ObjectType bed;
    bed.group = object.group;
    bed.definition = object.definition;
    code.addType(bed);
    // Takes the path of a real load: the written bytes are parsed into saved entries, and those
    // are turned back into overlays.
    const cobject::SavedObject read = cobject::parse(cobject::writeRecord(made));
    SimObject back;
    back.id = kZoraId;
    back.definition = zora.definition;
    restoreSavedAnimations(back, read.animations, world, code);
    ASSERT_EQ(back.overlays.size(), 1u);
    EXPECT_EQ(back.overlays[0].eventTree, kEventTree);
    EXPECT_EQ(back.overlays[0].eventGroup, object.group);
    EXPECT_EQ(back.overlays[0].eventStackObject, kObjectId);
    EXPECT_EQ(back.overlays[0].speed, 0.5f);

    // Event tree 0 leaves the high half at 0, so the word is the bare object id.
    playing.eventTree = 0;
    EXPECT_EQ(savedOverlay(playing).request.words[2], std::uint32_t{kObjectId}) << "without an event tree";
}

TEST_F(SceneAnimations, putsScriptMaterialsOnObjectsOnlyAndNoAnimationsIntoAPlainChain) {
    object.materialChanges = {{"seat", "red"}};
    zora.materialChanges = {{"seat", "red"}};
    object.animation = clip("spin", 10);
    Animation fallback = model("spin", "obj", "A");
    cobject::Record plain = recordOf({}, Chain::Object);
    // recordOf fills the lead and the first two values; they are cleared so that the part can be
    // compared with a default one.
    plain.animatable = {};
    // A playing animation, a matching fallback and handles are all given, and still nothing goes
    // into the animatable part of a plain chain.
    cobject::Record made = sceneRecord(plain, object, world, kNow, &fallback, &handles);
    ASSERT_EQ(made.object.materials.size(), 1u);
    EXPECT_EQ(made.object.materials[0].pairs, (std::vector<std::pair<std::string, std::string>>{{"red", "seat"}}));
    EXPECT_EQ(made.animatable, cobject::AnimatablePart{});
    EXPECT_EQ(cobject::readRecord(cobject::writeRecord(made)), made);
    // The Zora has the same material change as the object, but a person's record gets no materials
    // from it.
    EXPECT_TRUE(sceneRecord(recordOf({}, Chain::Person), zora, world, kNow, nullptr, nullptr).object.materials.empty());
}

} // namespace
} // namespace wrn::sim
