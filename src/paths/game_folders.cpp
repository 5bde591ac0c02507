#include "paths/game_folders.h"

#include "paths/folder_walk.h"
#include "paths/path_text.h"
#include "paths/registered_packs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

namespace wrn::paths {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDownloadSuffix = "_dip_staged"; // the game's downloader stages its files under it
constexpr std::string_view kPackageSuffix = ".package";

// A package's header: "DBPF", the major version at 4, the index entry count, offset and size at 36, 40 and 44.
constexpr std::array<std::uint8_t, 4> kPackageMagic = {'D', 'B', 'P', 'F'};
constexpr std::uint32_t kPackageMajorVersion = 1;
constexpr std::size_t kIndexCountAt = 36;
constexpr std::size_t kIndexOffsetAt = 40;
constexpr std::size_t kIndexSizeAt = 44;
constexpr std::uint64_t kIndexEntryBytes = 20;
// The metadata file that macOS copies leave beside a file, under a name like the file's.
constexpr std::array<std::uint8_t, 4> kAppleDoubleMagic = {0x00, 0x05, 0x16, 0x07};

// An entry's own type and the type it has with its links followed (`none` when a link can't be followed).
struct EntryTypes {
    bool link = false;
    fs::file_type followed = fs::file_type::none;
};

EntryTypes typesOf(const FolderEntry& entry) {
    EntryTypes types{entry.type == fs::file_type::symlink, entry.type};
    if (entry.type == fs::file_type::none) {
        std::error_code unknown;
        types.followed = fs::symlink_status(entry.path(), unknown).type();
        types.link = types.followed == fs::file_type::symlink;
    }
    if (types.link) {
        std::error_code broken;
        types.followed = fs::status(entry.path(), broken).type();
        if (broken) types.followed = fs::file_type::none;
    }
    return types;
}

// Whether the entry's folder is a pack's TZData/Res/Objects: by the folded names, the pack folder's too, or the
// pack folder being the base game's folder registered in the install's Wine prefix.
bool atObjectsPackagePlace(const FolderEntry& entry, const std::optional<path>& registeredBaseGame) {
    if (!foldsTo(entry.name, "objects.package")) return false;
    const path res = entry.folder.parent_path();
    const path data = res.parent_path();
    if (!foldsTo(entry.folder.filename().native(), "objects") || !foldsTo(res.filename().native(), "res") ||
        !foldsTo(data.filename().native(), "tzdata"))
        return false;
    const path pack = data.parent_path();
    const path packName = pack.filename();
    if (foldsTo(packName.native(), "base") || foldsTo(packName.native(), "the zora 2")) return true;
    return registeredBaseGame && sameFolder(pack, *registeredBaseGame);
}

std::optional<path> registeredBaseGame(const path& install) {
    for (RegisteredPack& pack : registeredPacks(install)) {
        if (pack.number == 0) return std::move(pack.folder);
    }
    return std::nullopt;
}

void lookAt(const FolderEntry& entry, const std::optional<path>& baseGame, InstallCheck& check) {
    const EntryTypes types = typesOf(entry);
    if (types.followed == fs::file_type::directory) {
        // The walk enters neither links nor too-deep folders; neither counts as a pack.
        if (!types.link && entry.depth < kNoEntryDepth && foldsTo(entry.name, "tzdata")) ++check.packCount;
        return;
    }
    if (foldedEndsWith(entry.name, kDownloadSuffix)) {
        check.downloading = true;
        return;
    }
    if (!atObjectsPackagePlace(entry, baseGame)) return;
    if (types.followed == fs::file_type::regular)
        check.hasObjectsPackage = true;
    else if (types.link)
        check.objectsPackageBrokenLink = true;
}

WalkOptions installWalk() {
    WalkOptions options;
    options.skipPermissionDenied = true;
    options.noEntryFromDepth = kNoEntryDepth;
    return options;
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 4>& magic) {
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Reads up to `wanted` bytes from the start of the file; fewer when it ends or a read fails.
std::size_t readHead(int file, std::array<std::uint8_t, kPackageHeadBytes>& head, std::size_t wanted) {
    std::size_t got = 0;
    while (got < wanted) {
        ssize_t read = ::pread(file, head.data() + got, wanted - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) break;
        got += static_cast<std::size_t>(read);
    }
    return got;
}

// Opened without blocking and tested only when the open file is regular: a FIFO or device put in a package's
// place would otherwise hold the scan (and the thread it runs on) forever.
bool packageFileSound(const path& package) {
    int file = ::open(package.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) return false;
    struct stat status {};
    bool sound = false;
    if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode)) {
        std::array<std::uint8_t, kPackageHeadBytes> head{};
        const auto size = static_cast<std::uint64_t>(status.st_size);
        std::size_t got = readHead(file, head, static_cast<std::size_t>(std::min<std::uint64_t>(size, head.size())));
        sound = packageHeaderSound(std::span(head.data(), got), size);
    }
    ::close(file);
    return sound;
}

} // namespace

std::string_view editionName(Edition edition) {
    switch (edition) {
    case Edition::GrandCollection:
        return "The Zora 2 Grand Collection";
    case Edition::HeritageCollection:
        return "The Zora 2 Heritage Collection";
    default:
        return "The Zora 2";
    }
}

InstallCheck checkInstall(const path& install) {
    InstallCheck check;
    const std::optional<path> baseGame = registeredBaseGame(install);
    std::size_t entries = 0;
    std::error_code error;
    walkFolder(install, installWalk(), &error, [&](const FolderEntry& entry) {
        if (entries == kMaxInstallEntries) {
            check.tooManyFiles = true;
            return false;
        }
        ++entries;
        lookAt(entry, baseGame, check);
        return true;
    });
    // An install that can't be opened at all leaves everything unset.
    check.partUnreadable = error && entries > 0;
    return check;
}

bool packageHeaderSound(std::span<const std::uint8_t> head, std::uint64_t size) {
    if (head.size() >= kPackageHeadBytes && size >= kPackageHeadBytes && startsWith(head, kPackageMagic) &&
        littleEndian32(head, 4) == kPackageMajorVersion) {
        const std::uint64_t count = littleEndian32(head, kIndexCountAt);
        const std::uint64_t offset = littleEndian32(head, kIndexOffsetAt);
        const std::uint64_t indexSize = littleEndian32(head, kIndexSizeAt);
        if (count == 0) return true;
        if (offset + indexSize <= size && count * kIndexEntryBytes <= indexSize) return true;
    }
    return startsWith(head, kAppleDoubleMagic);
}

DamagedPackages findDamagedPackages(const path& install) {
    DamagedPackages damaged;
    std::size_t entries = 0;
    std::error_code endedEarly; // any error ends the scan with what it found so far
    walkFolder(install, installWalk(), &endedEarly, [&](const FolderEntry& entry) {
        if (entries == kMaxInstallEntries) return false;
        ++entries;
        if (typesOf(entry).followed != fs::file_type::regular || !foldedEndsWith(entry.name, kPackageSuffix))
            return true;
        path package = entry.path();
        if (packageFileSound(package)) return true;
        ++damaged.count;
        if (damaged.examples.size() < kDamagedExamples) damaged.examples.push_back(std::move(package));
        return true;
    });
    return damaged;
}

std::vector<GameInstall> findInstalls() { return {}; }

path eaGamesFolder() { return {}; }

path systemFontsFolder() { return {}; }

} // namespace wrn::paths
