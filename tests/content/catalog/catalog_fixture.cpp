/*
 * Builds small packs on disk for other tests; catalogPack lays out the folders that resOf climbs
 * and writeCatalog writes into, so the three must agree on the layout.
 */
#include "content/catalog/catalog_fixture.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

namespace wrn::test {

namespace fs = std::filesystem;

content::Product catalogPack(const fs::path& root, std::string_view name, std::int32_t number,
                             std::size_t objectEntries) {
    RawPackageBuilder objects;
    // The running number keeps the entries distinct; their content is empty.
    for (std::size_t entry = 0; entry < objectEntries; ++entry)
        objects.add(0x10, 0, static_cast<std::uint32_t>(entry), {});
    fs::path package = root / name / "TZData" / "Res" / "Objects" / "objects.package";
    writeFile(package, objects.build());
    content::Product pack;
    pack.code = std::string(name);
    pack.name = std::string(name);
    pack.number = number;
    pack.objectPackages = {package};
    return pack;
}

// Two steps up from Res/Objects/objects.package. The pack needs at least one object package.
fs::path resOf(const content::Product& pack) { return pack.objectPackages.front().parent_path().parent_path(); }

void writeCatalog(const content::Product& pack, std::string_view leaf, std::string_view file,
                  const std::vector<CatalogEntry>& entries) {
    writeFile(resOf(pack) / "Catalog" / leaf / file, catalogPackage(entries));
}

} // namespace wrn::test
