/*
 * Merges the entries of many packages into one table by resource key and reads resources through a
 * limited set of open files. takeIn keeps `entries` and `slotOf` in step, the table mapping a key
 * to its position in the list. Local packages are numbered by their place in `packages`; downloads
 * sit in a shared set with a table of its own, and their numbers carry kDownloadBit. A flat list
 * of the visible resources is built on demand and marked stale by changes.
 */
#include "content/install/resource_index.h"

#include "diag/log.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <unordered_map>

namespace wrn::content {

namespace {

using Resource = ResourceIndex::Resource;

dbpf::IndexEntry withLocalGroup(dbpf::IndexEntry entry, std::optional<std::uint32_t> localGroup) {
    if (localGroup && entry.key.group == ResourceIndex::kAnyGroup) entry.key.group = *localGroup;
    return entry;
}

// Later entries of a key overwrite its slot in place, so the slot keeps the place where the key first appeared.
void takeIn(std::vector<Resource>& slots, KeyTable& slotOf, std::uint64_t package,
            std::span<const dbpf::IndexEntry> entries, std::optional<std::uint32_t> localGroup) {
    slotOf.reserve(slotOf.size() + entries.size());
    for (const dbpf::IndexEntry& stored : entries) {
        Resource resource{withLocalGroup(stored, localGroup), package};
        // The offered slot is the position push_back would fill. With 5 resources stored, a new
        // key gets slot 5 and is appended there; a known key gets back its old number, say 2, and
        // slots[2] is overwritten.
        auto [slot, isNew] = slotOf.tryEmplace(resource.entry.key, static_cast<KeyTable::Slot>(slots.size()));
        if (isNew) {
            slots.push_back(resource);
        } else {
            slots[slot] = resource;
        }
    }
}

// The reader keeps its header and path; the index holds the entries from now on.
void releaseIndexCopy(dbpf::Package& package) { std::vector<dbpf::IndexEntry>().swap(package.entries); }

[[noreturn]] void unknownPackage(std::uint64_t package) {
    diag::error("resource index: asked for package number " + std::to_string(package) + ", which it never gave out");
    std::abort();
}

bool sameFile(const std::filesystem::path& stored, const std::filesystem::path& given) {
    if (stored == given) return true;
    std::error_code error;
    return std::filesystem::equivalent(stored, given, error) && !error;
}

} // namespace

void ResourceIndex::SharedPackages::add(const std::filesystem::path& path, std::uint64_t fileSize,
                                        std::span<const dbpf::IndexEntry> packageEntries, std::uint32_t localGroup) {
    // paths.size() is read before the push below, so it is the position this package will have:
    // the third download gets 2 | kDownloadBit.
    takeIn(entries, slotOf, paths.size() | kDownloadBit, packageEntries, localGroup);
    paths.push_back(path);
    sizes.push_back(fileSize);
}

ResourceIndex::ResourceIndex() : mutex(std::make_unique<std::mutex>()) {}

bool ResourceIndex::addPackage(const std::filesystem::path& path, std::optional<std::uint32_t> localGroup) {
    auto package = std::make_unique<dbpf::Package>(path);
    if (package->appleDouble) {
        WRN_WARN_ONCE("packages: AppleDouble metadata is left out: " + diag::utf8(path.filename()));
        return false;
    }
    // The number is the position the package is about to take in `packages`, `paths` and
    // `localGroups`, so those three must grow together, after this call.
    addEntriesOf(packages.size(), package->entries, localGroup);
    releaseIndexCopy(*package);
    packages.push_back(std::move(package));
    paths.push_back(path);
    localGroups.push_back(localGroup);
    return true;
}

void ResourceIndex::addEntriesOf(std::uint64_t package, std::span<const dbpf::IndexEntry> packageEntries,
                                 std::optional<std::uint32_t> localGroup) {
    takeIn(entries, slotOf, package, packageEntries, localGroup);
    invalidateMerged();
}

void ResourceIndex::addShared(std::shared_ptr<const SharedPackages> set) {
    // The old set's handles are closed and their numbers dropped while sharedHandles still holds
    // them; afterwards the same numbers mean packages of the new set.
    for (std::uint64_t package : openPackages) {
        if (package & kDownloadBit) packageAt(package).close();
    }
    std::erase_if(openPackages, [](std::uint64_t package) { return package & kDownloadBit; });
    sharedHandles.clear();
    shared = std::move(set);
    // packagesBeforeShared decides who wins a key, slotsBeforeShared where the key stands in the
    // merged list. Both are needed because a package added later can overwrite a slot made
    // earlier.
    slotsBeforeShared = entries.size();
    packagesBeforeShared = packages.size();
    if (shared) sharedHandles.resize(shared->paths.size());
    invalidateMerged();
}

void ResourceIndex::refreshPackage(const std::filesystem::path& path) {
    for (std::size_t number = 0; number < packages.size(); ++number) {
        if (!sameFile(paths[number], path)) continue;
        // Read before anything changes, so an exception from the reader leaves this package's
        // entries and handle as they were.
        auto fresh = std::make_unique<dbpf::Package>(path);
        forgetOpen(number);
        packages[number]->close();

        std::unordered_map<dbpf::ResourceKey, dbpf::IndexEntry, dbpf::ResourceKeyHash> now;
        for (const dbpf::IndexEntry& stored : fresh->entries) {
            dbpf::IndexEntry entry = withLocalGroup(stored, localGroups[number]);
            now.insert_or_assign(entry.key, entry);
        }
        for (Resource& slot : entries) {
            // Slots are updated or emptied in place, not removed, because slotOf holds their
            // positions. A matched key leaves `now`, so what remains there are keys this package
            // has no slot for.
            if (slot.package != number) continue;
            auto kept = now.find(slot.entry.key);
            if (kept != now.end()) {
                slot.entry = kept->second;
                now.erase(kept);
            } else {
                slotOf.erase(slot.entry.key);
                slot.package = kDropped;
            }
        }
        // New keys, in index order; a later local package that holds one keeps winning.
        std::vector<dbpf::IndexEntry> gained;
        for (const dbpf::IndexEntry& stored : fresh->entries) {
            // Erasing each key once handled makes a duplicate count once, at its first place in
            // the index but with its last entry.
            auto entry = now.find(withLocalGroup(stored, localGroups[number]).key);
            if (entry == now.end()) continue;
            auto slot = slotOf.find(entry->first);
            if (!slot || entries[*slot].package < number) gained.push_back(entry->second);
            now.erase(entry);
        }
        // The gained entries already carry the local group, so none is passed. The call is made
        // even for an empty list, as it also marks the merged list stale.
        addEntriesOf(number, gained, std::nullopt);
        releaseIndexCopy(*fresh);
        packages[number] = std::move(fresh);
    }
}

// With a download set, both tables are fetched together, and the local slot is only read when both hold the key.
const ResourceIndex::Resource* ResourceIndex::find(const dbpf::ResourceKey& key) const {
    if (!shared) {
        auto local = slotOf.find(key);
        return local ? &entries[*local] : nullptr;
    }
    shared->slotOf.prefetch(key);
    auto local = slotOf.find(key);
    auto download = shared->slotOf.find(key);
    if (!download) return local ? &entries[*local] : nullptr;
    // With packagesBeforeShared at 3, a local entry of package 3 wins over the download, while one
    // of package 2 loses to it.
    if (local && entries[*local].package >= packagesBeforeShared) return &entries[*local];
    return &shared->entries[*download];
}

const std::vector<const ResourceIndex::Resource*>& ResourceIndex::resources() const {
    // The list is built inside a const method, so the lock keeps concurrent callers from building
    // it at the same time.
    std::lock_guard lock(*mutex);
    if (!mergedValid) buildMerged();
    mergedValid = true;
    return merged;
}

// A download takes the place of a local slot made before the set was attached, by a package added before it;
// the download slots without such a place follow, then the slots made after the set.
void ResourceIndex::buildMerged() const {
    // Say A and B have slots before the set, the set holds B and C, and a later package adds D and
    // C. The first loop gives A and the downloaded B, the second the later package's C, the third
    // D.
    merged.clear();
    merged.reserve(entries.size() + (shared ? shared->entries.size() : 0));
    std::size_t before = shared ? slotsBeforeShared : entries.size();
    for (std::size_t slot = 0; slot < before; ++slot) {
        const Resource& resource = entries[slot];
        if (resource.package == kDropped) continue;
        merged.push_back(shared ? find(resource.entry.key) : &resource);
    }
    if (!shared) return;
    for (const Resource& download : shared->entries) {
        auto local = slotOf.find(download.entry.key);
        if (!local) {
            merged.push_back(&download);
        } else if (*local >= slotsBeforeShared) {
            // find has to decide here: refreshPackage can make a new slot for a package from
            // before the set, and then the download still wins.
            merged.push_back(find(download.entry.key));
        }
    }
    for (std::size_t slot = slotsBeforeShared; slot < entries.size(); ++slot) {
        const Resource& resource = entries[slot];
        if (resource.package == kDropped || shared->slotOf.contains(resource.entry.key)) continue;
        merged.push_back(&resource);
    }
}

std::vector<std::uint8_t> ResourceIndex::read(const Resource& resource) {
    return use(resource.package).read(resource.entry);
}

dbpf::Package& ResourceIndex::use(std::uint64_t package) {
    auto place = std::find(openPackages.begin(), openPackages.end(), package);
    if (place != openPackages.end()) {
        // Moves the package to the most recently used end: with 4, 7, 9 open, using 4 leaves 7, 9,
        // 4.
        std::rotate(place, place + 1, openPackages.end());
    } else {
        if (openPackages.size() == kMaxOpenPackages) {
            packageAt(openPackages.front()).close();
            openPackages.erase(openPackages.begin());
        }
        openPackages.push_back(package);
    }
    return packageAt(package);
}

dbpf::Package& ResourceIndex::packageAt(std::uint64_t package) {
    if (!(package & kDownloadBit)) {
        if (package >= packages.size()) unknownPackage(package);
        return *packages[package];
    }
    std::uint64_t download = package & ~kDownloadBit;
    // Without a set sharedHandles is empty, so every download number stops here, and so does
    // kDropped, which has the bit set too. Past this check `shared` isn't null.
    if (download >= sharedHandles.size()) unknownPackage(package);
    auto& handle = sharedHandles[download];
    // Handles are made on first use. SharedPackages::add records no write time, so a set filled by
    // it alone takes the size-only form below.
    if (!handle && download < shared->writeTimes.size())
        handle = std::make_unique<dbpf::Package>(
            shared->paths[download], dbpf::FileStamp{shared->sizes[download], shared->writeTimes[download]});
    if (!handle) handle = std::make_unique<dbpf::Package>(shared->paths[download], shared->sizes[download]);
    return *handle;
}

std::filesystem::path ResourceIndex::packagePath(std::uint64_t package) const {
    if (!(package & kDownloadBit)) {
        if (package >= paths.size()) unknownPackage(package);
        return paths[package];
    }
    std::uint64_t download = package & ~kDownloadBit;
    if (!shared || download >= shared->paths.size()) unknownPackage(package);
    return shared->paths[download];
}

std::size_t ResourceIndex::packageCount() const { return paths.size() + (shared ? shared->paths.size() : 0); }

void ResourceIndex::invalidateMerged() {
    std::lock_guard lock(*mutex);
    mergedValid = false;
}

void ResourceIndex::forgetOpen(std::uint64_t package) { std::erase(openPackages, package); }

} // namespace wrn::content
