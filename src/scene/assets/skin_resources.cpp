/*
 * Gathers the skin packages and downloads into one index on first use, then visits its resources
 * by type or finds single ones by key. Keys that belong to the current character go to the scene
 * index instead. The outfit catalog is made apart from that index, from its own package lists, and
 * shared by the threads that ask.
 */
#include "content/downloads/downloads.h"
#include "diag/log.h"
#include "scene/assets/assets.h"

#include <exception>

namespace wrn::scene {

std::vector<std::filesystem::path> Assets::skinPackages() const {
    std::vector<std::filesystem::path> packages;
    // Folders keep their order and only the files within each are sorted, so the list as a whole
    // isn't in path order.
    for (const std::filesystem::path& folder : skinFolders) {
        std::vector<std::filesystem::path> more = sortedPackageFiles(folder);
        packages.insert(packages.end(), more.begin(), more.end());
    }
    return packages;
}

void Assets::readSkins() {
    if (skinsRead) return;
    // Set before the packages are added, so a reading that throws is not started again by the next
    // call.
    skinsRead = true;
    for (const std::filesystem::path& package : skinPackages())
        skinIndex.addPackage(package);
    content::addDownloads(skinIndex);
}

void Assets::forEachSkinResource(std::uint32_t type, const SkinVisit& visit) {
    readSkins();
    for (const content::ResourceIndex::Resource* resource : skinIndex.resources()) {
        const dbpf::ResourceKey& key = resource->entry.key;
        if (key.type != type) continue;
        try {
            // The visit runs inside the try, so a visitor can't end the walk by throwing; it only
            // loses that one resource.
            visit(scenegraph::Link{key.type, key.group, key.instance, key.instanceHigh}, skinIndex.read(*resource));
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("skins: a resource that can't be read is left out: ") + error.what());
        }
    }
}

void Assets::forEachSkinResource(std::uint32_t type, const SkinBytesVisit& visit) {
    // Capturing by reference is enough, as the walk ends before this call returns.
    forEachSkinResource(type, SkinVisit([&visit](const scenegraph::Link&, const Bytes& bytes) { visit(bytes); }));
}

std::optional<Assets::Bytes> Assets::skinResource(const scenegraph::Link& link) {
    // Character files are in the scene index, not among the skins.
    if (link.group == content::ResourceIndex::kAnyGroup || sceneCharacterGroup == link.group) return byKey(link);
    readSkins();
    const content::ResourceIndex::Resource* found =
        skinIndex.find(dbpf::ResourceKey{link.type, link.group, link.instance, link.instanceHigh});
    if (!found) return std::nullopt;
    return skinIndex.read(*found);
}

const OutfitCatalog& Assets::outfitCatalog() {
    std::call_once(outfitsOnce, [this] {
        // Written only inside the guarded call, so the dereference below needs no lock.
        outfits = std::make_shared<const OutfitCatalog>(readOutfitCatalog(skinCatalogPackages, skinCatalogProducts));
    });
    return *outfits;
}

} // namespace wrn::scene
