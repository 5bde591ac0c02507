/*
 * Runs a live lot over a small written install whose code trees all consist of one probe call, so
 * a test can see what the simulation runs and decide what some trees answer. The constructor has
 * the install write that code, loads the simulation from it, and then installs the probe's
 * handler. The handler tells the trees apart by tree id alone, so the ids written into the package
 * and those it compares have to agree. The other methods add types, objects, walls and funds to
 * the simulation already running.
 */
#include "support/hand_lot.h"

#include "content/catalog/recolour_catalog.h"
#include "formats/code/str.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_globals.h"
#include "sim/placement/placement_walls.h"
#include "sim/placement/snap.h"
#include "sim/slots/container_slots.h"
#include "sim/vm/vm.h"
#include "support/code_package_builder.h"
#include "support/object_definition_builder.h"
#include "support/route_lot_builder.h"
#include "support/temp_folder.h"

#include <cmath>
#include <stdexcept>

namespace wrn::test {
namespace {

using namespace hand_lot;

constexpr std::uint16_t kReturnTrue = 0xFFFD;
constexpr std::uint16_t kRecordTrees = 0x2000; // function n's tree is kRecordTrees + n
constexpr std::uint16_t kRedirectionTree = 0x2100;
constexpr std::uint16_t kLinkTree = 0x2101;
constexpr std::uint16_t kSlotTestFunction = 52;
constexpr std::uint16_t kRecordedFunctions[] = {9, 10, 11, 12, 50};
constexpr std::uint16_t kMasterInstance = 0x92;
constexpr std::uint16_t kLeadPartInstance = 0x93;
constexpr std::uint16_t kOtherPartInstance = 0x94;
constexpr std::uint16_t kMultiTileId = 1; // word 10 of the master and its parts
constexpr std::size_t kLeadPartWord = 63;

// Both exits of the single node return true, so the tree ends true whatever the probe reports.
BhavSpec probeTree(std::string name) {
    BhavSpec spec;
    spec.name = std::move(name);
    spec.nodes.push_back({mini::kProbeOpcode, kReturnTrue, kReturnTrue});
    return spec;
}

// The 60 entries leave room for the highest index used, the slot test's 52. Function 9 gets tree
// 0x2009 and function 50 gets 0x2032; functions not listed keep the default entry.
ObjfSpec functionTable(bool refusingSlots) {
    ObjfSpec spec;
    spec.functions.resize(60);
    for (std::uint16_t function : kRecordedFunctions)
        spec.functions[function].actionTree = static_cast<std::uint16_t>(kRecordTrees + function);
    if (refusingSlots) spec.functions[kSlotTestFunction].actionTree = kRecordTrees + kSlotTestFunction;
    return spec;
}

// Each group receives its own copy of the trees and of both tables under the same instances, so
// kRecording and kRefusingSlots work for a type of either group.
void addRecordingCode(CodePackageBuilder& code, std::uint32_t group) {
    for (std::uint16_t function : kRecordedFunctions)
        code.bhav(group, kRecordTrees + function, probeTree("function " + std::to_string(function)));
    code.bhav(group, kRecordTrees + kSlotTestFunction, probeTree("slot test"))
        .objf(group, kRecording, functionTable(false))
        .objf(group, kRefusingSlots, functionTable(true));
}

// Word 10 ties the master to its parts, and word 11 tells them apart: 0xFFFF for the master, 0 and
// 1 for the parts. The link data tree goes to the fireplace group and not to kGroup, so types of
// the two groups differ in whether their own group has one.
void addHandCode(CodePackageBuilder& code, const HandLotOptions& options) {
    addRecordingCode(code, kGroup);
    addRecordingCode(code, kFireplaceGroup);
    code.bhav(kGroup, kRedirectionTree, probeTree("Slot Redirection"))
        .bhav(kFireplaceGroup, kLinkTree, probeTree("CT - Get Link Data"))
        .objd(kGroup, kMasterInstance,
              definitionWords(kMasterGuid, 110,
                              {{10, kMultiTileId}, {11, 0xFFFF}, {18, kMasterPrice}, {69, kSecondSound}}))
        .objd(kGroup, kLeadPartInstance,
              definitionWords(kLeadPartGuid, 110, {{10, kMultiTileId}, {11, 0}, {kLeadPartWord, 1}}))
        .objd(kGroup, kOtherPartInstance, definitionWords(kOtherPartGuid, 110, {{10, kMultiTileId}, {11, 1}, {72, 1}}));
    auto table = [](std::initializer_list<const char*> texts) {
        std::vector<str::Entry> entries;
        for (const char* text : texts)
            entries.push_back({.text = text});
        return entries;
    };
    code.strings(codetype::kStr, kGroup, 133, table({"Chair_cres", "table", "", "Lamp_CRES", "lamp"}))
        .strings(codetype::kStr, kGroup, 136, table({"Chair_cres"}));
    // A part's function table has the same instance as its definition, so runs of the parts are
    // recorded as well. The master gets no table.
    for (std::uint16_t instance : {kLeadPartInstance, kOtherPartInstance})
        code.objf(kGroup, instance, functionTable(false));
    if (options.globalFireplace) code.bhav(sim::kGlobalGroup, kLinkTree, probeTree("CT - Get Link Data"));
}

MiniInstallOptions installOptions(const HandLotOptions& options) {
    MiniInstallOptions mini;
    mini.lamps = 1;
    mini.zora = 1;
    mini.neighborhood = options.household;
    // The options are captured by copy because the closure outlives this call, and with it
    // possibly the caller's object.
    mini.moreCode = [options](CodePackageBuilder& code) { addHandCode(code, options); };
    return mini;
}

// Positions are 16.16 fixed point, so a coordinate of 2.5 is 163840 and prints as 2. An x of
// exactly -1 tile (-65536) marks an object off the tiles; y isn't looked at for that.
std::string tileOf(const sim::SimObject& object) {
    if (object.x == -65536) return "(off)";
    return "(" + std::to_string(object.x >> 16) + "," + std::to_string(object.y >> 16) + ")";
}

} // namespace

// The install is declared before the assets and the life in the class, so its files exist when
// they are made, and the life is destroyed before the assets it was given.
HandLot::HandLot(const HandLotOptions& options)
    : install(installOptions(options)), assets(std::make_unique<scene::Assets>(install.install())) {
    if (!options.materials.empty())
        writeFile(install.install() / "Base/TZData/Res/Catalog/Materials/materials.package",
                  catalogPackage(options.materials));
    app::LoadedSimulation loaded = app::loadSimulation(install.install(), install.lotPackage(), 1234, std::nullopt);
    if (!loaded.simulation) throw std::runtime_error("the hand lot's simulation didn't load");
    life = std::make_unique<app::LotLife>(std::move(loaded), *assets, nullptr);
    addType(kPlainGuid, {});
    probe.install(life->simulation->vm(), mini::kProbeOpcode);
    // The handler captures this, so the lot has to stay at the address where it was built for as
    // long as its trees can run.
    probe.body = [this](sim::vm_detail::Execution& run, sim::Frame& frame) {
        if (frame.treeId == kLinkTree) {
            run.thread.temps[2] = link;
        } else if (frame.treeId == kRedirectionTree) {
            // The arguments are noted even when no redirection is set; in that case temporaries 0
            // and 1 keep what they held.
            redirectionsAsked.push_back({frame.params[0], frame.params[1], frame.params[2]});
            if (redirection) {
                run.thread.temps[0] = (*redirection)[0];
                run.thread.temps[1] = (*redirection)[1];
            }
        } else {
            // Any other probe tree counts as an object function. Tree 0x200A run by object 7 at
            // (2.5, 2.5) records "run 10 7 (2,2)", and the slot test shows up as run 52.
            calls.push_back("run " + std::to_string(frame.treeId - kRecordTrees) + " " + std::to_string(run.me().id) +
                            " " + tileOf(run.me()));
        }
    };
}

const sim::ObjectType& HandLot::addType(std::uint32_t guid,
                                        std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
                                        const std::vector<std::uint32_t>& slotKinds, std::uint16_t functions,
                                        std::uint32_t group, std::size_t wordCount) {
    return addTypeWith(guid, {words.begin(), words.end()}, slotKinds, functions, group, wordCount);
}

// The type's instance is the one of the function table it uses, which is why `functions` is stored
// there.
const sim::ObjectType& HandLot::addTypeWith(std::uint32_t guid,
                                            const std::vector<std::pair<std::size_t, std::uint16_t>>& words,
                                            const std::vector<std::uint32_t>& slotKinds, std::uint16_t functions,
                                            std::uint32_t group, std::size_t wordCount) {
    sim::ObjectType type;
    type.group = group;
    type.instance = functions;
    type.definition = definitionOf({{objd_word::kGuidLow, static_cast<std::uint16_t>(guid)},
                                    {objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)},
                                    {objd_word::kKind, 4},
                                    {objd_word::kSubIndex, 0xFFFF}},
                                   wordCount);
    // The given words come after the defaults and may replace them, and of two entries for one
    // index the later wins. Indexes at or past wordCount are dropped, so a short definition stays
    // short.
    for (auto [index, value] : words)
        if (index < wordCount) type.definition.words[index] = value;
    for (std::uint32_t kind : slotKinds) {
        slot::Entry entry;
        entry.containerKind = kind;
        type.containerSlots.push_back(entry);
    }
    type.containerSlotCount = slotKinds.size();
    const sim::ObjectType* added = life->simulation->code().addMadeObjectType(std::move(type));
    if (!added) throw std::runtime_error("the GUID is taken");
    return *added;
}

