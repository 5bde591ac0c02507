#pragma once

#include "formats/nhood/nhood_lot.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The neighborhood view's screen. What it shows of the save folder is gathered first, off the main thread, by
// `read`, and handed over whole.
class NeighborhoodUi {
public:
    enum class Bin { none = 0, families = 1, lots = 2 };

    // One picture strip of a bin: its window and its picture slots, left to right (-1 for none).
    struct Strip {
        std::int32_t window = -1;
        std::vector<std::int32_t> items;
    };

    // Everything a lot's card and tag show. A card owns its texts and pictures; cards are moved, never shared.
    struct LotCard {
        struct Tenant {
            std::string familyName;
            std::int64_t funds = 0;
            bool atHome = false; // only then can the apartment be entered
            std::uint32_t apartmentLot = 0;
            std::vector<wrn::tga::Pixels> portraits; // first 8 members, 36 x 36, straight alpha; width 0 for none
        };

        bool community = false;
        std::string name;
        std::string familyName;
        std::string description;
        wrn::tga::Pixels familyPicture;
        bool markedForSale = false;
        std::optional<std::int64_t> worth;
        std::optional<std::int64_t> price;
        bool apartmentBuilding = false;
        std::vector<std::optional<Tenant>> tenants; // one per apartment record, empty where nobody lives
        std::uint32_t apartments = 0;               // at most 4
        std::int64_t rentFrom = 0;
        std::int64_t rentTo = 0;
    };

    using Cards = std::map<std::uint32_t, LotCard>;

    // What the neighborhood build gathers for the screen.
    struct Content {
        std::vector<wrn::tga::Pixels> familyPictures;  // homeless families with members, by record instance
        std::vector<wrn::tga::Pixels> catalogPictures; // the save folder's lot catalog, greatest name first
        std::vector<std::uint32_t> livedInLots;
        Cards cards;
    };

    // Runs on any thread and touches no screen. Throws when the neighborhood package or a family record can't be
    // read, or an existing thumbnails package can't be opened.
    static Content read(const std::filesystem::path& neighborhoodFolder, const std::filesystem::path& saveFolder);
};

namespace neighborhood_ui_detail {

// Save-folder pictures bigger than this on a side stay empty: a small file must not claim gigabytes.
inline constexpr std::uint32_t kMaxSavedPictureSide = 1024;
inline constexpr std::uint32_t kMaxFamilyInstance = 32736; // from here on, the game's own families
inline constexpr std::uint32_t kThumbnailType = 0x8C3CE95A;

// The folder's own name: the last part of its path.
std::string folderName(const std::filesystem::path& folder);
// folder/"Thumbnails"/(name + "_FamilyThumbnails.package").
std::filesystem::path thumbnailsPackage(const std::filesystem::path& neighborhoodFolder);
// Whether the path is a regular file itself, a final link not followed; never throws.
bool isPlainFile(const std::filesystem::path& path);

// A lot's value from its own package; `global21` receives the lot's simulator global 21 when given.
std::optional<std::int32_t> lotValue(const std::filesystem::path& neighborhoodFolder,
                                     const wrn::nhood::LotDescription& description, std::int16_t* global21);

// The cards made from the records of an open neighborhood package; the folder is asked only for lot values,
// character files and portraits. Noted families by lot go to `families` when given. Errors are logged; a record
// that can't be read gives an empty map.
NeighborhoodUi::Cards cardsFromPackage(wrn::dbpf::Package& package, const std::filesystem::path& neighborhoodFolder,
                                       std::map<std::uint32_t, std::uint32_t>* families = nullptr);
// All cards of the neighborhood folder with their family pictures; never throws.
NeighborhoodUi::Cards lotCards(const std::filesystem::path& neighborhoodFolder);

} // namespace neighborhood_ui_detail

} // namespace app
