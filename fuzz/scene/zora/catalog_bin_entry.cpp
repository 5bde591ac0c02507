#include "scene/zora/catalog_bins.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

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
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    if (bytes.size() < 2) return 0;
    const std::size_t setSize = std::min<std::size_t>(bytes[0] | bytes[1] << 8, bytes.size() - 2);
    wrn::propset::Map values;
    std::vector<wrn::scenegraph::Link> references;
    try {
        values = wrn::propset::parse(bytes.subspan(2, setSize));
    } catch (const std::runtime_error&) {
        return 0;
    }
    try {
        references = wrn::reflist::parse(bytes.subspan(2 + setSize));
    } catch (const std::runtime_error&) {
    }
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
