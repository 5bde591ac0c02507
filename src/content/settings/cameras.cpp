/*
 * Locates the packs' Res folders and reads cameras and effects descriptions from them. Both start
 * from the same folder list, derived from the packs' object packages and ordered by product
 * number. The camera search walks it forwards and lets each later match overwrite the one before,
 * reading the texts anew on every call. The effects side walks it backwards when it is
 * constructed, and all() reads and merges those packages once and keeps the result.
 */
#include "content/settings/cameras.h"

#include "content/install/installed_packs.h"
#include "content/settings/user_props.h"
#include "diag/log.h"
#include "formats/hash.h"
#include "formats/package/dbpf_package.h"
#include "paths/install_bounds.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// The pack's own folder: the install's entry that holds the package; empty for a path outside the install.
fs::path packFolderOf(const fs::path& installFolder, const fs::path& package) {
    // Works on the path text alone, without touching the disk. With install /g and package
    // /g/A/Res/x.package the relative path is A/Res/x.package, so the pack's folder is /g/A; a
    // package in /h gives a path starting with "..".
    fs::path relative = package.lexically_relative(installFolder);
    if (relative.empty() || *relative.begin() == "..") return {};
    return installFolder / *relative.begin();
}

// The camera texts of one folder, sorted by path; a folder that can't be listed gives none. A link counts only where
// it leads inside the install.
std::vector<fs::path> cameraFiles(const fs::path& folder, const paths::InstallBounds& install) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return files;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        if (hash::lowered(entry->path().extension().string()) != ".txt") continue;
        // Kept apart from `error`, which the loop condition tests: failing to tell one entry's
        // kind must not end the listing.
        std::error_code kind;
        if (entry->is_symlink(kind) && !install.holds(entry->path())) continue;
        files.push_back(entry->path());
    }
    if (error) WRN_WARN_ONCE("cameras: a camera folder that can't be listed is left out: " + diag::utf8(folder));
    // A directory is listed in no fixed order, and in findCamera the last match wins, so without
    // the sort the chosen camera could differ between machines.
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return files;
}

// A camera file's text; empty for one that can't be read, and for one past 1 MiB, with a line once.
std::string cameraText(const fs::path& file) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        // A file that isn't there is passed over without a warning.
        if (error != std::errc::no_such_file_or_directory)
            WRN_WARN_ONCE("cameras: a camera file that can't be read is left out: " + diag::utf8(file));
        return {};
    }
    // Checked before anything is read. A file of exactly 1,048,576 bytes still passes.
    if (size > kMaxCameraFileSize) {
        WRN_WARN_ONCE("cameras: a camera file larger than 1 MB is left out: " + diag::utf8(file));
        return {};
    }
    return user_props_detail::readBytes(file, size).value_or(std::string());
}

} // namespace

namespace cameras_detail {

std::optional<fs::path> resFolderOf(const fs::path& installFolder, const fs::path& package) {
    fs::path pack = packFolderOf(installFolder, package);
    if (pack.empty()) return std::nullopt;
    // From /g/A/Res/Objects/x.package the walk tries Objects, then Res, and stops there. The name
    // is tested before the end condition, so the pack's own folder may itself be the Res folder. A
    // root is its own parent, so without the second half of the condition a walk that doesn't meet
    // `pack` would never end.
    for (fs::path folder = package.parent_path();; folder = folder.parent_path()) {
        if (hash::lowered(folder.filename().string()) == "res") return folder;
        if (folder == pack || !folder.has_relative_path()) return std::nullopt;
    }
}

std::vector<fs::path> resFolders(const fs::path& installFolder) {
    std::vector<Product> products = findProducts(installFolder);
    // Stable, so packs with equal numbers keep the order findProducts gave them.
    std::stable_sort(products.begin(), products.end(),
                     [](const Product& a, const Product& b) { return a.number < b.number; });
    std::vector<fs::path> folders;
    for (const Product& product : products) {
        for (const fs::path& package : product.objectPackages) {
            std::optional<fs::path> res = cameras_detail::resFolderOf(installFolder, package);
            // Several object packages can lead to the same Res folder; it keeps the place of its
            // first find.
            if (res && std::find(folders.begin(), folders.end(), *res) == folders.end()) folders.push_back(*res);
        }
    }
    return folders;
}

} // namespace cameras_detail

std::optional<camera::Config> findCamera(const fs::path& installFolder, std::string_view name) {
    std::optional<camera::Config> found;
    const paths::InstallBounds install(installFolder);
    for (const fs::path& res : cameras_detail::resFolders(installFolder)) {
        for (const fs::path& file : cameraFiles(res / "UserData" / "Cameras", install)) {
            // No early exit at a match: the search goes on to the last file, which is how a later
            // pack overrides an earlier one.
            for (camera::Config& config : camera::parse(cameraText(file)))
                if (config.name == name) found = std::move(config);
        }
    }
    return found;
}

EffectsFiles::EffectsFiles(const fs::path& installFolder) {
    std::vector<fs::path> folders = cameras_detail::resFolders(installFolder);
    // Backwards, so that the stable sort in all() leaves the later pack's description ahead where
    // instances are equal.
    for (auto res = folders.rbegin(); res != folders.rend(); ++res) {
        fs::path package = *res / "Effects" / "effects.package";
        std::error_code error;
        if (fs::is_regular_file(package, error)) packages.push_back(package);
    }
}

const effects::File* EffectsFiles::all() {
    if (read) return merged ? &*merged : nullptr;
    // Set before the work, so a read that finds nothing is not tried again on each call. The
    // pointer handed out leads into `merged` and is good only as long as this object is.
    read = true;
    auto start = std::chrono::steady_clock::now();

    std::vector<Read> descriptions;
    for (const fs::path& path : packages) {
        // A package that fails to read is logged and the loop goes on with the next.
        try {
            dbpf::Package package(path);
            for (const dbpf::IndexEntry& entry : package.entries)
                if (entry.key.type == kEffectsType)
                    descriptions.push_back({entry.key.instance, effects::parse(package.read(entry))});
        } catch (const std::runtime_error& error) {
            WRN_WARN_ONCE("effects: " + diag::utf8(path) + " can't be read and is passed over: " + error.what());
        }
    }
    if (descriptions.empty()) return nullptr;

    // The lowest instance becomes the base of the merge. If the later pack has instance 1 and the
    // earlier one 3 and 1, the order is the later pack's 1, the earlier pack's 1, then 3.
    std::stable_sort(descriptions.begin(), descriptions.end(),
                     [](const Read& a, const Read& b) { return a.instance < b.instance; });
    // front() is valid because an empty list has already returned. It is moved from here, so the
    // loop starts at 1.
    merged = std::move(descriptions.front().file);
    for (std::size_t index = 1; index < descriptions.size(); ++index)
        effects::merge(*merged, std::move(descriptions[index].file));

    double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    diag::write(diag::Level::info, fmt::format("effects: {} files, {} names, read in {:.0f} ms", descriptions.size(),
                                               merged->names.size(), milliseconds));
    return &*merged;
}

// Returns the whole description and not the effect, and may trigger the one-time read.
const effects::File* EffectsFiles::with(std::string_view name) {
    const effects::File* file = all();
    return file && file->find(name, 3) ? file : nullptr;
}

} // namespace wrn::content
