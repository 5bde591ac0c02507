#include "support/stored_resources.h"

#include "formats/qfs.h"
#include "support/raw_package.h"

#include <vector>

namespace wrn::test {

dbpf::StoredResource plainResource(std::uint32_t instance, std::string_view text, std::uint32_t instanceHigh) {
    std::vector<std::uint8_t> bytes = bytesOf(text);
    return {{0x20, 0x30, instance, instanceHigh}, bytes, false, static_cast<std::uint32_t>(bytes.size())};
}

dbpf::StoredResource packedResource(std::uint32_t instance, std::size_t size) {
    return {{0x20, 0x30, instance, 0}, qfs::compress(std::vector<std::uint8_t>(size, 'p')), true,
            static_cast<std::uint32_t>(size)};
}

} // namespace wrn::test
