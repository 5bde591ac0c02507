#include "scene/zora/catalog_bins.h"

#include "fuzz_target.h"
#include "input_file.h"

// The input is one bin package: its collections and bin indexes are read into one list, or the package is left out
// whole; an entry of the list names an icon only with a type.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile file("catalog-bins");
    const wrn::scene::CatalogBins bins = wrn::scene::readCatalogBins({file.hold(data, size)});
    wrn::fuzz::require(bins.entries.size() <= 2, "more lists than the package and the downloads");
    for (const std::vector<wrn::scene::CatalogBinEntry>& list : bins.entries)
        for (const wrn::scene::CatalogBinEntry& entry : list)
            wrn::fuzz::require(entry.hasIcon == (entry.icon.type != 0), "an icon set without a type");
    return 0;
}
