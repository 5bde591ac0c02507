/*
 * Builds a lot package of any size from a shape's counts, with contents that follow from each
 * object's id alone, so equal shapes give equal records. Ids run from 1, plain objects first and
 * the Zora last. For each id savedLotPackage fills a base record, turns it into a person's if it
 * is a Zora, and adds it to the builder along with its map entry, group and relationship.
 */
#include "support/saved_lot_builder.h"

#include "support/cobject_builder.h"

#include <algorithm>
#include <string>

namespace wrn::test {
namespace {

constexpr std::uint32_t kRowLength = 16;
constexpr std::int16_t kIdleTree = 0x0100;
constexpr std::int16_t kSleepTree = 0x1000;
constexpr std::uint32_t kSleepTicks = 3; // each Zora's wait-table entry

objt::Entry typeEntry(std::uint16_t id, std::uint32_t guid, std::uint16_t kind, std::string name) {
    objt::Entry entry;
    entry.id = id;
    entry.guid = guid;
    entry.kind = kind;
    entry.name = std::move(name);
    return entry;
}

xobj::StackFrame frame(std::int16_t tree, std::int16_t node, std::int16_t stackObject, std::uint32_t wait) {
    xobj::StackFrame saved;
    saved.head = {stackObject, tree, node, 0, 0};
    saved.arguments = {1, 2};
    saved.locals = {3};
    saved.word = wait;
    saved.extra = static_cast<std::int16_t>(kSavedLotZoraTypeId);
    return saved;
}

xobj::SavedInteraction interactionOn(std::int16_t target, std::int16_t owner) {
    xobj::SavedInteraction saved;
    saved.owner = owner;
    saved.target = target;
    saved.otherObject = -1;
    saved.interaction = 0;
    saved.priority = 50;
    saved.tree = 0x1001;
    saved.name = "Use";
    return saved;
}

// Objects stand in id order at tile centres, 16 to a row: id 17 gets 17 % 16 + 0.5 = 1.5 and 17 /
// 16 + 0.5 = 1.5. Id 0 isn't used, so the first row holds only 15.
xobj::SavedObject savedObject(std::uint32_t id, std::uint32_t objectCount) {
    xobj::SavedObject saved;
    saved.version = xobj::kWrittenVersion;
    saved.data[0x0B] = static_cast<std::int16_t>(id);
    saved.floats[4] = static_cast<float>(id % kRowLength) + 0.5f;
    saved.floats[5] = static_cast<float>(id / kRowLength) + 0.5f;
    saved.valueA = 1;
    saved.attributes.assign(8, 1);
    saved.semiAttributes.assign(8, 2);
    xobj::Tail& tail = saved.tail.emplace();
    tail.texts = {"wood", "metal"};
    // Neighbouring ids relate to each other in a chain: of three objects, 1 lists 2, 2 lists 1 and
    // 3, and 3 lists 2. The two checks keep the ends from naming ids that don't exist.
    if (id > 1) tail.relationships.push_back(id - 1);
    if (id < objectCount) tail.relationships.push_back(id + 1);
    return saved;
}

// Seats and queue targets are among the `seats` objects that aren't Zora; none when there are none.
void makeZora(xobj::SavedObject& saved, std::uint32_t id, std::uint32_t seats, const SavedLotShape& shape) {
    // Adding 1 after the remainder keeps the seat within 1 to seats: with 7 seats, id 8 gets 1 + 8
    // % 7 = 2. Several Zora may share a seat. The zero check also avoids a division by zero.
    std::uint32_t seat = seats != 0 ? 1 + id % seats : 0;
    auto self = static_cast<std::int16_t>(id);
    auto seatId = static_cast<std::int16_t>(seat);
    saved.data[2] = seatId; // the container and its slot
    saved.data[3] = 0;
    // Needs the tail that savedObject has already made.
    saved.tail->stack = {frame(kIdleTree, 0, self, 1), frame(kSleepTree, 0, seatId, 0),
                         frame(kSleepTree, 1, seatId, 0)};
    xobj::PersonPart& person = saved.person.emplace();
    person.data.assign(xobj::personDataCountForVersion(xobj::kWrittenVersion), 0);
    xobj::PersonState& state = person.state;
    state.interactionA = interactionOn(seatId, self);
    // The queue starts at the object after the seat and wraps: with 7 seats and seat 6, the
    // targets are 7, 1, 2 and so on.
    for (std::uint32_t i = 0; i < shape.queued; ++i)
        state.queueA.push_back(interactionOn(static_cast<std::int16_t>(seats != 0 ? 1 + (seat + i) % seats : 0), self));
}

cobject::Record overlaysOf(std::uint32_t count) {
    cobject::Record record = sampleCObject(cobject::Chain::Person);
    // Drops the animations the sample record brings, so that the count is exact, even when it is
    // 0.
    record.animatable.animations.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        cobject::Animation overlay;
        overlay.kind = 1;
        overlay.request.name = "overlay" + std::to_string(i);
        overlay.request.secondName = "oa1";
        overlay.instance.head[0] = 1; // playing
        overlay.instance.head[7] = 1; // the first overlay slot
        record.animatable.animations.push_back(overlay);
    }
    return record;
}

} // namespace

