/*
 * Gives a new Zora its personality in one of two ways. A child takes each trait from a parent or a
 * draw, paid from a shared pool whose remainder is then spent in cycles; a Zora made from nothing
 * draws a sign and reads its traits from that sign's profile. Trait values are a hundred times the
 * profile numbers, so the sign functions scale between the two. Draws come from the caller's
 * generator, and their order is part of the result.
 */
#include "sim/saving/new_zora/personality.h"

#include "content/ui/zodiac_profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace wrn::sim {

namespace {

// Position i here is column i of a zodiac profile, so a new order would change both sign functions
// as well as the trait order drawn for a child.
constexpr std::array<std::uint64_t, 5> kTraits{6, 2, 5, 7, 3};
constexpr std::int16_t kHighestTrait = 1000;
constexpr int kMostCycles = 64;
constexpr std::size_t kMadeZoraValues = 200;

constexpr std::array<std::int16_t, 12> kAspirationBySign{16, 1, 4, 2, 16, 32, 1, 4, 32, 4, 2, 32};
constexpr std::array<std::int16_t, 12> kPetValueBySign{97, 538, 324, 144, 360, 529, 298, 85, 390, 521, 162, 644};
constexpr std::int16_t kChildAspiration = 64;
constexpr std::int16_t kTeenAge = 16;

struct FaceRegion {
    std::string_view name;
    std::uint32_t percent;       // for a Zora whose gender value isn't 1
    std::uint32_t femalePercent; // for one whose gender value is 1
};
constexpr std::array<FaceRegion, 8> kFaceRegions{{
    {"nose", 66, 50},
    {"brow", 66, 50},
    {"mouth", 50, 66},
    {"cheek", 50, 50},
    {"cheekbones", 50, 66},
    {"eyes", 50, 66},
    {"jaw", 66, 50},
    {"ears", 50, 50},
}};

bool isSign(std::int16_t sign) { return sign >= 1 && sign <= 12; }

// Shuffles by picking from what is left, with bounds 5, 4, 3, 2 and 1.
std::vector<std::uint64_t> drawnTraitOrder(SimRandom& random) {
    std::vector<std::uint64_t> left(kTraits.begin(), kTraits.end());
    std::vector<std::uint64_t> order;
    while (!left.empty()) {
        auto at = left.begin() + random.below(static_cast<std::uint32_t>(left.size()));
        order.push_back(*at);
        left.erase(at);
    }
    return order;
}

} // namespace

namespace personality {

void raiseTrait(Personality& values, std::uint64_t trait, std::int32_t& pool, SimRandom& random) {
    auto steps = static_cast<std::uint32_t>(std::max(pool / 100, 0));
    std::int32_t value = values[trait];
    // With trait 300 and pool 450, below(4) may give 2: the trait becomes 600 and the pool 150. At
    // the cap only the real gain is paid: from 900 the pool loses 100, whatever was drawn.
    std::int32_t raised = value + static_cast<std::int32_t>(random.below(steps)) * 100 + 100;
    raised = std::min<std::int32_t>(kHighestTrait, raised);
    pool -= raised - value;
    values[trait] = static_cast<std::int16_t>(raised);
}

} // namespace personality

Personality childPersonality(const std::function<std::int16_t(bool, std::uint64_t)>& parentValue, SimRandom& random,
                             bool flag) {
    std::vector<std::uint64_t> order = drawnTraitOrder(random);
    std::int32_t pool = flag ? 3500 : 2500;
    std::int32_t floor = flag ? 1000 : 0;
    Personality values;
    for (std::uint64_t trait : order) {
        std::uint32_t source = random.below(3);
        std::int32_t value = source == 0   ? parentValue(true, trait)
                             : source == 1 ? parentValue(false, trait)
                                           : static_cast<std::int32_t>(random.below(10)) * 100 + 100;
        // Traits early in the drawn order have first claim: with 300 points left, a value of 700
        // is cut to 300 and the next trait finds an empty pool.
        value = std::min(pool, value);
        pool -= value;
        values[trait] = static_cast<std::int16_t>(value);
    }
    // Traits from 400 to 600 are raised first, and a cycle that raised one goes no further. Only
    // when none lies in that range are all five raised. The floor is checked between cycles and 0
    // after each raise, so with the flag set a cycle begun above 1000 can end below it.
    for (int cycle = 0; cycle < kMostCycles && pool > floor; ++cycle) {
        bool raisedMiddle = false;
        for (std::uint64_t trait : order) {
            if (values[trait] < 400 || values[trait] > 600) continue;
            personality::raiseTrait(values, trait, pool, random);
            raisedMiddle = true;
            if (pool <= 0) break;
        }
        if (raisedMiddle) continue;
        for (std::uint64_t trait : order) {
            personality::raiseTrait(values, trait, pool, random);
            if (pool <= 0) break;
        }
    }
    return values;
}

