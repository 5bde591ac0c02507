#include "formats/scene/cobject.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

// A record the lossless readers keep must write back to its bytes (an archived one to the bytes it used); the
// game-state reader may only fail with its own messages.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace wrn;
    std::span<const std::uint8_t> bytes = fuzz::bytesOf(data, size);
    std::optional<cobject::Record> record = cobject::readRecord(bytes);
    if (record) {
        std::vector<std::uint8_t> written = cobject::writeRecord(*record);
        // A version-1 instance is the one thing that comes back longer, as version 2.
        if (written.size() == bytes.size())
            fuzz::require(std::equal(written.begin(), written.end(), bytes.begin()),
                          "a scene record does not write back to its bytes");
        // Compared as bytes: a NaN in a float field never equals itself.
        std::optional<cobject::Record> again = cobject::readRecord(written);
        fuzz::require(again && cobject::writeRecord(*again) == written,
                      "a written scene record reads back differently");
    }

    std::size_t used = 0;
    if (std::optional<cobject::Record> archived = cobject::readArchived(bytes, used)) {
        fuzz::require(used <= bytes.size(), "an archived scene record reads past its bytes");
        std::vector<std::uint8_t> written = cobject::writeArchived(*archived);
        if (written.size() == used)
            fuzz::require(std::equal(written.begin(), written.end(), bytes.begin()),
                          "an archived scene record does not write back to its bytes");
    }

    try {
        cobject::SavedObject saved = cobject::parse(bytes);
        fuzz::require(!saved.classNames.empty(), "a scene record read without its classes");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
