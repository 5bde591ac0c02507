/*
 * Keeps crash dumps on disk as files named by UUID, with the creation time in a small file beside
 * each dump. No list is held in memory, so each call looks at the folders again. The UUID test
 * guards both listing and removal, and file system errors end in a default or a skipped entry
 * instead of an exception.
 */
#include "app/crash/dump_folder.h"

#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

namespace app::crash {
namespace {

constexpr std::uintmax_t kMetaByteLimit = 64;

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The creation time written beside the dump; 0 when the side file doesn't read.
std::int64_t createdOf(const std::filesystem::path& meta) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(meta, error);
    if (!error && size <= kMetaByteLimit) {
        std::ifstream in(meta, std::ios::binary);
        std::string text;
        std::getline(in, text);
        std::int64_t seconds = 0;
        const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // The whole first line must be a number: "1700000000" counts, while "17x" stops the parser
        // early and gives 0, as does a number too large for 64 bits.
        if (failed == std::errc() && end == text.data() + text.size() && !text.empty()) return seconds;
    }
    return 0;
}

void listIn(const std::filesystem::path& folder, std::vector<CaughtDump>& dumps) {
    std::error_code error;
    // A folder that can't be opened gives the end iterator at once, and a failed step ends the
    // listing with what was found so far.
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::filesystem::path& path = it->path();
        std::error_code ignored;
        if (path.extension() != ".dmp" || !isUuid(path.stem().string()) || !it->is_regular_file(ignored)) continue;
        std::filesystem::path meta = path;
        meta.replace_extension(".meta");
        dumps.push_back({path.stem().string(), path, createdOf(meta)});
    }
}

} // namespace

bool isUuid(std::string_view text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHex(text[i])) return false;
    }
    return true;
}

bool makeDumpFolder(const std::filesystem::path& databaseFolder) {
    std::error_code error;
    // Errors are passed over here, because the check at the end looks at the folders themselves.
    for (std::string_view name : {kNewFolder, kPendingFolder, kCompletedFolder})
        std::filesystem::create_directories(databaseFolder / name, error);
    const std::filesystem::path settings = databaseFolder / kSettingsFile;
    // An existing settings file is left as it is, whatever it holds.
    if (!std::filesystem::exists(settings, error)) {
        std::ofstream out(settings, std::ios::binary);
        out << "uploads=off\n";
    }
    for (std::string_view name : {kNewFolder, kPendingFolder, kCompletedFolder})
        if (!std::filesystem::is_directory(databaseFolder / name, error)) return false;
    return true;
}

std::vector<CaughtDump> listDumps(const std::filesystem::path& databaseFolder) {
    std::vector<CaughtDump> dumps;
    listIn(databaseFolder / kPendingFolder, dumps);
    listIn(databaseFolder / kCompletedFolder, dumps);
    return dumps;
}

void removeDump(const std::filesystem::path& databaseFolder, std::string_view id) {
    // The id becomes part of a path. A UUID has no slash or dot, so the paths below stay inside
    // the two folders.
    if (!isUuid(id)) return;
    const std::string name(id);
    std::error_code ignored;
    // The dump may be in either folder; removing a file that isn't there is no error.
    for (std::string_view folder : {kPendingFolder, kCompletedFolder}) {
        std::filesystem::remove(databaseFolder / folder / (name + ".dmp"), ignored);
        std::filesystem::remove(databaseFolder / folder / (name + ".meta"), ignored);
    }
}

} // namespace app::crash
