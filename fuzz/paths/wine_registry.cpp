#include "paths/registered_packs.h"

#include "fuzz_target.h"

#include <string_view>

// The packs registered in a Wine prefix's "system.reg": whatever the registry says, each pack's folder must lie
// inside the prefix.
namespace {

const std::filesystem::path kPrefix = "/fuzz/prefix";

bool liesInside(const std::filesystem::path& folder) {
    std::filesystem::path relative = folder.lexically_normal().lexically_relative(kPrefix);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const wrn::paths::RegisteredPack& pack : wrn::paths::wineRegisteredPacks(text, kPrefix))
        wrn::fuzz::require(liesInside(pack.folder), "a registered pack's folder lies outside the prefix");
    return 0;
}
