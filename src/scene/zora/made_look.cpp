/*
 * Makes the look of a new character: its properties, outfit lists, face overlays and face
 * template. makeLook starts from fixed properties, draws random parts from the catalog, lays the
 * locked parts of the matching templates over them and last fits one hair to the outfits. The look
 * under work lives in draws.data, which nearly every step reads and changes, so the order of the
 * steps matters. They also share one random source, so an added or skipped draw shifts the results
 * after it. pickOutfit and putOn serve single outfits apart from that path.
 */
#include "scene/zora/catalog_draws.h"

#include "formats/code/propset.h"

#include <map>

namespace wrn::scene {

namespace {

using draws::hasEntries;
using draws::kCategoryCount;
using draws::listKey;
using draws::Looks;
using draws::looksOf;

// A set bit tells draw to skip a step: 0x01 skin tone, 0x02 hair tone, 0x04 hair, 0x08 face, 0x20
// the outfit fill. 0xC9 sets 0x01 and 0x08, so skin tone and face are skipped; 0xC1 skips only the
// skin tone; 0xFE leaves nothing but the skin tone.
constexpr std::uint32_t kNoFace = 0xFFFFFFC9;
constexpr std::uint32_t kWholeLook = 0xFFFFFFC1;
constexpr std::uint32_t kSkinOnly = 0xFFFFFFFE;
// The rates given here are the shares above the constants: 0x428F5C29 is 0.26 of 2^32, which
// leaves 0.74, and 0xE8F5C290 is 0.91, which leaves 0.09.
constexpr std::uint32_t kUpperLipChance = 0x428F5C29; // 74 in 100 grown men
constexpr std::uint32_t kBlemishChance = 0xE8F5C290;  // 9 in 100
const char* const kZeroTone = "00000000-0000-0000-0000-000000000000";

bool bits(std::uint32_t value, std::uint32_t mask) { return (value & mask) != 0; }
bool hatlessLook(std::uint32_t c) { return c == 8 || c == 16 || c == 64 || c == 512; }

// The state of one makeLook call. The request and the templates are held by reference and must
// outlive it.
struct MadeLookDraws {
    draws::CatalogDraws draws;
    const NewCharacter& request;
    const std::vector<AgeData>& templates;
    MadeLook made{};

    bool fitsEntry(const CatalogPart& entry, std::uint32_t required, std::uint32_t excluded) const {
        return bits(entry.age, draws.catalogAge) && bits(entry.gender, request.gender) && bits(entry.species, 1) &&
               draws::flagsPass(entry.flags, required, excluded);
    }

    std::vector<const CatalogPart*> tones(const std::vector<CatalogPart>& list, std::uint32_t required,
                                          std::uint32_t excluded) const {
        std::vector<const CatalogPart*> kept;
        for (const CatalogPart& entry : list)
            if (fitsEntry(entry, required, excluded)) kept.push_back(&entry);
        return kept;
    }

    const CatalogPart* pick(const std::vector<const CatalogPart*>& list) {
        // An empty list takes no number from the random source.
        if (list.empty()) return nullptr;
        return list[draws.random.below(static_cast<std::uint32_t>(list.size()))];
    }

    void drawTone(const std::vector<CatalogPart>& list, const char* key, const char* fallback, std::uint32_t required,
                  std::uint32_t excluded) {
        const CatalogPart* tone = pick(tones(list, required, excluded));
        draws.data.properties[key] = tone ? tone->family : fallback;
    }

    // One hair is drawn from category 1 and given to every category except 128 and 2048. Where
    // hatlessLook holds, a hair with flag 0x2 gives way to the first one of its family without
    // that flag; if there is none, the drawn hair stays. With no candidates at all the lists are
    // left as they were.
    void drawHair(std::uint32_t required, std::uint32_t excluded) {
        const CatalogPart* hair = pick(draws.candidates(1, 1, required, excluded));
        if (!hair) return;
        for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
            const std::uint32_t c = 1u << i;
            if (c == 128 || c == 2048) continue;
            const CatalogPart* chosen = hair;
            if (bits(hair->flags, 0x2) && hatlessLook(c)) {
                for (const CatalogPart* other : draws.candidates(1, c, 0, 0))
                    if (other->family == hair->family && !bits(other->flags, 0x2)) {
                        chosen = other;
                        break;
                    }
            }
            draws.data.outfits[listKey(c, 1)] = {chosen->key};
        }
    }

    // A tone rules an entry out only when both the entry and the look have one and they differ.
    // Both sides are compared as plain text, which is why drawFace passes the look's tones through
    // catalogGuid.
    bool overlayFits(const CatalogPart& entry, const std::string& skin, const std::string& hair) const {
        const auto toneFits = [](const std::string& part, const std::string& look) {
            return draws::noTone(part) || draws::noTone(look) || part == look;
        };
        return toneFits(entry.skinTone, skin) && toneFits(entry.hairTone, hair) &&
               (entry.categories == 0 || bits(entry.categories, 1));
    }

