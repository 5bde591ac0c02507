/*
 * Drives a lot's clip effects by hand and checks which start and stop commands come out, then
 * checks where a running effect is drawn. The timing tests register an animation with effect
 * events, set it playing on an object, and call pass() at rising times, comparing the commands
 * told at each step. The object's seen clips carry over between passes, so the order of the calls
 * matters, and the first pass of a test tells nothing that is already under way. The place tests
 * skip the clock and ask where() about an object, its bones and its level, after changing the
 * scene, pose or rig they read.
 */
#include "app/live_lot/lot_life.h"

#include "formats/hash.h"
#include "live_lot_case.h"
#include "support/sample_install.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::ObjectEffects;
using wrn::scene::Transform;
using wrn::sim::EffectCommand;

// What a told command carries that clip effects fill.
struct Told {
    // EffectCommand::kStart or kStop. Soft and hard are not separate kinds, they differ only in
    // the flag below.
    std::uint8_t kind = 0;
    std::string name;
    std::string slot;
    std::int16_t object = 0;
    // Copied from the command's flag: true for hardStart and hardStop, false for the soft pair.
    bool hard = false;
    bool operator==(const Told&) const = default;
};

struct EffectSpec {
    // Milliseconds from the clip's start at speed 1. The clip's own speed stretches or shrinks
    // this.
    std::uint16_t time = 0;
    std::string effect;
    std::string bone;
    std::string op;
};

// Builds a clip whose effect events are written as "key=value" text, the form the code under test
// has to parse. Events go in just as given, not sorted, so a test can hand them over out of time
// order.
wrn::anim::Animation effectAnimation(const std::string& name, const std::vector<EffectSpec>& effects) {
    wrn::anim::Animation animation;
    animation.name = name;
    animation.length = 1000;
    // A sound between them is no effect.
    animation.events.push_back({5, wrn::anim::kSoundEvent, "sound_name=clank"});
    for (const EffectSpec& e : effects)
        animation.events.push_back(
            {e.time, wrn::anim::kEffectEvent, "effectName=" + e.effect + " boneName=" + e.bone + " op=" + e.op});
    return animation;
}

// A clip counts as a new play by its start time as well as its presence, so tests that replay the
// same name pass a later startMs.
wrn::sim::PlayingAnimation playing(const std::string& name, double startMs, float speed = 1, bool mirrored = false) {
    wrn::sim::PlayingAnimation animation;
    animation.name = name;
    animation.startMs = startMs;
    animation.speed = speed;
    animation.lengthMs = 1000;
    animation.mirrored = mirrored;
    return animation;
}

class ClipEffects : public wrn::test::LiveLotCase {
protected:
    void SetUp() override {
        LiveLotCase::SetUp();
        world().eventTime.reset();
        fridge = firstOf(wrn::test::sample::kFridgeGuid);
    }
    // One pass at `now`: what it told.
    std::vector<Told> pass(double now) {
        world().simulationTime = now;
        std::vector<Told> told;
        // The callback also checks that the fields clip effects don't use stay zero or empty, so
        // Told can leave them out and still compare whole commands.
        life->clipEffects(scene, [&](const EffectCommand& command) {
            EXPECT_EQ(command.value, 0);
            EXPECT_EQ(command.state, 0);
            EXPECT_TRUE(command.pictureName.empty());
            told.push_back({command.kind, command.name, command.slotName, command.object, command.flag});
        });
        return told;
    }
    // Asks for the place as the scene and pose stand at the call. An empty slot means the object's
    // own place, and shownLevel is the level being viewed, above which objects are hidden.
    ObjectEffects::Where where(std::int16_t id, const std::string& slot, int shownLevel = 2) {
        return life->effectPlace(scene, pose, id, slot, shownLevel);
    }

    // An object id, not an index. It is set in SetUp, and placed() and simulated() take it to
    // reach the drawn and the simulated side.
    std::int16_t fridge = 0;
};

Told started(const std::string& name, const std::string& slot, std::int16_t object) {
    return {EffectCommand::kStart, name, slot, object, false};
}

