/*
 * Writes a small game install and save to disk from a set of options: two object packages, a
 * download, character files, a lot package and, if asked for, a neighborhood package. The
 * constructor runs the writers one after another, and they share the options and the folder paths.
 * What joins the files is their numbers: a zora's GUID stands in its character file, in the lot's
 * type table and in the neighborhood's person and family records, so these must be made by the
 * same functions. The helpers before the class build the trees, definitions and records that go
 * into the packages.
 */
#include "support/mini_install.h"

#include "formats/nhood/fami.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/simi.h"
#include "formats/nhood/weather.h"
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "support/byte_builder.h"
#include "support/code_package_builder.h"
#include "support/lot_package_builder.h"
#include "support/route_lot_builder.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;
using namespace mini;

constexpr std::uint32_t kLocalGroup = 0xFFFFFFFF;
// A node names its next step by index; these two values stand in that place to end the tree with a
// result.
constexpr std::uint16_t kReturnTrue = 0xFFFD;
constexpr std::uint16_t kReturnFalse = 0xFFFE;
constexpr std::uint16_t kAnswerTrue = 115; // answered by the switch itself
constexpr std::size_t kDefinitionWords = 80;
// The highest slot filled below is 43, so the table needs at least 44 entries.
constexpr std::size_t kFunctionCount = 44;
constexpr std::uint32_t kRemapMarkerType = 0x2DB5C0F4;
constexpr std::uint32_t kRemapInstance = 2;
constexpr std::uint32_t kBeachLotFlag = 0x80;
constexpr std::size_t kLotSide = 16; // tiles
constexpr std::uint16_t kGoToRelativePosition = 27;
constexpr std::uint32_t kMainWallGraph = 5;
constexpr int kStoreys = 2;
constexpr float kRoomSide = 8.0f; // tiles of the ground room's walls, from the lot's corner

// Builds a chain in which a node's first exit leads to the next node and its second ends the tree
// with true. With two steps and no probe, node 0 goes to 1 and node 1 returns true. With a probe,
// node 1 goes to 2, which is the probe appended after the loop. Zero steps without a probe give a
// tree with no nodes.
BhavSpec answerTree(std::string name, std::size_t steps, bool probe) {
    BhavSpec spec;
    spec.name = std::move(name);
    for (std::size_t i = 0; i < steps; ++i) {
        const bool last = i + 1 == steps && !probe;
        spec.nodes.push_back({kAnswerTrue, last ? kReturnTrue : static_cast<std::uint16_t>(i + 1), kReturnTrue});
    }
    if (probe) spec.nodes.push_back({kProbeOpcode, kReturnTrue, kReturnTrue});
    return spec;
}

// Node 0 probes before the move, node 1 makes it, and its two exits lead to nodes 2 and 3. Both
// probe again, but 2 returns true and 3 returns false, so the tree's result tells which exit was
// taken. The exits are plain indices, so a node inserted here shifts them.
BhavSpec goToTree(const MiniInstallOptions& options) {
    BhavSpec spec;
    spec.name = "go to";
    spec.nodes.push_back({kProbeOpcode, 1, kReturnFalse});
    BhavNode go{kGoToRelativePosition, 2, 3};
    // std::copy checks no bounds, so `goTo` may hold no more values than a node has operands.
    std::copy(options.goTo.begin(), options.goTo.end(), go.operands.begin());
    spec.nodes.push_back(go);
    spec.nodes.push_back({kProbeOpcode, kReturnTrue, kReturnTrue});
    spec.nodes.push_back({kProbeOpcode, kReturnFalse, kReturnFalse});
    return spec;
}

// A one-room ground storey under an empty one.
RouteLotBuilder routeLot() {
    RouteLotBuilder lot(static_cast<int>(kLotSide), static_cast<int>(kLotSide), kStoreys);
    const RoutePoint corners[] = {{0, 0}, {kRoomSide, 0}, {kRoomSide, kRoomSide}, {0, kRoomSide}};
    // The remainder closes the ring: the last side runs from corner 3 at (0, 8) back to corner 0.
    for (std::uint32_t side = 0; side < 4; ++side)
        lot.wall(side + 1, 0, corners[side], corners[(side + 1) % 4]);
    return lot;
}

