#include "formats/nhood/neighbor_remap.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/srel.h"
#include "formats/nhood/weather.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

// The input as a relationship, a neighbor remap, a neighborhood id record and the weather; a kept relationship
// writes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    auto readsOrRefuses = [&](auto parse) {
        try {
            parse(bytes);
        } catch (const std::runtime_error&) {
        }
    };
    readsOrRefuses(srel::parse);
    readsOrRefuses(neighbor_remap::parse);
    readsOrRefuses(nhoodid::parse);
    readsOrRefuses(weather::parse);
    fuzz::requireExactWriteBack(bytes, srel::readRecord, srel::writeRecord, "a relationship does not write back");
    return 0;
}
