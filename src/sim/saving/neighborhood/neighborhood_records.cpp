/*
 * Writes the World's family ties, inventories, neighbor counter and wants and fears into resources
 * of a neighborhood package image. The first three take one stored resource, parse it, merge the
 * World's values in and store it again under the same key. Wants and fears work on the whole image
 * instead, because there is one record for a Zora and a missing one has to be appended. Records
 * that can't be parsed are passed over, and entries the World knows nothing about are carried
 * along unchanged.
 */
#include "sim/saving/neighborhood/neighborhood_records.h"

#include "formats/binary_reader.h"
#include "formats/lot/lot_counters.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/swaf.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "sim/saving/neighborhood/new_neighbors.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wrn::sim {

// The casts narrow the token's fields to the 16-bit forms the saved token holds. The result can be
// shorter than the input, so positions in the two lists need not match.
std::vector<xobj::Token> toSavedTokens(const Inventory::Tokens& tokens) {
    std::vector<xobj::Token> saved;
    saved.reserve(tokens.size());
    for (const std::shared_ptr<InventoryToken>& token : tokens) {
        if (!token) continue;
        saved.push_back({token->guid, static_cast<std::int16_t>(token->flags),
                         static_cast<std::int16_t>(token->storedValue), token->archive,
                         static_cast<std::int16_t>(token->category), token->properties});
    }
    return saved;
}

} // namespace wrn::sim