// Slots not named here keep their default. The restart slot is filled just for the types that
// addType gives a restart tree, so the table doesn't name a tree its group lacks.
ObjfSpec functions(bool zora) {
    ObjfSpec spec;
    spec.functions.resize(kFunctionCount);
    spec.functions[0].actionTree = kInitTree;
    spec.functions[2].actionTree = kStartTree;
    if (zora) spec.functions[3].actionTree = kRestartTree;
    spec.functions[43].actionTree = kAfterResetTree;
    return spec;
}

// A type's definition with its function table and trees in its group.
void addType(CodePackageBuilder& code, std::uint32_t group, const std::vector<std::uint16_t>& words,
             const MiniInstallOptions& options, bool zora) {
    // The definition and its function table share a group and an instance number. The go-to tree
    // is written for a zora type but has no slot in that table.
    code.objd(group, kDefinitionInstance, words)
        .objf(group, kDefinitionInstance, functions(zora))
        .bhav(group, kInitTree, answerTree("init", 1, false))
        .bhav(group, kStartTree, answerTree("start", options.startSteps, options.startProbe))
        .bhav(group, kAfterResetTree, answerTree("after reset", 1, false));
    if (zora)
        code.bhav(group, kRestartTree, answerTree("restart", 1, options.restartProbe))
            .bhav(group, kGoToTree, goToTree(options));
}

// The template's GUID is split over two 16-bit words, low half first: 0x12345678 would give 0x5678
// in word 70 and 0x1234 in word 71. Through it a zora refers to the template, whose group in the
// base package holds the trees.
std::vector<std::uint16_t> zoraWords(std::uint32_t guid) {
    return definitionWords(guid, kDefinitionWords,
                           {{9, 2}, {70, static_cast<std::uint16_t>(kTemplateGuid)}, {71, kTemplateGuid >> 16}});
}

// The GUID ties this row to a definition in another file: lamps and parts are defined in the base
// package, zora in their character files.
objt::Entry typeEntry(std::uint16_t id, std::uint32_t guid, std::uint16_t kind, bool changed) {
    objt::Entry entry;
    entry.id = id;
    entry.guid = guid;
    entry.kind = kind;
    entry.name = "type " + std::to_string(id);
    if (changed) entry.values[0] = 1; // a signature the code's trees don't give
    return entry;
}

xobj::SavedObject savedObject(std::int16_t id, bool person) {
    xobj::SavedObject saved;
    saved.version = xobj::kWrittenVersion;
    saved.data[0x0B] = id;
    // The id picks the tile, and the half puts the object at its centre: id 18 stands at 2.5 and
    // 1.5. Ids from 0 to 255 each get a tile of their own; 256 would fall outside the 16 by 16
    // lot.
    saved.floats[4] = static_cast<float>(id % kLotSide) + 0.5f;
    saved.floats[5] = static_cast<float>(id / kLotSide) + 0.5f;
    saved.valueA = 1; // the ground storey
    saved.attributes.assign(8, 0);
    saved.semiAttributes.assign(8, 0);
    saved.tail.emplace();
    // The length of the person data depends on the version, so it is taken from the same constant
    // as `saved.version`.
    if (person) saved.person.emplace().data.assign(xobj::personDataCountForVersion(xobj::kWrittenVersion), 0);
    return saved;
}

// Corner heights that rise by a tenth a corner along x and by a unit a corner along y, on two levels 3 apart.
array3d::Array3D cornerHeights() {
    // Heights belong to corners, so 16 tiles a side need 17 values.
    array3d::Array3D grid = sampleGrid(kLotSide + 1, kLotSide + 1, 2, 4);
    for (std::uint32_t level = 0; level < grid.levels; ++level)
        for (std::uint32_t x = 0; x < grid.sizeX; ++x)
            for (std::uint32_t y = 0; y < grid.sizeY; ++y) {
                // For example, level 1, x 5 and y 2 give 3 + 0.5 + 2 = 5.5. The unequal slopes
                // make a swap of x and y show up in the heights.
                const float height =
                    3.0f * static_cast<float>(level) + 0.1f * static_cast<float>(x) + static_cast<float>(y);
                std::span<std::uint8_t> cell =
                    grid.at(static_cast<int>(level), static_cast<int>(x), static_cast<int>(y));
                // The cell is a span of bytes, so the float is copied in instead of being written
                // through a cast pointer.
                std::memcpy(cell.data(), &height, sizeof height);
            }
    return grid;
}

