/*
 * Collects the GUIDs of fences whose given property reads as a nonzero number, and keeps each
 * answer until the process ends. loadFencesWith makes a key of the folder set and the property,
 * then under one lock either returns the kept selection or scans the folders. Errors are caught at
 * two levels: a bad entry costs one fence, while a package that won't open is passed over and the
 * scan goes on.
 */
#include "content/catalog/fence_catalog.h"

#include "content/catalog/catalog_folders.h"
#include "diag/log.h"
#include "formats/code/propset.h"

#include <cstdlib>
#include <exception>
#include <map>
#include <mutex>
#include <utility>

namespace wrn::content {

namespace fs = std::filesystem;

namespace {

using SelectionKey = std::pair<std::set<fs::path>, std::string>;

// Never cleared: packages added to the install during a run are not seen by a later call with the same key.
struct SelectionCache {
    // One mutex guards the whole map, so calls with different keys wait for each other too.
    std::mutex mutex;
    std::map<SelectionKey, std::set<std::uint32_t>> selections;
};

SelectionCache& cache() {
    static SelectionCache instance;
    return instance;
}

// GUIDs are only ever added. A fence selected by one package stays selected even if another
// package sets the property to 0 for the same GUID, so reading order doesn't matter.
void addFence(std::set<std::uint32_t>& selection, const propset::Map& values, const std::string& property) {
    auto guid = values.find("guid");
    auto selects = values.find(property);
    if (guid == values.end() || selects == values.end() || fenceNumber(selects->second) == 0) return;
    selection.insert(static_cast<std::uint32_t>(fenceNumber(guid->second)));
}

std::set<std::uint32_t> scan(const std::set<fs::path>& folders, const std::string& property) {
    std::set<std::uint32_t> selection;
    for (const fs::path& folder : folders) {
        for (const fs::path& path : packageFiles(folder)) {
            try {
                dbpf::Package package(path);
                addFencesWith(selection, package, property);
            } catch (const std::exception& error) {
                WRN_WARN_ONCE("fences: " + diag::utf8(path) + " can't be read and is passed over: " + error.what());
            }
        }
    }
    return selection;
}

} // namespace

std::uint64_t fenceNumber(const std::string& text) {
    if (text == "true") return 1;
    // The base is chosen by hand because base 0 would read a leading zero as octal: "010" is 10
    // here, and "0x1F" is 31. Text without leading digits, such as "false", gives 0 and so counts
    // as not set.
    int base = text.size() >= 2 && text.starts_with("0x") ? 16 : 10;
    return std::strtoull(text.c_str(), nullptr, base);
}

void addFencesWith(std::set<std::uint32_t>& selection, dbpf::Package& package, const std::string& property) {
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kFenceEntryType) continue;
        try {
            addFence(selection, propset::parse(package.read(entry)), property);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("fences: a fence that can't be read is left out: ") + error.what());
        }
    }
}

std::set<std::uint32_t> loadFencesWith(const std::vector<Product>& products, const std::string& property) {
    // A selection is the same in any folder order, so no object package's header is read to rank them.
    SelectionKey key{catalogFolderSet(products, "Patterns"), property};
    SelectionCache& kept = cache();
    // Held for the whole scan, so a second caller waits and then finds the answer.
    std::lock_guard lock(kept.mutex);
    auto found = kept.selections.find(key);
    if (found != kept.selections.end()) return found->second;
    // If the scan throws, nothing is kept and the lock is released, so the next call scans again.
    // The key is moved only after its folders have been used.
    std::set<std::uint32_t> selection = scan(key.first, property);
    kept.selections.emplace(std::move(key), selection);
    return selection;
}

std::set<std::uint32_t> loadGreenhouseFences(const std::vector<Product>& products) {
    return loadFencesWith(products, "isgreenhouse");
}

std::set<std::uint32_t> loadWalkOverFences(const std::vector<Product>& products) {
    return loadFencesWith(products, "maywalkover");
}

} // namespace wrn::content
