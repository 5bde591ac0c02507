/*
 * Checks the save of a running LotSimulation, from the helpers that draw model names, type ids and
 * ground heights out of it to a lot that is saved and started again. The helper tests feed a
 * MemoryCodeSource or a hand-made image. The others start a lot from a small install, read its
 * package into an image, save into that and look at the image or the live World. Where the result
 * has to load, the image is written back over the same package file.
 */
#include "sim/saving/lot/lot_simulation_save.h"

#include "content/lot/lot_reader.h"
#include "formats/nhood/simi.h"
#include "sim/core/lot_simulation_fixture.h"
#include "sim/core/sim_globals.h"
#include "sim/loading/type_signature.h"
#include "sim/saving/lot/lot_records_fixture.h"
#include "sim/saving/lot/lot_save.h"
#include "sim/saving/lot/object_map_record.h"
#include "sim/wants/want_history.h"
#include "sim/wants/want_refill.h"
#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using namespace savefixture;
using lot_save_detail::groundHeight;
using lot_save_detail::modelNameOf;
using lot_save_detail::takeTypeOwners;

// The text list in which modelNameOf looks up model names, within the object's own group.
constexpr std::uint32_t kModels = 0x85;

ObjectType typeOf(std::uint32_t guid, std::uint32_t group) {
    ObjectType type;
    type.group = group;
    type.definition = definitionFor(guid, 1);
    return type;
}

// The object's own name comes first, then the index in its object data, then the one in its
// definition. An index of 0 means none, so the entry zero is not returned. A trailing _cres is cut
// in any case: index 2 beats fallback 1 and gives lamp, while fallback 1 alone gives chair.
TEST(LotSimulationSave, namesAnObjectsModelByItsOwnNameOrItsIndexInTheModelList) {
    test::MemoryCodeSource code;
    code.texts[{kGroup, kModels}] = {"zero", "chair_CRES", "lamp", "ab_cres"};
    struct Case {
        const char* name;
        std::string own;
        std::int16_t index;     // object data 0
        std::uint16_t fallback; // definition value 72
        std::size_t definitionValues;
        std::string model;
    };
    for (const Case& c : {
             Case{"its own name", "sofa", 2, 2, 120, "sofa"},
             Case{"its own name without _cres", "sofa_Cres", 2, 2, 120, "sofa"},
             Case{"its index", "", 2, 1, 120, "lamp"},
             Case{"its definition's index, _cres cut in any case", "", 0, 1, 120, "chair"},
             Case{"a definition of 72 values has none", "", 0, 1, 72, ""},
             Case{"index 0", "", 0, 0, 120, ""},
             Case{"an index past the list", "", 9, 0, 120, ""},
             Case{"a name of five characters", "", 3, 0, 120, "ab"},
             Case{"a name shorter than _cres", "cres", 0, 0, 120, "cres"},
         }) {
        SimObject object;
        object.group = kGroup;
        object.modelName = c.own;
        object.objectData[0] = c.index;
        // Value 72 is the 73rd, so a definition of 72 values ends just before it and offers no
        // index.
        object.definition = definitionFor(kChairGuid, 1, {{72, c.fallback}}, c.definitionValues);
        EXPECT_EQ(modelNameOf(object, code), c.model) << c.name;
    }
    // A name that is nothing but the suffix is cut down to an empty one, whereas cres, one
    // character shorter, is kept.
    SimObject cut;
    cut.modelName = "_cres";
    EXPECT_EQ(modelNameOf(cut, code), "");
}