// The seed option also chooses the format: with a seed the regular writer makes the record,
// without one the older layout is put together by hand.
std::vector<std::uint8_t> simulatorRecord(const MiniInstallOptions& options) {
    if (options.savedSeed) {
        simi::Record record;
        std::copy(options.globals.begin(), options.globals.end(), record.globals.begin());
        record.simulatorValue = *options.savedSeed;
        return simi::writeRecord(record);
    }
    // Version 203 keeps 58 globals and no seed.
    ByteBuilder record;
    record.raw(std::vector<std::uint8_t>(64, 0)).u32(simi::kMagic).u32(203).u32(0);
    // Writes as many globals as the options hold; the cast keeps the bits of negative ones, so -1
    // becomes 0xFFFF.
    for (std::int16_t global : options.globals)
        record.u16(static_cast<std::uint16_t>(global));
    return record.bytes;
}

std::vector<std::uint8_t> neighborRemap() {
    ByteBuilder record;
    record.u32(2).u32(0).u32(0).u32(0).u32(0).u32(0).u32(1).u32(100).u32(200).u32(0);
    return record.bytes;
}

} // namespace

// The options are copied before the writers run, since these read them from the member. Without
// the neighborhood option the lot and the character files are still written.
MiniInstall::MiniInstall(const MiniInstallOptions& chosen) : options(chosen) {
    writeInstall();
    writeSave();
    writeLot();
    if (options.neighborhood) writeNeighborhood();
}

// Pads the number to five digits, so zora 7 gives N001_User00007.package. Longer numbers aren't
// cut while the name fits the 32-byte buffer.
fs::path MiniInstall::characterFile(std::size_t zora) const {
    char name[32];
    std::snprintf(name, sizeof name, "N001_User%05zu.package", zora);
    return neighborhoodFolder() / "Characters" / name;
}

// The last byte is the zora's number, which tells the pictures apart; it is cut to eight bits, so
// zora 256 repeats the picture of zora 0.
std::vector<std::uint8_t> MiniInstall::picture(std::size_t zora) {
    return {0x50, 0x49, static_cast<std::uint8_t>(zora)};
}

void MiniInstall::writeInstall() {
    CodePackageBuilder base;
    addType(base, kLampGroup, definitionWords(kLampGuid, kDefinitionWords), options, false);
    addType(base, kPartGroup, definitionWords(kPartGuid, kDefinitionWords, {{10, 1}, {11, 0}}), options, false);
    // The template is the one type here built as a zora, so the restart and go-to trees are found
    // in its group.
    addType(base, kTemplateGroup, definitionWords(kTemplateGuid, kDefinitionWords, {{9, 2}}), options, true);
    // Runs after the standard types are in and before the package is built, so what it adds lands
    // in the same file.
    if (options.moreCode) options.moreCode(base);
    writeFile(install() / "Base/TZData/Res/Objects/objects.package", base.build());
    // The second pack holds a lone definition, with no function table or trees.
    writeFile(install() / "Nightfall/TZData/Res/Objects/objects.package",
              CodePackageBuilder{}
                  .objd(0x7F00B009, kDefinitionInstance, definitionWords(kNightfallGuid, kDefinitionWords))
                  .build());
    folders.addPack("Base");
    folders.addPack("Nightfall");
}

void MiniInstall::writeSave() const {
    writeFile(download(), CodePackageBuilder{}
                              .objd(kLocalGroup, kDefinitionInstance, definitionWords(kDownloadGuid, kDefinitionWords))
                              .build());
    // The character files repeat the same group and instance numbers, so each definition needs its
    // own file and is told apart by its GUID.
    for (std::size_t n = 0; n < options.zora; ++n)
        writeFile(characterFile(n), CodePackageBuilder{}
                                        .objd(kLocalGroup, kDefinitionInstance, zoraWords(zoraGuid(n)), "Zora")
                                        .picture(kLocalGroup, kPictureInstance, picture(n))
                                        .build());
}

