#include "formats/code/glob.h"

#include "formats/binary_reader.h"

#include <algorithm>

namespace wrn::glob {

SemiGlobalReference parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    SemiGlobalReference reference;
    reference.name = reader.nameHeader();
    std::size_t nameStart = reader.pos;
    std::uint8_t length = reader.u8();
    if (length <= reader.left()) {
        reference.groupName = reader.text(length);
        return reference;
    }
    // Some files store the name as zero-terminated text where the length byte would be.
    auto rest = bytes.subspan(nameStart);
    auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    reference.groupName.assign(rest.begin(), end);
    return reference;
}

} // namespace wrn::glob
