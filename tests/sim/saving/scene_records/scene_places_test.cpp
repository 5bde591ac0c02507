/*
 * Checks how an object's position and facing become a ScenePlace, seven words holding the float
 * bits of x, y and z and then of a rotation's x, y, z and w. standingScenePlace is handed the
 * height, while zoraScenePlace finds it itself and also deals with objects held in a slot. The
 * places are then paired by zoraPlacePair, laid out by storedPair and turned into a joint by
 * rootJoint. The last tests cover the choice of chain from an object's definition and the settings
 * a new animatable part starts with.
 */
#include "sim/saving/scene_records/scene_places.h"

#include "sim/core/object_type.h"
#include "support/object_definition_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using lot_save_detail::newAnimatableSettings;
using lot_save_detail::PlacePair;
using lot_save_detail::sceneChainOf;
using lot_save_detail::zoraPlacePair;
using test::definitionOf;
namespace word = test::objd_word;

constexpr float kPiF = 3.14159265358979f;

// Places are compared as words, so equality is exact to the bit, and -0.0 would not equal 0.0.
std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// The rotation's x and y stay 0 because an object only turns about the vertical axis.
ScenePlace placeOf(float x, float y, float z, float qz, float qw) {
    return {bits(x), bits(y), bits(z), bits(0.0f), bits(0.0f), bits(qz), bits(qw)};
}

float at(const ScenePlace& place, std::size_t index) { return std::bit_cast<float>(place[index]); }

// An object at fixed-point (2, 4.5) facing compass direction 2, which draws with no turn.
SimObject standing() {
    SimObject object;
    object.id = 7;
    // Positions have 16 fractional bits: 0x20000 / 65536 is 2 and 0x48000 / 65536 is 4.5. In the
    // scene the two change places, so x is 4.5 and y is 2.
    object.x = 0x20000;
    object.y = 0x48000;
    object.level = 2;
    object.objectData[object_data::kDirection] = 2;
    return object;
}

TEST(ScenePlaces, swapsTheAxesAndTurnsNotForCompassDirectionTwo) {
    SimObject object = standing();
    EXPECT_EQ(standingScenePlace(object, 3.5f), placeOf(4.5f, 2.0f, 3.5f, 0.0f, 1.0f));
    EXPECT_EQ(zoraScenePlace(object, [](int, float, float) { return 1.25f; }), placeOf(4.5f, 2.0f, 1.25f, 0.0f, 1.0f));
}

TEST(ScenePlaces, turnsByTheDrawnFacingBroughtIntoOneFullTurn) {
    struct Case {
        const char* name;
        std::optional<float> heading;
        std::int16_t direction;
        float angle; // the turn the rotation is made of
    };
    // The compass cases follow (2 - direction) * pi/4, brought into the range from 0 up to a full
    // turn: direction 4 gives -pi/2, which becomes 3pi/2, and direction 10 gives -2pi, which
    // becomes 0. A heading, when set, wins over the direction: 0.3 is less than half a pi/4 step,
    // so it snaps to 0 although the direction is 4.
    for (const Case& c : {
             Case{"compass 0 faces a quarter turn", std::nullopt, 0, kPiF / 2},
             Case{"compass 4 wraps to -pi/2 and is written as 3pi/2", std::nullopt, 4, 3 * kPiF / 2},
             Case{"an exact heading of -pi/2", -kPiF / 2, 2, 3 * kPiF / 2},
             Case{"an exact heading is snapped to the nearest compass step", 0.3f, 4, 0.0f},
             Case{"compass 6 is half a turn", std::nullopt, 6, kPiF},
             Case{"compass 10 counts as 2", std::nullopt, 10, 0.0f},
         }) {
        SimObject object = standing();
        object.heading = c.heading;
        object.objectData[object_data::kDirection] = c.direction;
        ScenePlace place = standingScenePlace(object, 0.0f);
        EXPECT_EQ(at(place, 3), 0.0f) << c.name;
        EXPECT_EQ(at(place, 4), 0.0f) << c.name;
        EXPECT_NEAR(at(place, 5), std::sin(c.angle / 2), 1e-6) << c.name;
        // The sign matters here. For 3pi/2 the z and w parts are about 0.707 and -0.707, while
        // -pi/2 would give -0.707 and 0.707, the same rotation but different stored words.
        EXPECT_NEAR(at(place, 6), std::cos(c.angle / 2), 1e-6) << c.name;
    }
}

