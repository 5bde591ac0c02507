#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

// Cuts and corrupts a valid record for each reader of a table and checks that the reader refuses or reads it only
// through its own errors: never a crash, an out-of-bounds read or a huge allocation (under ASan/UBSan).
namespace wrn::test {

struct DamagedReader {
    const char* name;
    std::function<std::vector<std::uint8_t>()> valid;        // a record the reader takes, from the project's writer
    std::function<bool(std::span<const std::uint8_t>)> read; // true when the record was taken
    bool cutsFail;                                           // whether every shorter copy must be refused
    std::size_t firstChanged = 64; // where the corruption starts: past a name field the readers don't look at
};

inline bool parses(auto parse, std::span<const std::uint8_t> bytes) {
    try {
        parse(bytes);
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

inline void expectCutsFailCleanly(const std::vector<DamagedReader>& readers) {
    for (const DamagedReader& reader : readers) {
        std::vector<std::uint8_t> bytes = reader.valid();
        ASSERT_TRUE(reader.read(bytes)) << reader.name;
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            bool taken = reader.read(cut);
            if (reader.cutsFail) {
                EXPECT_FALSE(taken) << reader.name << " cut to " << size;
            }
        }
    }
}

inline void expectExtremeWordsFailCleanly(const std::vector<DamagedReader>& readers) {
    for (const DamagedReader& reader : readers) {
        std::vector<std::uint8_t> bytes = reader.valid();
        for (std::size_t at = reader.firstChanged; at + 4 <= bytes.size(); ++at) {
            for (std::uint32_t word : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu, 0x40000000u, 0x00010000u}) {
                std::vector<std::uint8_t> changed = bytes;
                std::memcpy(changed.data() + at, &word, 4);
                // Taken or refused, but only through the readers' own errors.
                EXPECT_NO_THROW(reader.read(changed)) << reader.name << " at " << at;
            }
        }
    }
}

} // namespace wrn::test
