#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"

#include "fuzz_target.h"
#include "write_back.h"

// The input as a household, a family history and family ties; whatever reads writes back stably, and a kept
// history writes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    fuzz::requireStableWriteBack(bytes, fami::parse, fami::write, "a household does not write back");
    fuzz::requireExactWriteBack(bytes, fami::readHistory, fami::writeHistory, "a family history does not write back");
    fuzz::requireStableWriteBack(bytes, famt::parse, famt::write, "family ties do not write back");
    return 0;
}
