/*
 * Loads a file into a byte vector in binary mode through stream buffer iterators, which unlike
 * formatted reading skip no whitespace.
 */
#include "paths/whole_file.h"

#include <fstream>
#include <iterator>

namespace wrn::paths {

std::optional<std::vector<std::uint8_t>> wholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace wrn::paths