// The table repeats itself on purpose. The chair's group is listed under 1 and 4 and keeps the
// first, 1, though both ids lead back to it. Id 3 is listed for the lamp and then the chair and
// stays with the lamp. A guid the code doesn't know adds nothing.
TEST(LotSimulationSave, takesTheOwnersOfTheTablesTypesThatTheCodeKnows) {
    test::MemoryCodeSource code;
    const ObjectType& chair = code.addType(typeOf(kChairGuid, 0x7F000001));
    const ObjectType& lamp = code.addType(typeOf(kLampGuid, 0x7F000002));
    objt::ObjectTypeTable table{85,
                                0,
                                {entryOf(1, kChairGuid), entryOf(2, 0x0DDDDDDD), entryOf(3, kLampGuid),
                                 entryOf(4, kChairGuid), entryOf(3, kChairGuid)}};
    dbpf::PackageImage image;
    TypeOwners owners;
    takeTypeOwners(image, code, owners);
    EXPECT_TRUE(owners.typeIdOfGroup.empty()) << "no table";

    Bytes bytes = objt::write(table);
    image.resources.push_back(
        {{objt::kResourceType, kNewGroup, 0, 0}, bytes, false, static_cast<std::uint32_t>(bytes.size())});
    image.dataOrder = {0};
    takeTypeOwners(image, code, owners);
    EXPECT_EQ(owners.typeIdOfGroup,
              (std::unordered_map<std::uint32_t, std::uint16_t>{{chair.group, 1}, {lamp.group, 3}}));
    EXPECT_EQ(owners.groupOfTypeId,
              (std::unordered_map<std::uint16_t, std::uint32_t>{{1, chair.group}, {3, lamp.group}, {4, chair.group}}));
    EXPECT_EQ(owners.savedValuesOfGuid,
              (std::unordered_map<std::uint32_t, SavedTypeValues>{{kChairGuid, savedTypeValues(code, chair)},
                                                                  {kLampGuid, savedTypeValues(code, lamp)}}));
}

Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The old content is dropped first, so a shorter package leaves no remains behind. The stream
// closes on return, and the file can be loaded right after.
void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The lot's objects by id with the type id the object map lists them under.
std::map<std::uint32_t, std::uint32_t> listingOf(const dbpf::PackageImage& image) {
    std::optional<objm::MapRecord> map = lot_save_detail::mapOf(image);
    // A package without a readable map gives an empty listing, which in a comparison looks the
    // same as a map without objects.
    if (!map) return {};
    return {map->objects.begin(), map->objects.end()};
}

LotSaveCounts save(dbpf::PackageImage& image, LotSimulation& simulation) {
    return fillLotPackage(image, simulation, nullptr, {}, nullptr, nullptr, nullptr, nullptr);
}

// The same package is saved twice, with a fresh start from the saved file in between. Two lamps
// and two Zora make the four saved objects. The second save must find all of them listed and no
// type new, which shows that the first one wrote ids and types that are recognized again.
TEST(LotSimulationSave, savesARunningLotThatLoadsAgainAndSavesTheSameObjects) {
    test::MiniInstallOptions options;
    options.lamps = 2;
    options.zora = 2;
    options.savedSeed = 99; // a simulator record of the current form
    test::MiniInstall mini(options);
    test::LotStart start;
    start.seed = 7;
    std::unique_ptr<LotSimulation> simulation = test::startLot(mini, start);
    const Bytes original = fileBytes(mini.lotPackage());
    dbpf::PackageImage image = dbpf::readImage(original);
    const std::map<std::uint32_t, std::uint32_t> listed = listingOf(image);
    // Set after the image was read, so the 4321 found in the record below can only come from the
    // running simulation.
    simulation->vm().globals[0] = 4321;

    ASSERT_TRUE(canSaveLot(image));
    LotSaveCounts counts = save(image, *simulation);
    EXPECT_EQ(counts[LotSaveCounts::kSimulatorRecords], 1u);
    EXPECT_EQ(counts[LotSaveCounts::kSavedObjects], 4u);
    EXPECT_EQ(counts[LotSaveCounts::kNewObjects], 0u);
    EXPECT_EQ(counts[LotSaveCounts::kObjectMaps], 1u);
    EXPECT_EQ(listingOf(image), listed);
    for (const dbpf::StoredResource& resource : image.resources) {
        if (resource.key.type != simi::kMagic) continue;
        std::optional<simi::Record> record = simi::readRecord(lot_save_detail::plainBytes(resource));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->globals[0], 4321);
        // The record takes the state the random generator has now, neither the saved seed 99 nor
        // the start seed 7.
        EXPECT_EQ(record->simulatorValue, simulation->vm().random.state);
    }

    writeFile(mini.lotPackage(), dbpf::writeImage(image));
    const content::Lot lot = content::loadLot(mini.lotPackage());
    for (const content::LotProblem& problem : lot.problems)
        ADD_FAILURE() << problem.instance << ": " << problem.message;
    // Starts from the package just written, while the first simulation stays alive to be compared
    // with.
    std::unique_ptr<LotSimulation> again = test::startLot(mini, start);
    for (const auto& [id, typeId] : listed) {
        const SimObject* before = simulation->world().find(static_cast<std::int16_t>(id));
        const SimObject* after = again->world().find(static_cast<std::int16_t>(id));
        ASSERT_TRUE(before && after) << id;
        EXPECT_EQ(guidOf(*after), guidOf(*before)) << id;
        EXPECT_EQ(after->x, before->x) << id;
        EXPECT_EQ(after->y, before->y) << id;
        EXPECT_EQ(after->level, before->level) << id;
    }
    dbpf::PackageImage second = dbpf::readImage(fileBytes(mini.lotPackage()));
    LotSaveCounts secondCounts = save(second, *again);
    EXPECT_EQ(secondCounts[LotSaveCounts::kNewObjects], 0u);
    EXPECT_EQ(secondCounts[LotSaveCounts::kNewTypes], 0u);
    EXPECT_EQ(listingOf(second), listed);
}