TEST_F(ClipEffects, theFirstPassTellsNothingUnderWayAndALaterClipTellsFromItsStart) {
    addAnimation(effectAnimation(
        "pot",
        {{0, "steam", "spout", "softStart"}, {400, "steam", "spout", "softStop"}, {900, "puff", "lid", "softStart"}}));
    addAnimation(effectAnimation("wave", {{0, "sparkle", "r_hand", "softStart"}}));
    // Starting at 1000, the events fall due at 1000, 1400 and 1900. The first pass at 1500
    // swallows the first two, and the pass at 1950 tells only the last.
    simulated(fridge).animation = playing("pot", 1000);
    EXPECT_TRUE(pass(1500).empty()) << "the steam's start and stop were under way when the live lot was made";
    EXPECT_TRUE(life->clipEffectsStarted);
    EXPECT_EQ(pass(1950), std::vector<Told>{started("puff", "lid", fridge)});
    EXPECT_TRUE(pass(1990).empty());

    wrn::sim::PlayingOverlay wave;
    wave.name = "wave";
    wave.startMs = 2000;
    // Overlays are followed as well as the main animation. An event at time 0 is due exactly at
    // the clip's start, so 1999 tells nothing and 2000 tells it.
    simulated(zora(0)).overlays.push_back(wave);
    EXPECT_TRUE(pass(1999).empty());
    EXPECT_EQ(pass(2000), std::vector<Told>{started("sparkle", "r_hand", zora(0))});
    EXPECT_TRUE(pass(2100).empty());
}

TEST_F(ClipEffects, anEventIsDueAtItsTimeOverTheSpeedsSize) {
    addAnimation(effectAnimation("pot", {{400, "steam", "spout", "softStart"}}));
    struct Row {
        float speed;
        double dueAfter;
    };
    // The wait is the event's time over the speed's absolute value: 400 / 2 = 200, and -1 waits as
    // long as 1. Speed 0 acts as 0.001, giving 400 / 0.001 = 400000, which avoids a division by
    // zero.
    const Row rows[] = {{2, 200}, {-1, 400}, {1, 400}, {0, 400000}};
    double start = 1000;
    // Uses up the silent first pass while nothing plays, so the clips below are told from their
    // start.
    pass(0);
    for (const Row& row : rows) {
        simulated(fridge).animation = playing("pot", start, row.speed);
        const double due = start + row.dueAfter;
        EXPECT_TRUE(pass(due - 1).empty()) << row.speed;
        EXPECT_EQ(pass(due), std::vector<Told>{started("steam", "spout", fridge)}) << row.speed;
        // Moves past the last due time, so the next row is a fresh play and the clock never runs
        // backwards.
        start = due + 1000;
    }
}

TEST_F(ClipEffects, theFourOperationsStartAndStopInAnyCaseAndOthersDoNothing) {
    // The event at 60 is listed first on purpose: it has to be sorted to the end. "stop" and
    // "Start" are no known operations, so they yield no command.
    addAnimation(effectAnimation("pot", {{60, "e6", "b6", "stop"},
                                         {10, "e1", "b1", "softStart"},
                                         {20, "e2", "b2", "hardStart"},
                                         {30, "e3", "b3", "softStop"},
                                         {40, "e4", "b4", "hardStop"},
                                         {50, "e5", "b5", "HARDSTOP"},
                                         {50, "e5b", "b5b", "Start"}}));
    pass(0);
    simulated(fridge).animation = playing("pot", 100);
    const std::vector<Told> want{{EffectCommand::kStart, "e1", "b1", fridge, false},
                                 {EffectCommand::kStart, "e2", "b2", fridge, true},
                                 {EffectCommand::kStop, "e3", "b3", fridge, false},
                                 {EffectCommand::kStop, "e4", "b4", fridge, true},
                                 {EffectCommand::kStop, "e5", "b5", fridge, true}};
    EXPECT_EQ(pass(500), want) << "in time order, equal times in the animation's order";
    // The parsed list is kept under the animation's name. It holds unknown operations too, so all
    // seven effects are there although only five were told.
    const std::vector<LotLife::ClipEffect>& listed = life->clipEffectLists.at("pot");
    ASSERT_EQ(listed.size(), 7u) << "the sound is no effect";
    EXPECT_EQ(listed.back().op, "stop");
}

