/*
 * Checks how the VM makes and starts new objects, singly and in parts, and how it tells Zoras that
 * an object goes. Fake services installed in the VM's hooks log their calls to a list, and a
 * logging primitive adds tree runs to the same list, so one comparison covers the order of
 * services and trees together. A probe primitive lets a test run its own C++ code inside a tree.
 * That separates the two answers to a missing service: null outside a run, a stopped run inside.
 * Types and trees must be registered before an object is created from them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "sim/vm/vm_fixture.h"
#include "support/fake_object_services.h"
#include "support/neighborhood_builder.h"
#include "support/object_definition_builder.h"
#include "support/probe_primitive.h"

namespace wrn::test {
namespace {

using sim::Outcome;
using Execution = sim::vm_detail::Execution;

constexpr std::uint32_t kTypeGroup = 0x7F000010;
constexpr std::uint32_t kTypeSemiGlobal = 0x7F000011;
constexpr std::uint32_t kGuid = 0x00C0FFEE;
constexpr std::uint32_t kTemplateGuid = 0x00C0FFEF;
constexpr std::uint32_t kMasterGuid = 0x00D00D00;
constexpr std::uint16_t kInit = 0x1001;
constexpr std::uint16_t kMain = 0x1002;
constexpr std::uint16_t kCreator = 0x0100;
constexpr std::uint16_t kLogOpcode = kSecondProbeOpcode; // notes "tree <id> on <me>" among the services' calls
constexpr std::size_t kTargetSlotCountData = 55;
constexpr std::size_t kSemiGlobalTextCountData = 79;
constexpr std::size_t kNeighborIdData = 31;
constexpr std::size_t kVisitorData = 32;

// A tree of one logging step. Both exits lead to the same target, so the primitive's answer has no
// effect on where the tree goes; by default it returns true.
std::vector<bhav::Instruction> logged(std::uint16_t trueTarget = bhav::kReturnTrue) {
    return {node(kLogOpcode, trueTarget, trueTarget)};
}

class CreateObjects : public VmTest {
protected:
    // The log primitive writes to services.calls, the list the fake services use too, so a tree
    // run shows up between the service calls around it. A run without a me is logged with id 0.
    void SetUp() override {
        services.install(vm);
        vm.hooks.primitives[kLogOpcode] = [this](Execution& run, const bhav::Instruction&, sim::Frame& frame) {
            services.calls.push_back("tree " + sim::vm_detail::hex(frame.treeId, 4) + " on " +
                                     std::to_string(run.meOrNull ? run.meOrNull->id : 0));
            return true;
        };
        probe.install(vm, kProbeOpcode);
    }

    // A type of kTypeGroup (instance `instance`) whose object functions 0 and 1 are the given trees.
    const sim::ObjectType& addType(std::uint32_t guid, std::uint16_t kind = 4, std::uint16_t init = kInit,
                                   std::uint16_t main = kMain, std::uint16_t instance = 1, std::uint16_t master = 0) {
        sim::ObjectType type;
        type.group = kTypeGroup;
        type.instance = instance;
        // The GUID is stored as two 16-bit words: 0x00C0FFEE becomes 0xFFEE in the low word and
        // 0x00C0 in the high one.
        type.definition = definitionOf({{objd_word::kKind, kind},
                                        {objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                        {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                        {objd_word::kMultiTileMaster, master}});
        // The function table is keyed by group and instance, so a second type with the same
        // instance would replace the table of the first. A tree id of 0 stands for no tree, which
        // keeps init or main out of tests that don't need them.
        code.functions[sim::codeKey(kTypeGroup, instance)] = {{0, init}, {0, main}};
        return code.addType(std::move(type));
    }

    void trees(std::vector<bhav::Instruction> init, std::vector<bhav::Instruction> main) {
        code.addBehavior(kTypeGroup, kInit, tree("init", std::move(init)));
        code.addBehavior(kTypeGroup, kMain, tree("main", std::move(main)));
    }

    // A run of me whose one instruction runs the probe.
    sim::RunResult runProbe(sim::SimObject& me) {
        addGlobal(kCreator, tree("creator", {node(kProbeOpcode)}));
        return vm.run(me, kCreator, {});
    }

    FakeObjectServices services;
    ProbePrimitive probe;
};

struct StartCase {
    const char* name;
    std::vector<bhav::Instruction> init;
    std::vector<bhav::Instruction> main;
    std::optional<std::string> error;
    bool unsupported;
};

class StartFailures : public CreateObjects, public ::testing::WithParamInterface<StartCase> {};

// create hands back the object even when its trees fail. The failure is kept in the object's error
// and unsupported fields, so a caller that looks just at the pointer doesn't notice it.
TEST_P(StartFailures, AreRecordedOnTheNewObject) {
    const StartCase& c = GetParam();
    addType(kGuid);
    trees(c.init, c.main);
    sleepFor(1);
    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->error, c.error) << c.name;
    EXPECT_EQ(made->unsupported, c.unsupported) << c.name;
}

const bhav::Instruction kReturnsFalse = node(kTrueOpcode, bhav::kReturnFalse, bhav::kReturnFalse);
const bhav::Instruction kErrorExit = node(kTrueOpcode, bhav::kErrorExit, bhav::kErrorExit);
const bhav::Instruction kUnknownOpcode = node(4);
// This opcode is looked up as a tree and not as a primitive. None is registered under 0x0123, so
// the run stops with the group and the tree id as its detail.
const bhav::Instruction kMissingTree = node(0x0123);
const bhav::Instruction kSleeps = node(kSleepOpcode);

// The expected text is the run's message and detail joined by a space, such as "primitive not
// implemented" and "0x0004". An init tree that returns false or sleeps is no failure. In the last
// case main would end as unsupported, but init's error is there first: its text stays and the flag
// remains false.
INSTANTIATE_TEST_SUITE_P(
    Results, StartFailures,
    ::testing::Values(
        StartCase{"init returns false", {kReturnsFalse}, {node(kTrueOpcode)}, std::nullopt, false},
        StartCase{"init sleeps", {kSleeps}, {node(kTrueOpcode)}, std::nullopt, false},
        StartCase{"init hits an error exit", {kErrorExit}, {node(kTrueOpcode)}, "reached an error exit", false},
        StartCase{
            "init stops with a detail", {kMissingTree}, {node(kTrueOpcode)}, "BHAV not found 0x7FD46CD0 0x0123", false},
        StartCase{
            "init is unsupported", {kUnknownOpcode}, {node(kTrueOpcode)}, "primitive not implemented 0x0004", true},
        StartCase{"main's first resume fails", {node(kTrueOpcode)}, {kErrorExit}, "reached an error exit", false},
        StartCase{"an earlier error stays", {kErrorExit}, {kUnknownOpcode}, "reached an error exit", false}));

// Fixes the whole order for a single object: stamp and reset before init, finishing between init
// and the first resume of main, the value last. A step moved in the VM shows up as a changed list.
TEST_F(CreateObjects, CreateStampsResetsRunsInitFinishesResumesAndValues) {
    addType(kGuid);
    trees(logged(), logged());
    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr);
    std::string id = std::to_string(made->id);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"stamp " + id, "reset " + id, "tree 0x1001 on " + id,
                                                        "finish " + id, "tree 0x1002 on " + id, "value " + id}));
    EXPECT_EQ(made->group, kTypeGroup);
    EXPECT_TRUE(made->thread.frames.empty());
    EXPECT_EQ(vm.nesting, 0);
    EXPECT_FALSE(made->personData); // not a person: no visitor mark
}

// Both trees are registered all the same, so the missing 0x1001 line comes from the zero id and
// not from a tree that can't be found.
TEST_F(CreateObjects, AnInitTreeOfZeroIsNotRun) {
    addType(kGuid, 4, 0);
    trees(logged(), logged());
    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr);
    std::string id = std::to_string(made->id);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"stamp " + id, "reset " + id, "finish " + id,
                                                        "tree 0x1002 on " + id, "value " + id}));
}

struct DataCase {
    const char* name;
    std::size_t targetSlots;
    bool ownSemiGlobal; // the type's semi-global group is another group
    std::size_t texts;  // entries of the semi-global group's STR# 256
    std::int16_t slotCount;
    std::int16_t textCount;
};

class CreatedData : public CreateObjects, public ::testing::WithParamInterface<DataCase> {};

TEST_P(CreatedData, CountsTargetSlotsAndSemiGlobalTexts) {
    const DataCase& c = GetParam();
    sim::ObjectType type = addType(kGuid, 4, 0, 0);
    type.targetSlots.resize(c.targetSlots);
    code.types[kGuid] = type;
    // Without this entry the type has no semi-global group. The texts then go to kTypeGroup
    // itself, and the expected count is 0 although four are there.
    if (c.ownSemiGlobal) code.semiGlobalGroups[kTypeGroup] = kTypeSemiGlobal;
    std::uint32_t textGroup = c.ownSemiGlobal ? kTypeSemiGlobal : kTypeGroup;
    code.texts[{textGroup, 256}] = std::vector<std::string>(c.texts, "text");
    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectData[kTargetSlotCountData], c.slotCount) << c.name;
    EXPECT_EQ(made->objectData[kSemiGlobalTextCountData], c.textCount) << c.name;
}

// The counts are kept as signed 16-bit words. 40000 doesn't fit and would wrap to -25536 if it
// were simply cast, so it is held at 32767.
INSTANTIATE_TEST_SUITE_P(Counts, CreatedData,
                         ::testing::Values(DataCase{"three target slots, own texts", 3, true, 4, 3, 4},
                                           DataCase{"texts of its own group don't count", 2, false, 4, 2, 0},
                                           DataCase{"no texts", 0, true, 0, 0, 0},
                                           DataCase{"counts stop at 32767", 40000, true, 40000, 32767, 32767}));

struct SlotCase {
    const char* name;
    std::uint16_t kind;
    std::uint32_t templateGuid;
    std::size_t slots;
};

class CreatedSlots : public CreateObjects, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(CreatedSlots, APersonTakesTheLargerCountOfItsTemplate) {
    const SlotCase& c = GetParam();
    sim::ObjectType type = addType(kGuid, c.kind, 0, 0);
    type.containerSlotCount = 2;
    type.definition.words[70] = static_cast<std::uint16_t>(c.templateGuid);
    type.definition.words[71] = static_cast<std::uint16_t>(c.templateGuid >> 16);
    code.types[kGuid] = type;
    sim::ObjectType templateType = addType(kTemplateGuid, sim::kPersonKind, 0, 0, 2);
    templateType.containerSlotCount = 5;
    code.types[kTemplateGuid] = templateType;
    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->slotContents.size(), c.slots) << c.name;
}

// A person gets the larger of 2 and 5. If no type is registered for the template's GUID, its own 2
// stay. An object of kind 4 ignores words 70 and 71, though they name the same template as in the
// first case.
INSTANTIATE_TEST_SUITE_P(Templates, CreatedSlots,
                         ::testing::Values(SlotCase{"person with a template", sim::kPersonKind, kTemplateGuid, 5},
                                           SlotCase{"person whose template has no type", sim::kPersonKind, 0x0BADBAD0,
                                                    2},
                                           SlotCase{"object naming a template", 4, kTemplateGuid, 2}));

TEST_F(CreateObjects, UnknownGuidsAndVmsWithoutAWorldMakeNothing) {
    addType(kGuid, 4, 0, 0);
    EXPECT_EQ(vm.create(0x12345678), nullptr);
    EXPECT_EQ(vm.createMultiTile(0x12345678), nullptr);
    // This VM shares the code source, where kGuid is known, but has no world to put objects in. A
    // null from create is therefore due to the absent world and not to a failed lookup.
    sim::Vm alone{code, sim::Limits{}, nullptr};
    services.install(alone);
    EXPECT_EQ(alone.create(kGuid), nullptr);
    EXPECT_EQ(alone.createMultiTile(kGuid), nullptr);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(world.highestId, 0);
}

struct MissingCase {
    const char* name;
    void (*empty)(sim::VmHooks&);
    bool multiTile;
    const char* service;
};

class MissingServices : public CreateObjects, public ::testing::WithParamInterface<MissingCase> {};

// The same call is made twice: with no run active, where a cleared hook gives null, and from a
// probe inside a run, where it stops that run. Both times the hooks are checked before an object
// is made, which the unchanged highest id shows; a later check would leave a half-started object
// behind.
TEST_P(MissingServices, GiveNullOutsideARunAndStopTheRunInside) {
    const MissingCase& c = GetParam();
    addType(kMasterGuid, 4, 0, 0, 3);
    addType(kGuid, 4, 0, 0, 1, 1);
    code.parts[kMasterGuid] = {kGuid};
    c.empty(vm.hooks);
    std::uint32_t guid = c.multiTile ? kMasterGuid : kGuid;
    auto create = [&] { return c.multiTile ? vm.createMultiTile(guid) : vm.create(guid); };
    EXPECT_EQ(create(), nullptr) << c.name;
    EXPECT_EQ(world.highestId, 0) << c.name;

    sim::SimObject& me = object();
    // create must not come back here. If it does, the run went on without the service and the next
    // line reports it.
    probe.body = [&](Execution&, sim::Frame&) {
        create();
        ADD_FAILURE() << c.name << ": created";
    };
    sim::RunResult result = runProbe(me);
    EXPECT_EQ(result.outcome, Outcome::unsupported) << c.name;
    EXPECT_EQ(result.message, "primitive not implemented") << c.name;
    EXPECT_EQ(result.detail, c.service) << c.name;
    EXPECT_EQ(world.highestId, me.id) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, MissingServices,
    ::testing::Values(
        MissingCase{"birth stamp", [](sim::VmHooks& hooks) { hooks.stampBirth = nullptr; }, false, "stampBirth"},
        MissingCase{"reset", [](sim::VmHooks& hooks) { hooks.resetObject = nullptr; }, false, "resetObject"},
        MissingCase{"finishing", [](sim::VmHooks& hooks) { hooks.finishSingleTileReset = nullptr; }, false,
                    "finishSingleTileReset"},
        MissingCase{"value", [](sim::VmHooks& hooks) { hooks.giveValue = nullptr; }, false, "giveValue"},
        MissingCase{"parts", [](sim::VmHooks& hooks) { hooks.makeParts = nullptr; }, true, "makeParts"},
        MissingCase{"parts' reset", [](sim::VmHooks& hooks) { hooks.resetObject = nullptr; }, true, "resetObject"}));

// Each init tree creates another object of its type: the ninth start is refused inside the eighth init tree.
TEST_F(CreateObjects, CreatingEightLevelsDeepStopsTheInnermostCreatingRun) {
    addType(kGuid, 4, kInit, 0);
    code.addBehavior(kTypeGroup, kInit, tree("init", {node(kProbeOpcode)}));
    std::vector<std::int16_t> made;
    // Each create returns to the probe of the level above; the ninth never returns.
    probe.body = [&](Execution& run, sim::Frame&) {
        // The new object's init tree runs this same probe, so create calls itself through the VM
        // until the nesting limit stops it.
        sim::SimObject* object = run.vm.create(kGuid);
        if (object) made.push_back(object->id);
    };
    sim::SimObject& creator = object();
    sim::RunResult result = runProbe(creator);
    EXPECT_EQ(result.outcome, Outcome::returnedTrue);
    ASSERT_EQ(made.size(), 8u); // innermost first; the ninth was made, but its start stopped the eighth init tree
    for (std::size_t level = 0; level < made.size(); ++level) {
        sim::SimObject* object = world.find(made[level]);
        ASSERT_NE(object, nullptr);
        // made[0] is the eighth object, whose init tree was stopped. The stop is recorded there
        // and goes no further: its create still returned to the seventh init tree, which ran on.
        // So the outer objects carry no error and the creator's run returns true.
        if (level == 0) {
            EXPECT_EQ(object->error, "too many nested runs creating an object");
        } else {
            EXPECT_FALSE(object->error) << level;
        }
    }
    EXPECT_EQ(vm.nesting, 0);
}

TEST_F(CreateObjects, TheFirstResumeRunsWithItsOwnStepBudget) {
    addType(kGuid, 4, 0, kMain);
    std::vector<bhav::Instruction> chain;
    // Each node leads to the next by index: node 0 goes to 1, node 28 to 29. The node added after
    // the loop returns, which makes 30 steps in all.
    for (std::uint16_t i = 1; i < 30; ++i)
        chain.push_back(node(kTrueOpcode, i));
    chain.push_back(node(kTrueOpcode));
    code.addBehavior(kTypeGroup, kMain, tree("main", chain));
    sim::SimObject* made = nullptr;
    std::uint64_t countAfter = 0;
    probe.body = [&](Execution& run, sim::Frame&) {
        // Counted on from 99980, the 30 steps of main would take the count to 100010. The first
        // resume counts for itself instead, so main finishes and the caller finds 99980 again.
        run.vm.stepCount = 99980;
        made = run.vm.create(kGuid);
        countAfter = run.vm.stepCount;
    };
    sim::SimObject& creator = object();
    EXPECT_EQ(runProbe(creator).outcome, Outcome::returnedTrue);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->error);
    EXPECT_TRUE(made->thread.frames.empty()); // main returned after its 30 steps
    EXPECT_EQ(countAfter, 99980u);
}

// A master of three parts: the lead has both trees, the second an init tree that isn't there, the third none.
class MultiTile : public CreateObjects {
protected:
    // The base SetUp comes first, as it installs the hooks and the log primitive. The instances 9,
    // 1, 2 and 3 differ so that each type keeps its own function table. The parts list sets the
    // order of the parts: kGuid is the lead, the person comes second.
    void SetUp() override {
        CreateObjects::SetUp();
        addType(kMasterGuid, 4, 0, 0, 9);
        addType(kGuid, 4, kInit, kMain, 1, 1);
        addType(kGuid + 1, sim::kPersonKind, 0x1009, 0, 2, 1);
        addType(kGuid + 2, 4, 0, 0, 3, 1);
        code.parts[kMasterGuid] = {kGuid, kGuid + 1, kGuid + 2};
        trees(logged(), logged());
    }
};

// The steps go across the parts in rounds, so an init tree finds its sibling parts already reset.
// Unlike create for a single object, this path logs no stamp and no value.
TEST_F(MultiTile, ResetsEveryPartThenRunsInitsAndFinishesThenResumesTheLead) {
    sim::SimObject* lead = vm.createMultiTile(kMasterGuid);
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->id, 1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 1", "reset 2", "reset 3", "tree 0x1001 on 1", "finish 1",
                                                        "finish 2", "finish 3", "tree 0x1002 on 1"}));
    sim::SimObject* person = world.find(2);
    ASSERT_NE(person, nullptr);
    EXPECT_FALSE(person->error); // its init tree isn't there, so it isn't run
    // Person data may be absent or hold 0 here. Either way createMultiTile has set no visitor
    // mark, while create does so for a single person.
    EXPECT_TRUE(!person->personData || (*person->personData)[kVisitorData] == 0);
    EXPECT_EQ(vm.nesting, 0);
}

TEST_F(MultiTile, GivesNullWithoutParts) {
    code.parts.erase(kMasterGuid);
    EXPECT_EQ(vm.createMultiTile(kMasterGuid), nullptr);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(MultiTile, PartsStartThroughTheCallbackOfARun) {
    sim::SimObject& creator = object();
    std::vector<sim::SimObject*> parts;
    probe.body = [&](Execution& run, sim::Frame&) {
        // makeParts makes the objects without starting them; startCreatedParts then does the
        // resets, trees and finishing. The creator has id 1, so the parts are 2 to 4.
        parts = run.vm.hooks.makeParts(run.world(), run.code, *code.objectType(kMasterGuid), run.vm.globals);
        run.startCreatedParts(parts);
        // An object made straight through the world hasn't been through create. startCreated
        // resets it, and as its type has no trees, that is its one line in the log: no stamp,
        // finishing or value.
        sim::SimObject* single = run.world().create(kTypeGroup, code.objectType(kGuid + 2)->definition, 0);
        run.startCreated(*single, *code.objectType(kGuid + 2));
    };
    EXPECT_EQ(runProbe(creator).outcome, Outcome::returnedTrue);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset 2", "reset 3", "reset 4", "tree 0x1001 on 2", "finish 2",
                                                        "finish 3", "finish 4", "tree 0x1002 on 2", "reset 5"}));
}

TEST_F(CreateObjects, PartsPastSevenNestedRunsStopTheCallingRun) {
    sim::SimObject& creator = object();
    sim::SimObject& part = object();
    std::vector<sim::SimObject*> parts{&part};
    probe.body = [&](Execution& run, sim::Frame&) {
        // Setting the count by hand reaches the limit without real nested runs. The refusal comes
        // before the reset, so the log stays empty, and here it stops the calling run instead of
        // being recorded on the part.
        run.vm.nesting = 8;
        run.startCreatedParts(parts);
    };
    sim::RunResult result = runProbe(creator);
    EXPECT_EQ(result.outcome, Outcome::depthLimit);
    EXPECT_EQ(result.message, "too many nested runs");
    EXPECT_EQ(result.detail, "creating an object");
    EXPECT_TRUE(services.calls.empty());
}

struct VisitorCase {
    const char* name;
    std::uint16_t kind;
    std::optional<std::int16_t> before; // person data 32; none: no person data yet
    std::optional<std::int16_t> after;
};

class Visitors : public CreateObjects, public ::testing::WithParamInterface<VisitorCase> {};

TEST_P(Visitors, APersonWithoutAHouseholdIsMarked) {
    const VisitorCase& c = GetParam();
    // Made through the world and not through vm.create, which would already have set the mark. No
    // neighborhood is set, so no household can claim the person.
    sim::SimObject& zora = *world.create(kObjectGroup, definitionOf({{objd_word::kKind, c.kind}}), 0);
    if (c.before) zora.ensurePersonData()[kVisitorData] = *c.before;
    vm.markVisitor(zora);
    std::optional<std::int16_t> after;
    if (zora.personData) after = (*zora.personData)[kVisitorData];
    EXPECT_EQ(after, c.after) << c.name;
}

// The mark is written over 0 but not over another value: 5 stays 5. A person without person data
// is given some and then marked, while an object of kind 4 gets neither.
INSTANTIATE_TEST_SUITE_P(Marks, Visitors,
                         ::testing::Values(VisitorCase{"unmarked person", sim::kPersonKind, 0, 1},
                                           VisitorCase{"person without person data", sim::kPersonKind, std::nullopt, 1},
                                           VisitorCase{"already marked", sim::kPersonKind, 5, 5},
                                           VisitorCase{"not a person", 4, std::nullopt, std::nullopt}));

TEST_F(CreateObjects, ACreatedPersonIsMarkedAsAVisitor) {
    addType(kGuid, sim::kPersonKind, 0, 0);
    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->personData);
    EXPECT_EQ((*made->personData)[kVisitorData], 1);
}

struct HouseholdCase {
    const char* name;
    std::optional<std::int32_t> currentLot;
    std::optional<std::vector<std::uint32_t>> members; // of family 10, which lives on lot 5
    std::int16_t visitor;
};

class HouseholdVisitors : public CreateObjects, public ::testing::WithParamInterface<HouseholdCase> {};

TEST_P(HouseholdVisitors, AreAllButMembersOfTheLotsHousehold) {
    const HouseholdCase& c = GetParam();
    NeighborhoodBuilder hood;
    // Family 10 lives on lot 5 and family 11 on lot 6. kGuid is in family 11 throughout, which
    // must not count, since no case has lot 6 as its current lot.
    hood.saved.familyLots = {{10, 5}, {11, 6}};
    hood.saved.familyMembers[11] = {kGuid};
    if (c.members) hood.saved.familyMembers[10] = *c.members;
    world.setNeighborhood(hood.share());
    world.currentLot = c.currentLot;
    sim::SimObject& zora = *world.create(kObjectGroup, personWithGuid(kGuid), 0);
    vm.markVisitor(zora);
    EXPECT_EQ((*zora.personData)[kVisitorData], c.visitor) << c.name;
}

// The lookup goes from the current lot to its family and on to that family's members. Lot 5 leads
// to family 10, and {7, kGuid} holds the person, so the mark stays 0. Where a link is missing, the
// person counts as a visitor: lot 8 has no family, so being in family 10 doesn't help.
INSTANTIATE_TEST_SUITE_P(
    Households, HouseholdVisitors,
    ::testing::Values(HouseholdCase{"a member", 5, std::vector<std::uint32_t>{7, kGuid}, 0},
                      HouseholdCase{"not a member", 5, std::vector<std::uint32_t>{7}, 1},
                      HouseholdCase{"a household without members", 5, std::nullopt, 1},
                      HouseholdCase{"a lot where no family lives", 8, std::vector<std::uint32_t>{kGuid}, 1},
                      HouseholdCase{"no current lot", std::nullopt, std::vector<std::uint32_t>{kGuid}, 1}));

struct NeighborDataCase {
    const char* name;
    std::size_t stored; // values of the neighbor's stored person data
    bool lotsCopy;      // the World has changed its copy
    std::size_t copied; // values taken
};

// Neighbors 4 and 6 stand for kGuid, 4 first; a person of that type starts as neighbor 4.
class NeighborPersonData : public CreateObjects, public ::testing::WithParamInterface<NeighborDataCase> {};

TEST_P(NeighborPersonData, IsCopiedBeforeTheReset) {
    const NeighborDataCase& c = GetParam();
    std::vector<std::int16_t> stored(c.stored);
    std::iota(stored.begin(), stored.end(), std::int16_t{100});
    NeighborhoodBuilder hood;
    // Neighbor 6 is added before neighbor 4, yet 4 must be chosen, so the choice doesn't follow
    // the order of adding.
    hood.neighbor(6, kGuid, personDataOf(256));
    hood.neighbor(4, kGuid, stored);
    world.setNeighborhood(hood.share());
    std::vector<std::int16_t> live = stored;
    // Once the world has its own copy for the neighbor, that copy counts and not the stored data.
    // The -7 at index 5 is written to that copy, so it shows which of the two was taken.
    if (c.lotsCopy) {
        (*world.neighborPersonData(4))[5] = -7;
        live = *world.livePersonData(4);
    }
    addType(kGuid, sim::kPersonKind, 0, 0);
    std::optional<std::int16_t> neighborAtReset;
    // The old hook is kept and called from the new one, so the reset still happens. The new one
    // first notes the neighbor id, and finding 4 there shows that the data was in place before the
    // reset.
    auto reset = vm.hooks.resetObject;
    vm.hooks.resetObject = [&](sim::SimObject& object, const sim::ObjectType& type, sim::CodeSource& source) {
        if (object.personData) neighborAtReset = (*object.personData)[kNeighborIdData];
        reset(object, type, source);
    };

    sim::SimObject* made = vm.create(kGuid);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->personData);
    sim::PersonData expected{};
    std::copy_n(live.begin(), c.copied, expected.begin());
    // The neighbor id is written over what was copied: with 300 stored values index 31 held 131
    // and must end as 4.
    expected[kNeighborIdData] = 4;
    // A long copy brings 132 to index 32, which isn't 0 and so stays. With 10 stored values the
    // index is still 0, and the person is marked with 1.
    if (expected[kVisitorData] == 0) expected[kVisitorData] = 1;
    EXPECT_EQ(*made->personData, expected) << c.name;
    EXPECT_EQ(neighborAtReset, std::optional<std::int16_t>(4)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Copies, NeighborPersonData,
                         ::testing::Values(NeighborDataCase{"stored, cut to 256", 300, false, 256},
                                           NeighborDataCase{"stored, short", 10, false, 10},
                                           NeighborDataCase{"the lot's copy", 300, true, 231}));

TEST_F(CreateObjects, OnlyAPersonWhoStandsForANeighborTakesItsData) {
    NeighborhoodBuilder hood;
    // The 9 at index 0 gives neighbor data away: had this neighbor been taken for the new person,
    // the pair below would start with 9 and not with 0.
    hood.neighbor(4, kGuid + 1, personDataOf(256, {{0, 9}}));
    hood.neighbor(5, kTemplateGuid, personDataOf(256, {{0, 9}}));
    addType(kGuid, sim::kPersonKind, 0, 0);
    addType(kTemplateGuid, 4, 0, 0, 2);
    auto neighborData = [](const sim::SimObject* made) {
        return std::pair{(*made->personData)[0], (*made->personData)[kNeighborIdData]};
    };
    EXPECT_EQ(neighborData(vm.create(kGuid)), (std::pair<std::int16_t, std::int16_t>{0, 0})); // no neighborhood
    world.setNeighborhood(hood.share());
    EXPECT_EQ(neighborData(vm.create(kGuid)), (std::pair<std::int16_t, std::int16_t>{0, 0})); // no such neighbor
    EXPECT_FALSE(vm.create(kTemplateGuid)->personData);                                       // not a person
}

// Zora 1 to 3 (2 removed) and the object 4 that goes; Zora 5 is the one leaving in some cases.
class TellZora : public CreateObjects {
protected:
    void SetUp() override {
        CreateObjects::SetUp();
        // Ids are given out in order and a removed one isn't used again: the persons get 1 to 3,
        // and the object gets 4 although 2 was removed before it was made.
        for (int i = 0; i < 3; ++i)
            person();
        world.removeOne(*world.find(2));
        goes = &object();
        // Notes the id in place of a real reset, so the tests see who would be reset and in what
        // order.
        vm.resetZora = [this](sim::SimObject& zora) { reset.push_back(zora.id); };
    }

    sim::SimObject* goes = nullptr;
    std::vector<std::int16_t> reset;
};

TEST_F(TellZora, EveryOtherZoraForgetsTheObjectInTheWorldsOrder) {
    sim::SimObject& leavingZora = person();
    vm.tellZoraObjectGoes(leavingZora.id);
    // Zora 5 is the one that goes, so it isn't told about itself. Zora 2 is expected in the list
    // although SetUp removed it.
    EXPECT_EQ(services.forgetting, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(services.forgottenObjects, (std::vector<std::int16_t>{5, 5, 5}));
    EXPECT_TRUE(reset.empty()); // no Zora used it
}

TEST_F(TellZora, AZoraWhoseStackUsedTheObjectIsReset) {
    // For these ids the fake answers that the stack used the object, and that answer decides who
    // is reset. Zora 1 is told as well but not reset.
    services.usedBy = {2, 3};
    vm.tellZoraObjectGoes(goes->id);
    EXPECT_EQ(services.forgetting, (std::vector<std::int16_t>{1, 2, 3}));
    EXPECT_EQ(reset, (std::vector<std::int16_t>{2, 3}));
}

TEST_F(TellZora, NothingHappensWithoutAWorld) {
    sim::Vm alone{code, sim::Limits{}, nullptr};
    services.install(alone);
    alone.tellZoraObjectGoes(goes->id);
    EXPECT_TRUE(services.forgetting.empty());
}

struct RefusedResetCase {
    const char* name;
    bool onZoraThread; // the calling run steps the Zora's own thread without a me
    bool asZora;       // the calling run runs as the Zora
    bool withReset;
    const char* message;
    const char* detail;
};

class RefusedResets : public TellZora, public ::testing::WithParamInterface<RefusedResetCase> {};

TEST_P(RefusedResets, StopTheCallingRun) {
    const RefusedResetCase& c = GetParam();
    services.usedBy = {3};
    if (!c.withReset) vm.resetZora = nullptr;
    probe.body = [&](Execution& run, sim::Frame&) {
        run.tellZoraObjectGoes(goes->id);
        ADD_FAILURE() << c.name << ": went on";
    };
    addGlobal(kCreator, tree("creator", {node(kProbeOpcode)}));
    sim::SimObject& zora = *world.find(3);
    // Three ways to have a run active: on Zora 3's own thread without a me, as Zora 3 through
    // runOnce, or as the object that goes. In the first two the code to be reset is the code now
    // running. The first shows that the thread counts by itself, even when no me names the Zora.
    sim::RunResult result = c.onZoraThread ? vm.run(zora.thread, kObjectGroup, kCreator, {})
                            : c.asZora     ? vm.runOnce(zora, kObjectGroup, kCreator, {})
                                           : vm.run(*goes, kCreator, {});
    EXPECT_EQ(result.outcome, Outcome::unsupported) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
    EXPECT_EQ(result.detail, c.detail) << c.name;
    EXPECT_TRUE(reset.empty()) << c.name;
}

// The detail 3 is the id of the Zora that would need the reset. In the last case its code isn't
// running; there resetZora is cleared, and that stops the run.
INSTANTIATE_TEST_SUITE_P(Runs, RefusedResets,
                         ::testing::Values(RefusedResetCase{"its thread runs", true, false, true,
                                                            "a Zora reset while its own code runs", "3"},
                                           RefusedResetCase{"it runs as me", false, true, true,
                                                            "a Zora reset while its own code runs", "3"},
                                           RefusedResetCase{"no lot simulation", false, false, false,
                                                            "a Zora reset needs the lot simulation", "3"}));

TEST_F(TellZora, WithoutForgettingTheCallingRunStops) {
    vm.hooks.forgetObject = nullptr;
    probe.body = [&](Execution& run, sim::Frame&) { run.tellZoraObjectGoes(goes->id); };
    sim::RunResult result = runProbe(*goes);
    EXPECT_EQ(result.outcome, Outcome::unsupported);
    EXPECT_EQ(result.message, "primitive not implemented");
    EXPECT_EQ(result.detail, "forgetObject");
}

} // namespace
} // namespace wrn::test