TEST(LotSimulationSave, finishesTheWantRefillsWaitingBeforeItSaves) {
    test::MiniInstall mini(test::MiniInstallOptions{});
    std::unique_ptr<LotSimulation> simulation = test::startLot(mini, test::LotStart{});
    World& world = simulation->world();
    constexpr std::int16_t kNeighbor = 5; // has a history, so its refill is finished
    wantHistory(world, kNeighbor);
    queueWantRefill(world, kNeighbor, 3);
    // Makes sure that the refill is really waiting, so its absence at the end is the work of the
    // save. The save thus changes the live World and not just the image.
    ASSERT_TRUE(wantRefillWaiting(world, kNeighbor));
    dbpf::PackageImage image = dbpf::readImage(fileBytes(mini.lotPackage()));
    save(image, *simulation);
    EXPECT_FALSE(wantRefillWaiting(world, kNeighbor));
}

// Whether a name shows is kept on the live queue entry and written as a bit of its record. The
// marks must be set before the queue is written, or the record would still say hidden.
TEST(LotSimulationSave, marksTheNamesTheSelectedZoraShowsBeforeItWritesTheQueues) {
    test::MiniInstallOptions options;
    options.zora = 1;
    test::MiniInstall mini(options);
    std::unique_ptr<LotSimulation> simulation = test::startLot(mini, test::LotStart{});
    World& world = simulation->world();
    SimObject* zora = nullptr;
    for (auto& [id, object] : world.objects)
        if (object->personData) zora = object.get();
    ASSERT_TRUE(zora);
    simulation->vm().globals[global::kSelectedZora] = zora->id;
    QueuedInteraction pushed; // a push about an object that exists, so its name shows
    pushed.target = zora->id;
    pushed.targetCodeGroup = zora->group;
    zora->queue.push_back(pushed);

    dbpf::PackageImage image = dbpf::readImage(fileBytes(mini.lotPackage()));
    save(image, *simulation);
    EXPECT_TRUE(zora->queue.front().nameShown);
    writeFile(mini.lotPackage(), dbpf::writeImage(image));
    const content::Lot lot = content::loadLot(mini.lotPackage());
    const content::LotObject* saved = nullptr;
    for (const content::LotObject& object : lot.objects)
        if (object.instance == static_cast<std::uint32_t>(zora->id)) saved = &object;
    ASSERT_TRUE(saved && saved->saved.person);
    ASSERT_EQ(saved->saved.person->state.queueA.size(), 1u);
    // Bit 0x80 set means that the name is hidden, so it must be clear for an entry whose nameShown
    // is true.
    EXPECT_EQ(saved->saved.person->state.queueA.front().flags & 0x80u, 0u) << "the name is not hidden";
}

// A stage raises the floor of the level above it by 0.75. At level 2 the tile 3, 4 has a stage
// below and is raised; tile 5, 4 has none. At level 1 the stage is on the level itself and doesn't
// count.
TEST(LotSimulationSave, standsAZoraOnItsLevelsFloorRaisedByAStageOnTheLevelBelow) {
    test::MiniInstall mini(test::MiniInstallOptions{});
    std::unique_ptr<LotSimulation> simulation = test::startLot(mini, test::LotStart{});
    std::vector<int> askedLevels;
    simulation->world().floorKindAt = [&askedLevels](int level, int x, int y, int) -> std::optional<std::uint32_t> {
        askedLevels.push_back(level);
        return level == 1 && x == 3 && y == 4 ? 4u : 1u; // 4: a stage
    };
    const LotSimulation& lot = *simulation;
    EXPECT_EQ(groundHeight(lot, 2, 3.5f, 4.5f), lot.floorHeight(2, 3.5f, 4.5f) + 0.75f);
    EXPECT_EQ(groundHeight(lot, 2, 5.5f, 4.5f), lot.floorHeight(2, 5.5f, 4.5f));
    EXPECT_EQ(groundHeight(lot, 1, 3.5f, 4.5f), lot.floorHeight(1, 3.5f, 4.5f));
    // Each height asks for just one floor, that of the level below: 1 for both calls at level 2
    // and 0 for the call at level 1.
    EXPECT_EQ(askedLevels, (std::vector<int>{1, 1, 0}));
}

} // namespace
} // namespace wrn::sim