namespace wrn::sim::hoodsave {
namespace {

constexpr swaf::Slots kDefaultSlots{4, 3, 1};

void store(dbpf::StoredResource& resource, const std::vector<std::uint8_t>& bytes) {
    resource = dbpf::storeResource(resource.key, bytes);
}

// Family ties.

std::vector<famt::Tie> keptTies(const std::vector<famt::Tie>& ties, const std::set<std::int16_t>& leftOut) {
    // Filters by the other end of the tie, so no saved Zora points at one that is left out of this
    // save.
    std::vector<famt::Tie> kept;
    std::copy_if(ties.begin(), ties.end(), std::back_inserter(kept),
                 [&](const famt::Tie& tie) { return !leftOut.contains(tie.other); });
    return kept;
}

// Another version or bytes left over after parsing count as unreadable here, since writing the
// parsed form back would change the version or lose those bytes.
std::optional<famt::FamilyTies> readTies(const dbpf::StoredResource& resource) {
    try {
        famt::FamilyTies ties = famt::parse(bodyOf(resource));
        if (ties.version != famt::kWrittenVersion || ties.unreadBytes != 0) return std::nullopt;
        return ties;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Inventories.

constexpr std::int32_t kHighestOwner = 32767;

// Replaces both token lists whole and leaves the entry's other fields, such as its version, as
// they were read.
void putTokens(ngbh::Inventory& stored, const Inventory& inventory) {
    stored.countedTokens = toSavedTokens(inventory.countedTokens);
    stored.singularTokens = toSavedTokens(inventory.singularTokens);
}

// The owner's entry, inserted empty at its sorted place when the list lacks it.
ngbh::Inventory& entryOf(ngbh::KeyedInventories& list, std::int16_t owner) {
    // The exact search comes first, so an existing owner is found even in a list that isn't
    // sorted. With owners 2, 5 and 9, owner 7 goes in before 9. The returned reference holds until
    // the next insertion into the same list.
    auto same = std::find_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first == owner; });
    if (same != list.end()) return same->second;
    auto notBelow = std::find_if(list.begin(), list.end(), [owner](const auto& entry) { return entry.first >= owner; });
    ngbh::Inventory empty;
    empty.version = ngbh::kInventoryVersion;
    return list.insert(notBelow, {owner, std::move(empty)})->second;
}

// Null tells the caller to skip the inventory; the neighborhood's own kind has no keyed list and
// is handled before this is called.
ngbh::KeyedInventories* listFor(ngbh::Record& record, InventoryKind kind) {
    switch (kind) {
    case inventory_kind::kLot:
        return &record.firstKeyed;
    case inventory_kind::kFamily:
        return &record.secondKeyed;
    case inventory_kind::kNeighbor:
        return &record.thirdKeyed;
    default:
        return nullptr;
    }
}

// Wants and fears.

std::vector<swaf::Want> filledPlaces(std::vector<swaf::Want> wants) {
    // Instance 0 marks an empty place. Dropping these closes the gaps, so a want's position in the
    // record can differ from its position in the World.
    std::erase_if(wants, [](const swaf::Want& want) { return want.instance == 0; });
    return wants;
}

// The first record of each instance, but the one under the key the save writes before any other: moving another
// group's record onto a key that a resource already holds would make a package that can't be written.
std::unordered_map<std::uint32_t, std::size_t> wantsIndex(const dbpf::PackageImage& image) {
    std::unordered_map<std::uint32_t, std::size_t> index;
    for (std::size_t place = 0; place < image.resources.size(); ++place) {
        const dbpf::ResourceKey& key = image.resources[place].key;
        if (key.type != swaf::kResourceType) continue;
        auto [at, added] = index.try_emplace(key.instance, place);
        const bool exact = key.group == kNewRecordGroup && key.instanceHigh == 0;
        // The comparison with the indexed key keeps the first of several exact matches. With one
        // instance at place 3 under another group and at places 8 and 9 under the exact key, the
        // index goes from 3 to 8 and stays there.
        if (!added && exact && image.resources[at->second].key != key) at->second = place;
    }
    return index;
}

// What the stored record gives the new one: the record itself, or that it is of an older version.
struct StoredWants {
    std::optional<swaf::Record> base;
    std::vector<std::uint8_t> after; // the bytes that followed the base record
    bool older = false;
};

// Gives nothing for a record that neither parses nor has an older version, which makes the caller
// leave it alone. An older one comes back without a base, so its slots are taken from the
// neighborhood.
std::optional<StoredWants> readWants(const dbpf::StoredResource& resource) {
    const std::vector<std::uint8_t> bytes = bodyOf(resource);
    StoredWants stored;
    std::size_t rest = 0;
    if ((stored.base = swaf::readRecord(bytes, &rest))) {
        // The rest is counted from the end: with 120 bytes and a rest of 8, the bytes from offset
        // 112 on are kept and later written behind the new record.
        stored.after.assign(bytes.end() - static_cast<std::ptrdiff_t>(rest), bytes.end());
        return stored;
    }
    // The size is tested first because the version is read from the first four bytes.
    if (bytes.size() >= 4 && BinaryReader{bytes}.u32() < swaf::kWrittenVersion) {
        stored.older = true;
        return stored;
    }
    return std::nullopt;
}

swaf::Slots savedSlots(const World& world, std::int16_t id) {
    if (!world.neighborhood) return kDefaultSlots;
    auto saved = world.neighborhood->wantSlots.find(id);
    return saved != world.neighborhood->wantSlots.end() ? saved->second : kDefaultSlots;
}

std::optional<swaf::Want> savedLeadingWant(const World& world, std::int16_t id) {
    if (!world.neighborhood) return std::nullopt;
    auto saved = world.neighborhood->lifetimeWants.find(id);
    if (saved == world.neighborhood->lifetimeWants.end()) return std::nullopt;
    return saved->second;
}

// The slots and the first want come from the stored record when it parsed, else the slots come
// from the neighborhood or the defaults. The wants, fears and history are taken from the World in
// either case.
swaf::Record wantsRecord(std::int16_t id, const WantHistory& history, const StoredWants& stored, const World& world) {
    swaf::Record record;
    if (stored.base) {
        record.firstWant = stored.base->firstWant;
        record.wantSlots = stored.base->wantSlots;
        record.fearSlots = stored.base->fearSlots;
        record.slotValue = stored.base->slotValue;
    } else {
        const swaf::Slots slots = savedSlots(world, id);
        record.wantSlots = slots.wants;
        record.fearSlots = slots.fears;
        if (stored.older) {
            // The stored value is one below the neighborhood's third number, so 1 is written as 0.
            // A Zora with no stored record at all skips this and keeps the new record's initial
            // values.
            record.slotValue = static_cast<std::int16_t>(slots.third - 1);
            record.firstWant = savedLeadingWant(world, id);
        }
    }
    record.wants = filledPlaces(world.wantsNow(id, false));
    record.fears = filledPlaces(world.wantsNow(id, true));
    record.historyValue = static_cast<std::uint32_t>(history.lastStamp);
    record.history.assign(history.groups.begin(), history.groups.end());
    return record;
}

} // namespace

// Works in two passes: the first updates entries already in the record, the second inserts Zora
// that have ties but no entry yet. An entry whose Zora is unknown to the World keeps its ties.
bool saveFamilyTies(dbpf::StoredResource& resource, const World& world, const std::set<std::int16_t>& leftOut) {
    if (!world.neighborhood) return false;
    std::optional<famt::FamilyTies> record = readTies(resource);
    if (!record) return false;
    const std::map<std::int16_t, std::vector<famt::Tie>>& ties = world.neighborhood->familyTies;
    bool changed = false;
    for (famt::ZoraTies& entry : record->zora) {
        auto own = ties.find(entry.zora);
        if (own == ties.end()) continue;
        std::vector<famt::Tie> kept = keptTies(own->second, leftOut);
        if (kept == entry.ties) continue;
        entry.ties = std::move(kept);
        changed = true;
    }
    std::vector<famt::ZoraTies>& entries = record->zora;
    for (const auto& [id, own] : ties) {
        // Copied into the lambdas: clang 14 can't capture a structured binding.
        auto sameId = [id = id](const famt::ZoraTies& entry) { return entry.zora == id; };
        if (leftOut.contains(id) || std::any_of(entries.begin(), entries.end(), sameId)) continue;
        std::vector<famt::Tie> kept = keptTies(own, leftOut);
        // A Zora without remaining ties gets no new entry, while an existing entry may become
        // empty in the first pass.
        if (kept.empty()) continue;
        auto notBelow = [id = id](const famt::ZoraTies& entry) { return entry.zora >= id; };
        entries.insert(std::find_if(entries.begin(), entries.end(), notBelow), famt::ZoraTies{id, 1, std::move(kept)});
        changed = true;
    }
    // Without a change the resource isn't stored again, so its bytes stay as they are.
    if (changed) store(resource, famt::write(*record));
    return changed;
}

unsigned saveInventories(dbpf::StoredResource& resource, const World& world, const std::set<std::int16_t>& leftOut) {
    std::optional<ngbh::Record> record = ngbh::readRecord(bodyOf(resource));
    if (!record || world.inventoriesByOwner.empty()) return 0;
    unsigned written = 0;
    for (const auto& [whose, inventory] : world.inventoriesByOwner) {
        const auto [kind, owner] = whose;
        if (kind == inventory_kind::kNeighborhood) {
            putTokens(record->inventory, inventory);
            ++written;
            continue;
        }
        ngbh::KeyedInventories* list = listFor(*record, kind);
        // The range is checked before the owner is narrowed to 16 bits: 40000 would otherwise turn
        // into -25536 and be filed under a wrong id.
        if (!list || owner < 1 || owner > kHighestOwner) continue;
        const auto id = static_cast<std::int16_t>(owner);
        if (kind == inventory_kind::kNeighbor && leftOut.contains(id)) continue;
        putTokens(entryOf(*list, id), inventory);
        ++written;
    }
    if (written > 0) store(resource, ngbh::writeRecord(*record));
    return written;
}

bool saveNeighborCounter(dbpf::StoredResource& resource, const World& world) {
    std::optional<std::uint16_t> stored = lotrecords::readShortRecord(bodyOf(resource));
    // Both sides are compared as signed 16-bit numbers, so a stored 65535 equals a counter of -1.
    if (!stored || static_cast<std::int16_t>(*stored) == world.neighborCounter) return false;
    store(resource, lotrecords::writeShortRecord(static_cast<std::uint16_t>(world.neighborCounter)));
    return true;
}

unsigned saveWants(dbpf::PackageImage& image, const World& world, const std::set<std::int16_t>& leftOut) {
    // Holds places, not references: appending below may move the resources in memory but doesn't
    // change their places.
    const std::unordered_map<std::uint32_t, std::size_t> index = wantsIndex(image);
    unsigned written = 0;
    for (const auto& [id, history] : world.wantsState.histories) {
        if (id < 1 || leftOut.contains(id)) continue;
        auto existing = index.find(static_cast<std::uint32_t>(id));
        StoredWants stored;
        if (existing != index.end()) {
            std::optional<StoredWants> read = readWants(image.resources[existing->second]);
            // Something is stored for this Zora but can't be carried over, so it is kept instead
            // of replaced.
            if (!read) continue;
            stored = std::move(*read);
        }
        std::vector<std::uint8_t> bytes;
        try {
            bytes = swaf::writeRecord(wantsRecord(id, history, stored, world));
        } catch (const std::runtime_error&) {
            continue;
        }
        bytes.insert(bytes.end(), stored.after.begin(), stored.after.end());
        // A record found under another group is moved to this key as it is rewritten. The index
        // prefers a resource that already has the key, which keeps the move from producing a
        // duplicate.
        const dbpf::ResourceKey key{swaf::kResourceType, kNewRecordGroup, static_cast<std::uint32_t>(id), 0};
        if (existing != index.end())
            image.resources[existing->second] = dbpf::storeResource(key, bytes);
        else
            append(image, key, bytes);
        ++written;
    }
    return written;
}

} // namespace wrn::sim::hoodsave
