#pragma once

#include "content/lot/lot.h"
#include "formats/package/dbpf_package.h"

#include <filesystem>

namespace wrn::content {

// A whole lot package, record by record. A record that fails becomes a problem named by its area and leaves its
// member as it was; only a package that can't be opened, a failing core record (the object type table, the
// object map, wall graphs 5, 7 and 6, the curved pool corners) or objects without both the type table and the
// object map ("lot: missing object type table or object map") throw.
Lot loadLot(const std::filesystem::path& path);
// The same over a package that is already open.
Lot loadLot(dbpf::Package& package);

} // namespace wrn::content
