#include "scene/zora/outfit_catalog.h"

#include "fuzz_target.h"
#include "scene/zora/set_and_references.h"

// The input is a property set and a reference list: a 16-bit little-endian length, that many bytes of property
// set (fewer when the input ends), and the rest as the list. Whatever the set says, the age data holds no more
// lists or entries than the set has properties.
namespace {

std::size_t entryCount(const wrn::scene::AgeData& data) {
    std::size_t entries = 0;
    for (const auto& list : data.outfits)
        entries += list.second.size();
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<wrn::fuzz::SetAndReferences> read = wrn::fuzz::setAndReferences(wrn::fuzz::bytesOf(data, size));
    if (!read) return 0;
    const wrn::propset::Map& values = read->values;
    const std::vector<wrn::scenegraph::Link>& references = read->references;
    const wrn::scene::AgeData age = wrn::scene::readAgeData(values, references);
    wrn::fuzz::require(age.outfits.size() <= values.size(), "more lists than the set has properties");
    wrn::fuzz::require(entryCount(age) <= values.size(), "more entries than the set has properties");
    wrn::fuzz::require(age.properties.size() <= values.size(), "properties the set doesn't hold");
    const wrn::scene::AgeData copy = wrn::scene::workingCopy(age);
    wrn::fuzz::require(copy.outfits.size() <= age.outfits.size(), "a working copy with lists of its own");
    for (std::uint32_t type : {wrn::scene::catalogtype::kPart, wrn::scene::catalogtype::kMeshOverlay}) {
        const wrn::scene::CatalogPart part = wrn::scene::catalogPart({type, 0, 1, 0}, values);
        wrn::fuzz::require(part.species != 0 && part.age < 0x80, "a part of no species or past the age bits");
    }
    return 0;
}
