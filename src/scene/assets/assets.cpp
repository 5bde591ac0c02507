/*
 * Gathers what the scene needs from an installation: settings, package indexes and the names of
 * known materials. The constructor reads the settings first, then the bundles and the object,
 * scene and pattern packages, then the downloads, and the catalog last. Material names come from
 * three places, the materials in bundles, the name maps of scene packages and the name maps of
 * downloads, and all are appended to one list. A package, material or name map that throws while
 * its names are read is noted or logged and left out, so it doesn't stop the rest from loading.
 */
#include "scene/assets/assets.h"

#include "content/catalog/catalog_folders.h"
#include "content/downloads/downloads.h"
#include "content/install/installed_packs.h"
#include "diag/log.h"
#include "formats/code/namemap.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/zora/catalog_bins.h"

#include <algorithm>
#include <array>
#include <exception>
#include <fstream>

namespace wrn::scene {

namespace fs = std::filesystem;

namespace {

content::PagodaTuning readPagodaTuning(const std::vector<content::Product>& products) {
    std::optional<fs::path> file = content::newestDataFile(products, "Res/Config/globalProps.xml");
    if (!file) return {};
    return content::pagodaTuning(content::readPropsFile(*file));
}

// A file of the limit or more is no settings file; one that can't be opened reads as empty text.
terrainwater::AlphaCurve readWaterCurve(const std::vector<content::Product>& products) {
    std::optional<fs::path> file = content::newestDataFile(products, "Sys/Terrain.ini");
    if (!file) return {};
    std::string text(kMaxAssetFileBytes, '\0');
    std::ifstream in(*file, std::ios::binary);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that hits the end of the file early sets the fail state, and gcount then tells how
    // much arrived. A 2000-byte file gives 2000, and the buffer is cut to that; a full buffer
    // means the file reached the limit.
    std::size_t got = in ? text.size() : static_cast<std::size_t>(in.gcount());
    if (got >= kMaxAssetFileBytes) return {};
    text.resize(got);
    return terrainwater::readAlphaCurve(text);
}

// Every "3D" package of the resource folder sorts before every "Zora3D" one, so the Zora packages win.
void addScenePackages(Assets& assets, const fs::path& resources) {
    std::vector<fs::path> packages = content::packageFiles(resources / "Zora3D");
    std::vector<fs::path> more = content::packageFiles(resources / "3D");
    packages.insert(packages.end(), more.begin(), more.end());
    // Paths compare part by part and '3' sorts before 'Z', so a plain sort puts the folders in the
    // wanted order. Sorting also makes the result independent of the order in which the file
    // system lists packages.
    std::sort(packages.begin(), packages.end());
    for (const fs::path& package : packages) {
        // Several object packages can lead to the same resource folder; the set lets each scene
        // package through once, so it is neither indexed nor read for names again.
        if (!assets.scenePackages.insert(package).second) continue;
        if (assets.sceneIndex.addPackage(package)) assets.readMaterialNames(package);
    }
}

// The object packages in load order with what lies beside them; returns the pattern folders.
std::set<fs::path> addObjectPackages(Assets& assets, const std::vector<content::Product>& products) {
    // A set, because object packages in one folder name the same pattern folder, which should be
    // indexed only once.
    std::set<fs::path> patternFolders;
    for (const fs::path& package : content::objectLoadOrder(products)) {
        assets.objectIndex.addPackage(package);
        // Two levels up from the package: Res/Objects/a.package leads to Res, beside whose Objects
        // folder the catalog and 3D folders are looked for.
        fs::path resources = package.parent_path().parent_path();
        patternFolders.insert(resources / "Catalog" / "Patterns");
        assets.skinFolders.push_back(resources / "Catalog" / "Skins");
        addScenePackages(assets, resources);
    }
    return patternFolders;
}

std::vector<std::string> namesOf(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> names;
    for (namemap::Entry& entry : namemap::parse(bytes))
        names.push_back(std::move(entry.name));
    return names;
}

// A bundle material's name loses the "##group!" prefix it is stored under.
std::string listedMaterialName(std::string_view name) {
    // Both marks are needed: "##group!brick" becomes "brick", while "a!b" and "##brick" stay
    // whole. Only the first '!' counts, so a later one remains part of the name.
    std::size_t bang = name.find('!');
    if (name.starts_with("##") && bang != std::string_view::npos) name.remove_prefix(bang + 1);
    return std::string(name);
}

} // namespace

std::vector<fs::path> sortedPackageFiles(const fs::path& folder) {
    std::vector<fs::path> packages = content::packageFiles(folder);
    std::sort(packages.begin(), packages.end());
    return packages;
}

Assets::Assets(const fs::path& installFolder) {
    const std::vector<content::Product> products = content::findProducts(installFolder);
    buildScripts = content::loadBuildScripts(products);
    skinCatalogPackages = scene::skinCatalogPackages(products);
    skinCatalogProducts = scene::skinCatalogProducts(products);
    catalogBinPackages = scene::catalogBinPackages(products);
    lighting = content::readLighting(products);
    pagodaTuning = readPagodaTuning(products);
    waterCurve = readWaterCurve(products);
    for (const content::Product& product : products)
        for (const fs::path& bundle : product.bundlePackages)
            readBundleMaterialNames(bundle);
    // The object packages are added in full before the loop starts, since the call returns the
    // finished set of pattern folders.
    for (const fs::path& folder : addObjectPackages(*this, products))
        for (const fs::path& package : sortedPackageFiles(folder))
            catalogIndex.addPackage(package);
    // This has to follow every package of the installation, as `addDownloads` tells downloads
    // apart by their higher package numbers. The catalog is read after it, once the catalog index
    // holds the downloads too.
    addDownloads();
    readCatalog();
}

void Assets::readBundleMaterialNames(const fs::path& path) {
    constexpr std::array<std::uint32_t, 1> kTypes{assettype::kTxmt};
    // An optional lets the package be opened inside the try block and used after it, so a failure
    // to open is reported apart from a failure in one material.
    std::optional<dbpf::Package> package;
    try {
        package.emplace(dbpf::Package::withTypes(path, kTypes));
    } catch (const std::exception& error) {
        problems.push_back("catalog bundle " + diag::utf8(path) + ": " + error.what());
        return;
    }
    for (const dbpf::IndexEntry& entry : package->entries) {
        // The size the index declares is tested before reading, which spares unpacking an
        // oversized entry; the bytes really read are tested again below, as the two can differ.
        if (entry.key.type != assettype::kTxmt || entry.decompressedSize > kMaxAssetFileBytes) continue;
        // Caught for each material, so a broken one costs only its own name and the loop goes on.
        try {
            std::vector<std::uint8_t> bytes = package->read(entry);
            if (bytes.size() > kMaxAssetFileBytes) continue;
            const scenegraph::Material material = scenegraph::parseMaterial(bytes);
            std::string name = listedMaterialName(material.name);
            if (!name.empty()) materialNames.push_back(std::move(name));
        } catch (const std::exception& error) {
            problems.push_back("material in " + diag::utf8(path) + ": " + error.what());
        }
    }
}

void Assets::readMaterialNames(const fs::path& path) {
    constexpr std::array<std::uint32_t, 1> kTypes{assettype::kNameMap};
    // One try block covers the whole package: when a map can't be read, names already added from
    // earlier maps stay, and the package's remaining maps are skipped.
    try {
        dbpf::Package package = dbpf::Package::withTypes(path, kTypes);
        for (const dbpf::IndexEntry& entry : package.entries) {
            // A name map's instance tells which resource type it names, so only the map for
            // materials is wanted.
            if (entry.key.type != assettype::kNameMap || entry.key.instance != assettype::kTxmt) continue;
            std::vector<std::string> names = namesOf(package.read(entry));
            materialNames.insert(materialNames.end(), names.begin(), names.end());
        }
    } catch (const std::exception& error) {
        problems.push_back("name map of " + diag::utf8(path) + ": " + error.what());
    }
}

void Assets::addDownloads() {
    content::addDownloads(objectIndex);
    content::addDownloads(catalogIndex);
    // Every download's number lies at or above the count, so the install's own maps aren't read again.
    const std::uint64_t installPackages = sceneIndex.packageCount();
    content::addDownloads(sceneIndex);
    // Downloads reach the scene index without passing through `addScenePackages`, so their
    // material names have to be collected here.
    for (const content::ResourceIndex::Resource* resource : sceneIndex.resources()) {
        const dbpf::ResourceKey& key = resource->entry.key;
        if (resource->package < installPackages || key.type != assettype::kNameMap || key.instance != assettype::kTxmt)
            continue;
        // Caught for each map, unlike in `readMaterialNames`, so one unreadable download doesn't
        // cost the others their names. The failure goes to the log and not to `problems`.
        try {
            std::vector<std::string> names = namesOf(sceneIndex.read(*resource));
            materialNames.insert(materialNames.end(), names.begin(), names.end());
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("downloads: a name map that can't be read is left out: ") + error.what());
        }
    }
}

} // namespace wrn::scene
