/*
 * Checks the two builders that make a scene record from scratch: one for an object, and one for a
 * person modelled on another person's record. The fixture puts a lamp and a Zora into a World and
 * fills TypeOwners with simple ground, joint and morph queries, so the expected values can be
 * worked out by hand. A test first changes the lamp, the Zora or the owners and then builds the
 * record, which reflects the state at that call. Records are also written and read back, so a
 * field lost by the format shows up as a failure.
 */
#include "sim/saving/scene_records/new_scene_records.h"

#include "sim/saving/scene_records/scene_places.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::sim {
namespace {

using cobject::Chain;
using lot_save_detail::ClipHandles;
using lot_save_detail::newObjectSceneRecord;
using lot_save_detail::newZoraSceneRecord;
using lot_save_detail::placeFloats;
using lot_save_detail::storedPair;
using test::definitionOf;
namespace word = test::objd_word;

constexpr double kNow = 20000.0;
// The bits of 1.0f. Places and settings are compared as raw 32-bit words, so floats appear here as
// bit patterns.
constexpr std::uint32_t kOne = 0x3F800000;

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

std::vector<cobject::PosedJoint> drawnJoints() {
    cobject::PosedJoint hand;
    hand.name = "hand";
    hand.position = {1, 2, 3};
    hand.rotation = {0, 0, 0, 1};
    return {hand};
}

// A mismatch is reported without ending the test, so the caller's own expectations still run on
// the same record.
void expectRoundTrip(const cobject::Record& record) {
    EXPECT_EQ(cobject::readRecord(cobject::writeRecord(record)), record);
}

// The values 0 to 6 of the part: the handle pair, then the five values.
std::array<std::uint32_t, 7> settingsOf(const cobject::AnimatablePart& part) {
    std::array<std::uint32_t, 7> values{};
    std::copy_n(part.values.begin(), 7, values.begin());
    return values;
}

// Values 7 to 13 of the part hold a ScenePlace: three words of position, then four of rotation.
std::array<std::uint32_t, 7> placeOf(const cobject::AnimatablePart& part) {
    std::array<std::uint32_t, 7> values{};
    std::copy_n(part.values.begin() + 7, 7, values.begin());
    return values;
}

struct NewSceneRecords : ::testing::Test {
    // Has to stay ahead of lamp and zora: members are initialised in declaration order, and both
    // references come from world.restore.
    World world;
    SimObject& lamp = *world.restore(5, 0x7F000005, definitionOf({{word::kKind, 8}}, 80, "lamp"));
    SimObject& zora = *world.restore(6, 0x7F000006, definitionOf({{word::kKind, 2}}, 80, "zora_body"));
    TypeOwners owners;
    cobject::AnimatablePart settings;
    // 0xAA and 0xBB lie outside the settings' 100 to 113, so a test can tell whether the handle
    // pair was written over values 0 and 1.
    ClipHandles handles{.zoraClip = 0, .pairFirst = 0xAA, .pairSecond = 0xBB, .clipClock = 900};

    void SetUp() override {
        for (SimObject* object : {&lamp, &zora}) {
            // In units of 0x10000 this is x = 3 and y = 1.5. The scene swaps the axes, so the
            // objects stand at scene (1.5, 3).
            object->x = 0x30000;
            object->y = 0x18000;
            object->level = 1;
            object->objectData[object_data::kDirection] = 2;
        }
        // x and y weigh differently, so mixing up the axes changes the result. At level 1 and
        // scene (1.5, 3) the height is 1 + 0.15 + 0.03 = 1.18.
        owners.groundHeight = [](int level, float x, float y) { return static_cast<float>(level) + x / 10 + y / 100; };
        owners.drawnJoints = [](std::int16_t) { return std::optional{drawnJoints()}; };
        owners.drawnMorphs = [](std::int16_t) {
            return std::optional{std::vector<cobject::NamedWeight>{{"smile", "wide", 0.5f}}};
        };
        // Each value tells its own index: 100 to 106 have to survive in a new record, while 107 to
        // 113 give way to the place.
        for (std::uint32_t i = 0; i < 14; ++i)
            settings.values[i] = 100 + i;
    }

    // Reads lamp and owners at the call, so a test must change them before it. With null clips the
    // settings keep their own values 0 and 1.
    cobject::Record newLamp(Chain kind, ClipHandles* clips = nullptr, const cobject::Animation* fallback = nullptr) {
        cobject::Record record =
            newObjectSceneRecord(kind, "lampModel", settings, lamp, world, kNow, fallback, owners, clips);
        expectRoundTrip(record);
        return record;
    }

