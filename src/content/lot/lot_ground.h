#pragma once

#include "content/lot/lot.h"
#include "formats/package/dbpf_package.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace wrn::content {

// Only the ground of a lot: the main wall graph, the floor, height and quarter flag grids (0, 1, 21), the water
// heights (flat grid 15222) and the curved pool corners. Every other resource is passed over unread, so a
// neighborhood view can read all its lots. A record that fails becomes one problem "ground: " + its reader's
// text; only a package that can't be opened throws.
Lot loadLotGround(const std::filesystem::path& path);
// The same over a package that is already open.
Lot loadLotGround(dbpf::Package& package);

// The corners of a curved pool corner record; an unreadable or foreign record gives none. Never throws.
std::vector<CurvedPoolCorner> curvedPoolCorners(std::span<const std::uint8_t> bytes);

inline constexpr std::size_t kMaxCurvedPoolCorners = 16384;

} // namespace wrn::content
