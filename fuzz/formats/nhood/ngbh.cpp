#include "formats/nhood/ngbh.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

// The input as a neighborhood record and as the game-wide inventory: whatever the lossless readers keep writes
// back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        ngbh::Neighborhood hood = ngbh::parse(bytes);
        fuzz::require(hood.unreadBytes <= bytes.size(), "a neighborhood record counts more bytes than it has");
    } catch (const std::runtime_error&) {
    }
    fuzz::requireExactWriteBack(bytes, ngbh::readRecord, ngbh::writeRecord,
                                "a neighborhood record does not write back");
    fuzz::requireExactWriteBack(bytes, ngbh::readGameWideRecord, ngbh::writeGameWideRecord,
                                "the game-wide inventory does not write back");
    return 0;
}
