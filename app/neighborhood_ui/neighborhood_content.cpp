/*
 * Reads from disk what the neighborhood screen shows: pictures of families without a home,
 * pictures of catalog lots, the lived-in lots and the lot cards. NeighborhoodUi::read gathers them
 * into one Content and touches no window, and open later takes that Content over. A picture that
 * isn't found stays as an empty entry, so each list keeps one place per family or lot.
 */
#include "app/neighborhood/neighborhood_build.h"
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "content/nhood/neighborhood_folders.h"
#include "diag/log.h"
#include "formats/nhood/fami.h"
#include "formats/picture/picture.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <system_error>

namespace app {

namespace fs = std::filesystem;
using namespace neighborhood_ui_detail;

namespace {

constexpr std::uint32_t kCatalogPictureType = 0x856DDBAC;
constexpr std::uint32_t kCatalogPictureInstance = 0x35CA0002;

// The instances of the families that have members but no home lot, ascending, each once.
std::vector<std::uint32_t> homelessFamilies(wrn::dbpf::Package& package) {
    // familyPictures searches this list by halves and uses the positions in it as picture indexes,
    // so the sorting and the removal of duplicates have to stay.
    std::vector<std::uint32_t> families;
    for (const wrn::dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != wrn::fami::kResourceType || entry.key.instance >= kMaxFamilyInstance) continue;
        wrn::fami::Family family = wrn::fami::parse(package.read(entry));
        if (family.currentLot == 0 && !family.members.empty()) families.push_back(entry.key.instance);
    }
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}

std::vector<wrn::tga::Pixels> familyPictures(const fs::path& neighborhoodFolder,
                                             const std::vector<std::uint32_t>& families) {
    // Sized up front so that picture k belongs to family k. With families 3, 7 and 9, a thumbnail
    // of instance 7 fills index 1, and the other two stay empty until theirs turn up.
    std::vector<wrn::tga::Pixels> pictures(families.size());
    const fs::path path = thumbnailsPackage(neighborhoodFolder);
    if (!isPlainFile(path)) return pictures;
    wrn::dbpf::Package package(path);
    for (const wrn::dbpf::IndexEntry& entry : package.entries) {
        if (entry.key.type != kThumbnailType) continue;
        auto at = std::lower_bound(families.begin(), families.end(), entry.key.instance);
        if (at == families.end() || *at != entry.key.instance) continue;
        if (std::optional<wrn::tga::Pixels> picture = wrn::image::decode(package.read(entry), kMaxSavedPictureSide))
            pictures[std::size_t(at - families.begin())] = std::move(*picture);
    }
    return pictures;
}

bool isCatalogLot(const fs::path& file) {
    const std::string name = file.filename().string();
    return name.size() >= 3 && name.starts_with("cx_") && name.find("Character") == std::string::npos &&
           file.extension() == ".package";
}

// The catalog's lot packages, greatest name first; none without a catalog folder.
std::vector<fs::path> catalogLots(const fs::path& saveFolder) {
    std::vector<fs::path> lots;
    // With the error code, a missing folder or a failed step ends the loop instead of throwing,
    // and the lots found so far are kept.
    std::error_code error;
    for (fs::directory_iterator it(saveFolder / "LotCatalog", error), end; !error && it != end; it.increment(error))
        if (isCatalogLot(it->path())) lots.push_back(it->path());
    // A directory is listed in no fixed order, so sorting is what makes the strip's order the same
    // each time.
    std::sort(lots.begin(), lots.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() > b.filename(); });
    return lots;
}

wrn::tga::Pixels catalogPicture(const fs::path& lot) {
    // An exception here costs one lot its picture, not the whole list: the empty picture returned
    // still takes the lot's place.
    try {
        wrn::dbpf::Package package(lot);
        auto entry = std::find_if(package.entries.begin(), package.entries.end(), [](const auto& each) {
            return each.key.type == kCatalogPictureType && each.key.instance == kCatalogPictureInstance;
        });
        if (entry == package.entries.end()) return {};
        if (std::optional<wrn::tga::Pixels> picture = wrn::image::decode(package.read(*entry), kMaxSavedPictureSide))
            return std::move(*picture);
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("lot catalog: a lot whose picture can't be read is shown without one: ") +
                      error.what());
    }
    return {};
}

} // namespace

NeighborhoodUi::Content NeighborhoodUi::read(const fs::path& neighborhoodFolder, const fs::path& saveFolder) {
    Content content;
    {
        // The block closes the package before the calls below are given the same folder. Nothing
        // is caught here, so an exception from reading the families reaches the caller.
        wrn::dbpf::Package package(wrn::content::neighborhoodPackage(neighborhoodFolder));
        // The app:: prefix is needed, because inside this class the plain name means the member
        // familyPictures.
        content.familyPictures = app::familyPictures(neighborhoodFolder, homelessFamilies(package));
    }
    for (const fs::path& lot : catalogLots(saveFolder))
        content.catalogPictures.push_back(catalogPicture(lot));
    content.livedInLots = app::livedInLots(neighborhoodFolder);
    content.cards = lotCards(neighborhoodFolder);
    return content;
}

} // namespace app
