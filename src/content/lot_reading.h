#pragma once

#include "content/lot.h"
#include "formats/dbpf_package.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// What the lot reader gathers beside the lot while it walks the package, for the steps after the walk.
namespace wrn::content::detail {

struct LotReading {
    dbpf::Package& package;
    Lot lot;
    std::optional<wallgraph::WallGraph> coveredGraph; // wall graph 0x18
    // Index entries of the XOBJ, XMTO and PERS records of each instance, in index order.
    std::map<std::uint32_t, std::vector<const dbpf::IndexEntry*>> savedRecords;
    std::map<std::uint32_t, bool> personMarks; // whether an instance's scene record is a person's
    bool readObjectTypes = false;
    bool readObjectMap = false;
    bool hadSceneObjects = false;
};

// Ties the saved-object records to the object map and type table and fills the lot's objects.
void matchObjects(LotReading& reading);

} // namespace wrn::content::detail
