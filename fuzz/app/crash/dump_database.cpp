/*
 * Checks that listing and forgetting crash dumps stay inside the dump database, whatever the
 * entries are called. Each run rebuilds a scratch folder with the database and one file beside it,
 * fills the database from the input, lists it, then asks for dumps to be forgotten by plain and by
 * climbing names. The file beside it must exist at the end.
 */
#include "app/crash/catcher.h"
#include "app/crash/dump_folder.h"

#include "fuzz_target.h"

#include <unistd.h>

#include <fstream>
#include <string>

namespace {

const std::filesystem::path& scratch() {
    // The process ID keeps fuzzers that run side by side out of each other's folders.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("wrn-fuzz-dump-database-" + std::to_string(getpid()));
    return folder;
}

bool isPlainName(const std::string& name) {
    // The length is given because the set holds a null byte, at which a plain literal would end.
    return !name.empty() && name.size() < 200 && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

// The input as eight pieces: pairs of an entry's name and its side file's bytes, the first two pairs in "pending",
// the others in "completed". Each name is also handed to forgetDump as an id; a file outside the database stays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& root = scratch();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    const std::filesystem::path db = root / "logs" / "crashpad";
    app::crash::makeDumpFolder(db);
    const std::filesystem::path outside = root / "logs" / "keep.dmp";
    write(outside, {'M'});

    const auto pieces = wrn::fuzz::lengthPrefixedPieces(wrn::fuzz::bytesOf(data, size), 8);
    std::vector<std::string> names;
    for (std::size_t i = 0; i + 1 < pieces.size(); i += 2) {
        const std::string name(pieces[i].begin(), pieces[i].end());
        names.push_back(name);
        if (!isPlainName(name)) continue;
        // i moves in twos, so 0 and 2 go to pending, 4 and 6 to completed.
        const std::filesystem::path folder = db / (i < 4 ? "pending" : "completed");
        write(folder / (name + ".dmp"), {'M', 'D', 'M', 'P'});
        write(folder / (name + ".meta"), pieces[i + 1]);
    }
    for (const app::crash::CaughtDump& dump : app::crash::caughtDumps(db)) {
        const std::filesystem::path parent = dump.file.parent_path();
        wrn::fuzz::require(parent == db / "pending" || parent == db / "completed", "a dump outside the database");
        wrn::fuzz::require(app::crash::isUuid(dump.id), "a listed id that is no UUID");
    }
    for (const std::string& name : names) {
        app::crash::forgetDump(db, name);
        app::crash::forgetDump(db, "../" + name);
    }
    // Seen from the database folder, both names lead to logs/keep, which with .dmp added is the
    // outside file.
    app::crash::forgetDump(db, "../keep");
    app::crash::forgetDump(db, "../../logs/keep");
    wrn::fuzz::require(std::filesystem::exists(outside), "a file outside the database was removed");
    return 0;
}
