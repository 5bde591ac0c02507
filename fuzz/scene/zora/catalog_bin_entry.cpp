#include "scene/zora/catalog_bins.h"

#include "fuzz_target.h"
#include "scene/zora/set_and_references.h"

#include <algorithm>

// The input is a bin index's property set and its reference list: a 16-bit little-endian length, that many bytes
// of property set (fewer when the input ends), and the rest as the list. An entry of the index form names only
// links of the list.
namespace {

bool listed(const std::vector<wrn::scenegraph::Link>& references, const wrn::scenegraph::Link& link) {
    return std::any_of(references.begin(), references.end(),
                       [&](const wrn::scenegraph::Link& r) { return wrn::scene::sameKey(r, link); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<wrn::fuzz::SetAndReferences> read = wrn::fuzz::setAndReferences(wrn::fuzz::bytesOf(data, size));
    if (!read) return 0;
    const wrn::propset::Map& values = read->values;
    const std::vector<wrn::scenegraph::Link>& references = read->references;
    if (auto type = values.find("type"); type != values.end()) (void)wrn::scene::collectionKind(type->second);
    const std::optional<wrn::scene::CatalogBinEntry> entry = wrn::scene::binaryIndexEntry(values, references);
    if (!entry) return 0;
    if (values.contains("objectidx") && values.contains("binidx")) {
        wrn::fuzz::require(listed(references, entry->object) && listed(references, entry->bin),
                           "an entry naming links its list doesn't hold");
        wrn::fuzz::require(!entry->hasIcon || listed(references, entry->icon), "an icon its list doesn't hold");
    }
    wrn::fuzz::require(entry->hasIcon == (entry->icon.type != 0), "an icon set without a type");
    return 0;
}
