/*
 * Fills and changes the outfits of an AgeData, which maps a key of category and part type to a
 * list of part links. The free functions read its looks, carry pieces over from another AgeData
 * and set the defaults of category 128; CatalogDraws picks random parts per category and finds
 * hair in another colour. Catalog queries take gender, species and tones from looksOf at the time
 * of the call, so those properties must be set before anything is drawn. Type 8 excludes types 4
 * and 16 within a category, which is why writes often erase other keys first.
 */
#include "scene/zora/catalog_draws.h"

#include "formats/code/propset.h"

#include <algorithm>

namespace wrn::scene::draws {

namespace {

constexpr std::uint32_t kSkinCategory = 128;
constexpr std::uint32_t kBodyChance = 0x828F5C28; // a body instead of top and bottom 49 times in 100

// fill leaves these three categories as they are.
bool filledCategory(std::uint32_t category) { return category != 128 && category != 1024 && category != 2048; }

// Categories whose hair must not be one that needs a hat.
bool hatlessCategory(std::uint32_t category) {
    return category == 8 || category == 16 || category == 64 || category == 128 || category == 512 || category == 2048;
}

// The first exact fitness wins, then the last part with fitness 0, then the first part of all.
// With fitnesses 0, 2, 0 and 4 wanted, the third is chosen. The list must not be empty.
const CatalogPart* chosenDefault(const std::vector<const CatalogPart*>& found, std::uint32_t fitness) {
    for (const CatalogPart* part : found)
        if (part->fitness == fitness) return part;
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if ((*it)->fitness == 0) return *it;
    return found.front();
}

} // namespace

Looks looksOf(const AgeData& data) {
    Looks looks;
    looks.species = propset::number(data.properties, "species");
    // A species of 0 would share no bit with a part, so it counts as 1.
    if (looks.species == 0) looks.species = 1;
    looks.age = propset::number(data.properties, "age");
    looks.gender = propset::number(data.properties, "gender");
    looks.fitness = propset::number(data.properties, "fitness");
    if (auto it = data.properties.find("skincolor"); it != data.properties.end()) looks.skinTone = it->second;
    if (auto it = data.properties.find("haircolor"); it != data.properties.end()) looks.hairTone = it->second;
    return looks;
}

// The result tells putOnOutfit which pieces to carry over. A missing value and 255 both mean
// everything; 255 taken literally would lack bits 0x100 and 0x400.
std::uint32_t lockOf(const AgeData& data) {
    if (!data.properties.count("validparts")) return 0xFFFF;
    const std::uint32_t v = propset::number(data.properties, "validparts");
    return v == 255 ? 0xFFFF : v;
}

// The category fills the upper half: category 8 with type 4 gives 0x80004. Part types must stay
// below 0x10000 or they would run into it.
std::uint32_t listKey(std::uint32_t category, std::uint32_t partType) { return (category << 16) | partType; }

// If the source lacks the key, the target keeps its own value.
void copyProperty(AgeData& target, const AgeData& source, const std::string& key) {
    if (auto it = source.properties.find(key); it != source.properties.end()) target.properties[key] = it->second;
}

// Expects the form catalogGuid returns, as a dash would count as a tone; an empty text counts as
// none.
bool noTone(const std::string& catalogForm) {
    return std::all_of(catalogForm.begin(), catalogForm.end(), [](char c) { return c == '0'; });
}

// Only the test uses the catalog form; the text is returned as it came.
std::optional<std::string> toneOrNone(const std::string& text) {
    if (noTone(catalogGuid(text))) return std::nullopt;
    return text;
}

bool flagsPass(std::uint32_t flags, std::uint32_t required, std::uint32_t excluded) {
    if (required == 0 && excluded == 0) return true;
    // One shared bit is enough on either side: flags 6 pass with 2 required and 1 excluded, but
    // fail once 4 is excluded.
    return (required == kAnyFlag || (flags & required) != 0) && (flags & excluded) == 0;
}

// The pointer leads into data, so it must not be used after that key is erased.
const std::vector<scenegraph::Link>* listOf(const AgeData& data, std::uint32_t key) {
    auto it = data.outfits.find(key);
    return it == data.outfits.end() ? nullptr : &it->second;
}

bool hasEntries(const AgeData& data, std::uint32_t key) {
    const std::vector<scenegraph::Link>* list = listOf(data, key);
    return list && !list->empty();
}

void putOnOutfit(AgeData& target, const AgeData& source, std::vector<std::string>& problems, std::uint32_t handled) {
    const std::uint32_t v = lockOf(source);
    if (v & 0x80) {
        copyProperty(target, source, "age");
        copyProperty(target, source, "stretch");
    }
    if (v & 0x100) copyProperty(target, source, "gender");
    if (v & 0x40) copyProperty(target, source, "fitness");
    // The lowest five bits aren't carried out here. Callers name the ones they deal with in
    // handled, and what is left adds a single problem.
    if ((v & 0x1F & ~handled) != 0) problems.emplace_back(kNotPutOn);
    if (v & 0x400) {
        for (std::uint32_t type : {8u, 16u, 4u, 1u}) {
            const std::uint32_t key = listKey(2048, type);
            // Erased even if the source has nothing for the key, so category 2048 ends up like the
            // source for these types. The loop further down leaves the target alone in that case.
            target.outfits.erase(key);
            if (hasEntries(source, key)) target.outfits[key] = *listOf(source, key);
        }
    }
    if (!(v & 0x20)) return;
    // Type 8 must come last: if a source has both 4 and 8 in a category, 8 then removes the 4 just
    // copied. In another order both would remain.
    for (std::uint32_t type : {4u, 16u, 8u}) {
        for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
            const std::uint32_t c = 1u << i;
            if (c == 128 || c == 2048 || !hasEntries(source, listKey(c, type))) continue;
            // A top or bottom can't stay beside a body. A source with only type 4 replaces the
            // target's 4, drops its 8 and keeps its 16.
            target.outfits.erase(listKey(c, 8));
            if (type == 8) {
                target.outfits.erase(listKey(c, 4));
                target.outfits.erase(listKey(c, 16));
            }
            target.outfits[listKey(c, type)] = *listOf(source, listKey(c, type));
        }
    }
}