TEST_F(ClipEffects, aMirroredClipSwapsTheSidesOfNamesWithASidePrefix) {
    struct Row {
        std::string name;
        std::string mirrored;
    };
    // Only "l_" or "r_" at the front counts, in either case, and the swapped prefix comes out in
    // lower case. "lx_arm" lacks the underscore, "x_l" has the side at the end, and "l" is too
    // short.
    const Row rows[] = {{"L_hand", "r_hand"}, {"l_hand", "r_hand"}, {"r_foot", "l_foot"}, {"R_foot", "l_foot"},
                        {"lx_arm", "lx_arm"}, {"spine", "spine"},   {"x_l", "x_l"},       {"l", "l"}};
    std::vector<EffectSpec> effects;
    std::uint16_t time = 10;
    // Rising times keep the commands in row order, so told[i] can be matched with rows[i] below.
    for (const Row& row : rows)
        effects.push_back({time++, row.name, row.name, "softStart"});
    addAnimation(effectAnimation("pot", effects));
    pass(0);
    simulated(fridge).animation = playing("pot", 100, 1, true);
    const std::vector<Told> told = pass(500);
    ASSERT_EQ(told.size(), std::size(rows));
    for (std::size_t i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].name, rows[i].mirrored) << rows[i].name;
        EXPECT_EQ(told[i].slot, rows[i].mirrored) << rows[i].name;
    }
    simulated(fridge).animation = playing("pot", 1000);
    EXPECT_EQ(pass(1500).front().name, "L_hand") << "unmirrored, names stay as written";
}

TEST_F(ClipEffects, aClipTellsEachEventOnceAndAgainWhenItStartsAgain) {
    addAnimation(effectAnimation("pot", {{100, "steam", "spout", "hardStart"}}));
    const std::vector<Told> once{{EffectCommand::kStart, "steam", "spout", fridge, true}};
    pass(900);
    simulated(fridge).animation = playing("pot", 1000);
    EXPECT_EQ(pass(1200), once);
    EXPECT_TRUE(pass(1300).empty());
    // With no clip playing, the next pass forgets it. The replay at 1500 then has its event due at
    // 1600, and the pass at 1700 tells it again.
    simulated(fridge).animation = std::nullopt;
    EXPECT_TRUE(pass(1400).empty());
    EXPECT_TRUE(life->seenClips.empty()) << "a clip that stopped drops out";
    simulated(fridge).animation = playing("pot", 1500);
    EXPECT_EQ(pass(1700), once);
}

TEST_F(ClipEffects, effectPlaceOfAMissingOrRemovedObjectIsGoneAndOfAHigherOneHidden) {
    EXPECT_EQ(where(30000, "").state, ObjectEffects::Where::kGone);
    const Transform& drawn = scene.instances[std::size_t(placed(fridge).instance)].transform;
    const ObjectEffects::Where shown = where(fridge, "", 1);
    EXPECT_EQ(shown.state, ObjectEffects::Where::kPlaced);
    EXPECT_FALSE(shown.hidden);
    // The position is the fourth column of a row-major matrix, three rows of four, hence elements
    // 3, 7 and 11.
    EXPECT_EQ(shown.place.position, (std::array<float, 3>{drawn.m[3], drawn.m[7], drawn.m[11]}));
    for (const char* name : {"locator", "LOCATOR", "Locator"}) {
        const ObjectEffects::Where own = where(fridge, name, 1);
        EXPECT_EQ(own.state, ObjectEffects::Where::kPlaced) << name;
        EXPECT_EQ(own.place.position, shown.place.position) << name;
    }
    // A hidden object still gets its place worked out: only the flag changes, and it clears once
    // the shown level reaches the object's.
    simulated(fridge).level = 2;
    const ObjectEffects::Where above = where(fridge, "", 1);
    EXPECT_EQ(above.state, ObjectEffects::Where::kPlaced);
    EXPECT_TRUE(above.hidden);
    EXPECT_EQ(above.place.position, shown.place.position);
    EXPECT_FALSE(where(fridge, "", 2).hidden);
    simulated(fridge).removed = true;
    EXPECT_EQ(where(fridge, "").state, ObjectEffects::Where::kGone);
}

