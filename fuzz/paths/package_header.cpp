#include "paths/game_folders.h"

#include "fuzz_target.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

// The damaged-package test of one file: any first bytes and any size give an answer, read only within the bytes.
// The input is the size, 8 bytes little-endian, then the file's first bytes, copied to a buffer of exactly their
// length so that a read past them is caught.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input = wrn::fuzz::bytesOf(data, size);
    std::uint64_t fileSize = 0;
    for (std::size_t i = 0; i < 8 && i < input.size(); ++i)
        fileSize |= std::uint64_t(input[i]) << (8 * i);
    input = input.subspan(std::min<std::size_t>(8, input.size()));
    const std::vector<std::uint8_t> head(input.begin(), input.end());
    if (wrn::paths::packageHeaderSound(head, fileSize)) {
        // Only a whole version 1 package header or AppleDouble metadata passes.
        const auto starts = [&](std::initializer_list<std::uint8_t> magic) {
            return head.size() >= magic.size() && std::equal(magic.begin(), magic.end(), head.begin());
        };
        const bool package = head.size() >= 96 && fileSize >= 96 && starts({'D', 'B', 'P', 'F', 1, 0, 0, 0});
        wrn::fuzz::require(package || starts({0x00, 0x05, 0x16, 0x07}), "a sound file of another kind");
    }
    return 0;
}