void defaultOutfits(const OutfitCatalog& catalog, AgeData& data) {
    const Looks looks = looksOf(data);
    for (std::uint32_t type : {2u, 1u, 4u, 16u, 8u}) {
        // Erased before the search, so a type without a match ends up with no entry instead of an
        // old one.
        data.outfits.erase(listKey(kSkinCategory, type));
        PartQuery query{.ages = catalogAgeOf(looks.age),
                        .genders = looks.gender,
                        .species = looks.species,
                        .parts = type,
                        .categories = kSkinCategory,
                        .skinTone = looks.skinTone,
                        .hairTone = looks.hairTone};
        const std::vector<const CatalogPart*> found = findParts(catalog, query);
        if (!found.empty()) data.outfits[listKey(kSkinCategory, type)] = {chosenDefault(found, looks.fitness)->key};
    }
}

void CatalogDraws::defaultOutfits() { draws::defaultOutfits(catalog, data); }

std::vector<const CatalogPart*> CatalogDraws::candidates(std::uint32_t partTypes, std::uint32_t category,
                                                         std::uint32_t required, std::uint32_t excluded) const {
    const Looks looks = looksOf(data);
    PartQuery query{.ages = catalogAge,
                    .genders = looks.gender,
                    .species = looks.species,
                    .parts = partTypes,
                    .categories = category,
                    .skinTone = looks.skinTone,
                    .hairTone = looks.hairTone};
    std::vector<const CatalogPart*> found = findParts(catalog, query);
    // PartQuery is given no flags, so they are checked on its results; the catalog's order is
    // kept.
    std::erase_if(found, [&](const CatalogPart* part) { return !flagsPass(part->flags, required, excluded); });
    return found;
}

