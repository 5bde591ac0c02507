/*
 * Loads a lot from the input, sets up a code source that knows a predictable share of its types
 * and trees, and has buildWorld rebuild the lot into a World. addLotTypes has to run before the
 * rebuild, as it fills the type map, while LotCodeSource makes trees only when asked for them.
 * Each object's frames and relationships are then checked, and the report's counts are compared
 * with the world. Only a runtime error from loading is caught; one from the rebuild fails the run.
 */
#include "sim/loading/build_world.h"
#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "sim/rooms/lot_rooms.h"
#include "sim/slots/slot_joints.h"
#include "support/memory_code_source.h"
#include "support/saved_lot_builder.h"

#include "fuzz_target.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>

// A lot read from a package rebuilt into a World. The code source knows the saved-lot fixture's types and trees,
// a type for every other GUID of the lot's type table that isn't a multiple of 7, and a tree for every id whose
// last digit in base 11 isn't 10. The rebuild never throws (a lot holds each id once), counts what it registered
// and leaves every frame within its tree and every relationship on a live object.
namespace {

// Answers from the base class's store first and makes up a tree for an id it doesn't know. The
// tree depends on the id alone, so an input gives the same result on every run.
class LotCodeSource : public wrn::test::MemoryCodeSource {
public:
    std::shared_ptr<const wrn::bhav::Behavior> behavior(std::uint32_t group, std::uint16_t id) override {
        if (auto known = MemoryCodeSource::behavior(group, id)) return known;
        // Id 21 leaves 10, for example, and has no tree, so the rebuild also has to cope with code
        // it can't find.
        if (id % 11 == 10) return nullptr;
        wrn::bhav::Behavior tree;
        // Id 23 gets 23 % 9 = 5 arguments, 23 % 5 = 3 locals and 1 + 23 % 4 = 4 instructions. The
        // added 1 keeps a tree from being empty, which would leave a frame no node to stand on.
        tree.argumentCount = static_cast<std::uint8_t>(id % 9);
        tree.localCount = static_cast<std::uint8_t>(id % 5);
        tree.instructions.resize(1 + id % 4);
        for (std::size_t node = 0; node < tree.instructions.size(); ++node) {
            // A remainder of 0 gives opcode 17, 1 gives 0 and 2 gives 1, so the four nodes of id
            // 23 get 1, 17, 0 and 1.
            tree.instructions[node].opcode =
                static_cast<std::uint16_t>((id + node) % 3 == 0 ? 17 : (id + node) % 3 - 1);
            tree.instructions[node].operands[4] = static_cast<std::uint8_t>(id >> 3);
        }
        // The tree is stored and then read back, so the first request and later ones are answered
        // from the same store.
        addBehavior(group, id, std::move(tree));
        return MemoryCodeSource::behavior(group, id);
    }
};

void addLotTypes(LotCodeSource& code, const wrn::content::Lot& lot) {
    // The fixture's types go in first, so the count test below keeps them over a made-up type with
    // the same GUID.
    wrn::test::addSavedLotCode(code);
    for (const wrn::objt::Entry& entry : lot.objectTypes.entries) {
        // The count test also passes over a GUID listed twice: the first entry wins.
        if (entry.guid % 7 == 0 || code.types.count(entry.guid)) continue;
        wrn::sim::ObjectType type;
        // Only the low 16 bits of the GUID are used, so 0x10005 and 0x20005 share group
        // 0x7F000005.
        type.group = 0x7F000000 | (entry.guid & 0xFFFF);
        type.definition.words.assign(80, 0);
        type.definition.words[wrn::sim::kKindWord] = entry.kind;
        // The GUID is split over two words: 0x00120034 is stored as 0x0034 and 0x0012.
        type.definition.words[wrn::sim::kGuidLowWord] = static_cast<std::uint16_t>(entry.guid);
        type.definition.words[wrn::sim::kGuidHighWord] = static_cast<std::uint16_t>(entry.guid >> 16);
        type.definition.words[wrn::sim::kAttributeCountWord] = static_cast<std::uint16_t>(entry.guid % 16);
        type.containerSlotCount = entry.guid % 3;
        code.types.emplace(entry.guid, std::move(type));
    }
}

wrn::sim::RebuildServices services() {
    wrn::sim::RebuildServices services;
    services.lotRooms = wrn::sim::lotRooms;
    services.slotAnchorName = wrn::sim::slotAnchorName;
    // An odd first value in the type table's entry counts as a change, so the input decides which
    // types take that path.
    services.typeChangedSinceSave = [](wrn::sim::CodeSource&, const wrn::sim::ObjectType&,
                                       const wrn::objt::Entry& entry) { return entry.values[0] % 2 != 0; };
    return services;
}

void checkFrames(const wrn::sim::SimObject& object) {
    for (const wrn::sim::Frame& frame : object.thread.frames) {
        // Has to come first, as the three checks after it read through tree.
        wrn::fuzz::require(frame.tree != nullptr, "a frame without its tree");
        wrn::fuzz::require(frame.node < frame.tree->instructions.size(), "a frame past the end of its tree");
        // Four is the least whatever the tree: one with 2 arguments still needs 4 parameters, and
        // one with 7 needs 7.
        wrn::fuzz::require(frame.params.size() >= std::max<std::size_t>(frame.tree->argumentCount, 4),
                           "a frame with fewer parameters than its tree takes");
        wrn::fuzz::require(frame.locals.size() >= frame.tree->localCount, "a frame with fewer locals than its tree");
    }
}

void checkRelationships(const wrn::sim::World& world, const wrn::sim::SimObject& object) {
    std::set<std::uint32_t> seen;
    // Table ids are 32 bits wide, so the range is tested before the cast to int; 0x80000001 would
    // turn negative. An id outside 1 to 32767 counts as no object and fails.
    for (std::uint32_t id : object.relationshipTable) {
        // Objects put aside until the lot is left were live when the relationships were put back.
        const wrn::sim::SimObject* other =
            id >= 1 && id <= 32767 ? world.findIncludingRemoved(static_cast<int>(id)) : nullptr;
        wrn::fuzz::require(other != nullptr && (!other->removed || other->kept), "a relationship with no live object");
        wrn::fuzz::require(seen.insert(id).second, "an id twice in a relationship table");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<wrn::content::Lot> lot;
    try {
        wrn::dbpf::Package package(wrn::fuzz::bytesOf(data, size));
        lot.emplace(wrn::content::loadLot(package));
    } catch (const std::runtime_error&) {
        return 0;
    }
    LotCodeSource code;
    addLotTypes(code, *lot);
    wrn::sim::World world;
    wrn::sim::LotWorldReport report = wrn::sim::buildWorld(*lot, code, world, services());

    std::uint64_t stacks = 0;
    for (const auto& [id, object] : world.objects) {
        checkFrames(*object);
        if (!object->thread.frames.empty()) ++stacks;
        // A kept object's own relationships aren't held to the rule, but it stays in
        // world.objects, so its frames are checked and it is part of both the object and the stack
        // counts.
        if (!object->kept) checkRelationships(world, *object);
    }
    wrn::fuzz::require(report.restoredObjects == world.objects.size(), "a registered object not counted");
    wrn::fuzz::require(report.restoredStacks == stacks, "restored stacks miscounted");
    wrn::fuzz::require(report.keptUntilUnload == static_cast<std::uint64_t>(world.keptCount),
                       "kept objects miscounted");
    wrn::fuzz::require(report.typeChangedIds.size() <= report.restoredObjects, "more changed types than objects");
    // There may be no regions to ask. Levels -2 to 2 are asked whatever levels the lot has, and
    // the answers are dropped.
    if (auto platforms = wrn::sim::platformRegions(*lot))
        for (int level = -2; level < 3; ++level)
            platforms(level, 0, 0, 0);
    return 0;
}
