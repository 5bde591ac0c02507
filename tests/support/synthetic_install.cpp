/*
 * Lays out pack folders on disk, adding a pack on demand when a file is shipped into it, and turns
 * a folder tree into text that can be compared.
 */
#include "support/synthetic_install.h"

#include "support/raw_package.h"

#include <algorithm>
#include <vector>

namespace wrn::test {

namespace fs = std::filesystem;

fs::path SyntheticInstall::addPack(std::string_view folderName) {
    fs::path res = install() / folderName / "TZData" / "Res";
    // Adding a pack again keeps the objects package already there, even one a test has put in its
    // place.
    if (!fs::exists(res / "Objects" / "objects.package")) {
        writeFile(res / "Objects" / "objects.package", RawPackageBuilder{}.build());
    }
    fs::create_directories(saves());
    return res / "UserData";
}

void SyntheticInstall::ship(std::string_view pack, const fs::path& relative, std::string_view content) {
    writeFile(addPack(pack) / relative, content);
}

std::string listing(const fs::path& folder) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // is_regular_file follows links, so a link to a file needs the second check to be left
        // out.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        std::vector<std::uint8_t> bytes = readFile(entry.path());
        lines.push_back(entry.path().lexically_relative(folder).string() + "=" +
                        std::string(bytes.begin(), bytes.end()));
    }
    // Directory iteration has no set order; sorting makes equal trees give equal text.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace wrn::test
