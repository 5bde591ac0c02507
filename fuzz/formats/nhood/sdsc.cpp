#include "formats/nhood/sdsc.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <stdexcept>

// The input as a Zora's description: every byte after the ids is kept, and a kept record writes back exactly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        sdsc::ZoraDescription description = sdsc::parse(bytes);
        fuzz::require(description.rest.size() <= bytes.size(), "a description keeps more bytes than it has");
    } catch (const std::runtime_error&) {
    }
    fuzz::requireExactWriteBack(bytes, sdsc::readRecord, sdsc::writeRecord, "a Zora description does not write back");
    return 0;
}
