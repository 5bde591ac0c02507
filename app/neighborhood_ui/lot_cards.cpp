/*
 * Builds a card record for each lot from the neighborhood's package, with values from the lots'
 * own packages, portraits from the character files and family pictures from the thumbnails
 * package. cardsFromPackage reads the records into maps and then works in layers whose order
 * matters: a plain card for each lot, a new card over it where a family lives, then the tenants of
 * apartment buildings. lotCards opens the package, runs this and adds the family pictures last,
 * through the lot-to-family map. Read failures are logged and cost a portrait, a value or all the
 * cards, depending on where they are caught.
 */
#include "app/neighborhood_ui/neighborhood_ui.h"

#include "content/nhood/neighborhood_folders.h"
#include "content/ui/target_pictures.h"
#include "content/ui/ui_pictures.h"
#include "diag/log.h"
#include "formats/code/objd.h"
#include "formats/code/str.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/simi.h"
#include "formats/picture/picture.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>

namespace app {
namespace neighborhood_ui_detail {

namespace fs = std::filesystem;
using Card = NeighborhoodUi::LotCard;

namespace {

constexpr std::uint32_t kStringTableType = 0x53545223;
constexpr std::uint32_t kObjectDefinitionType = 0x4F424A44;
constexpr std::size_t kAgeEntry = 58;
constexpr std::size_t kMaxPortraits = 8;
constexpr std::uint32_t kPortraitSide = 36;
constexpr std::uint32_t kMaxApartments = 4;
constexpr std::uint32_t kLeaveOutSecondPart = 8;
constexpr std::uint8_t kNameLanguage = 1;

bool isCommunity(std::uint8_t lotType) { return lotType == 1 || lotType == 7 || lotType == 10; }
constexpr std::uint8_t kApartmentBuilding = 8;

// What the records step keeps of the neighborhood package, by instance or Zora id.
struct Records {
    std::map<std::uint32_t, wrn::nhood::LotDescription> lots;
    std::map<std::uint32_t, wrn::fami::Family> families;
    std::map<std::uint32_t, wrn::str::StringTable> names;
    std::map<std::uint32_t, std::int16_t> ages;
};

// Catches its own failures, so one bad description costs that person the age, and with it the
// portrait, but not the whole set of cards. A description with 58 words or fewer has no age entry
// and is passed over.
void noteAge(Records& records, wrn::dbpf::Package& package, const wrn::dbpf::IndexEntry& entry) {
    try {
        wrn::sdsc::ZoraDescription zora = wrn::sdsc::parse(package.read(entry));
        if (zora.personData.size() > kAgeEntry) records.ages[zora.zoraId] = zora.personData[kAgeEntry];
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: a Zora description that can't be read is left out: ") + error.what());
    }
}

// Sorts the package's entries into maps in one pass. Where two entries of a type share an
// instance, the later one wins. Apart from the descriptions that noteAge handles, a record that
// can't be parsed throws out of here, and cardsFromPackage then returns no cards.
Records readRecords(wrn::dbpf::Package& package) {
    Records records;
    for (const wrn::dbpf::IndexEntry& entry : package.entries) {
        const std::uint32_t instance = entry.key.instance;
        switch (entry.key.type) {
        case wrn::nhood::kLotDescriptionType:
            records.lots.insert_or_assign(instance, wrn::nhood::parseLotDescription(package.read(entry)));
            break;
        case wrn::fami::kResourceType:
            if (instance < kMaxFamilyInstance)
                records.families.insert_or_assign(instance, wrn::fami::parse(package.read(entry)));
            break;
        case kStringTableType:
            if (instance < kMaxFamilyInstance)
                records.names.insert_or_assign(instance, wrn::str::parse(package.read(entry)));
            break;
        case wrn::sdsc::kResourceType:
            noteAge(records, package, entry);
            break;
        default:
            break;
        }
    }
    return records;
}

// The first and second language-1 texts of the family's own string table; empty where missing.
std::pair<std::string, std::string> familyTexts(const Records& records, std::uint32_t family) {
    std::pair<std::string, std::string> texts;
    auto table = records.names.find(family);
    if (table == records.names.end()) return texts;
    std::vector<const wrn::str::Entry*> entries = table->second.forLanguage(kNameLanguage);
    if (entries.size() > 0) texts.first = entries[0]->text;
    if (entries.size() > 1) texts.second = entries[1]->text;
    return texts;
}

// Makes the card a lot has when nobody is known to live there. Community lots are finished at once
// and have no value looked up. Other lots start as marked for sale; addFamilyCards later replaces
// the card, and Apartments::fill clears the mark.
Card lotCard(const fs::path& folder, const wrn::nhood::LotDescription& lot) {
    Card card;
    card.name = lot.name;
    if (isCommunity(lot.lotType)) {
        card.community = true;
        card.description = lot.description;
        return card;
    }
    card.markedForSale = true;
    card.apartmentBuilding = lot.lotType == kApartmentBuilding;
    std::int16_t global21 = 0;
    std::optional<std::int32_t> value = lotValue(folder, lot, &global21);
    // An apartment building gets no price of its own, and a lot whose value can't be read leaves
    // both amounts unset, which the card shows as empty text.
    if (value && !card.apartmentBuilding) {
        card.price = *value;
        if (global21 == 0) card.worth = *value;
    }
    return card;
}

// Replaces a lot's card with one for the family living there and notes which family that is.
// Families without a lot or members, or whose lot has no record, are skipped. If two families name
// the same lot, the one with the higher instance wins in both maps, as the records are walked in
// rising order.
void addFamilyCards(NeighborhoodUi::Cards& cards, const Records& records, const fs::path& folder,
                    std::map<std::uint32_t, std::uint32_t>& noted) {
    for (const auto& [instance, family] : records.families) {
        if (family.currentLot == 0 || family.members.empty()) continue;
        auto lot = records.lots.find(family.currentLot);
        if (lot == records.lots.end()) continue;
        Card card;
        card.name = lot->second.name;
        std::tie(card.familyName, card.description) = familyTexts(records, instance);
        // Worth is the family's money plus the lot's value, so 20000 and 35000 give 55000. The sum
        // is made in 64 bits so that it can't overflow, and stays unset when the value can't be
        // read.
        if (std::optional<std::int32_t> value = lotValue(folder, lot->second, nullptr))
            card.worth = std::int64_t(family.funds) + *value;
        cards.insert_or_assign(family.currentLot, std::move(card));
        noted[family.currentLot] = instance;
    }
}

// Field 14 plus field 15 x 65536 of the definition's words; 0 without field 14.
std::uint32_t characterId(const wrn::objd::ObjectDefinition& definition) {
    // Words 5 and 1 in fields 14 and 15 give 5 + 65536 = 65541. If the definition ends after field
    // 14, the high part counts as 0.
    const std::vector<std::uint16_t>& words = definition.words;
    if (words.size() < 15) return 0;
    const std::uint32_t high = words.size() > 15 ? words[15] : 0;
    return words[14] + high * 65536u;
}

// Maps each character id to its file, judged by the first object definition in the package. If two
// files carry the same id, try_emplace keeps the first. A file without a definition is passed
// over, and one that can't be read is logged while the others go on.
std::map<std::uint32_t, fs::path> charactersById(const fs::path& folder) {
    std::map<std::uint32_t, fs::path> files;
    for (const fs::path& file : wrn::content::characterFiles(folder)) {
        try {
            wrn::dbpf::Package package(file);
            auto entry = std::find_if(package.entries.begin(), package.entries.end(),
                                      [](const auto& each) { return each.key.type == kObjectDefinitionType; });
            if (entry == package.entries.end()) continue;
            files.try_emplace(characterId(wrn::objd::parse(package.read(*entry))), file);
        } catch (const std::exception& error) {
            WRN_WARN_ONCE(std::string("neighborhood: a character file that can't be read has no portrait: ") +
                          error.what());
        }
    }
    return files;
}

// Needs both an age, which selects the image, and a character file. An empty picture is returned
// when either is missing, when the age has no image or when reading fails, so the caller can store
// the result without a check.
wrn::tga::Pixels portraitOf(const Records& records, const std::map<std::uint32_t, fs::path>& characters,
                            std::uint32_t zora) {
    auto age = records.ages.find(zora);
    if (age == records.ages.end()) return {};
    std::optional<std::uint32_t> choice = wrn::content::portraitImage(age->second);
    auto file = characters.find(zora);
    if (!choice || file == characters.end()) return {};
    try {
        std::optional<wrn::tga::Pixels> picture = wrn::content::readCharacterPortrait(file->second, *choice);
        if (!picture) return {};
        return wrn::content::unpremultiplied(wrn::content::cubicScaled(*picture, kPortraitSide, kPortraitSide));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: a Zora's portrait can't be read: ") + error.what());
        return {};
    }
}

// Holds the character files found for one tenant so that later tenants and buildings can use them
// too. The records and the folder are kept by reference and must outlive the object.
class Apartments {
public:
    Apartments(const Records& records, const fs::path& folder) : records(records), folder(folder) {}

