#include "formats/package/qfs.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

// The input as a stream to unpack, and as data to pack: whatever is packed must unpack to itself.
namespace {

void roundTrip(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> packed = wrn::qfs::compress(data);
    std::vector<std::uint8_t> unpacked = wrn::qfs::decompress(packed);
    wrn::fuzz::require(std::equal(unpacked.begin(), unpacked.end(), data.begin(), data.end()),
                       "packed data does not unpack to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        roundTrip(wrn::qfs::decompress(bytes));
    } catch (const std::runtime_error&) {
    }
    roundTrip(bytes);
    return 0;
}