    void drawFace(std::uint32_t required, std::uint32_t excluded) {
        const Looks looks = looksOf(draws.data);
        const std::string skin = catalogGuid(looks.skinTone);
        const std::string hair = catalogGuid(looks.hairTone);
        std::map<std::uint32_t, std::vector<const CatalogPart*>> bySubtype;
        for (const CatalogPart& entry : draws.catalog.overlays)
            if (fitsEntry(entry, required, excluded) && overlayFits(entry, skin, hair))
                bySubtype[entry.subtype].push_back(&entry);
        // Indexing the map with a subtype it lacks makes an empty list, for which pick returns
        // null, so the subtype is simply left out.
        if (const CatalogPart* brow = pick(bySubtype[1])) made.overlays.push_back(brow->key);
        if (const CatalogPart* eyes = pick(bySubtype[3])) {
            draws.data.properties["eyecolor"] = eyes->family;
            made.overlays.push_back(eyes->key);
        }
        const bool grownMan = request.gender == 2 && draws.catalogAge != 1 && draws.catalogAge != 2;
        // The list is tested before the chance, so no random number is spent when there is nothing
        // to pick, and pick can't return null for the dereference below.
        if (grownMan && !bySubtype[0].empty() && draws.random.chance(kUpperLipChance))
            made.overlays.push_back(pick(bySubtype[0])->key);
        if (!bySubtype[5].empty() && draws.random.chance(kBlemishChance))
            made.overlays.push_back(pick(bySubtype[5])->key);
        if (const CatalogPart* face = pick(tones(draws.catalog.faceTemplates, required, excluded)))
            made.faceTemplate = face->family;
    }

    // The tones come first because drawFace reads them back from the look to choose overlays that
    // match. defaultOutfits runs whatever the flags say, even when only the skin tone is drawn.
    void draw(std::uint32_t flags, std::uint32_t required, std::uint32_t excluded) {
        const OutfitCatalog& catalog = draws.catalog;
        if (!bits(flags, 0x01))
            drawTone(catalog.skinTones, "skincolor", "b9a94827-7544-450c-a8f4-6f643ae89a71", required, excluded);
        if (!bits(flags, 0x02))
            drawTone(catalog.hairTones, "haircolor", "00000001-0000-0000-0000-000000000000", required, excluded);
        draws.defaultOutfits();
        if (!bits(flags, 0x04)) drawHair(required, excluded);
        if (!bits(flags, 0x08)) drawFace(required, excluded);
        if (!bits(flags, 0x20)) draws.fill(required, excluded);
    }

    // Age and gender must be equal here, not just share a bit as in fitsEntry.
    bool applies(const AgeData& outfit) const {
        const Looks looks = looksOf(outfit);
        return looks.species == 1 && looks.age == request.age && looks.gender == request.gender;
    }

    void takeOver(const AgeData& outfit);
    void fitHairToEveryOutfit();
};

void MadeLookDraws::takeOver(const AgeData& outfit) {
    AgeData& look = draws.data;
    // The lock bits choose what the template imposes: 0x02 the hair colour, 0x10 or 0x8000 the eye
    // colour, 0x10 list 32, 0x08 list 2 and 0x04 the hair lists.
    const std::uint32_t v = draws::lockOf(outfit);
    draws::putOnOutfit(look, outfit, made.problems, 30);
    if (bits(v, 0x02)) draws::copyProperty(look, outfit, "haircolor");
    if (bits(v, 0x10 | 0x8000)) draws::copyProperty(look, outfit, "eyecolor");
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
        const std::uint32_t c = 1u << i;
        if (c == 128 || c == 2048) continue;
        if (bits(v, 0x10)) {
            // Erasing first means that a template with nothing in list 32 clears the look's own.
            // List 2 below is different: it stays unless the template has entries for it.
            look.outfits.erase(listKey(c, 32));
            if (hasEntries(outfit, listKey(c, 32)))
                look.outfits[listKey(c, 32)] = *draws::listOf(outfit, listKey(c, 32));
        }
        if (bits(v, 0x08) && hasEntries(outfit, listKey(c, 2)))
            look.outfits[listKey(c, 2)] = *draws::listOf(outfit, listKey(c, 2));
    }
    if (!bits(v, 0x04)) return;
    // Read only now, so that a hair colour copied above is the one the template's hair is matched
    // to.
    const Looks looks = looksOf(look);
    for (std::uint32_t c : {1u, 8u, 16u, 32u, 64u, 256u, 512u, 1024u, 4096u})
        if (hasEntries(outfit, listKey(c, 1)))
            look.outfits[listKey(c, 1)] = draws.inHairColour(*draws::listOf(outfit, listKey(c, 1)), c, looks);
}

