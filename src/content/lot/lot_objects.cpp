#include "content/lot/lot_reading.h"

#include <algorithm>
#include <exception>
#include <set>
#include <span>
#include <stdexcept>

namespace wrn::content::detail {

namespace {

constexpr std::size_t kObjectIdField = 0x0B;

bool byInstance(const SavedRecord& left, const SavedRecord& right) { return left.instance < right.instance; }

bool isPerson(const objt::Entry& entry) { return entry.kind == objt::kPersonKind; }

// The first state is read where it lies; a later one aside, so that its failure keeps the state already read.
void readState(xobj::SavedObject& state, bool alreadyRead, std::span<const std::uint8_t> bytes, std::uint32_t version,
               xobj::RecordKind kind) {
    if (alreadyRead) {
        state = xobj::parse(bytes, version, kind);
        return;
    }
    try {
        xobj::parseInto(state, bytes, version, kind);
    } catch (...) {
        state = {};
        throw;
    }
}

// The last record of the expected type that reads is the object's state.
void matchInstance(LotReading& reading, std::uint32_t instance, std::span<const SavedRecord> records) {
    Lot& lot = reading.lot;
    auto listed = lot.objectMap.typeIds.find(static_cast<std::int32_t>(instance));
    if (listed == lot.objectMap.typeIds.end()) {
        lot.skippedRecords += records.size();
        return;
    }
    const objt::Entry* type = lot.objectTypes.find(static_cast<std::uint16_t>(listed->second));
    if (!type) {
        lot.problems.push_back({instance, "object map points at a missing type"});
        lot.skippedRecords += records.size();
        return;
    }
    objt::SavedRecordType expected = objt::savedRecordType(*type);
    // Read straight into the lot's last object, which goes again if no record reads.
    LotObject& object = lot.objects.emplace_back();
    bool read = false;
    for (const SavedRecord& record : records) {
        const dbpf::IndexEntry& entry = *record.entry;
        if (entry.key.type != expected.type) {
            ++lot.skippedRecords;
            continue;
        }
        try {
            readState(object.saved, read, reading.package.read(entry), lot.objectMap.version, expected.kind);
            if (std::uint32_t(std::uint16_t(object.saved.data[kObjectIdField])) != instance)
                lot.problems.push_back({instance, "object data field 0x0B is not the object's id"});
            object.recordType = entry.key.type;
            read = true;
        } catch (const std::exception& error) {
            lot.problems.push_back({instance, error.what()});
        }
    }
    if (read) {
        object.instance = instance;
        object.type = *type;
    } else {
        lot.objects.pop_back();
        lot.problems.push_back({instance, "no record of the type the object table asks for"});
    }
}

// Whether an instance has saved records, over records sorted by instance. Listed objects mostly come in
// instance order, so a search first steps on from where the last one ended.
class RecordFinder {
public:
    explicit RecordFinder(std::span<const SavedRecord> records) : records(records), next(records.begin()) {}

    bool has(std::uint32_t instance) {
        constexpr int kSteps = 4;
        auto at = next != records.begin() && std::prev(next)->instance >= instance ? records.begin() : next;
        for (int step = 0; step < kSteps && at != records.end() && at->instance < instance; ++step)
            ++at;
        if (at != records.end() && at->instance < instance)
            at = std::lower_bound(at, records.end(), SavedRecord{instance, nullptr}, byInstance);
        next = at;
        return at != records.end() && at->instance == instance;
    }

private:
    std::span<const SavedRecord> records;
    std::span<const SavedRecord>::iterator next; // just past every record below the last instance looked for
};

// A scene record that calls the object a person when its type doesn't, or the other way round, belongs to
// something else: its scene data is dropped, its saved position kept.
void dropMismatchedSceneData(Lot& lot, const std::map<std::uint32_t, bool>& personMarks) {
    for (const LotObject& object : lot.objects) {
        auto mark = personMarks.find(object.instance);
        if (mark == personMarks.end() || mark->second == isPerson(*object.type)) continue;
        lot.sceneObjectNames.erase(object.instance);
        lot.savedJoints.erase(object.instance);
        lot.savedBlends.erase(object.instance);
        lot.savedAnimations.erase(object.instance);
        ++lot.skippedRecords;
    }
}

} // namespace

void matchObjects(LotReading& reading) {
    Lot& lot = reading.lot;
    if (!reading.readObjectTypes && !reading.readObjectMap && reading.savedRecords.empty()) return;
    if (!reading.readObjectTypes || !reading.readObjectMap)
        throw std::runtime_error("lot: missing object type table or object map");
    std::vector<SavedRecord>& records = reading.savedRecords;
    // By instance, each instance's records still in index order.
    std::stable_sort(records.begin(), records.end(), byInstance);
    lot.objects.reserve(records.size());
    for (auto first = records.begin(); first != records.end();) {
        auto last = std::find_if(first, records.end(),
                                 [&](const SavedRecord& record) { return record.instance != first->instance; });
        matchInstance(reading, first->instance, {first, last});
        first = last;
    }
    if (!lot.objects.empty() && reading.hadSceneObjects) dropMismatchedSceneData(lot, reading.personMarks);
    std::set<std::uint32_t> reported;
    RecordFinder finder(records);
    for (std::int32_t listed : lot.objectMap.order) {
        auto instance = static_cast<std::uint32_t>(listed);
        if (!finder.has(instance) && reported.insert(instance).second)
            lot.problems.push_back({instance, "listed object has no saved record"});
    }
}

} // namespace wrn::content::detail