TEST(ScenePlaces, writesAnObjectHeldInASlotAtTheOriginUnturned) {
    SimObject object = standing();
    // Being held overrides the position, the height and direction 4, all of which would otherwise
    // show in the place.
    object.objectData[object_data::kContainer] = 12;
    object.objectData[object_data::kDirection] = 4;
    int asked = 0;
    EXPECT_EQ(zoraScenePlace(object,
                             [&](int, float, float) {
                                 ++asked;
                                 return 9.0f;
                             }),
              (ScenePlace{0, 0, 0, 0, 0, 0, bits(1.0f)}));
    EXPECT_EQ(asked, 0);
}

TEST(ScenePlaces, takesTheExplicitHeightOnAStairAndElseAsksTheHeightCallable) {
    SimObject object = standing();
    std::vector<std::string> asked;
    auto height = [&](int level, float x, float y) {
        // std::to_string writes six decimals, hence "4.500000" in the expected text below.
        asked.push_back(std::to_string(level) + " " + std::to_string(x) + " " + std::to_string(y));
        return 6.0f;
    };
    // Index 0 already counts as a stair piece; -1 is the value for none.
    object.elevationIndex = 0;
    object.elevation = 2.75f;
    EXPECT_EQ(at(zoraScenePlace(object, height), 2), 2.75f);
    EXPECT_TRUE(asked.empty()) << "a stair piece has its own height";

    // The elevation is still 2.75 here, so the result shows that the index alone decides whether
    // it is used.
    object.elevationIndex = -1;
    EXPECT_EQ(at(zoraScenePlace(object, height), 2), 6.0f);
    EXPECT_EQ(asked, (std::vector<std::string>{"2 4.500000 2.000000"})) << "the level and scene x and y";
    // Without a callable the height falls back to 0.
    EXPECT_EQ(at(zoraScenePlace(object, nullptr), 2), 0.0f);
}

TEST(ScenePlaces, pairsThePlaceWithItselfOrWithTheDrawnPlaceOfAHeldObject) {
    SimObject object = standing();
    const ScenePlace place = standingScenePlace(object, 1.0f);
    const ScenePlace drawn = placeOf(8, 9, 10, 0, 1);
    TypeOwners owners;
    // An object that isn't held must not need the callable, which is still unset here.
    EXPECT_EQ(zoraPlacePair(object, place, owners), (PlacePair{place, place})) << "no drawn place is needed";

    object.objectData[object_data::kContainer] = 3;
    EXPECT_EQ(zoraPlacePair(object, place, owners), std::nullopt) << "no drawn-place callable";
    std::vector<std::int16_t> asked;
    owners.drawnPlace = [&](std::int16_t id) -> std::optional<ScenePlace> {
        asked.push_back(id);
        if (id == 7) return drawn;
        return std::nullopt;
    };
    EXPECT_EQ(zoraPlacePair(object, place, owners), (PlacePair{place, drawn}));
    // The callable exists but has no place for id 8, and that gives no pair, just as a missing
    // callable does. The object's own place isn't used as a substitute.
    object.id = 8;
    EXPECT_EQ(zoraPlacePair(object, place, owners), std::nullopt) << "the scene can't draw it";
    EXPECT_EQ(asked, (std::vector<std::int16_t>{7, 8}));
}

