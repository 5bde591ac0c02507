#include "formats/nhood/simi.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

// The input as a lot's simulator record, read all three ways; a kept record writes back stably.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        simi::parse(bytes);
    } catch (const std::runtime_error&) {
    }
    if (auto value = simi::readLotValue(bytes)) {
        (void)simi::lotValue(*value, false);
        (void)simi::lotValue(*value, true);
    }
    if (auto record = simi::readRecord(bytes)) {
        std::vector<std::uint8_t> written = simi::writeRecord(*record);
        auto again = simi::readRecord(written);
        fuzz::require(again.has_value() && simi::writeRecord(*again) == written, "a SIMI does not write back");
    }
    return 0;
}
