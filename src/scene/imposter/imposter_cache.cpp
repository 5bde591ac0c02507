#include "scene/imposter/imposter_cache.h"

#include "content/save/exclusive_file.h"
#include "content/save/save_files.h"
#include "formats/binary_reader.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace wrn::scene {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "ZELIMPST";
constexpr std::string_view kExtension = ".zelimposter";

// Taken by every write that passed its checks, so two writes of this process never share a temporary file; the
// process id keeps another process's writes apart.
std::atomic<std::uint64_t> temporaryCounter{0};

std::uint64_t u64(BinaryReader& reader) {
    std::uint64_t low = reader.u32();
    return low | std::uint64_t(reader.u32()) << 32;
}

void putU64(BinaryWriter& writer, std::uint64_t value) {
    writer.u32(static_cast<std::uint32_t>(value));
    writer.u32(static_cast<std::uint32_t>(value >> 32));
}

bool sideFits(std::uint32_t side) { return side >= 1 && side <= kMaxImposterPictureSide; }

// One picture, or nothing when any field is out of its range; throws at the end of the bytes.
std::optional<std::pair<std::string, Image>> readPicture(BinaryReader& reader) {
    const std::size_t nameLength = reader.u8();
    if (nameLength < 1 || nameLength > kMaxImposterCacheName) return std::nullopt;
    std::string name = reader.text(nameLength);
    Image picture;
    picture.width = reader.u32();
    picture.height = reader.u32();
    picture.format = static_cast<int>(reader.u32());
    const std::uint32_t byteCount = reader.u32();
    if (!sideFits(picture.width) || !sideFits(picture.height) || picture.format != kImposterCacheFormat) {
        return std::nullopt;
    }
    // Checked against the bytes the file still holds before anything is allocated for them.
    if (byteCount != imposterCacheLevelBytes(picture.width, picture.height) || byteCount > reader.left()) {
        return std::nullopt;
    }
    std::span<const std::uint8_t> level = reader.bytes(byteCount);
    picture.stored.emplace_back(level.begin(), level.end());
    return std::pair{std::move(name), std::move(picture)};
}

