#include "app/start/shader_folder.h"

#include "platform/folders.h"

#include <system_error>

namespace app {

std::filesystem::path shaderFolderFor(const std::filesystem::path& base) {
    // The parent of a path that ends in a separator is the folder itself.
    const std::filesystem::path bundled = base.parent_path() / "Resources" / "shaders";
    std::error_code error;
    if (std::filesystem::is_directory(bundled, error)) return bundled;
    return base / "shaders";
}

std::filesystem::path shaderFolder() { return shaderFolderFor(wrn::platform::basePath()); }

} // namespace app