std::vector<std::pair<std::size_t, std::uint16_t>> standingWords() {
    constexpr std::uint16_t kOnFloorGroundAndSlopes = 0x0103;
    constexpr std::uint16_t kOnBeachAndShore = 0x01C0;
    return {{12, 1}, {6, 1}, {106, kOnFloorGroundAndSlopes}, {107, kOnBeachAndShore}};
}

const sim::ObjectType& HandLot::addStandingType(std::uint32_t guid,
                                                std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
                                                const std::vector<std::uint32_t>& slotKinds, std::uint32_t group) {
    std::vector<std::pair<std::size_t, std::uint16_t>> all = standingWords();
    // Appending the caller's words lets them override the standing ones: passing {6, 0} leaves
    // word 6 at 0.
    all.insert(all.end(), words.begin(), words.end());
    return addTypeWith(guid, all, slotKinds, kRecording, group, 110);
}

// Unlike make, this goes through the hand's own creation, which yields an id that is then looked
// up on the lot. The pick-up bit is added once the object stands, leaving its other flags alone.
sim::SimObject& HandLot::made(std::uint32_t guid, float x, float y, int level) {
    const std::optional<std::uint32_t> id = life->handCreate(guid);
    sim::SimObject* object = id ? life->lotObject(*id) : nullptr;
    if (!object) throw std::runtime_error("the type wasn't made");
    place(*object, x, y, level);
    object->objectData[kHandFlags] |= 0x02;
    return *object;
}

