#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace wrn::content {

struct MergeLimits {
    std::size_t maxEntries = 500'000; // resources taken from one group's packages, replaced ones included
    std::size_t maxLive = 64;         // live resources of one type and instance
};

// Merges same-named thumbnail packages of several packs into `out`: a later package's resource replaces an
// earlier one of the same type and instance (unless both have different non-zero instance-highs), and every
// resource is written with group 0xFFFFFFFF, its stored bytes untouched. `out` must not exist yet. Returns the
// written file's size; throws std::runtime_error, and lets the package reader's and writer's errors through.
std::uint64_t mergeThumbnailPackages(const std::vector<std::filesystem::path>& packages,
                                     const std::filesystem::path& out, std::uint64_t maxBytes,
                                     const MergeLimits& limits = {});

} // namespace wrn::content
