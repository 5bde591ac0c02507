/*
 * Checks the text that a pose dump writes about a live lot, from single numbers up to whole files.
 * The first tests call the detail functions with hand-made scenes and compare the exact text, the
 * next run writePoseNumbers on fresh live lots to check its timing, its failure and the state it
 * leaves, and the last ones compare a record with the scene and pose that produced it. Those
 * comparisons work because a run of whole seconds ends on the frame of its last record, so the
 * scene still holds what was written.
 */
#include "app/live_lot/pose_dump.h"

#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "support/live_lot_fixture.h"
#include "support/program_output.h"
#include "support/temp_folder.h"
#include "support/text_pattern.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Transform;
namespace detail = pose_dump_detail;
namespace sample = wrn::test::sample;
using wrn::test::linesOf;
using wrn::test::TextPattern;

constexpr float kPi = std::numbers::pi_v<float>;

// Reads in binary, so line ends arrive as written. A file that can't be opened also gives an empty
// string, which is why callers first assert that the dump succeeded.
std::string textOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> found;
    // rfind with position 0 can match at the start of the line alone, so indented lines are found
    // just by a prefix that has the indent.
    for (const std::string& line : lines)
        if (line.rfind(start, 0) == 0) found.push_back(line);
    return found;
}

// Elements 3, 7 and 11 are the translation; the rotation stays that of a default Transform.
Transform placedAt(float x, float y, float z) {
    Transform t;
    t.m[3] = x;
    t.m[7] = y;
    t.m[11] = z;
    return t;
}

TEST(PoseDumpText, writesEachCoordinateToThousandthsHalvesAwayFromZeroWithoutANegativeZero) {
    struct Row {
        std::array<float, 3> at;
        const char* text;
    };
    // The second row rounds to zero from both sides and must not print -0.000. In the third,
    // 0.0005 goes up to 0.001 and -0.0005 down to -0.001.
    const Row rows[] = {
        {{1.25f, -3, 0}, " 1.250 -3.000 0.000"},
        {{-0.0004f, 0.0004f, -0.0f}, " 0.000 0.000 0.000"},
        {{0.0005f, -0.0005f, 0}, " 0.001 -0.001 0.000"},
        {{12.3456f, -7.0015f, 100}, " 12.346 -7.002 100.000"},
    };
    // The text begins with a space, since at() puts one before each coordinate; callers append it
    // directly after the word \"at\".
    for (const Row& row : rows)
        EXPECT_EQ(detail::at(placedAt(row.at[0], row.at[1], row.at[2])), row.text) << row.text;
}

