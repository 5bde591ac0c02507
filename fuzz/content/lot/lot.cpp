#include "content/lot/lot_reader.h"
#include "formats/lot/lot_records.h"
#include "formats/lot/wall_graph.h"
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "formats/package/dbpf_package.h"

#include "fuzz_target.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint32_t kMainWallGraph = 5;

bool isCoreWallGraph(std::uint32_t instance) {
    return instance == kMainWallGraph ||
           std::find(wrn::content::kLayerGraphInstances.begin(), wrn::content::kLayerGraphInstances.end(), instance) !=
               wrn::content::kLayerGraphInstances.end();
}

// What the lot read must stop with, if anything, from the core records alone: the first in index order that
// can't be read gives its reader's (or the package's) error; else objects not tied to both tables.
std::optional<std::string> fatalErrorOf(wrn::dbpf::Package& package) {
    bool types = false;
    bool map = false;
    bool saved = false;
    for (const wrn::dbpf::IndexEntry& entry : package.entries) {
        std::uint32_t type = entry.key.type;
        std::uint32_t instance = entry.key.instance;
        try {
            if (type == wrn::objt::kResourceType) {
                wrn::objt::parse(package.read(entry));
                types = true;
            } else if (type == wrn::objm::kResourceType && instance == wrn::objm::kMapInstance) {
                wrn::objm::parse(package.read(entry));
                map = true;
            } else if (type == wrn::wallgraph::kClassId && isCoreWallGraph(instance)) {
                wrn::wallgraph::parse(package.read(entry));
            } else if (type == wrn::lotrecords::kPoolCornersKind) {
                package.read(entry); // the corners themselves never stop the read
            } else if (type == wrn::xobj::kObjectResourceType || type == wrn::xobj::kXmtoResourceType ||
                       type == wrn::xobj::kPersonResourceType) {
                saved = true;
            }
        } catch (const std::runtime_error& error) {
            return error.what();
        }
    }
    if ((types || map || saved) && !(types && map)) return "lot: missing object type table or object map";
    return std::nullopt;
}

} // namespace

// A whole lot package: only the package, a core record or untied objects may stop the read, each with its own
// error; anything read holds the record's invariants.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::optional<wrn::dbpf::Package> package;
    try {
        package.emplace(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::optional<std::string> fatal = fatalErrorOf(*package);
    try {
        wrn::content::Lot lot = wrn::content::loadLot(*package);
        wrn::fuzz::require(!fatal, "a lot read on past a core record it could not read");
        std::set<std::uint32_t> instances;
        for (const wrn::content::LotObject& object : lot.objects) {
            wrn::fuzz::require(object.type.has_value(), "an object without its type entry");
            wrn::fuzz::require(instances.insert(object.instance).second, "two objects of one instance");
        }
        if (lot.wallGraphs.contains(0x18))
            for (std::uint32_t instance : wrn::content::kWallLayerInstances)
                wrn::fuzz::require(lot.wallGraphs.contains(instance), "a wall layer instance without its graph");
    } catch (const std::runtime_error& error) {
        wrn::fuzz::require(fatal && *fatal == error.what(),
                           "a lot read stopped by an error other than its core records'");
    }
    return 0;
}
