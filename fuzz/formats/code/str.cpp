/*
 * Parses the input and checks the entries picked for language 1, then tests the lossless reader
 * against its writer on the same bytes.
 */
#include "formats/code/str.h"

#include "fuzz_target.h"

#include <algorithm>
#include <stdexcept>

// A record the lossless reader accepts must write back to the very bytes it came from.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        wrn::str::StringTable table = wrn::str::parse(bytes);
        for (const wrn::str::Entry* entry : table.forLanguage(1))
            wrn::fuzz::require(entry->language == 1, "an entry of another language was picked");
    } catch (const std::runtime_error&) {
    }
    // This runs even when the parser above refused the input. An empty optional means the lossless
    // reader declined it, and then there is nothing to compare.
    if (std::optional<wrn::str::Record> record = wrn::str::readRecord(bytes)) {
        std::vector<std::uint8_t> again = wrn::str::writeRecord(*record);
        wrn::fuzz::require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()),
                           "a string table read losslessly writes back differently");
    }
    return 0;
}
