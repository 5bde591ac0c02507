#include "formats/nhood/faceshape.h"

#include "fuzz_target.h"
#include "write_back.h"

// The input as a face shape: whatever reads writes as version 5, and that writes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    fuzz::requireStableWriteBack(fuzz::bytesOf(data, size), faceshape::parse, faceshape::write,
                                 "a face shape does not write back");
    return 0;
}
