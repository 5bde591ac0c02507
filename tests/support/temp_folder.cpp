/*
 * Gives a test its own folder on disk and the means to fill and read it. Constructors and file
 * functions throw on failure, while the destructors pass an error_code to the filesystem calls,
 * since an exception leaving a destructor would end the process. A WorkingFolder declared after
 * its TempFolder ends first, so the process has left the folder before it is removed.
 */
#include "support/temp_folder.h"

#include "paths/whole_file.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace wrn::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wrn-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the string holds the real path only after this
    // call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("test: cannot make a temporary folder");
    root = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so the removal reaches everything.
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // The iterator descends on increment, so the folder is opened up before it is entered.
        // Links are left out because permissions would change their targets, which may lie outside
        // this folder.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(root, ignored);
}

WorkingFolder::WorkingFolder(const std::filesystem::path& folder) : before(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

WorkingFolder::~WorkingFolder() {
    std::error_code ignored;
    std::filesystem::current_path(before, ignored);
}

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // A bare file name has no parent to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream failed too, so this check covers both opening and writing.
    if (!out) throw std::runtime_error("test: cannot write " + path.string());
}

void writeFile(const std::filesystem::path& path, std::string_view text) {
    writeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::optional<std::vector<std::uint8_t>> bytes = wrn::paths::wholeFile(path);
    if (!bytes) throw std::runtime_error("test: cannot read " + path.string());
    return std::move(*bytes);
}

} // namespace wrn::test