TEST_F(ClipEffects, effectPlaceOfAZoraBoneIsItsPlaceTimesThePosedJoint) {
    std::size_t index = 0;
    // Finds the actor's index in the scene, because the pose stores joints by that index while it
    // stores world places by object id.
    while (index < scene.actors.size() && scene.actors[index].id != zora(1))
        ++index;
    ASSERT_LT(index, scene.actors.size());
    const wrn::scene::Actor& actor = scene.actors[index];
    ASSERT_TRUE(actor.rig);
    ASSERT_GT(actor.rig->nodes.size(), 1u);
    const std::size_t bone = actor.rig->nodes.size() - 1;
    const std::string name = actor.rig->nodes[bone].name;
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(where(zora(1), name).state, ObjectEffects::Where::kNoPlace) << "no posed joints yet";

    const Transform base = Transform::at(3, 4, 5, 0.5f);
    pose.worlds[zora(1)] = base;
    std::vector<Transform> joints(actor.rig->nodes.size());
    joints[bone] = Transform::at(0, 0, 2, 0);
    pose.actorJoints.emplace_back(index, joints);
    std::string shouted = name;
    // The cast matters: toupper is undefined for a negative char. The upper-case name shows that
    // bones are matched without regard to case.
    for (char& c : shouted)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const ObjectEffects::Where placedBone = where(zora(1), shouted);
    ASSERT_EQ(placedBone.state, ObjectEffects::Where::kPlaced);
    // The order counts: the joint is relative to the actor, so the actor's place goes on the left
    // and turns the joint's offset.
    const Transform want = base * joints[bone];
    EXPECT_EQ(placedBone.place.position, (std::array<float, 3>{want.m[3], want.m[7], want.m[11]}));
    EXPECT_EQ(where(zora(1), "no_such_bone").state, ObjectEffects::Where::kNoSlot);
    EXPECT_EQ(where(zora(1), "").place.position, (std::array<float, 3>{3, 4, 5}));
}

TEST_F(ClipEffects, effectPlaceOfAnObjectBoneTakesAStoredJointElseItsRigsRestChain) {
    wrn::scene::PlacedObject& object = placed(fridge);
    EXPECT_EQ(where(fridge, "lid").state, ObjectEffects::Where::kNoSlot) << "the sample's models have no rigs";

    auto rig = std::make_shared<wrn::scene::Rig>();
    rig->nodes.push_back({.name = "root", .place = {0, 0, 1}});
    rig->nodes.push_back({.name = "lid", .parent = 0, .place = {1, 0, 0}, .turn = {0, 0, 0.70710678f, 0.70710678f}});
    // Rigs are looked up by the model's name in lower case, so the key has to be lowered here too.
    life->materials.rigs[wrn::scene::lower(object.model)] = rig;
    Transform& drawn = scene.instances[std::size_t(object.instance)].transform;
    drawn = Transform::at(10, 20, 0, 0);
    // A scaled placement: the answer's rotation still has unit columns.
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t column = 0; column < 3; ++column)
            drawn.m[row * 4 + column] *= 2;
    // The rest chain adds the root's (0, 0, 1) and the lid's (1, 0, 0) to get (1, 0, 1). Doubled
    // by the placement and moved by (10, 20, 0), that gives (12, 20, 2).
    const ObjectEffects::Where rest = where(fridge, "LID");
    ASSERT_EQ(rest.state, ObjectEffects::Where::kPlaced);
    EXPECT_NEAR(rest.place.position[0], 12, 1e-5f);
    EXPECT_NEAR(rest.place.position[1], 20, 1e-5f);
    EXPECT_NEAR(rest.place.position[2], 2, 1e-5f);
    for (std::size_t column = 0; column < 3; ++column) {
        const auto& turn = rest.place.turn;
        EXPECT_NEAR(std::hypot(turn[column], turn[3 + column], turn[6 + column]), 1, 1e-5f) << column;
    }
    EXPECT_NEAR(rest.place.turn[3], 1, 1e-5f) << "the lid's turn: x goes to y";
    EXPECT_EQ(rest.place.scale, 1);

    // Joints are keyed by the hash of the lower-case name. The stored one is returned as it
    // stands, at (7, 8, 9), without the object's doubled placement being applied on top.
    object.joints.push_back({wrn::hash::crc32("lid"), Transform::at(7, 8, 9, 0)});
    EXPECT_EQ(where(fridge, "Lid").place.position, (std::array<float, 3>{7, 8, 9})) << "the stored joint wins";
    // A name found neither among the stored joints nor in the rig has no slot, rather than falling
    // back to the object's own place.
    EXPECT_EQ(where(fridge, "spout").state, ObjectEffects::Where::kNoSlot);
}

} // namespace
} // namespace app