    void fill(Card& card, const wrn::nhood::LotDescription& lot) {
        card.markedForSale = false;
        // An apartment nobody lives in is stored as an empty entry and not left out, so the card's
        // row k still stands for the building's apartment k.
        for (const wrn::nhood::LotDescription::Tenant& apartment : lot.tenants)
            card.tenants.push_back(tenantOf(apartment.lot));
        // The count is held to the card's 4 rows, so an infoByte of 6 becomes 4. The rent range
        // starts at infoSecond and ends at infoFirst.
        card.apartments = std::min<std::uint32_t>(lot.infoByte, kMaxApartments);
        card.rentFrom = lot.infoSecond;
        card.rentTo = lot.infoFirst;
    }

private:
    const Records& records;
    const fs::path& folder;
    std::map<std::uint32_t, fs::path> characters;

    std::optional<Card::Tenant> tenantOf(std::uint32_t apartmentLot) {
        auto found = std::find_if(records.families.begin(), records.families.end(), [&](const auto& each) {
            // The test against 0 keeps an apartment with lot number 0 from matching a family that
            // has no lot.
            return each.second.currentLot != 0 && each.second.currentLot == apartmentLot;
        });
        if (found == records.families.end()) return std::nullopt;
        const wrn::fami::Family& family = found->second;
        Card::Tenant tenant;
        tenant.familyName = familyTexts(records, found->first).first;
        tenant.funds = family.funds;
        tenant.atHome = family.vacationLot == family.currentLot;
        tenant.apartmentLot = apartmentLot;
        // Opening each character file is slow work, so it waits until a first occupied apartment
        // needs portraits.
        if (characters.empty()) characters = charactersById(folder);
        const std::size_t count = std::min(family.members.size(), kMaxPortraits);
        for (std::size_t i = 0; i < count; ++i)
            tenant.portraits.push_back(portraitOf(records, characters, family.members[i]));
        return tenant;
    }
};

// Works on the cards that the earlier steps made for the buildings. A building without listed
// tenants is left alone and so stays marked for sale, a state for which showCard shows no card.
void addApartments(NeighborhoodUi::Cards& cards, const Records& records, const fs::path& folder) {
    Apartments apartments(records, folder);
    for (const auto& [instance, lot] : records.lots)
        if (lot.lotType == kApartmentBuilding && !lot.tenants.empty()) apartments.fill(cards[instance], lot);
}

// Pictures are stored by family and cards by lot, so each thumbnail is matched by walking the
// noted pairs, and just the matching ones are read and decoded. If a read throws, the pictures
// already placed stay and the remaining cards go without.
void addFamilyPictures(NeighborhoodUi::Cards& cards, const fs::path& folder,
                       const std::map<std::uint32_t, std::uint32_t>& noted) {
    const fs::path path = thumbnailsPackage(folder);
    if (!isPlainFile(path)) return;
    try {
        wrn::dbpf::Package package(path);
        if (noted.empty()) return;
        for (const wrn::dbpf::IndexEntry& entry : package.entries) {
            if (entry.key.type != kThumbnailType) continue;
            for (const auto& [lot, family] : noted) {
                if (family != entry.key.instance) continue;
                if (std::optional<wrn::tga::Pixels> picture =
                        wrn::image::decode(package.read(entry), kMaxSavedPictureSide))
                    cards[lot].familyPicture = std::move(*picture);
            }
        }
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: the family pictures can't be read: ") + error.what());
    }
}

// Gives no value when the package has no matching entry or its parts can't be made out; other
// failures are thrown on to lotValue. The global21 pointer may be null, for callers that need the
// value alone.
std::optional<std::int32_t> readLotValue(const fs::path& path, const wrn::nhood::LotDescription& description,
                                         std::int16_t* global21) {
    wrn::dbpf::Package package(path);
    auto entry = std::find_if(package.entries.begin(), package.entries.end(),
                              [](const auto& each) { return each.key.type == wrn::simi::kMagic; });
    if (entry == package.entries.end()) return std::nullopt;
    std::optional<wrn::simi::LotValue> parts = wrn::simi::readLotValue(package.read(*entry));
    if (!parts) return std::nullopt;
    if (global21) *global21 = parts->global21;
    // Tests a single bit of the lot's word: 10 is 8 + 2 and leaves the second part out, while 5
    // does not.
    return wrn::simi::lotValue(*parts, (description.infoWord & kLeaveOutSecondPart) != 0);
}

} // namespace

// A path that ends in a separator has an empty filename, so "saves/N001/" takes the name from its
// parent path and gives "N001", the same as "saves/N001".
std::string folderName(const fs::path& folder) {
    fs::path name = folder.filename();
    if (name.empty()) name = folder.parent_path().filename();
    return name.string();
}

fs::path thumbnailsPackage(const fs::path& neighborhoodFolder) {
    return neighborhoodFolder / "Thumbnails" / (folderName(neighborhoodFolder) + "_FamilyThumbnails.package");
}

// Looks at the path itself without following a symbolic link, so a link to a regular file gives
// false. A missing file or a failed query gives false too, since the error goes into the code and
// is not thrown.
bool isPlainFile(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// For a folder "N001" and lot number 7 this reads Lots/N001_Lot7.package. A missing file is a
// normal case and gives no value without a log line; a file that fails while being read is logged
// and also gives none.
std::optional<std::int32_t> lotValue(const fs::path& neighborhoodFolder, const wrn::nhood::LotDescription& description,
                                     std::int16_t* global21) {
    const fs::path path =
        neighborhoodFolder / "Lots" /
        (folderName(neighborhoodFolder) + "_Lot" + std::to_string(description.lotNumber) + ".package");
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    try {
        return readLotValue(path, description, global21);
    } catch (const std::exception& failure) {
        WRN_WARN_ONCE(std::string("neighborhood: a lot's value can't be read: ") + failure.what());
        return std::nullopt;
    }
}

// All or nothing: if the records can't be read, the result is empty and `families` is cleared, so
// the two outputs never disagree. The map is filled locally and handed over after the last step
// that reads anything. `families` may be null when the caller has no use for it.
NeighborhoodUi::Cards cardsFromPackage(wrn::dbpf::Package& package, const fs::path& neighborhoodFolder,
                                       std::map<std::uint32_t, std::uint32_t>* families) {
    try {
        const Records records = readRecords(package);
        NeighborhoodUi::Cards cards;
        for (const auto& [instance, lot] : records.lots)
            cards.emplace(instance, lotCard(neighborhoodFolder, lot));
        std::map<std::uint32_t, std::uint32_t> noted;
        addFamilyCards(cards, records, neighborhoodFolder, noted);
        addApartments(cards, records, neighborhoodFolder);
        if (families) *families = std::move(noted);
        return cards;
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: the lots' cards can't be read: ") + error.what());
        if (families) families->clear();
        return {};
    }
}

NeighborhoodUi::Cards lotCards(const fs::path& neighborhoodFolder) {
    // The optional lets the package be opened inside the try block and still be used after it.
    std::optional<wrn::dbpf::Package> package;
    try {
        package.emplace(wrn::content::neighborhoodPackage(neighborhoodFolder));
    } catch (const std::exception& error) {
        WRN_WARN_ONCE(std::string("neighborhood: the lots' cards can't be read: ") + error.what());
        return {};
    }
    std::map<std::uint32_t, std::uint32_t> families;
    NeighborhoodUi::Cards cards = cardsFromPackage(*package, neighborhoodFolder, &families);
    addFamilyPictures(cards, neighborhoodFolder, families);
    return cards;
}

} // namespace neighborhood_ui_detail
} // namespace app
