#include "formats/nhood/swaf.h"

#include "fuzz_target.h"
#include "write_back.h"

#include <algorithm>
#include <stdexcept>

// The input as a Zora's wants and fears: a kept record writes back to the same bytes, and reads again with
// and without its unread count alike.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    try {
        swaf::WantsAndFears read = swaf::parse(bytes);
        swaf::Slots slots = swaf::slots(read);
        fuzz::require(slots.wants <= 64 && slots.fears <= 64, "slot counts past their cap");
    } catch (const std::runtime_error&) {
    }
    auto record = [](std::span<const std::uint8_t> b) { return swaf::readRecord(b); };
    fuzz::requireExactWriteBack(bytes, record, swaf::writeRecord, "wants and fears do not write back");
    std::size_t unread = 0;
    if (std::optional<swaf::Record> prefix = swaf::readRecord(bytes, &unread)) {
        std::vector<std::uint8_t> written = swaf::writeRecord(*prefix);
        fuzz::require(written.size() + unread == bytes.size() &&
                          std::equal(written.begin(), written.end(), bytes.begin()),
                      "wants and fears before their unread bytes do not write back");
    }
    return 0;
}