sim::SimObject& HandLot::make(const sim::ObjectType& type, float x, float y, int level) {
    sim::SimObject& object = *world().create(type.group, type.definition, type.containerSlots.size());
    // Any negative x skips the placing, so the object stays where creation left it.
    if (x >= 0.0f) place(object, x, y, level);
    return object;
}

// Tile points become 16.16 fixed point, 2.5 giving 163840. The room and wall checks are off, so a
// test can put an object where the rules would refuse it, and the facing is set to 0.
void HandLot::place(sim::SimObject& object, float x, float y, int level) {
    sim::snapTo(world(), object,
                {.first = static_cast<std::int32_t>(std::lround(x * 65536.0f)),
                 .second = static_cast<std::int32_t>(std::lround(y * 65536.0f)),
                 .level = level,
                 .facing = 0,
                 .checkRoom = false,
                 .checkWalls = false});
}

sim::SimObject& HandLot::make(std::uint32_t guid, float x, float y, int level) {
    const sim::ObjectType* type = life->simulation->code().objectType(guid);
    if (!type) throw std::runtime_error("no such type");
    return make(*type, x, y, level);
}

// Throws when the simulation declines, so a mistaken setup stops the test at once.
void HandLot::putIn(sim::SimObject& object, sim::SimObject& container, short slot) {
    if (!sim::putInSlot(world(), life->simulation->code(), object, container, slot))
        throw std::runtime_error("the container has no such slot");
}

sim::SimObject& HandLot::makeGroup() {
    // Creating by the master's GUID returns the lead part, and placing that one brings the other
    // parts along.
    sim::SimObject* lead = life->simulation->vm().createMultiTile(kMasterGuid);
    if (!lead) throw std::runtime_error("the multi-tile group wasn't made");
    place(*lead, 2.5f, 2.5f);
    return *lead;
}

void HandLot::wallTheRoom() {
    constexpr int kLotSide = 16;
    constexpr float kRoomSide = 8;
    RouteLotBuilder route(kLotSide, kLotSide, 2);
    const RoutePoint corners[] = {{0, 0}, {kRoomSide, 0}, {kRoomSide, kRoomSide}, {0, kRoomSide}};
    // Wall ids start at 1, and the modulo closes the loop: side 3 runs from (0, 8) back to (0, 0).
    for (std::uint32_t side = 0; side < 4; ++side)
        route.wall(side + 1, 0, corners[side], corners[(side + 1) % 4]);
    world().placementWalls = std::make_shared<const sim::PlacementWalls>(route.lot());
}

// The GUID is written as decimal text, so 0xE100 becomes "57600".
CatalogEntry recolourMaterial(std::uint32_t instance, const std::string& model, const std::string& subset,
                              const std::string& name, const std::string& family, std::uint32_t guid, bool isDefault) {
    return {content::kMaterialOverrideType, instance,
            TextValues{{"modelName", model},
                       {"subsetName", subset},
                       {"name", name},
                       {"family", family},
                       {"objectGUID", std::to_string(guid)},
                       {"defaultMaterial", isDefault ? "true" : "false"}}};
}

std::int32_t HandLot::funds() const { return sim::funds(life->globals()); }

// Returns the two stored halves as they are, low first, so a test can check how an amount is split
// across them.
std::array<std::int16_t, 2> HandLot::fundsGlobals() const {
    return {life->globals()[sim::global::kFundsLow], life->globals()[sim::global::kFundsHigh]};
}

void HandLot::setFunds(std::int64_t amount) { sim::setFunds(life->globals(), amount); }

} // namespace wrn::test