void MiniInstall::writeLot() const {
    LotPackageBuilder lot;
    // The bounds name the last tile, not the count: 0 to 15 for a side of 16.
    lot.worldBounds({0, 0, 0, static_cast<std::int32_t>(kLotSide - 1), static_cast<std::int32_t>(kLotSide - 1), 1})
        .grid(1, cornerHeights());
    // Floors and walls come from one builder so that they describe the same room. Without this
    // option the lot has corner heights but neither of the two.
    if (options.floorGrid) {
        const RouteLotBuilder route = routeLot();
        lot.grid(RouteLotBuilder::kFloorGrid, route.floors()).wallGraph(kMainWallGraph, route.walls());
    }
    objt::ObjectTypeTable types{85, 0, {}};
    types.entries.push_back(typeEntry(kLampType, kLampGuid, 0, options.changedLamps));
    // Parts follow the changedLamps option too; changedZora covers just the person types.
    types.entries.push_back(typeEntry(kPartType, kPartGuid, 0, options.changedLamps));
    for (std::size_t n = 0; n < options.zora; ++n)
        types.entries.push_back(typeEntry(static_cast<std::uint16_t>(kFirstZoraType + n), zoraGuid(n),
                                          objt::kPersonKind, options.changedZora));
    lot.objectTypes(types);

    objm::MapRecord map;
    map.version = objm::kWrittenVersion;
    // Keeps three records in step for an object: its entry in the map, its wait at the same
    // position, and its saved state under the same id. Ids of lamps, parts and zora therefore must
    // not overlap.
    auto add = [&](std::int16_t id, std::uint16_t type, bool person) {
        map.objects.emplace_back(static_cast<std::uint32_t>(id), type);
        map.waits.push_back(0);
        lot.savedObject(static_cast<std::uint32_t>(id), savedObject(id, person),
                        person ? xobj::RecordKind::Person : xobj::RecordKind::Object);
    };
    for (std::size_t n = 0; n < options.lamps; ++n)
        add(lampId(n), kLampType, false);
    for (std::size_t n = 0; n < options.parts; ++n)
        add(partId(n), kPartType, false);
    // The type number is worked out as in the type table above; if the two differed, a saved
    // person would refer to the wrong row or to none.
    for (std::size_t n = 0; n < options.zora; ++n)
        add(zoraId(n), static_cast<std::uint16_t>(kFirstZoraType + n), true);
    lot.objectMap(map)
        .raw(lottype::kSimulator, 0, simulatorRecord(options))
        .raw(lottype::kNeighborRemap, kRemapInstance, neighborRemap());
    if (options.remapMarker) lot.raw(kRemapMarkerType, kRemapInstance, {0});
    fs::create_directories(lotPackage().parent_path());
    lot.write(lotPackage());
}

// Options left empty leave their resource out of the package or keep the record's default, so a
// reader can be tried on a missing id, weather or archive.
void MiniInstall::writeNeighborhood() const {
    LotPackageBuilder hood;
    if (options.neighborhoodId)
        hood.raw(nhoodid::kResourceType, 1,
                 ByteBuilder{}.u32(3).text32("N001").u32(static_cast<std::uint32_t>(*options.neighborhoodId)).bytes);
    fami::Family family;
    family.currentLot = kLotNumber;
    family.value5 = 1;
    // The person record carries both numbers, neighbor id and GUID, while the family lists its
    // members by GUID.
    for (std::size_t n = 0; n < options.zora; ++n) {
        sdsc::Record zora;
        zora.neighborId = neighborId(n);
        zora.zoraId = zoraGuid(n);
        hood.raw(sdsc::kResourceType, static_cast<std::uint32_t>(neighborId(n)), sdsc::writeRecord(zora));
        family.members.push_back(zoraGuid(n));
    }
    // Reverses just the family's list; the person records keep their ids, so member order and
    // neighbor order can differ.
    if (options.membersReversed) std::reverse(family.members.begin(), family.members.end());
    hood.raw(fami::kResourceType, kFamily, fami::write(family));
    nhood::LotDescriptionRecord lot;
    lot.info.width = kLotSide;
    lot.info.depth = kLotSide;
    if (options.lotType) lot.info.lotType = *options.lotType;
    // One option sets both the flag and the rotation, so a lot without a beach side keeps the
    // defaults of both.
    if (options.beachSide) {
        lot.info.infoWord = kBeachLotFlag;
        lot.info.baseRotation = *options.beachSide;
    }
    lot.lotNumber = kLotNumber;
    hood.raw(nhood::kLotDescriptionType, kLotNumber, nhood::writeLotDescriptionRecord(lot));
    if (options.weather) {
        ByteBuilder weather;
        weather.u32(2);
        for (std::uint32_t value : *options.weather)
            weather.u32(value);
        hood.raw(weather::kResourceType, 1, weather.bytes);
    }
    if (!options.objectArchive.empty()) hood.raw(kObjectArchiveType, 9, options.objectArchive);
    fs::create_directories(neighborhoodFolder());
    hood.write(neighborhoodPackage());
}

} // namespace wrn::test
