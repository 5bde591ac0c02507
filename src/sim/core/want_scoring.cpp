/*
 * Rates the candidate wants of a refill and puts the best first. scoreAndSort fixes one time for
 * the whole round, has score rate the candidates and then sorts them. score blends the weighted
 * factors into a ratio, maps it between the node's lowest and highest score, and multiplies by the
 * freshness left under the fulfilled parent. The factors read the person through personValue,
 * which answers from the live object or else from the neighbor's data.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "sim/core/game_sort.h"
#include "sim/core/inventory.h"
#include "sim/core/person_data.h"
#include "sim/core/want_history.h"
#include "sim/core/want_refill.h"
#include "sim/core/world.h"

// The scores of a refill's candidates: each node's freshness and its seven factors, and the game's order of them.
namespace wrn::sim {
namespace {

constexpr std::uint32_t kAspirationToken = 0x53D08989; // its first value is the Zora's aspiration
constexpr std::uint16_t kAspirationBlend = 256;        // a second aspiration beside the first
constexpr std::size_t kMood = 3;                       // motive
constexpr std::size_t kAgeData = 58;                   // person data
constexpr std::size_t kAspirationData = 46;
constexpr std::size_t kAspirationScoreData = 162; // tenths of the aspiration score
constexpr std::size_t kPersonDataFactors = 231;   // indices 1 to 231 name person data 0 to 230
constexpr double kMostSum = 9e18;                 // within 64 bits

struct Named {
    std::int32_t code;
    std::string_view name;
};
constexpr std::array<Named, 6> kAges{
    {{0, "Adult"}, {1, "Child"}, {2, "Toddler"}, {3, "Teen"}, {4, "Elder"}, {13, "Baby"}}};
constexpr std::array<Named, 9> kAspirations{{{0, "None"},
                                             {1, "Romance"},
                                             {2, "Family"},
                                             {4, "Fortune"},
                                             {16, "Popularity"},
                                             {32, "Knowledge"},
                                             {64, "GrowUp"},
                                             {128, "PleasureSeeker"},
                                             {256, "GrilledCheese"}}};
struct Trait {
    std::string_view name;
    std::size_t data; // person data
    int sign;
};
constexpr std::array<Trait, 10> kTraits{{{"Nice", 2, 1},
                                         {"Mean", 2, -1},
                                         {"Active", 3, 1},
                                         {"Lazy", 3, -1},
                                         {"Playful", 5, 1},
                                         {"Serious", 5, -1},
                                         {"Outgoing", 6, 1},
                                         {"Shy", 6, -1},
                                         {"Neat", 7, 1},
                                         {"Sloppy", 7, -1}}};

template <std::size_t N> const Named* named(const std::array<Named, N>& table, std::int32_t code) {
    auto found = std::find_if(table.begin(), table.end(), [code](const Named& entry) { return entry.code == code; });
    return found != table.end() ? &*found : nullptr;
}

bool listed(const want_trees::Ads& factor, std::string_view key) {
    return std::find(factor.keys.begin(), factor.keys.end(), key) != factor.keys.end();
}

// From min to max the value rises from 0 to 1; with min above max it falls.
float ramp(std::int64_t x, const want_trees::Ads& factor) {
    const std::int64_t low = factor.min;
    const std::int64_t high = factor.max;
    // With min 20 and max 60, x = 30 gives 10 / 40 = 0.25; with the two swapped, the branch below
    // gives 1 - 10 / 40 = 0.75.
    if (low < high) {
        if (x < low) return 0.0f;
        if (x > high) return 1.0f;
        return static_cast<float>(x - low) / static_cast<float>(high - low);
    }
    if (low > high) {
        if (x < high) return 1.0f;
        if (x > low) return 0.0f;
        return 1.0f - static_cast<float>(x - high) / static_cast<float>(low - high);
    }
    // Equal bounds make a step: 0 below the bound, 1 from it on. A ramp here would divide by zero.
    return x >= low ? 1.0f : 0.0f;
}

// How fresh the want under a fulfilled parent still is: a regenerating one starts again each lifetime.
float freshness(const want_trees::Node& node, const swaf::Want* parent, std::int32_t total) {
    if (!parent || parent->numbers.empty() || parent->numbers.front() == 0) return 1.0f;
    const std::int64_t elapsed = std::int64_t{total} - static_cast<std::int32_t>(parent->numbers.front());
    const std::int64_t lifetime = wantLifetimeSeconds(node);
    // The remainder starts the decay over: with a lifetime of 100 and 250 elapsed, 50 are left of
    // the third round, giving 0.5. A lifetime of 0 must not get this far, as the remainder would
    // divide by zero.
    if (node.regeneration && lifetime > 0)
        return std::max(0.0f, static_cast<float>(lifetime - elapsed % lifetime) / static_cast<float>(lifetime));
    if (lifetime < 1) return 1.0f;
    if (elapsed > lifetime) return 0.0f;
    return static_cast<float>(lifetime - elapsed) / static_cast<float>(lifetime);
}

} // namespace

int Refill::personValue(std::size_t index) const {
    // Person data that is missing, or too short for the index, reads as 0, so callers need no
    // check of their own.
    if (zora) return index < std::tuple_size_v<PersonData> ? personDataValue(*zora, index) : 0;
    const std::vector<std::int16_t>* data = world->livePersonData(neighbor);
    return data && index < data->size() ? (*data)[index] : 0;
}

void Refill::scoreAndSort() {
    scoringTotal = catchUp();
    for (Candidate& candidate : candidates)
        candidate.score = score(candidate);
    // The comparison is strict, so equal scores rank neither way and their order is whatever
    // game_sort makes of it.
    game_sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
}

float Refill::score(const Candidate& candidate) {
    // The node index, and a parent index of 0 or more, must be valid, as neither is checked here.
    // A negative parent means there is none.
    const want_trees::Node& node = candidate.item.tree->nodes[static_cast<std::size_t>(candidate.item.node)];
    const Entry* parent =
        candidate.item.parent >= 0 ? &items[static_cast<std::size_t>(candidate.item.parent)] : nullptr;
    const float fresh = freshness(node, parent ? &parent->want : nullptr, scoringTotal);
    const std::array<const want_trees::Ads*, 7> factors{&node.age,         &node.aspiration,   &node.mood,
                                                        &node.personality, &node.relationship, &node.aspirationScore,
                                                        &node.personData};
    std::int64_t sum = 0;
    std::int64_t weights = 0;
    // In this order, each looked at only while those before it let the candidate score.
    for (std::size_t kind = 0; kind < factors.size(); ++kind) {
        const want_trees::Ads& ads = *factors[kind];
        const float value = factor(kind, node, candidate.want);
        // A factor marked superZero vetoes the want when it is 0, whatever the others would add. A
        // NaN or infinite value also ends in 0: it can't be converted to an integer, and a NaN
        // score would break the sort's ordering.
        if ((ads.superZero && value <= 0.0f) || !std::isfinite(value)) return 0.0f;
        // The sum loses its fraction at each step: values 0.75 and 0.55 with weights of 10 give 7,
        // then 12, so the ratio is 12 / 20 = 0.6 and not 0.65. The clamp comes before the cast
        // because converting a double outside the 64-bit range is undefined.
        sum = static_cast<std::int64_t>(
            std::clamp(static_cast<double>(value) * ads.weight + static_cast<double>(sum), -kMostSum, kMostSum));
        weights += ads.weight;
    }
    // A total weight below 1 gives the node its full maxScore, times freshness.
    const float ratio = weights >= 1 ? static_cast<float>(sum) / static_cast<float>(weights) : 1.0f;
    const auto low = static_cast<float>(node.minScore);
    // With scores from 10 to 50, a ratio of 0.6 and a freshness of 0.5 this is 0.5 * (10 + 0.6 *
    // 40) = 17.
    return fresh * (low + ratio * (static_cast<float>(node.maxScore) - low));
}

float Refill::factor(std::size_t kind, const want_trees::Node& node, const swaf::Want& want) {
    const std::int32_t age = wantAgeCode(static_cast<std::int16_t>(personValue(kAgeData)));
    switch (kind) {
    case 0: {
        const Named* group = named(kAges, age);
        return group && listed(node.age, group->name) ? 1.0f : 0.0f;
    }
    case 1:
        return aspirationFactor(node);
    case 2: {
        const float mood = zora ? zora->motives[kMood] : 0.0f;
        // A mood that is no number gives a factor that is none either.
        if (!std::isfinite(mood)) return std::numeric_limits<float>::quiet_NaN();
        return ramp(static_cast<std::int64_t>(std::clamp(std::trunc(mood), -1e9f, 1e9f)), node.mood);
    }
    case 3:
        return personalityFactor(node);
    case 4: {
        std::int64_t value = 0;
        const std::vector<std::int32_t>* relationship =
            want.argumentType == 1 && want.argument != 0
                ? world->neighborRelationshipIfAny(neighbor, static_cast<std::int16_t>(want.argument))
                : nullptr;
        // The fifth value is the one rated; with no relationship, or a shorter one, ramp is given
        // 0.
        if (relationship && relationship->size() >= 5) value = (*relationship)[4];
        return ramp(value, node.relationship);
    }
    case 5: {
        std::int64_t value = 0;
        if (auto thresholds = definitions->aspirationLevels.find(age);
            thresholds != definitions->aspirationLevels.end())
            value = aspirationLevel(thresholds->second, personValue(kAspirationScoreData) * 10);
        return ramp(value, node.aspirationScore);
    }
    default: {
        const std::int32_t index = node.personData.index;
        // The index counts from 1, so 59 reads person data 58. One outside the range gives 0,
        // which vetoes the want if the factor is superZero.
        if (index < 1 || index > static_cast<std::int32_t>(kPersonDataFactors)) return 0.0f;
        return ramp(personValue(static_cast<std::size_t>(index - 1)), node.personData);
    }
    }
}

// 1 when the keys name the aspiration as the token mixes it; else 0.75 (0.55 for a second aspiration) when they
// name the token's own, for a want that scores.
float Refill::aspirationFactor(const want_trees::Node& node) {
    const auto aspiration = static_cast<std::int16_t>(personValue(kAspirationData));
    if (aspiration == 0) return 0.0f;
    int token = -1;
    if (const Inventory* inventory = world->inventory(inventory_kind::kNeighbor, neighbor)) {
        // Singular tokens are searched first, and the counted ones just when those hold no match.
        // A token without properties is passed over, as its first property is read.
        for (const Inventory::Tokens* tokens : {&inventory->singularTokens, &inventory->countedTokens}) {
            auto found = std::find_if(tokens->begin(), tokens->end(), [](const auto& held) {
                return held && held->guid == kAspirationToken && !held->properties.empty();
            });
            if (found == tokens->end()) continue;
            token = (*found)->properties.front();
            break;
        }
    }
    // The exclusive or takes the token's bits out of the combined value: token 2 and aspiration 6
    // leave 4, Fortune, which gives 1 when listed. Keys that name just Family, the token's own 2,
    // can go on to 0.75. Without a token the aspiration is looked up unchanged.
    if (const Named* mixed = named(kAspirations, std::max(token, 0) ^ aspiration);
        mixed && listed(node.aspiration, mixed->name))
        return 1.0f;
    const content::WantDefinition* wanted = definition(static_cast<std::uint32_t>(node.wantId));
    if (token < 1 || !wanted) return 0.0f;
    if ((node.scoreOverride.given ? node.scoreOverride.value : wanted->score) < 0) return 0.0f;
    const Named* own = named(kAspirations, token);
    if (!own || !listed(node.aspiration, own->name)) return 0.0f;
    // Of the codes in the table just 256 carries this bit, so 0.55 goes to a token of exactly 256.
    return (token & kAspirationBlend) ? 0.55f : 0.75f;
}

// The mean of the named traits, each the person's distance from the middle, 0 to 1 in the trait's direction.
float Refill::personalityFactor(const want_trees::Node& node) const {
    float sum = 0.0f;
    int terms = 0;
    for (const Trait& trait : kTraits) {
        if (!listed(node.personality, trait.name)) continue;
        // The factor 0.002 is 1 / 500: a value of 800 gives 300 * 0.002 = 0.6 for Nice and -0.6,
        // clamped to 0, for Mean. Keys naming both average to 0.3.
        const float term = static_cast<float>(personValue(trait.data) - 500) * static_cast<float>(trait.sign) * 0.002f;
        sum += std::clamp(term, 0.0f, 1.0f);
        ++terms;
    }
    return terms == 0 ? 0.0f : sum / static_cast<float>(terms);
}

} // namespace wrn::sim
