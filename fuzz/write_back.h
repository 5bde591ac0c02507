#pragma once

#include "fuzz_target.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

namespace wrn::fuzz {

// For a reader and its writer: whatever reads and writes must write the same bytes again once read back. A
// refusal of the first read or write is the reader's own business; a failure of the second is a finding.
template <typename Parse, typename Write>
void requireStableWriteBack(std::span<const std::uint8_t> bytes, Parse parse, Write write, const char* what) {
    std::optional<std::vector<std::uint8_t>> written;
    try {
        written = write(parse(bytes));
    } catch (const std::runtime_error&) {
        return;
    }
    require(write(parse(*written)) == *written, what);
}

// For a lossless pair: a record the reader keeps must write back to exactly the bytes it was read from.
template <typename Read, typename Write>
void requireExactWriteBack(std::span<const std::uint8_t> bytes, Read read, Write write, const char* what) {
    auto record = read(bytes);
    if (!record) return;
    std::vector<std::uint8_t> written = write(*record);
    require(std::equal(written.begin(), written.end(), bytes.begin(), bytes.end()), what);
}

} // namespace wrn::fuzz