void MadeLookDraws::fitHairToEveryOutfit() {
    AgeData& look = draws.data;
    std::uint32_t active = propset::number(look.properties, "activecat");
    // An active category of 0 counts as category 1, since 0 would name no outfit.
    if (active < 2) active = 1;
    const std::vector<scenegraph::Link>* activeHair = draws::listOf(look, listKey(active, 1));
    if (!activeHair || activeHair->empty()) return;
    const CatalogPart* hair = findPart(draws.catalog, activeHair->front());
    // This part belongs to the catalog, while activeHair points into the look, whose lists the
    // loop overwrites. The loop therefore works from the part alone.
    if (!hair) return;
    const Looks looks = looksOf(look);
    for (std::uint32_t i = 0; i < kCategoryCount; ++i) {
        const std::uint32_t c = 1u << i;
        if (c == 128 || c == 1024 || c == 2048) continue;
        PartFilter filter{.parts = 1,
                          .species = looks.species,
                          .ages = draws.catalogAge,
                          .genders = looks.gender,
                          .categories = c,
                          .skinTone = draws::toneOrNone(looks.skinTone),
                          .hairTone = draws::toneOrNone(looks.hairTone)};
        // The active hair is kept wherever it passes the plain filter. Only after it fails do the
        // family and, for the hatless categories, the ban on flag 0x2 narrow the search for a
        // relative.
        if (fitsFilter(*hair, filter)) {
            look.outfits[listKey(c, 1)] = {hair->key};
            continue;
        }
        filter.family = hair->family;
        if (hatlessLook(c)) filter.excludedFlags = 0x2;
        const std::vector<const CatalogPart*> found = filterParts(draws.catalog, filter, 1);
        // The category keeps the hair it had, and a problem is added for each category that fails
        // this way.
        if (found.empty())
            made.problems.emplace_back(kHairUnknown);
        else
            look.outfits[listKey(c, 1)] = {found.front()->key};
    }
}

// Properties are stored as text, numbers included. Species "1" is what fitsEntry and applies
// expect, and only age 4 gets a stretch other than 1.
AgeData newLook(const NewCharacter& request) {
    AgeData look;
    look.properties = {{"age", std::to_string(request.age)},
                       {"gender", std::to_string(request.gender)},
                       {"species", "1"},
                       {"fitness", "0"},
                       {"stretch", request.age == 4 ? "0.94" : "1"},
                       {"skincolor", kZeroTone},
                       {"haircolor", kZeroTone},
                       {"eyecolor", kZeroTone}};
    return look;
}

} // namespace

MadeLook makeLook(const NewCharacter& request, const std::vector<AgeData>& templates, const OutfitCatalog& catalog,
                  OutfitRandom& random) {
    MadeLookDraws work{{catalog, random, catalogAgeOf(request.age), newLook(request)}, request, templates};
    work.draws.defaultOutfits();
    work.draws.fill(4, 0);
    bool faceLocked = false;
    // One matching template with lock bit 0x08 is enough to leave the face undrawn. The result
    // then has no overlays or face template of its own, and kFaceNotMade is reported.
    for (const AgeData& outfit : templates)
        if (work.applies(outfit) && bits(draws::lockOf(outfit), 0x08)) {
            faceLocked = true;
            break;
        }
    work.draw(faceLocked ? kNoFace : kWholeLook, draws::kAnyFlag, 9);
    // A request of 1 to 4 names a tone directly: 3 gives "00000003-0000-0000-0000-000000000000".
    // Any other number has one drawn from the catalog. Both happen after the hair and face have
    // been drawn.
    if (request.skinTone >= 1 && request.skinTone <= 4)
        work.draws.data.properties["skincolor"] =
            "0000000" + std::to_string(request.skinTone) + "-0000-0000-0000-000000000000";
    else
        work.draw(kSkinOnly, draws::kAnyFlag, 9);
    // Templates are applied in list order, so a later one overrides an earlier one where both lock
    // the same thing. The hair is fitted afterwards because they can change both the hair and its
    // colour.
    for (const AgeData& outfit : templates)
        if (work.applies(outfit)) work.takeOver(outfit);
    work.fitHairToEveryOutfit();
    if (faceLocked) work.made.problems.emplace_back(kFaceNotMade);
    work.draws.defaultOutfits();
    work.made.look = std::move(work.draws.data);
    // The result is a member of a local, which a return does not move by itself; without std::move
    // it would be copied.
    return std::move(work.made);
}

const AgeData* pickOutfit(const std::vector<AgeData>& list, std::uint32_t ages, std::uint32_t genders,
                          std::uint32_t seed) {
    std::vector<const AgeData*> fitting;
    for (const AgeData& entry : list) {
        const std::uint32_t age = propset::number(entry.properties, "age");
        const std::uint32_t gender = propset::number(entry.properties, "gender");
        // An entry with age or gender 0 fits every request; otherwise one shared bit is enough.
        if ((age == 0 || bits(age, ages)) && (gender == 0 || bits(gender, genders))) fitting.push_back(&entry);
    }
    if (fitting.size() < 2) return fitting.empty() ? nullptr : fitting.front();
    OutfitRandom step{seed};
    // Scales the random number to an index by taking it as a fraction of 2^32: with three outfits,
    // 0x80000000 gives 1.5, cut to 1. The product needs 64 bits, as it would overflow 32.
    return fitting[(std::uint64_t{step.next()} * fitting.size()) >> 32];
}

// Changes the target in place and hands back the problems met on the way, which makeLook instead
// gathers in its result.
std::vector<std::string> putOn(AgeData& target, const AgeData& source) {
    std::vector<std::string> problems;
    draws::putOnOutfit(target, source, problems, 0);
    return problems;
}

} // namespace wrn::scene