TEST(PoseDumpText, aDrawnZoraFacingTheExactBackIsWrittenAs180) {
    Transform back;
    back.m[0] = -1;
    back.m[4] = -0.0f; // atan2 of (-0, -1) is -pi exactly
    back.m[5] = -1;
    struct Row {
        Transform world;
        long facing;
    };
    // Half a turn either way must read 180, never -180, while smaller turns keep their sign: -pi/4
    // gives -45.
    const Row rows[] = {
        {back, 180},
        {Transform::at(0, 0, 0, kPi), 180},
        {Transform::at(0, 0, 0, -kPi), 180},
        {Transform::at(0, 0, 0, kPi / 2), 90},
        {Transform::at(0, 0, 0, -kPi / 4), -45},
        {Transform{}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(detail::drawnFacing(row.world), row.facing) << row.facing;
}

TEST(PoseDumpText, aSimulationZoraFacesItsExactHeadingElseItsCompassDirection) {
    struct Row {
        std::optional<float> heading;
        std::int16_t direction;
        long facing;
    };
    // The direction counts steps of 45 degrees down from 90, so 3 gives 90 - 135 = -45 and 6 gives
    // -180, which isn't turned into 180 here. A heading is in radians and wins: -2.5 gives -143,
    // where direction 4 would give -90.
    const Row rows[] = {
        {std::nullopt, 0, 90},   {std::nullopt, 2, 0}, {std::nullopt, 3, -45},
        {std::nullopt, 6, -180}, {1.0f, 0, 57},        {-2.5f, 4, -143},
    };
    for (const Row& row : rows) {
        wrn::sim::SimObject zora;
        zora.heading = row.heading;
        zora.objectData[wrn::sim::object_data::kDirection] = row.direction;
        EXPECT_EQ(detail::scriptFacing(zora), row.facing) << row.direction;
    }
}

// A bound animation of that name.
std::shared_ptr<const wrn::scene::RigAnimation> boundTo(const std::string& name) {
    // The returned object shares ownership of the animation, so the name outlives this function.
    auto animation = std::make_shared<wrn::anim::Animation>();
    animation->name = name;
    auto bound = std::make_shared<wrn::scene::RigAnimation>();
    bound->animation = animation;
    return bound;
}

// Covers a looping clip, a clip without an animation, a nameless bone, a surplus joint and a pose
// entry for an actor the scene doesn't have.
TEST(PoseDumpText, aPosedZoraGetsItsPlaceClipsAndNamedBonesAndAnActorOutsideTheSceneNothing) {
    wrn::scene::Scene scene;
    wrn::scene::Actor& actor = scene.actors.emplace_back();
    actor.id = 7;
    actor.world = Transform::at(1, 2, 0, kPi);
    auto rig = std::make_shared<wrn::scene::Rig>();
    // The nameless node prints no line but still takes up index 1, so \"spine\" has to be matched
    // with joint 2.
    rig->nodes = {{.name = "root"}, {.name = ""}, {.name = "spine"}};
    actor.rig = rig;
    wrn::scene::Actor::Clip& loop = actor.clips.emplace_back();
    loop.animation = boundTo("a-loop");
    loop.start = 0.5;
    loop.priority = 2;
    loop.weight = 0.75f;
    loop.loops = true;
    // Adding a clip can move the vector's storage, so the first clip is filled in completely
    // before this line and its reference isn't used afterwards.
    wrn::scene::Actor::Clip& held = actor.clips.emplace_back();
    held.start = 1;
    held.end = 1.25;
    held.priority = -1;
    held.holdsPose = true;
    wrn::scene::ScenePose pose;
    // One joint more than the rig has, which is left out; and an actor index past the scene's Zora.
    pose.actorJoints = {{0, {Transform{}, placedAt(0, 0, 1), placedAt(0, 0, 2), placedAt(0, 0, 3)}},
                        {1, {Transform{}}}};

    std::ostringstream out;
    detail::writeDrawnZora(out, scene, pose);
    // Joints are relative to the actor: the spine's (0, 0, 2) under a Zora at (1, 2, 0) comes out
    // at (1, 2, 2), as a turn about z leaves it alone. A clip without an animation is named \"-\".
    EXPECT_EQ(out.str(), "zora 7 at 1.000 2.000 0.000 facing 180\n"
                         "  clip a-loop start 0.500 end 0.000 layer 2 weight 0.750 repeats\n"
                         "  clip - start 1.000 end 1.250 layer -1 weight 1.000\n"
                         "  bone root 1.000 2.000 0.000\n"
                         "  bone spine 1.000 2.000 2.000\n");

    // The clips don't depend on the rig, but without it the joints have no names to be written
    // under.
    actor.rig.reset();
    std::ostringstream rigless;
    detail::writeDrawnZora(rigless, scene, pose);
    EXPECT_EQ(linesStarting(linesOf(rigless.str()), "  bone"), std::vector<std::string>{}) << "no rig, no bones";
}

TEST(PoseDumpText, objectsComeInInstanceOrderWithThePosesPlacesOverTheKeptOnesAndJointsOnlyForLotObjects) {
    wrn::scene::Scene scene;
    scene.instances.resize(3);
    scene.instances[0].objectId = 12;
    scene.instances[2].objectId = 30;
    // Given in the order 9, 1, 0, so ascending output can't be an accident of the input.
    const detail::Placements placements{{9, placedAt(3, 0, 0)}, {1, placedAt(2, 0, 0)}, {0, placedAt(1, 1, 0)}};
    wrn::scene::ScenePose pose;
    pose.places = {{2, placedAt(4, 0, 0)}, {0, placedAt(5, 0, 0)}};
    pose.skins = {{2, {placedAt(0, 0, 1), placedAt(0, 0, 2)}}, {1, {placedAt(0, 0, 9)}}, {9, {placedAt(0, 0, 9)}}};

    std::ostringstream out;
    detail::writeObjects(out, scene, placements, pose);
    // Instance 0 takes the pose's x of 5 over the kept 1, and instance 2 is known from the pose
    // alone. Instance 1 has no object id and 9 lies past the scene's three, so both print object 0
    // and their skins give no joint lines.
    EXPECT_EQ(out.str(), "object 12 instance 0 at 5.000 0.000 0.000\n"
                         "object 0 instance 1 at 2.000 0.000 0.000\n"
                         "object 30 instance 2 at 4.000 0.000 0.000\n"
                         "  joint 0 0.000 0.000 1.000\n"
                         "  joint 1 0.000 0.000 2.000\n"
                         "object 0 instance 9 at 3.000 0.000 0.000\n");
}

// Runs of the dump over live lots of the sample, each with a scene of its own.
class PoseDump : public testing::Test {
protected:
    // The fixture is made once for the suite, and what varies between tests is made by freshLife
    // and by copying the scene.
    static void SetUpTestSuite() { shared = std::make_unique<wrn::test::LiveLotFixture>(); }
    static void TearDownTestSuite() { shared.reset(); }

    // Each life loads a simulation of its own but refers to the shared assets, so it must be gone
    // before TearDownTestSuite.
    std::unique_ptr<LotLife> freshLife() const {
        return std::make_unique<LotLife>(shared->load(), *shared->assets, nullptr);
    }
    wrn::sim::World& world(LotLife& life) const { return life.simulation->world(); }

    static std::unique_ptr<wrn::test::LiveLotFixture> shared;
    wrn::test::TempFolder folder;
};

std::unique_ptr<wrn::test::LiveLotFixture> PoseDump::shared;

TEST_F(PoseDump, aSimulationZoraLineForEveryLivePersonInIdOrder) {
    const std::unique_ptr<LotLife> life = freshLife();
    const std::vector<std::int16_t>& zora = shared->sample().zora();
    ASSERT_EQ(zora.size(), 3u);
    wrn::sim::SimObject& first = *world(*life).find(zora[0]);
    // Positions are fixed point with 65536 to the unit: 3 * 65536 + 32768 is 3.5, and -(65536 +
    // 16384) is -1.25.
    first.x = 3 * 65536 + 32768;
    first.y = -(65536 + 16384);
    first.level = 2;
    // Cleared so that the facing comes from the compass direction, where 0 reads 90. The second
    // Zora keeps a heading of 1 radian, which reads 57.
    first.heading.reset();
    first.objectData[wrn::sim::object_data::kDirection] = 0;
    // With nothing playing, the line ends in \"-\" in place of a clip name.
    first.animation.reset();
    wrn::sim::SimObject& second = *world(*life).find(zora[1]);
    second.x = 65536;
    second.y = 2 * 65536;
    second.level = 1;
    second.heading = 1.0f;
    second.animation = wrn::sim::PlayingAnimation{.name = sample::kWatchClip};
    // The removed Zora must get no line at all, so the expected text has two lines for three ids.
    world(*life).remove(*world(*life).find(zora[2]));

    std::ostringstream out;
    detail::writeScriptZora(out, world(*life));
    EXPECT_EQ(out.str(), "script zora " + std::to_string(zora[0]) + " at 3.500 -1.250 level 2 facing 90 -\n" +
                             "script zora " + std::to_string(zora[1]) + " at 1.000 2.000 level 1 facing 57 " +
                             sample::kWatchClip + "\n");
}

// The frames a run drove, by the live lot's clock: 100 ms a frame, counted once whatever the ticking took. A frame
// whose ticking takes longer than a frame (a busy machine) counts the excess too, so this is at least the frames.
double framesBetween(double clockBefore, double workBefore, const LotLife& life) {
    // The work of the last tick is taken off at both ends. A clock going from 0 to 1040 with 40 ms
    // of work at the end gives (1040 - 40) / 100 = 10 frames.
    return ((life.clockMs - life.lastTickWorkMs) - (clockBefore - workBefore)) / 100;
}

// The records give the frames exactly: one every ten, so 2.94 s (29 frames) stops short of a third and 2.96 s
// (30) reaches it.
TEST_F(PoseDump, writesOneRecordForEveryTenFramesOfTheRoundedTenthsOfASecond) {
    struct Row {
        double seconds;
        double frames;
        std::vector<std::string> times;
    };
    // Seconds are rounded to tenths and a tenth is one frame: 0.04 gives none and 2.25 gives 23.
    // Every tenth frame is recorded, so 23 frames leave two records.
    const Row rows[] = {
        {0.04, 0, {}},
        {1.0, 10, {"time 1.0"}},
        {2.25, 23, {"time 1.0", "time 2.0"}},
        {2.94, 29, {"time 1.0", "time 2.0"}},
        {2.96, 30, {"time 1.0", "time 2.0", "time 3.0"}},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<LotLife> life = freshLife();
        // A copy, so that what one run does to its scene doesn't reach the next.
        wrn::scene::Scene scene = shared->scene;
        // All rows write to the same path. A run that appended instead of starting over would show
        // the times of the row before.
        const std::filesystem::path file = folder / "d.txt";
        const double clockBefore = life->clockMs;
        const double workBefore = life->lastTickWorkMs;
        ASSERT_TRUE(writePoseNumbers(*life, scene, row.seconds, file)) << row.seconds;
        // The small allowance is for floating-point error in the division; more frames than
        // expected are accepted here, and the records settle the exact number.
        EXPECT_GE(framesBetween(clockBefore, workBefore, *life), row.frames - 1e-6) << row.seconds;
        const std::vector<std::string> lines = linesOf(textOf(file));
        EXPECT_EQ(linesStarting(lines, "time "), row.times) << row.seconds;
        // lines.front() below needs a line to exist, so a run too short for a record is checked
        // apart.
        if (row.times.empty()) {
            EXPECT_EQ(textOf(file), "") << row.seconds;
        } else {
            EXPECT_EQ(lines.front(), "time 1.0") << row.seconds;
        }
    }
}

// Opening a file doesn't create its folder, so a path inside a missing one is certain to fail.
TEST_F(PoseDump, aFileThatCantBeOpenedAnswersFalseBeforeTheLiveLotIsTouched) {
    const std::unique_ptr<LotLife> life = freshLife();
    // A successful dump unpauses the lot, so pausing it first makes it visible if a failed one got
    // that far.
    life->setPaused(true);
    const double time = world(*life).simulationTime;
    wrn::scene::Scene scene = shared->scene;
    EXPECT_FALSE(writePoseNumbers(*life, scene, 2, folder / "missing" / "d.txt"));
    EXPECT_TRUE(life->paused());
    EXPECT_EQ(world(*life).simulationTime, time);
    EXPECT_EQ(life->pose, nullptr) << "not traced in";
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(PoseDump, leavesTheLiveLotUnpausedAndTracingTheScenesPoseItKeeps) {
    const std::unique_ptr<LotLife> life = freshLife();
    // Starts out paused, as the check that the dump unpauses would otherwise hold from the
    // beginning.
    life->setPaused(true);
    wrn::scene::Scene scene = shared->scene;
    ASSERT_TRUE(writePoseNumbers(*life, scene, 1, folder / "d.txt"));
    EXPECT_FALSE(life->paused());
    EXPECT_GT(world(*life).simulationTime, 0);
    ASSERT_NE(life->dumpPose, nullptr);
    // The live lot owns the pose it traces against, so the pointer stays valid after the dump has
    // returned.
    EXPECT_EQ(life->pose, life->dumpPose.get());
    // The rays still answer over the dump's pose and shown flags once the dump has returned, frames later.
    life->update(100, scene);
    const std::int16_t zora = shared->sample().zora().front();
    // Goes through the unsigned 16-bit type so that a negative id isn't sign-extended: -1 would
    // become 65535 and not 4294967295.
    const std::vector<std::uint32_t> ends{std::uint32_t(std::uint16_t(zora)),
                                          std::uint32_t(shared->sample().firstOf(sample::kFridgeGuid))};
    // Calling an empty function would throw, so it is checked before use.
    ASSERT_TRUE(world(*life).rayTrace);
    EXPECT_TRUE(world(*life).rayTrace(ends).has_value());
}

// The lines of the record's block that begins with `head`: the head line and the indented lines below it.
std::vector<std::string> blockOf(const std::vector<std::string>& lines, const std::string& head) {
    // Stays empty until the head is met, and so serves as the marker for \"not found yet\". The
    // first line without an indent ends the block, and a missing head gives an empty result.
    std::vector<std::string> block;
    for (const std::string& line : lines) {
        if (block.empty()) {
            if (line == head) block.push_back(line);
        } else if (line.rfind("  ", 0) == 0) {
            block.push_back(line);
        } else {
            break;
        }
    }
    return block;
}

std::size_t instanceOf(const wrn::scene::Scene& scene, std::int16_t id) {
    // Throws when the object isn't placed, so a caller never goes on with an index that belongs to
    // something else.
    for (const wrn::scene::PlacedObject& object : scene.placedObjects)
        if (object.objectId == std::uint32_t(id)) return std::size_t(object.instance);
    throw std::runtime_error("not placed");
}

// The reference points into scene.actors and holds as long as no actor is added or removed.
const wrn::scene::Actor& actorOf(const wrn::scene::Scene& scene, std::int16_t id) {
    for (const wrn::scene::Actor& actor : scene.actors)
        if (actor.id == id) return actor;
    throw std::runtime_error("no actor");
}

TEST(PoseDumpRecord, aZoraPlayingALoopAndCarryingThePhoneIsWrittenWithItsClipsBonesAndTheHeldPhone) {
    // Has a fixture of its own, because the phone is set up through the fixture's options. The
    // long holding time keeps the phone in the Zora's hand when the record is written.
    wrn::test::LiveLotFixture lot({.phoneCarriedToTheFridge = true, .phoneHeldTicks = 1000});
    wrn::sim::World& world = lot.life->simulation->world();
    const std::vector<std::int16_t>& zora = lot.sample().zora();
    // A looping overlay, which behaviour leaves alone; and a Zora gone from the lot.
    wrn::sim::PlayingOverlay loop;
    loop.name = sample::kWatchClip;
    loop.lengthMs = sample::kWatchClipMs;
    // A play count of -1 loops without end, which the dump shows as \"repeats\".
    loop.playCount = -1;
    world.find(zora[0])->overlays.push_back(loop);
    world.remove(*world.find(zora[2]));
    const wrn::test::TempFolder folder;
    // One second is ten frames, so there is a single record, taken on the last frame driven.
    ASSERT_TRUE(writePoseNumbers(*lot.life, lot.scene, 1.0, folder / "d.txt"));
    const std::vector<std::string> lines = linesOf(textOf(folder / "d.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "time 1.0");

    // The capture group is the id. Coordinates and clip names are left open, because behaviour
    // decides them during the run.
    const TextPattern scriptLine(R"(script zora (\d+) at -?\d+\.\d{3} -?\d+\.\d{3} level [12] facing -?\d+ \S+)");
    std::vector<std::string> scripted;
    for (const std::string& line : linesStarting(lines, "script zora ")) {
        const auto m = scriptLine.match(line);
        ASSERT_TRUE(m) << line;
        scripted.push_back((*m)[1]);
    }
    EXPECT_EQ(scripted, (std::vector<std::string>{std::to_string(zora[0]), std::to_string(zora[1])}))
        << "the removed Zora has none";

    const wrn::scene::Actor& carrier = actorOf(lot.scene, zora[0]);
    // Rebuilt from the scene after the run, which works because nothing has moved the Zora since
    // the record.
    const std::string head = "zora " + std::to_string(zora[0]) + " at" + detail::at(carrier.world) + " facing " +
                             std::to_string(detail::drawnFacing(carrier.world));
    const std::vector<std::string> block = blockOf(lines, head);
    ASSERT_FALSE(block.empty()) << head;
    const std::vector<std::string> clips = linesStarting(block, "  clip ");
    ASSERT_EQ(clips.size(), carrier.clips.size());
    // The looping overlay must appear once, on layer 1 and at full weight; its end time is left
    // open.
    const TextPattern loopLine("  clip " + std::string(sample::kWatchClip) +
                               R"( start 0\.000 end \d+\.\d{3} layer 1 weight 1\.000 repeats)");
    EXPECT_EQ(
        std::count_if(clips.begin(), clips.end(), [&](const std::string& line) { return loopLine.matches(line); }), 1)
        << block.front();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "  clip a-idle_anim start 0.000 end 0.000 layer -1 weight 1.000"),
              1)
        << "the idle doesn't repeat";
    // A bone line for every named joint the pose holds, in rig order.
    ASSERT_NE(carrier.rig, nullptr);
    const wrn::scene::ScenePose& pose = *lot.life->dumpPose;
    std::vector<std::string> named;
    for (const auto& [index, joints] : pose.actorJoints) {
        // Compares addresses, because the pose refers to actors by index while carrier is a
        // reference into the same vector.
        if (&lot.scene.actors[index] != &carrier) continue;
        // Stops at the shorter of the two lists and skips nameless nodes, the same rule the dump
        // follows.
        for (std::size_t i = 0; i < joints.size() && i < carrier.rig->nodes.size(); ++i)
            if (!carrier.rig->nodes[i].name.empty()) named.push_back(carrier.rig->nodes[i].name);
    }
    std::vector<std::string> bones;
    for (const std::string& line : linesStarting(block, "  bone ")) {
        // \"  bone \" is seven characters long; what follows up to the next space is the name, and
        // the coordinates are cut off.
        const std::string name = line.substr(7);
        bones.push_back(name.substr(0, name.find(' ')));
    }
    EXPECT_FALSE(bones.empty());
    EXPECT_EQ(bones, named);

    // The held phone stands where posing puts it in the Zora's hand.
    const std::size_t phone = instanceOf(lot.scene, lot.sample().firstOf(sample::kPhoneGuid));
    // The place comes from the pose and not from the instance's transform, since a carried object
    // follows the hand.
    const auto held = std::find_if(pose.places.begin(), pose.places.end(),
                                   [phone](const auto& entry) { return entry.first == phone; });
    ASSERT_NE(held, pose.places.end()) << "the phone is carried at the record";
    const std::string phoneLine = "object " + std::to_string(lot.sample().firstOf(sample::kPhoneGuid)) + " instance " +
                                  std::to_string(phone) + " at" + detail::at(held->second);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), phoneLine), 1) << phoneLine;
    // Objects in ascending instance order; the Zora' own parts have no tag, so no joints.
    std::vector<std::uint64_t> instances;
    const TextPattern objectLine(R"(object (\d+) instance (\d+) at( -?\d+\.\d{3}){3})");
    for (const std::string& line : linesStarting(lines, "object ")) {
        const auto m = objectLine.match(line);
        ASSERT_TRUE(m) << line;
        instances.push_back(std::stoull((*m)[2]));
    }
    // Sorted order lets equal neighbours through, so the next check rules them out. Together they
    // prove that no instance is written twice.
    EXPECT_TRUE(std::is_sorted(instances.begin(), instances.end()));
    EXPECT_EQ(std::adjacent_find(instances.begin(), instances.end()), instances.end());
    EXPECT_EQ(linesStarting(lines, "  joint "), std::vector<std::string>{});
}