    // Mixes what a new Zora takes over (the first seven settings and the 77) with what it must not
    // inherit, such as the material and the walk set.
    cobject::Record personModel() const {
        cobject::Record model;
        model.chain = Chain::Person;
        model.object.name = "someone";
        model.object.materials = {{"someone", 12, {{"skin", "body"}}}};
        model.animatable.values = settings.values;
        model.locomotable.value = 77;
        model.locomotable.sets = {{3, {{"walk", 4}}}};
        return model;
    }
};

TEST_F(NewSceneRecords, makesAnAnimatableObjectsRecordOnTheGroundAtItsPlace) {
    lamp.materialChanges = {{"shade", "blue"}};
    cobject::Record record = newLamp(Chain::Animatable);
    const ScenePlace place = zoraScenePlace(lamp, owners.groundHeight);
    EXPECT_EQ(std::bit_cast<float>(place[2]), owners.groundHeight(1, 1.5f, 3.0f)) << "the ground at scene (1.5, 3)";

    EXPECT_EQ(record.chain, Chain::Animatable);
    EXPECT_EQ(record.object.name, "lampModel");
    ASSERT_EQ(record.object.materials.size(), 1u);
    EXPECT_EQ(record.object.materials[0].node, "lampModel");
    EXPECT_EQ(record.object.materials[0].value, 12u);
    // The script's change is {"shade", "blue"}; the record stores each pair the other way round.
    EXPECT_EQ(record.object.materials[0].pairs, (std::vector<std::pair<std::string, std::string>>{{"blue", "shade"}}));
    EXPECT_EQ(record.object.place, placeFloats(place));
    // The root joint comes first, built from the object's place and named after its definition
    // plus "_objt". The drawn joints follow it.
    ASSERT_EQ(record.object.joints.size(), 2u);
    EXPECT_EQ(record.object.joints[0], lot_save_detail::rootJoint(lamp, place));
    EXPECT_EQ(record.object.joints[0].name, "lamp_objt");
    EXPECT_EQ(record.object.joints[1], drawnJoints()[0]);
    EXPECT_EQ(record.object.morphs, (std::vector<cobject::NamedWeight>{{"smile", "wide", 0.5f}}));

    const cobject::AnimatablePart& part = record.animatable;
    EXPECT_EQ(part.lead, kOne);
    EXPECT_EQ(settingsOf(part), (std::array<std::uint32_t, 7>{100, 101, 102, 103, 104, 105, 106}));
    // The stored pair is the object's own place, then its drawn place. An object on the ground has
    // the same place for both when no drawnPlace query is set.
    EXPECT_EQ(part.extra, storedPair({place, place}));
    EXPECT_EQ(placeOf(part), place);
    EXPECT_TRUE(part.animations.empty());
    EXPECT_EQ(record.locomotable, cobject::LocomotablePart{});
}

TEST_F(NewSceneRecords, leavesAPlainObjectWithoutAnAnimatablePart) {
    cobject::Record record = newLamp(Chain::Object, &handles);
    EXPECT_EQ(record.chain, Chain::Object);
    // Handles were passed, yet a plain chain leaves the whole part at its defaults, so the pair
    // doesn't land in values 0 and 1.
    EXPECT_EQ(record.animatable, cobject::AnimatablePart{});
    EXPECT_EQ(record.object.joints.size(), 2u);
}

TEST_F(NewSceneRecords, placesAHeldObjectsAnimatablePartAtItsDrawnPlace) {
    // 6 is the Zora's id. A held object is written at position zero with no rotation, whatever its
    // x, y and level say.
    lamp.objectData[object_data::kContainer] = 6;
    const ScenePlace held{0, 0, 0, 0, 0, 0, kOne};
    cobject::Record record = newLamp(Chain::Animatable);
    EXPECT_EQ(record.object.place, placeFloats(held));
    EXPECT_FALSE(record.animatable.extra) << "the scene can't say where it draws it";
    EXPECT_EQ(placeOf(record.animatable), held);

    const ScenePlace drawn{bits(7), bits(8), bits(9), 0, 0, 0, kOne};
    owners.drawnPlace = [&](std::int16_t) { return std::optional{drawn}; };
    // Once the drawn place is known, an object's values 7 to 13 take it in place of the zero
    // place. The extra pair keeps both.
    record = newLamp(Chain::Animatable);
    EXPECT_EQ(record.animatable.extra, storedPair({held, drawn}));
    EXPECT_EQ(placeOf(record.animatable), drawn);
}

TEST_F(NewSceneRecords, bringsANewObjectsRecordUpToWhatItPlays) {
    lamp.animation = PlayingAnimation{};
    lamp.animation->name = "glow";
    lamp.animation->startMs = kNow - 10;
    lamp.animation->lengthMs = 1000;
    cobject::Animation fallback;
    // This fallback lacks the marks of a copyable entry, so "glow" starts from the blank entry.
    // The blank clip clock is 0 and is therefore filled from clipClock, which gives the 900 below.
    fallback.kind = 1;
    fallback.request.name = "zora";
    cobject::Record record = newLamp(Chain::Animatable, &handles, &fallback);
    ASSERT_EQ(record.animatable.animations.size(), 1u);
    EXPECT_EQ(record.animatable.animations[0].request.name, "glow");
    EXPECT_EQ(record.animatable.animations[0].instance.body[28], 900u) << "the fourth counter";
    EXPECT_EQ(settingsOf(record.animatable), (std::array<std::uint32_t, 7>{0xAA, 0xBB, 102, 103, 104, 105, 106}));
}

TEST_F(NewSceneRecords, modelsANewZoraOnAnotherPersonsRecord) {
    const cobject::Record model = personModel();
    // The height is passed in as 2.5; the ground query, which would answer 1.18, doesn't decide
    // it.
    cobject::Record record = newZoraSceneRecord(model, zora, world, kNow, nullptr, 2.5f, owners, nullptr);
    expectRoundTrip(record);
    const ScenePlace place = standingScenePlace(zora, 2.5f);

    EXPECT_EQ(record.chain, Chain::Person);
    EXPECT_EQ(record.object.name, "");
    EXPECT_TRUE(record.object.materials.empty());
    // The owners do offer a "smile" morph, but a new Zora's record leaves it out, while the drawn
    // joints are taken.
    EXPECT_TRUE(record.object.morphs.empty());
    EXPECT_EQ(record.object.place, placeFloats(place));
    ASSERT_EQ(record.object.joints.size(), 2u);
    EXPECT_EQ(record.object.joints[0], lot_save_detail::rootJoint(zora, place));
    EXPECT_EQ(record.object.joints[0].name, "zora_body_objt");
    EXPECT_EQ(record.object.joints[1], drawnJoints()[0]);
    EXPECT_EQ(record.animatable.lead, kOne);
    EXPECT_EQ(settingsOf(record.animatable), (std::array<std::uint32_t, 7>{100, 101, 102, 103, 104, 105, 106}));
    EXPECT_EQ(placeOf(record.animatable), place);
    EXPECT_EQ(record.animatable.extra, storedPair({place, place}));
    EXPECT_EQ(record.locomotable, (cobject::LocomotablePart{77, {}}));

    // With this elevationIndex the Zora's own elevation of 4 wins over the 2.5 passed in.
    zora.elevationIndex = 3;
    zora.elevation = 4.0f;
    record = newZoraSceneRecord(model, zora, world, kNow, nullptr, 2.5f, owners, &handles);
    expectRoundTrip(record);
    EXPECT_EQ(record.object.place[2], 4.0f) << "a stair's own height";
    EXPECT_EQ(settingsOf(record.animatable)[0], 0xAAu);
}

TEST_F(NewSceneRecords, givesAHeldZoraTheZeroPlaceAndItsDrawnPlaceAsSecond) {
    zora.objectData[object_data::kContainer] = 5;
    const ScenePlace held{0, 0, 0, 0, 0, 0, kOne};
    cobject::Record record = newZoraSceneRecord(personModel(), zora, world, kNow, nullptr, 2.5f, owners, nullptr);
    EXPECT_EQ(placeOf(record.animatable), held);
    EXPECT_FALSE(record.animatable.extra);

    const ScenePlace drawn{bits(1), bits(2), bits(3), 0, 0, 0, kOne};
    owners.drawnPlace = [&](std::int16_t) { return std::optional{drawn}; };
    record = newZoraSceneRecord(personModel(), zora, world, kNow, nullptr, 2.5f, owners, nullptr);
    expectRoundTrip(record);
    // This is where a person differs from an object: the drawn place goes only into the extra pair
    // and doesn't replace values 7 to 13.
    EXPECT_EQ(placeOf(record.animatable), held) << "a Zora's own place stays";
    EXPECT_EQ(record.animatable.extra, storedPair({held, drawn}));
}

} // namespace
} // namespace wrn::sim