std::int16_t zodiacSign(const Personality& personality) {
    std::array<float, 5> x{};
    // A trait missing from the map counts as 0, and 700 is compared as 7.
    for (std::size_t i = 0; i < kTraits.size(); ++i)
        if (auto found = personality.find(kTraits[i]); found != personality.end())
            x[i] = static_cast<float>(found->second) * 0.01f;
    float best = 1.0e38f;
    std::int16_t sign = 1;
    for (std::size_t row = 0; row < content::kZodiacProfiles.size(); ++row) {
        float distance = 0;
        for (std::size_t i = 0; i < kTraits.size(); ++i) {
            float difference = x[i] - static_cast<float>(content::kZodiacProfiles[row][i]);
            distance += difference * difference;
        }
        if (distance < best) {
            best = distance;
            sign = static_cast<std::int16_t>(row + 1);
        }
    }
    return sign;
}

Personality signPersonality(std::int16_t sign) {
    Personality values;
    if (!isSign(sign)) return values;
    // Rounding keeps a product just under a whole number from being cut to the one below.
    for (std::size_t i = 0; i < kTraits.size(); ++i)
        values[kTraits[i]] =
            static_cast<std::int16_t>(std::lround(static_cast<float>(content::kZodiacProfiles[sign - 1][i]) * 100.0f));
    return values;
}

std::int16_t signAspiration(std::int16_t sign, std::int16_t age) {
    // Age is tested before the sign, so sign 0 gives 64 at age 10 and 0 at age 16.
    if (age < kTeenAge) return kChildAspiration;
    return isSign(sign) ? kAspirationBySign[sign - 1] : 0;
}

std::int16_t signPetValue(std::int16_t sign) { return isSign(sign) ? kPetValueBySign[sign - 1] : 0; }

std::string fillMadeZoraPersonData(std::span<std::int16_t> personData, std::uint32_t guid, SimRandom& random) {
    namespace pd = person_data;
    // One check covers the writes below, the highest index being 199, and it comes before any
    // draw.
    if (personData.size() < kMadeZoraValues) return {};
    auto sign = static_cast<std::int16_t>(random.below(12) + 1);
    personData[pd::kZodiacSign] = sign;
    // Keeps the low 16 bits: 0xABCD is stored as -21555.
    personData[pd::kTypeGuidLow] = static_cast<std::int16_t>(guid & 0xFFFF);
    // A pet is done after the sign draw; its personality values stay as they were and no region is
    // drawn.
    if (personData[pd::kSpecies] != 0) {
        personData[pd::kPetValue] = signPetValue(sign);
        return {};
    }
    for (auto [index, value] : signPersonality(sign))
        personData[index] = value;
    personData[pd::kAspiration] = signAspiration(sign, personData[pd::kAge]);
    constexpr std::array<std::uint64_t, 5> kCopied{7, 2, 3, 6, 5};
    // Has to follow the personality writes above, since it copies from personData itself.
    for (std::size_t i = 0; i < kCopied.size(); ++i)
        personData[pd::kFirstCopy + i] = personData[kCopied[i]];
    bool female = personData[pd::kGender] == 1;
    std::string regions;
    // A region is named when its draw reaches the percentage, so a higher number makes it rarer:
    // "nose" at 66 is named for 66 to 99, or 34 in 100, and at 50 for half the draws. Each region
    // takes one draw, named or not.
    for (const FaceRegion& region : kFaceRegions)
        if (random.below(100) >= (female ? region.femalePercent : region.percent))
            regions.append(region.name).push_back(',');
    return regions;
}

} // namespace wrn::sim
