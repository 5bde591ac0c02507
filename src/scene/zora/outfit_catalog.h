#pragma once

#include "content/install/installed_packs.h"
#include "formats/code/propset.h"
#include "formats/scenegraph/scenegraph_container.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The game's skin catalog (clothing, hair, face parts, tones, overlays and face templates of every pack and the
// downloads) read into one sorted catalog, and a Zora's age data (its properties and outfit lists) read into one
// value. Looks, random looks, age-up, hair choice, bins and skin composites all start from these.
namespace wrn::scene {

namespace catalogtype {
inline constexpr std::uint32_t kPart = 0xEBCF3E27;
inline constexpr std::uint32_t kSkinTone = 0x4C158081;
inline constexpr std::uint32_t kHairTone = 0x8C1580B5;
inline constexpr std::uint32_t kMeshOverlay = 0x0C1FE246;
inline constexpr std::uint32_t kTextureOverlay = 0x2C1FD8A1;
inline constexpr std::uint32_t kFaceTemplate = 0x8C93E35C;
inline constexpr std::uint32_t kAgeData = 0xAC598EAC;    // a character file's properties for its current age
inline constexpr std::uint32_t kReferences = 0xAC506764; // the list the age data's numbers point into
} // namespace catalogtype

// Part-type bits of the outfit lists' keys (category × 0x10000 + part type).
namespace parttype {
inline constexpr std::uint32_t kHair = 1;
inline constexpr std::uint32_t kFace = 2;
inline constexpr std::uint32_t kTop = 4;
inline constexpr std::uint32_t kBody = 8;
inline constexpr std::uint32_t kBottom = 16;
} // namespace parttype

// By type, then group, then instance-high, then instance, each unsigned.
bool keyOrder(const scenegraph::Link& a, const scenegraph::Link& b);
bool sameKey(const scenegraph::Link& a, const scenegraph::Link& b);

// One catalog entry. Tones and families are in catalog GUID form.
struct CatalogPart {
    scenegraph::Link key{};
    std::uint32_t age = 0;     // age bits, low 7 only
    std::uint32_t gender = 0;  // low 8 bits
    std::uint32_t species = 0; // low 8 bits; a set's 0 reads 1
    std::uint32_t parts = 0;   // part-type bits: "parts", else "outfit"
    std::uint32_t flags = 0;
    std::uint32_t categories = 0; // outfit-category bits as partCategories gives them
    std::uint32_t fitness = 0;
    std::uint32_t subtype = 0;
    std::uint32_t layer = 0;
    std::uint32_t bin = 0;
    std::uint32_t product = 0xFFFF; // the pack; 0xFFFF for none
    std::string skinTone{};
    std::string hairTone{};
    std::string family{}; // a skin tone's or face template's own GUID
};

// Catalog entries know no young adult (64): it wears what adults (8) wear.
inline std::uint32_t catalogAgeOf(std::uint32_t age) { return age == 64 ? 8 : age; }

// Each list sorted in key order.
struct OutfitCatalog {
    std::vector<CatalogPart> parts{};
    std::vector<CatalogPart> skinTones{};
    std::vector<CatalogPart> hairTones{};
    std::vector<CatalogPart> overlays{}; // mesh and texture overlays together
    std::vector<CatalogPart> faceTemplates{};
};

// The list that entries of the resource type go in; null for other types.
std::vector<CatalogPart>* catalogList(OutfitCatalog& catalog, std::uint32_t type);
// Puts every list in key order.
void sortCatalog(OutfitCatalog& catalog);

// One package's copy of a catalog key, while the pack rule runs.
struct PartCopy {
    std::uint32_t packNumber = 0;
    std::optional<std::uint32_t> product{}; // the copy's own "product"
};

struct PartFilter {
    std::uint32_t parts = 0; // bit i (0 to 13) selects the parts with bit i; read by filterParts only
    std::optional<std::uint32_t> species{};
    std::optional<std::uint32_t> ages{};
    std::optional<std::uint32_t> genders{};
    std::optional<std::uint32_t> categories{}; // 0 passes every part
    std::optional<std::uint32_t> requiredFlags{};
    std::optional<std::uint32_t> excludedFlags{};
    std::optional<std::string> family{};
    std::optional<std::string> skinTone{}; // a tone of all zeros passes every part
    std::optional<std::string> hairTone{};
};

struct PartQuery {
    std::uint32_t ages = 0;
    std::uint32_t genders = 0;
    std::uint32_t species = 0;             // 0 matches every part
    std::uint32_t parts = 0;               // bits 0 to 13 scanned in turn
    std::uint32_t categories = 0;          // 0 matches every part
    std::optional<std::string> skinTone{}; // all zeros matches only parts without a tone
    std::optional<std::string> hairTone{};
};

// The skin catalog packages of the packs in game order, every "Skins.package" before any "Jewelry.package", and
// the pack number of each (gameNumber + 1).
std::vector<std::filesystem::path> skinCatalogPackages(const std::vector<content::Product>& products);
std::vector<std::uint32_t> skinCatalogProducts(const std::vector<content::Product>& products);

// The packages and the downloads. With as many numbers as paths, each part's pack is worked out from the packages
// that carry it. Unreadable packages and parts are warned of once and left out.
OutfitCatalog readOutfitCatalog(const std::vector<std::filesystem::path>& packages,
                                const std::vector<std::uint32_t>& packNumbers);

CatalogPart catalogPart(const scenegraph::Link& key, const propset::Map& values);
std::uint32_t partCategories(const propset::Map& values);
// The text's hexadecimal digits lower-cased; 32 zeros when it has none.
std::string catalogGuid(const std::string& text);
// Identifiers as property sets hold them, equal after lower-casing every letter; dashes and braces are not normalised.
bool sameGuid(const std::string& a, const std::string& b);
// An empty tone or the null identifier fits every tone.
bool toneFits(const std::string& tone, const std::string& wanted);
std::uint32_t partProduct(const std::vector<PartCopy>& copies);

// The entry of exactly that key: among the overlays for an overlay type, else among the parts.
const CatalogPart* findPart(const OutfitCatalog& catalog, const scenegraph::Link& key);
bool fitsFilter(const CatalogPart& part, const PartFilter& filter);
// Per selected bit in turn, the fitting parts in key order, at most `limit` in all.
std::vector<const CatalogPart*> filterParts(const OutfitCatalog& catalog, const PartFilter& filter, std::size_t limit);
std::vector<const CatalogPart*> findParts(const OutfitCatalog& catalog, const PartQuery& query);
bool hasSkinTone(const OutfitCatalog& catalog, const std::string& tone, std::uint32_t species, std::uint32_t ages,
                 std::uint32_t genders);

// A Zora's data for one age.
struct AgeData {
    std::map<std::string, std::string> properties{};                  // the set without its outfit-list keys
    std::map<std::uint32_t, std::vector<scenegraph::Link>> outfits{}; // by category × 0x10000 + part type
    std::optional<scenegraph::Link> skeleton{};                       // "skeletonkeyidx" into the references
};

// Never fails on content: counts, lengths and indices that don't fit are cut or skipped.
AgeData readAgeData(const propset::Map& values, const std::vector<scenegraph::Link>& references);
// Without the body lists of categories that also have a top or bottom list with entries.
AgeData workingCopy(AgeData data);
// The part property sets a character file holds, in its index's order. Raises the index's error for a file that
// can't be read.
std::vector<CatalogPart> characterParts(const std::filesystem::path& characterFile);

} // namespace wrn::scene