TEST(ScenePlaces, storesAPairFirstPlaceFirst) {
    const ScenePlace first = placeOf(1, 2, 3, 4, 5);
    const ScenePlace second = placeOf(6, 7, 8, 9, 10);
    // Fourteen words are two places of seven, so the second one starts at index 7.
    std::array<std::uint32_t, 14> stored = lot_save_detail::storedPair({first, second});
    EXPECT_TRUE(std::equal(first.begin(), first.end(), stored.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), stored.begin() + 7));
}

TEST(ScenePlaces, namesTheRootJointAfterTheDefinitionAtThePlace) {
    SimObject object = standing();
    object.definition.name = "lamp";
    // The joint holds floats, so the place's words are turned back from bits, and its name is the
    // definition's name with "_objt" added.
    cobject::PosedJoint joint = lot_save_detail::rootJoint(object, placeOf(1, 2, 3, 0.5f, 0.25f));
    EXPECT_EQ(joint.name, "lamp_objt");
    EXPECT_EQ(joint.position, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(joint.rotation, (std::array<float, 4>{0, 0, 0.5f, 0.25f}));
}

TEST(SceneChain, followsTheDefinitionsTypeAndAnimatableFlag) {
    using cobject::Chain;
    struct Case {
        const char* name;
        objd::ObjectDefinition definition;
        std::optional<Chain> chain;
    };
    // The count sets how many values the definition has. With 99 of them the last index is 98, so
    // the flag at 99 can't be read and type 4 counts as Object even though a flag of 1 was asked
    // for.
    auto typed = [](std::uint16_t type, std::size_t count = 120, std::uint16_t flag = 0) {
        return definitionOf({{word::kKind, type}, {99, flag}}, count);
    };
    std::vector<Case> cases = {
        {"fewer than ten values", definitionOf({{word::kKind, 8}}, 9), std::nullopt},
        {"type 20", typed(20), std::nullopt},
        {"type 4 short of value 99", typed(4, 99, 1), Chain::Object},
        {"type 4 with value 99 at 1", typed(4, 120, 1), Chain::Animatable},
        {"type 4 with value 99 at 2", typed(4, 120, 2), std::nullopt},
        {"type 8", typed(8), Chain::Animatable},
        {"type 9", typed(9), Chain::Animatable},
        {"type 2", typed(2), Chain::Person},
        {"type 16", typed(16), Chain::Person},
    };
    // For these types the flag decides: 0 gives Object, 1 gives Animatable and 2 gives no chain.
    // Types 8, 9, 2 and 16 above get their chain with the flag at 0.
    for (std::uint16_t type : {4, 5, 7, 10, 11, 12, 13, 18, 19}) {
        cases.push_back({"a kind-0 or kind-1 type, value 99 at 0", typed(type), Chain::Object});
        cases.push_back({"a kind-0 or kind-1 type, value 99 at 1", typed(type, 120, 1), Chain::Animatable});
        cases.push_back({"a kind-0 or kind-1 type, value 99 at 2", typed(type, 120, 2), std::nullopt});
    }
    // The flag is 1 so that a type wrongly let through would show up as Animatable.
    for (std::uint16_t type : {0, 1, 3, 6, 14, 15, 17, 21, 0xFFFF})
        cases.push_back({"a type without a scene record", typed(type, 120, 1), std::nullopt});
    for (const Case& c : cases) {
        SimObject object;
        object.definition = c.definition;
        // The type is printed because the cases made in the loops share their names.
        EXPECT_EQ(sceneChainOf(object), c.chain) << c.name << ", type " << definitionWord(c.definition, word::kKind);
    }
}

TEST(SceneChain, startsANewAnimatablePartWithTheFixedSettings) {
    EXPECT_EQ(newAnimatableSettings(), (std::array<std::uint32_t, 7>{0, 0, 0x7FFFFF00, 0x7FFFFF00, 0x3F000000, 0, 0}));
}

} // namespace
} // namespace wrn::sim