// The whole of a regular file no larger than a valid cache; a FIFO or device planted at the name is refused rather
// than waited on, and a file too large for any cache before its bytes are allocated or read.
std::optional<std::vector<std::uint8_t>> fileBytes(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > kMaxImposterCacheBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    try {
        bytes.emplace(static_cast<std::size_t>(info.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return std::nullopt;
    }
    std::size_t filled = 0;
    bool failed = false;
    while (filled < bytes->size()) {
        const ssize_t got = ::read(fd, bytes->data() + filled, bytes->size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            failed = got < 0;
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (failed) return std::nullopt;
    bytes->resize(filled); // a file cut while it was read is then refused by the reader
    return bytes;
}

// Every picture must read back: the reader refuses the whole file for any one it can't take.
bool storable(const std::map<std::string, Image>& pictures) {
    if (pictures.size() > kMaxImposterCachePictures) return false;
    for (const auto& [name, picture] : pictures) {
        if (name.empty() || name.size() > kMaxImposterCacheName) return false;
        if (picture.format != kImposterCacheFormat || picture.stored.empty()) return false;
        if (!sideFits(picture.width) || !sideFits(picture.height)) return false;
        if (picture.stored.front().size() != imposterCacheLevelBytes(picture.width, picture.height)) return false;
    }
    return true;
}

bool writeContents(content::ExclusiveFile& out, const ImposterCacheKey& key,
                   const std::map<std::string, Image>& pictures) {
    BinaryWriter header;
    header.bytes.assign(kMagic.begin(), kMagic.end());
    header.u32(kImposterCacheVersion);
    putU64(header, key.size);
    putU64(header, static_cast<std::uint64_t>(key.writeTime));
    header.u32(static_cast<std::uint32_t>(pictures.size()));
    bool good = out.write(header.bytes);
    // std::map keeps the names in ascending byte order, each once.
    for (auto it = pictures.begin(); good && it != pictures.end(); ++it) {
        const auto& [name, picture] = *it;
        BinaryWriter head;
        head.bytes.resize(1 + name.size());
        head.bytes[0] = static_cast<std::uint8_t>(name.size());
        std::copy(name.begin(), name.end(), head.bytes.begin() + 1);
        head.u32(picture.width);
        head.u32(picture.height);
        head.u32(static_cast<std::uint32_t>(picture.format));
        head.u32(static_cast<std::uint32_t>(picture.stored.front().size()));
        good = out.write(head.bytes) && out.write(picture.stored.front());
    }
    return good;
}

} // namespace

std::size_t imposterCacheLevelBytes(std::uint32_t width, std::uint32_t height) {
    return std::size_t((std::uint64_t(width) * 4 + 12) & 0x7FF0) * ((std::uint64_t(height) + 3) / 4);
}

std::optional<ImposterCacheKey> imposterCacheKey(const fs::path& lotFile) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(lotFile, error);
    if (error) return std::nullopt;
    const fs::file_time_type written = fs::last_write_time(lotFile, error);
    if (error) return std::nullopt;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch());
    return ImposterCacheKey{static_cast<std::uint64_t>(size), static_cast<std::int64_t>(nanoseconds.count())};
}

fs::path imposterCacheFile(const fs::path& folder, const fs::path& lotFile) {
    fs::path name = lotFile.stem();
    name += std::string(kExtension);
    return folder / name;
}

std::optional<std::map<std::string, Image>> readImposterCache(std::span<const std::uint8_t> bytes,
                                                              const ImposterCacheKey& key) {
    try {
        BinaryReader reader{bytes};
        if (reader.text(kMagic.size()) != kMagic || reader.u32() != kImposterCacheVersion) return std::nullopt;
        const ImposterCacheKey stored{u64(reader), static_cast<std::int64_t>(u64(reader))};
        if (stored != key) return std::nullopt;
        const std::uint32_t count = reader.u32();
        if (count > kMaxImposterCachePictures) return std::nullopt;
        std::map<std::string, Image> pictures;
        for (std::uint32_t index = 0; index < count; ++index) {
            std::optional<std::pair<std::string, Image>> picture = readPicture(reader);
            if (!picture) return std::nullopt;
            pictures.insert_or_assign(std::move(picture->first), std::move(picture->second));
        }
        return pictures;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<std::map<std::string, Image>> readImposterCache(const fs::path& file, const ImposterCacheKey& key) {
    std::optional<std::vector<std::uint8_t>> bytes = fileBytes(file);
    if (!bytes) return std::nullopt;
    return readImposterCache(std::span<const std::uint8_t>(*bytes), key);
}

bool writeImposterCache(const fs::path& file, const ImposterCacheKey& key,
                        const std::map<std::string, Image>& pictures) {
    if (!storable(pictures)) return false;
    const fs::path folder = file.parent_path();
    std::error_code ignored; // a folder that can't be made shows when the file can't be opened
    if (!folder.empty()) fs::create_directories(folder, ignored);

    fs::path temporary = file;
    temporary += "." + std::to_string(::getpid()) + "." + std::to_string(temporaryCounter.fetch_add(1)) + ".writing";
    // Made afresh: whatever lies at the name (a file, a link) makes the write fail and is left alone.
    content::ExclusiveFile out(temporary);
    if (!out.isOpen()) return false;
    const bool written = writeContents(out, key, pictures);
    // Synced before the rename so a crash leaves the old cache or the whole new one, never a cut file.
    if (!out.close() || !written) {
        content::removeFile(temporary);
        return false;
    }
    if (content::saveFileCalls().rename(temporary.c_str(), file.c_str()) != 0) {
        content::removeFile(temporary);
        return false;
    }
    content::makeDurable(folder.empty() ? fs::path(".") : folder);
    return true;
}

} // namespace wrn::scene
