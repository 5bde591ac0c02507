/*
 * Folds the same-named thumbnail packages of several packs into one package each. A first pass
 * walks only the indexes and decides which resources survive; a second copies the survivors'
 * stored bytes into the new file. Entries are known by their place in the source packages, so
 * those packages stay in one unchanged vector until the writing is over. The copier's method
 * builds the groups in pack order, and that order alone decides which pack's resource wins.
 */
#include "content/save/thumbnail_merge.h"

#include "content/save/exclusive_file.h"
#include "content/save/save_folder_copier.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_writer.h"
#include "paths/path_text.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace wrn::content {

namespace fs = std::filesystem;
using paths::utf8Text;

namespace {

constexpr std::uint32_t kMergedGroup = 0xFFFFFFFF;
constexpr std::uint32_t kMergedHeaderWord64 = 65536;

// A replaced entry is flagged and stays in the list, because the lookup table in takeEntries holds
// places in that list, which an erase would shift.
struct MergeEntry {
    std::size_t package = 0; // place in the argument list
    std::size_t entry = 0;   // place in that package's index
    dbpf::ResourceKey key;   // as written
    bool replaced = false;
};

std::vector<MergeEntry> takeEntries(std::vector<dbpf::Package>& sources, const MergeLimits& limits) {
    std::vector<MergeEntry> taken;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> live; // by type << 32 | instance
    for (std::size_t package = 0; package < sources.size(); ++package) {
        const std::vector<dbpf::IndexEntry>& entries = sources[package].entries;
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            const dbpf::ResourceKey& key = entries[entry].key;
            // The directory describes the package it came from, so it is not carried over; the
            // writer is told with each resource whether it is compressed.
            if (key.type == dbpf::kCompressionDirectoryType) continue;
            // The cast has to come before the shift, as shifting a 32-bit value by 32 is
            // undefined. Type 2 with instance 5 gives 0x0000000200000005.
            std::vector<std::size_t>& same = live[std::uint64_t(key.type) << 32 | key.instance];
            // What stays live under one key has different non-zero instance-highs. With 5 and 7
            // live, a new 7 replaces only the 7, while a new 0 replaces both; a 5 coming after
            // that replaces the 0.
            std::erase_if(same, [&](std::size_t earlier) {
                std::uint32_t high = taken[earlier].key.instanceHigh;
                bool replaced = key.instanceHigh == 0 || high == 0 || high == key.instanceHigh;
                taken[earlier].replaced = taken[earlier].replaced || replaced;
                return replaced;
            });
            // Tested after the replaced ones have left `same`, so a replacement doesn't count
            // against maxLive. That limit also keeps the scan above short.
            if (taken.size() >= limits.maxEntries || same.size() >= limits.maxLive) {
                throw std::runtime_error("more thumbnails than any install ships");
            }
            taken.push_back({package, entry, {key.type, kMergedGroup, key.instance, key.instanceHigh}, false});
            same.push_back(taken.size() - 1);
        }
    }
    return taken;
}

} // namespace

std::uint64_t mergeThumbnailPackages(const std::vector<fs::path>& packages, const fs::path& out, std::uint64_t maxBytes,
                                     const MergeLimits& limits) {
    std::vector<dbpf::Package> sources;
    sources.reserve(packages.size());
    for (const fs::path& path : packages)
        sources.emplace_back(path);
    std::vector<MergeEntry> taken = takeEntries(sources, limits);

    // Added up before the output is created, so an oversized merge leaves no file. Only stored
    // resource bytes count here; the caller charges the finished file's real size.
    std::uint64_t liveBytes = 0;
    for (const MergeEntry& merged : taken) {
        if (!merged.replaced) liveBytes += sources[merged.package].entries[merged.entry].size;
    }
    if (liveBytes > maxBytes) throw std::runtime_error("the thumbnails are larger than any install ships");

    ExclusiveFile file(out);
    if (!file.isOpen()) throw std::runtime_error("can't create the package");
    dbpf::PackageWriter writer(file.stream());
    for (const MergeEntry& merged : taken) {
        if (merged.replaced) continue;
        dbpf::Package& source = sources[merged.package];
        const dbpf::IndexEntry& entry = source.entries[merged.entry];
        dbpf::Compression stored = entry.compressed ? dbpf::Compression::Qfs : dbpf::Compression::None;
        writer.add(merged.key, source.readRaw(entry), stored, entry.decompressedSize);
    }
    writer.finish(kMergedHeaderWord64);
    // The result is kept until the sources are closed, and the file's size is asked for only after
    // a successful close.
    bool written = file.close();
    for (dbpf::Package& source : sources)
        source.close();
    if (!written) throw std::runtime_error("writing the package failed");
    return fs::file_size(out);
}

bool Copier::mergeThumbnails(const std::vector<Product>& packs, const fs::path& target) {
    // The map holds places in `groups` and not pointers, since a growing vector moves its
    // elements.
    struct Group {
        std::string foldedName;
        std::vector<fs::path> paths; // in pack order
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> groupOf;
    listed = 0;
    for (const Product& pack : packs) {
        std::optional<fs::path> userData = userDataFolder(pack);
        if (!userData) continue;
        fs::path folder = *userData / "Thumbnails";
        SourceFolder source = usable(folder);
        if (source == SourceFolder::Unusable) return false;
        if (source == SourceFolder::Absent) continue;
        std::vector<fs::path> files;
        if (!listFolder(folder, "the install ships more thumbnail files than any real install", files)) return false;
        for (const fs::path& file : files) {
            std::string name = paths::foldedName(file.filename());
            if (fs::path(name).extension() != ".package") continue;
            // groups.size() is the place the push_back below will fill, so the two must stay
            // together: the first name gets 0, the next new one 1, and a repeated name finds its
            // old place.
            auto [place, added] = groupOf.try_emplace(name, groups.size());
            if (added) groups.push_back({name, {}});
            groups[place->second].paths.push_back(file);
        }
    }
    // The save folder always gets the folder, even when no pack ships a thumbnail package.
    if (!makeTarget(target)) return false;
    for (const Group& group : groups) {
        if (!countFile(kTooLargeText)) return false;
        // Names that fold alike share one output file, spelled as in the first pack that has it.
        const fs::path& first = group.paths.front();
        std::uint64_t size = 0;
        try {
            size = mergeThumbnailPackages(group.paths, target / first.filename(), byteBudget());
        } catch (const std::exception& error) {
            return fail("can't merge the thumbnails in " + utf8Text(first.filename()) + ": " + error.what());
        }
        if (!countBytes(size)) return false;
    }
    return true;
}

} // namespace wrn::content
