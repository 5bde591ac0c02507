#pragma once

#include "content/lot/lot.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// What the lot reader gathers beside the lot while it walks the package, for the steps after the walk.
namespace wrn::content::detail {

// A saved-object record and the instance it belongs to.
struct SavedRecord {
    std::uint32_t instance = 0;
    const dbpf::IndexEntry* entry = nullptr;
};

struct LotReading {
    dbpf::Package& package;
    Lot lot;
    std::optional<wallgraph::WallGraph> coveredGraph; // wall graph 0x18
    // The XOBJ, XMTO and PERS records in index order: one flat list, not a list for each of a lot's objects.
    std::vector<SavedRecord> savedRecords;
    std::map<std::uint32_t, bool> personMarks; // whether an instance's scene record is a person's
    bool readObjectTypes = false;
    bool readObjectMap = false;
    bool hadSceneObjects = false;
};

// Ties the saved-object records to the object map and type table and fills the lot's objects.
void matchObjects(LotReading& reading);

} // namespace wrn::content::detail
