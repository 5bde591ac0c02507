#include "paths/install_bounds.h"

namespace wrn::paths {

namespace fs = std::filesystem;

InstallBounds::InstallBounds(const fs::path& install) {
    std::error_code error;
    fs::path canonical = fs::canonical(install, error);
    if (!error) canonicalInstall = std::move(canonical);
}

bool InstallBounds::holds(const fs::path& target) const {
    if (!canonicalInstall) return false;
    std::error_code error;
    const fs::path canonical = fs::canonical(target, error);
    if (error) return false;
    // Element by element, as canonical paths are spelled alike; a trailing empty element of the install is no folder.
    auto inner = canonical.begin();
    for (const fs::path& element : *canonicalInstall) {
        if (element.empty()) continue;
        if (inner == canonical.end() || *inner != element) return false;
        ++inner;
    }
    return true;
}

} // namespace wrn::paths
