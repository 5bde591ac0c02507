#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/package/package_writer.h"

#include <filesystem>
#include <span>

namespace wrn::dbpf {

// Adds or replaces resources in place: new bytes, directory, index and hole list go behind the file's old
// end, and only then do the header words that point at the index and hole list change. Until that last
// write the file still reads as the old package. Throws "package <name> can't be added to: <reason>".
void appendToPackage(const std::filesystem::path& path, std::span<const StoredResource> resources);

} // namespace wrn::dbpf
