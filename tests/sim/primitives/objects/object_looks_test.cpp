/*
 * Steps single instructions that change how an object looks and checks what they leave on the
 * target, or why they stop. Small helpers pack readable arguments into operand bytes, the harness
 * runs the one instruction, and its answer holds the stop with its texts or the branch taken. The
 * tables go through the flag bits, which choose whether a value comes from the instruction or a
 * temp, and which object or group a text is read from. The last tests cover the list of material
 * overrides and the operand checks of the cinematic primitive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/primitives/objects/new_objects.h"
#include "sim/vm/opcodes.h"
#include "support/primitive_harness.h"

namespace wrn::test {
namespace {

using sim::MaterialChange;
using sim::Outcome;
using sim::SimObject;
namespace opcode = sim::opcode;

// Owner codes of an operand: with 7 its two data bytes are the value itself, with 8 they are the
// index of a temp.
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kTemp = 8;
constexpr std::uint32_t kCode = PrimitiveHarness::kCodeGroup;
constexpr std::uint32_t kSemiGlobal = PrimitiveHarness::kSemiGlobalGroup;
constexpr std::uint32_t kGlobal = sim::kGlobalGroup;
constexpr std::uint32_t kSourceGroup = 0x7F000009; // has no semi-global group
constexpr std::int16_t kMissing = 99;

// These split a value into operand bytes. The masks make it work for negative values too: -5
// becomes 0xFB and 0xFF.
std::uint8_t low(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
std::uint8_t high(int value) { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }

// A lot with the object primitives installed; me is a person, the target and the source are plain objects of their
// own groups' texts.
class ObjectLooks : public ::testing::Test {
protected:
    ObjectLooks() {
        sim::vm_detail::installObjectPrimitives(lot.vm.hooks);
        me = &lot.person();
        // The tuning test reads attribute 11, so the target needs at least 12 attributes.
        target = &lot.add(ObjectSpec{.attributes = 12});
        source = &lot.add(ObjectSpec{});
        // A group of its own tells the source's texts from those of the frame. As it has no
        // semi-global group, it also serves the cases where that list can't be found.
        source->group = kSourceGroup;
        lot.setMe(*me);
    }

    PrimitiveHarness lot;
    SimObject* me = nullptr;
    SimObject* target = nullptr;
    SimObject* source = nullptr;
};

// Change Light: flags, object (literal id), level, light name.
bhav::Instruction changeLight(std::uint8_t flags, std::int16_t object, std::uint8_t level, std::uint8_t name) {
    return instructionOf(opcode::kChangeLight, {0, flags, kLiteral, low(object), high(object), 0, 0, level, name});
}

// stored is the light level expected afterwards. For a case that stops it is 1.0, the level from
// before the step, so a stop must leave the light alone.
struct LightCase {
    bool objectMissing;
    const char* name;
    std::uint8_t flags;
    std::int16_t temp0;
    std::uint8_t level;
    std::uint8_t lightName;
    bool stackPresent;
    std::vector<std::string> lightNames; // the stack object's list 142
    float stored;
    const char* message; // empty: no stop
    const char* detail;
};

class ChangeLight : public ObjectLooks, public ::testing::WithParamInterface<LightCase> {};

TEST_P(ChangeLight, StoresTheLevelOrStops) {
    const LightCase& c = GetParam();
    lot.thread.temps[0] = c.temp0;
    // No object here has the id 77, so the stack object is set but can't be found.
    lot.setStack(c.stackPresent ? source->id : std::int16_t{77});
    // The light's name is looked up in the group of the stack object, here the source, and not in
    // that of the target.
    lot.code.texts[{kSourceGroup, 142}] = c.lightNames;
    const std::int16_t object = c.objectMissing ? kMissing : target->id;
    const StepAnswer answer = lot.step(changeLight(c.flags, object, c.level, c.lightName));
    if (*c.message) {
        ASSERT_TRUE(answer.stopped) << c.name;
        EXPECT_EQ(answer.outcome, Outcome::error) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
    } else {
        ASSERT_FALSE(answer.stopped) << c.name << ": " << answer.message;
        EXPECT_TRUE(answer.branch) << c.name;
    }
    EXPECT_FLOAT_EQ(target->lightLevel, c.stored) << c.name;
}

// Levels are percentages: 20 is stored as 0.2. A value outside 0 to 100, such as 101, 255 or a
// temp of -4, counts as 50 and gives 0.5. Flag 0x02 takes the level from temp 0, so 30 there wins
// over the 100 in the instruction. The cases with name index 255 need no stack object; index 1
// finds "lamp", and 2 is past the two entries and stops.
INSTANTIATE_TEST_SUITE_P(
    Levels, ChangeLight,
    ::testing::Values(
        LightCase{false, "full", 0, 0, 100, 255, false, {}, 1.0f, "", ""},
        LightCase{false, "dark", 0, 0, 0, 255, false, {}, 0.0f, "", ""},
        LightCase{false, "255 counts as 50", 0, 0, 255, 255, false, {}, 0.5f, "", ""},
        LightCase{false, "101 counts as 50", 0, 0, 101, 255, false, {}, 0.5f, "", ""},
        LightCase{false, "from temp 0", 0x02, 30, 100, 255, false, {}, 0.3f, "", ""},
        LightCase{false, "a negative temp counts as 50", 0x02, -4, 100, 255, false, {}, 0.5f, "", ""},
        LightCase{false, "a named light", 0, 0, 20, 1, true, {"", "lamp"}, 0.2f, "", ""},
        LightCase{true, "no object", 0, 0, 20, 255, false, {}, 1.0f, "object not found for Change Light", "99"},
        LightCase{false,
                  "a name without a stack object",
                  0,
                  0,
                  20,
                  1,
                  false,
                  {"", "lamp"},
                  1.0f,
                  "Change Light needs a stack object to name its light",
                  "77"},
        LightCase{false, "an empty name", 0, 0, 20, 0, true, {"", "lamp"}, 1.0f, "Missing Light Name", "0"},
        LightCase{false, "a name past the list", 0, 0, 20, 2, true, {"", "lamp"}, 1.0f, "Missing Light Name", "2"}));

// Change Material: index, flags, subset index, target and source (literal ids), mode.
bhav::Instruction changeMaterial(std::int16_t index, std::uint8_t flags, std::int16_t subset, std::int16_t target,
                                 std::int16_t source, std::uint8_t mode) {
    return instructionOf(opcode::kChangeMaterial,
                         {low(index), high(index), flags, low(subset), high(subset), kLiteral, low(target),
                          high(target), kLiteral, low(source), high(source), 0, 0, mode});
}

enum class Missing { none, target, source };

// material and subsetName are compared when the step goes on, message and detail when stops is
// set. The pair that isn't compared can hold anything.
struct MaterialCase {
    const char* name;
    std::int16_t index;
    std::uint8_t flags;
    std::int16_t subset;
    Missing missing;
    std::uint8_t mode;
    const char* material; // with no stop
    const char* subsetName;
    std::optional<Outcome> stops;
    const char* message;
    const char* detail;
};

class ChangeMaterial : public ObjectLooks, public ::testing::WithParamInterface<MaterialCase> {
protected:
    ChangeMaterial() {
        // The first entry is skipped: index 0 means own_a and index 2 means own_c. Index 1 meets
        // the empty entry and falls through to the frame's list, giving frame_material_1. The
        // source has one recolour, so its index 1 falls through to its own group's list.
        target->materialNames = {"model", "own_a", "", "own_c"};
        source->materialNames = {"model", "source_a"};
        // The texts carry the tag of their group and their index, so an expected name such as
        // semi_subset_2 shows both the list and the entry it was read from.
        for (auto [group, tag] : {std::pair{kCode, "frame"}, std::pair{kSemiGlobal, "semi"},
                                  std::pair{kGlobal, "global"}, std::pair{kSourceGroup, "source"}}) {
            std::vector<std::string> materials;
            std::vector<std::string> subsets;
            for (int i = 0; i < 4; ++i) {
                materials.push_back(std::string(tag) + "_material_" + std::to_string(i));
                subsets.push_back(std::string(tag) + "_subset_" + std::to_string(i));
            }
            lot.code.texts[{group, 136}] = materials;
            lot.code.texts[{group, 135}] = subsets;
        }
        // Index 3 is past the target's recolours and would otherwise find frame_material_3. With
        // this entry empty, neither place has a name and the step must stop.
        lot.code.texts[{kCode, 136}][3] = "";
    }
};

TEST_P(ChangeMaterial, NamesTheMaterialAndSubsetOrStops) {
    const MaterialCase& c = GetParam();
    lot.thread.temps[0] = 2;
    // A subset of -2 is a sign for the test itself: it puts -1 in temp 1, where the other cases
    // have 1. With bit 5 set the subset comes from that temp, so 3 in the instruction still gives
    // frame_subset_1.
    lot.thread.temps[1] = c.subset == -2 ? std::int16_t{-1} : std::int16_t{1};
    const std::int16_t targetId = c.missing == Missing::target ? kMissing : target->id;
    const std::int16_t sourceId = c.missing == Missing::source ? kMissing : source->id;
    const StepAnswer answer = lot.step(changeMaterial(c.index, c.flags, c.subset, targetId, sourceId, c.mode));
    if (c.stops) {
        ASSERT_TRUE(answer.stopped) << c.name;
        EXPECT_EQ(answer.outcome, *c.stops) << c.name;
        EXPECT_EQ(answer.message, c.message) << c.name;
        EXPECT_EQ(answer.detail, c.detail) << c.name;
        // Names and objects are resolved before the target is touched, so a stop leaves no
        // override behind.
        EXPECT_TRUE(target->materialChanges.empty()) << c.name;
        return;
    }
    ASSERT_FALSE(answer.stopped) << c.name << ": " << answer.message << " " << answer.detail;
    EXPECT_TRUE(answer.branch) << c.name;
    ASSERT_EQ(target->materialChanges.size(), 1u) << c.name;
    EXPECT_EQ(target->materialChanges[0].material, c.material) << c.name;
    EXPECT_EQ(target->materialChanges[0].subset, c.subsetName) << c.name;
    EXPECT_EQ(target->materialVersion, 1) << c.name;
    EXPECT_TRUE(source->materialChanges.empty()) << c.name;
}

constexpr const char* kNoStop = "";

// For the material, bit 1 (global) wins over bit 2 (semi-global), and both win over the recolours;
// bit 3 turns to the source. 0x0C is bits 2 and 3, and the source's group has no semi-global list,
// so nothing is found. For the subset, bit 6 wins over bit 7, and bit 0 turns to the source. A
// material without a name stops the step, while a subset that can't be found becomes an empty name
// and the step goes on.
INSTANTIATE_TEST_SUITE_P(
    Flags, ChangeMaterial,
    ::testing::Values(MaterialCase{"mode 2", 0, 0, 0, Missing::none, 2, "", "", Outcome::unsupported,
                                   "Change Material mode 0x02 not implemented", ""},
                      MaterialCase{"no target", 0, 0, 0, Missing::target, 0, "", "", Outcome::error,
                                   "could not find object reference", "Change Material"},
                      MaterialCase{"no source for its material", 0, 0x08, 0, Missing::source, 0, "", "", Outcome::error,
                                   "could not find object reference", "Change Material source"},
                      MaterialCase{"no source for its subset", 0, 0x01, 0, Missing::source, 0, "", "", Outcome::error,
                                   "could not find object reference", "Change Material source"},
                      MaterialCase{"the source is not read when not needed", 0, 0, 0, Missing::source, 0, "own_a",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"the target's own recolour", 2, 0, 1, Missing::none, 0, "own_c", "frame_subset_1",
                                   std::nullopt, kNoStop, ""},
                      MaterialCase{"an empty recolour: the frame's list", 1, 0, 0, Missing::none, 0, "frame_material_1",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"past the recolours, an empty entry", 3, 0, 0, Missing::none, 0, "", "",
                                   Outcome::error, "Missing Material / Mesh Group Name", "3"},
                      MaterialCase{"past the recolours and the list", 5, 0, 0, Missing::none, 0, "", "", Outcome::error,
                                   "Missing Material / Mesh Group Name", "5"},
                      MaterialCase{"bit 3: the source's recolour", 0, 0x08, 0, Missing::none, 0, "source_a",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 3: past the source's recolours, its group's list", 1, 0x08, 0, Missing::none, 0,
                                   "source_material_1", "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 2: the semi-global list over the recolours", 0, 0x04, 0, Missing::none, 0,
                                   "semi_material_0", "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 2 of a group without a semi-global group", 0, 0x0C, 0, Missing::none, 0, "", "",
                                   Outcome::error, "Missing Material / Mesh Group Name", "0"},
                      MaterialCase{"bit 1: the global list", 0, 0x02, 0, Missing::none, 0, "global_material_0",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"bits 1 and 2: the global list", 1, 0x06, 0, Missing::none, 0, "global_material_1",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 4: the index from temp 0", 0, 0x10, 0, Missing::none, 0, "own_c",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 4 with the global list", 0, 0x12, 0, Missing::none, 0, "global_material_2",
                                   "frame_subset_0", std::nullopt, kNoStop, ""},
                      MaterialCase{"a negative index", -5, 0x02, 0, Missing::none, 0, "", "", Outcome::error,
                                   "Missing Material / Mesh Group Name", "-5"},
                      MaterialCase{"bit 5: the subset from temp 1", 0, 0x20, 3, Missing::none, 0, "own_a",
                                   "frame_subset_1", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 5 with a negative temp", 0, 0x20, -2, Missing::none, 0, "own_a", "",
                                   std::nullopt, kNoStop, ""},
                      MaterialCase{"a subset past the list", 0, 0, 9, Missing::none, 0, "own_a", "", std::nullopt,
                                   kNoStop, ""},
                      MaterialCase{"bit 0: the source's subsets", 0, 0x01, 2, Missing::none, 0, "own_a",
                                   "source_subset_2", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 6: the global subsets", 0, 0xC0, 2, Missing::none, 0, "own_a",
                                   "global_subset_2", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 7: the semi-global subsets", 0, 0x80, 2, Missing::none, 0, "own_a",
                                   "semi_subset_2", std::nullopt, kNoStop, ""},
                      MaterialCase{"bit 7 of a group without a semi-global group", 0, 0x81, 2, Missing::none, 0,
                                   "own_a", "", std::nullopt, kNoStop, ""}));

TEST_F(ObjectLooks, changeMaterialTunesTheTargetOrLetsItLeaveItsStation) {
    // The lookup knows the station by its lower-case name, while the text list has TVStation_News.
    // It is found because the primitive lowers the name first, and the link keeps the lowered
    // form.
    lot.world.tvLinks.stationFor = [](std::string_view station) -> std::optional<sim::TvLinks::Station> {
        if (station == "tvstation_news") return 0;
        return std::nullopt;
    };
    lot.code.texts[{kCode, 136}] = {"TVStation_News"};
    // Without recolours, index 0 falls through to the frame's list, where the station's name is.
    target->materialNames.clear();
    StepAnswer answer = lot.step(changeMaterial(0, 0, 0, target->id, source->id, 1));
    ASSERT_FALSE(answer.stopped) << answer.message;
    ASSERT_EQ(lot.world.tvLinks.links.count(target->id), 1u);
    EXPECT_EQ(lot.world.tvLinks.links.at(target->id).station, "tvstation_news");
    // Attribute 11 moves with the link: it is 1 after tuning and 2 after leaving the station.
    EXPECT_EQ(target->attributes[11], 1);

    // Mode 0 with the same material: the link goes away, but the override equals the last one and
    // isn't added again.
    answer = lot.step(changeMaterial(0, 0, 0, target->id, source->id, 0));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_EQ(lot.world.tvLinks.links.count(target->id), 0u);
    EXPECT_EQ(target->attributes[11], 2);
    EXPECT_EQ(target->materialChanges.size(), 1u) << "the same material again changes nothing";
}

using Overrides = std::vector<std::pair<std::string, std::string>>;

Overrides overridesOf(const SimObject& object) {
    Overrides all;
    for (const MaterialChange& change : object.materialChanges)
        all.emplace_back(change.subset, change.material);
    return all;
}

TEST_F(ObjectLooks, setMaterialKeepsOneOverridePerSubset) {
    using sim::vm_detail::Execution;
    Execution::setMaterial(*target, {"top", "oak"});
    Execution::setMaterial(*target, {"legs", "pine"});
    EXPECT_EQ(overridesOf(*target), (Overrides{{"top", "oak"}, {"legs", "pine"}}));
    // The version goes up by one for each change made, so it tells a skipped repeat from an entry
    // that was replaced by an equal one.
    EXPECT_EQ(target->materialVersion, 2);

    Execution::setMaterial(*target, {"legs", "pine"});
    EXPECT_EQ(target->materialVersion, 2) << "a repeat of the last override changes nothing";

    // A new material for a subset that already has one removes the old entry and appends the new,
    // so "top" moves behind "legs".
    Execution::setMaterial(*target, {"top", "pine"});
    EXPECT_EQ(overridesOf(*target), (Overrides{{"legs", "pine"}, {"top", "pine"}}));
    EXPECT_EQ(target->materialVersion, 3);

    // Only the last override counts as a repeat.
    Execution::setMaterial(*target, {"legs", "pine"});
    EXPECT_EQ(overridesOf(*target), (Overrides{{"top", "pine"}, {"legs", "pine"}}));
    EXPECT_EQ(target->materialVersion, 4);

    // An override without a subset name takes the place of the whole list; a named one set later
    // is added behind it.
    Execution::setMaterial(*target, {"", "glass"});
    EXPECT_EQ(overridesOf(*target), (Overrides{{"", "glass"}}));
    EXPECT_EQ(target->materialVersion, 5);

    // A subset of the same material text is a change of its own.
    Execution::setMaterial(*target, {"top", "glass"});
    EXPECT_EQ(overridesOf(*target), (Overrides{{"", "glass"}, {"top", "glass"}}));
    EXPECT_EQ(target->materialVersion, 6);
}

// The cinematic primitive: object at bytes 9-11, a second operand at bytes 6-8 read when byte 5 has bit 4.
bhav::Instruction cinematic(std::int16_t object, std::uint8_t byte5, std::uint8_t owner, std::int16_t index) {
    return instructionOf(opcode::kCinematic,
                         {0, 0, 0, 0, 0, byte5, owner, low(index), high(index), kLiteral, low(object), high(object)});
}

TEST_F(ObjectLooks, cinematicChecksItsOperandsAndAnswersFalse) {
    SimObject& withArrays = lot.add(ObjectSpec{.arrays = {{1, 2}}});
    const float light = withArrays.lightLevel;

    StepAnswer answer = lot.step(cinematic(kMissing, 0, 0, 0));
    EXPECT_EQ(answer.message, "could not find object reference");
    EXPECT_EQ(answer.detail, "99");
    EXPECT_EQ(answer.outcome, Outcome::error);

    // The target was made without arrays, so it passes the object check and fails at the next one.
    answer = lot.step(cinematic(target->id, 0, 0, 0));
    EXPECT_EQ(answer.message, "bad object array");
    EXPECT_EQ(answer.detail, "0");

    // Temp 40 can't be read, yet the step goes on, because without bit 4 in byte 5 the operand
    // isn't touched. The answer is the false branch even though the checks pass.
    answer = lot.step(cinematic(withArrays.id, 0, kTemp, 40));
    ASSERT_FALSE(answer.stopped) << "the second operand is read only with byte 5 bit 4";
    EXPECT_FALSE(answer.branch);

    answer = lot.step(cinematic(withArrays.id, 0x10, kTemp, 3));
    ASSERT_FALSE(answer.stopped) << answer.message;
    EXPECT_FALSE(answer.branch);

    // The expected texts come from reading the same bad temp directly. So the test doesn't depend
    // on their wording and checks that the operand's own stop is passed on.
    const StepAnswer badTemp = lot.read(kTemp, 40);
    answer = lot.step(cinematic(withArrays.id, 0x10, kTemp, 40));
    ASSERT_TRUE(badTemp.stopped);
    EXPECT_TRUE(answer.stopped);
    EXPECT_EQ(answer.message, badTemp.message);
    EXPECT_EQ(answer.detail, badTemp.detail);
    EXPECT_EQ(withArrays.lightLevel, light);
    EXPECT_TRUE(withArrays.materialChanges.empty());
}

} // namespace
} // namespace wrn::test