void CatalogDraws::put(std::uint32_t category, std::uint32_t partType, const std::vector<const CatalogPart*>& from,
                       std::initializer_list<std::uint32_t> cleared) {
    // Clearing comes before the empty check, so an empty list still empties the cleared types.
    for (std::uint32_t type : cleared)
        data.outfits.erase(listKey(category, type));
    if (from.empty()) return;
    // Draws one random number, and none when the list is empty. below needs a size of at least 1.
    data.outfits[listKey(category, partType)] = {from[random.below(static_cast<std::uint32_t>(from.size()))]->key};
}

void CatalogDraws::fill(std::uint32_t required, std::uint32_t excluded) {
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
        const std::uint32_t c = 1u << i;
        if (!filledCategory(c)) continue;
        // Drawn once for every filled category, even if it has no bodies, which then falls through
        // to top and bottom. Moving or skipping a draw changes all later picks for the same random
        // sequence.
        if (random.next() > kBodyChance) {
            if (auto bodies = candidates(8, c, required, excluded); !bodies.empty()) {
                put(c, 8, bodies, {8, 16, 4});
                continue;
            }
        }
        // Leaves type 16 in place, so an earlier bottom stays if neither a bottom nor a body is
        // found below.
        if (auto tops = candidates(4, c, required, excluded); !tops.empty()) put(c, 4, tops, {8, 4});
        if (auto bottoms = candidates(16, c, required, excluded); !bottoms.empty()) {
            put(c, 16, bottoms, {8, 16});
        } else if (auto bodies = candidates(8, c, required, excluded); !bodies.empty()) {
            // No bottom fits, so a body replaces the top that may just have been put on.
            put(c, 8, bodies, {8, 16, 4});
        }
    }
}

// Returns exactly one link per key, in the same order, so positions still match the input.
std::vector<scenegraph::Link> CatalogDraws::inHairColour(const std::vector<scenegraph::Link>& keys,
                                                         std::uint32_t category, const Looks& looks) const {
    const std::string target =
        noTone(catalogGuid(looks.hairTone)) ? "00000002-0000-0000-0000-000000000000" : looks.hairTone;
    const std::string targetForm = catalogGuid(target);
    std::vector<scenegraph::Link> recoloured;
    for (const scenegraph::Link& key : keys) {
        const CatalogPart* part = findPart(catalog, key);
        // Hair stays as it is if the catalog doesn't know it, it has no tone, it already has the
        // wanted tone or it has the tone compared here.
        if (!part || noTone(part->hairTone) || part->hairTone == targetForm ||
            part->hairTone == catalogGuid("00000006-0000-0000-0000-000000000000")) {
            recoloured.push_back(key);
            continue;
        }
        PartFilter filter{.parts = 1,
                          .species = looks.species,
                          .ages = looks.age,
                          .genders = looks.gender,
                          .categories = category,
                          .requiredFlags = part->flags,
                          .family = part->family,
                          .skinTone = toneOrNone(looks.skinTone),
                          .hairTone = target};
        // Set once before both searches, so the second attempt keeps it.
        if (hatlessCategory(category)) filter.excludedFlags = 0x2;
        std::vector<const CatalogPart*> found = filterParts(catalog, filter, 1);
        if (found.empty()) {
            // The first search asks for the part's own flags; if that finds nothing, any flags
            // will do, but family, age, gender and category still have to fit.
            filter.requiredFlags.reset();
            found = filterParts(catalog, filter, 1);
        }
        // Without a match the old hair stays, so no key is lost.
        recoloured.push_back(found.empty() ? key : found.front()->key);
    }
    return recoloured;
}

} // namespace wrn::scene::draws
