#include "formats/objects/object_archive.h"

#include "fuzz_target.h"
#include "write_back.h"

// An archive the reader keeps must write back to exactly its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::fuzz::requireExactWriteBack(
        wrn::fuzz::bytesOf(data, size), [](auto bytes) { return wrn::archive::readRecord(bytes); },
        [](const wrn::archive::Record& record) { return wrn::archive::writeRecord(record); },
        "an object archive does not write back to its bytes");
    return 0;
}
