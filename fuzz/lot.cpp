#include "content/lot_reader.h"
#include "formats/dbpf_package.h"

#include "fuzz_target.h"

#include <set>
#include <stdexcept>

// A whole lot package: the package, a core record or untied objects may stop the read with their errors;
// anything read holds the record's invariants.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::optional<wrn::dbpf::Package> package;
    try {
        package.emplace(bytes);
    } catch (const std::runtime_error&) {
        return 0;
    }
    try {
        wrn::content::Lot lot = wrn::content::loadLot(*package);
        std::set<std::uint32_t> instances;
        for (const wrn::content::LotObject& object : lot.objects) {
            wrn::fuzz::require(object.type.has_value(), "an object without its type entry");
            wrn::fuzz::require(instances.insert(object.instance).second, "two objects of one instance");
        }
        if (lot.wallGraphs.contains(0x18))
            for (std::uint32_t instance : wrn::content::kWallLayerInstances)
                wrn::fuzz::require(lot.wallGraphs.contains(instance), "a wall layer instance without its graph");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