// Runs for two records with the phone put down before the first, so the second has to write an
// object that posing no longer moves.
TEST(PoseDumpRecord, aPhonePutDownEarlyStaysInEveryLaterRecordAtItsLastPlace) {
    wrn::test::LiveLotFixture lot({.phoneCarriedToTheFridge = true});
    const wrn::test::TempFolder folder;
    ASSERT_TRUE(writePoseNumbers(*lot.life, lot.scene, 2.0, folder / "d.txt"));
    const std::int16_t phone = lot.sample().firstOf(sample::kPhoneGuid);
    const std::size_t fridge = instanceOf(lot.scene, lot.sample().firstOf(sample::kFridgeGuid));
    // Confirms the phone's container first; if it were still carried, the expected place below
    // would be meaningless.
    ASSERT_EQ(lot.life->simulation->world().find(phone)->objectData[wrn::sim::object_data::kContainer],
              lot.sample().firstOf(sample::kFridgeGuid))
        << "put down on the fridge within the first second";
    // The fridge's slot has no bone, so the phone stands where the fridge does.
    const std::string phoneLine = "object " + std::to_string(phone) + " instance " +
                                  std::to_string(instanceOf(lot.scene, phone)) + " at" +
                                  detail::at(lot.scene.instances[fridge].transform);
    const std::vector<std::string> lines = linesOf(textOf(folder / "d.txt"));
    ASSERT_EQ(linesStarting(lines, "time "), (std::vector<std::string>{"time 1.0", "time 2.0"}));
    // The count of 2 is one line per record with identical coordinates, so a phone that was
    // dropped from the second record or had shifted would fail.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), phoneLine), 2) << phoneLine;
}

} // namespace
} // namespace app