LotPackageBuilder savedLotPackage(const SavedLotShape& shape) {
    LotPackageBuilder lot;
    // Rounded up, plus one row, because ids start at 1: with 32 objects, id 32 stands in row index
    // 2 and needs the third row.
    std::uint32_t rows = (shape.objects + kRowLength - 1) / kRowLength + 1;
    lot.worldBounds({0, 0, 0, static_cast<std::int32_t>(kRowLength), static_cast<std::int32_t>(rows), 1})
        .grid(0, sampleGrid(kRowLength, rows, 1, 8))
        .grid(9, sampleGrid(kRowLength, rows, 1, 8))
        .grid(20, sampleGrid(kRowLength, rows, 1, 16))
        .objectTypes({85,
                      0,
                      {typeEntry(kSavedLotObjectTypeId, kSavedLotObjectGuid, 0, "Chair"),
                       typeEntry(kSavedLotZoraTypeId, kSavedLotZoraGuid, objt::kPersonKind, "Zora")}});

    objm::MapRecord map;
    map.version = objm::kWrittenVersion;
    objm::GroupsRecord groups;
    // Capped so that the subtraction below can't wrap when more Zora than objects are asked for.
    // With 10 objects and 3 Zora, firstZora is 8; with no Zora it is one past the last id, so none
    // matches.
    std::uint32_t zoraCount = std::min(shape.zora, shape.objects);
    std::uint32_t firstZora = shape.objects - zoraCount + 1;
    for (std::uint32_t id = 1; id <= shape.objects; ++id) {
        bool zora = id >= firstZora;
        map.objects.emplace_back(id, zora ? kSavedLotZoraTypeId : kSavedLotObjectTypeId);
        // One wait for each object, pushed in the same order as the map's objects.
        map.waits.push_back(zora ? kSleepTicks : 0);
        groups.groups.push_back({id, {static_cast<std::int16_t>(id)}});
        xobj::SavedObject saved = savedObject(id, shape.objects);
        if (zora) {
            makeZora(saved, id, firstZora - 1, shape);
            lot.savedObject(id, saved, xobj::RecordKind::Person).sceneObject(id, overlaysOf(shape.overlays));
        } else {
            lot.savedObject(id, saved, xobj::RecordKind::Object);
        }
        // One record for each neighbouring pair, keyed with the lower id in the high 16 bits: ids
        // 3 and 4 give 0x00030004. Ids must therefore fit in 16 bits.
        if (id < shape.objects) lot.relationship(id << 16 | (id + 1), {10, 20});
    }
    return lot.objectMap(map).objectGroups(groups);
}

} // namespace wrn::test
