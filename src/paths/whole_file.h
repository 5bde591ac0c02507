#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace wrn::paths {

// The file's bytes, all of them; none when it can't be opened or a read fails. An empty file gives no bytes.
std::optional<std::vector<std::uint8_t>> wholeFile(const std::filesystem::path& file);

} // namespace wrn::paths
