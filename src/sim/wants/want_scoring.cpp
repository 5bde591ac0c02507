#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/neighborhood/inventory.h"
#include "sim/wants/game_sort.h"
#include "sim/wants/want_history.h"
#include "sim/wants/want_refill.h"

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
constexpr std::size_t kFactorKinds = 7;
constexpr std::size_t kRelationshipFactor = 4;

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
    return x >= low ? 1.0f : 0.0f;
}

// How fresh the want under a fulfilled parent still is: a regenerating one starts again each lifetime.
float freshness(const want_trees::Node& node, const RefillWant* parent, std::int32_t total) {
    if (!parent || parent->numbers.front() == 0) return 1.0f;
    const std::int64_t elapsed = std::int64_t{total} - static_cast<std::int32_t>(parent->numbers.front());
    const std::int64_t lifetime = wantLifetimeSeconds(node);
    if (node.regeneration && lifetime > 0)
        return std::max(0.0f, static_cast<float>(lifetime - elapsed % lifetime) / static_cast<float>(lifetime));
    if (lifetime < 1) return 1.0f;
    if (elapsed > lifetime) return 0.0f;
    return static_cast<float>(lifetime - elapsed) / static_cast<float>(lifetime);
}

// The factors' weighted mean, in their order; none when a factor stops the candidate from scoring: a super-zero
// factor at 0 or below, or a factor that is no number.
std::optional<float> weightedRatio(const want_trees::Node& node, const std::array<float, kFactorKinds>& factors) {
    const std::array<const want_trees::Ads*, kFactorKinds> ads{
        &node.age,          &node.aspiration,      &node.mood,      &node.personality,
        &node.relationship, &node.aspirationScore, &node.personData};
    std::int64_t sum = 0;
    std::int64_t weights = 0;
    for (std::size_t kind = 0; kind < kFactorKinds; ++kind) {
        const float value = factors[kind];
        if ((ads[kind]->superZero && value <= 0.0f) || !std::isfinite(value)) return std::nullopt;
        sum = static_cast<std::int64_t>(
            std::clamp(static_cast<double>(value) * ads[kind]->weight + static_cast<double>(sum), -kMostSum, kMostSum));
        weights += ads[kind]->weight;
    }
    return weights >= 1 ? static_cast<float>(sum) / static_cast<float>(weights) : 1.0f;
}

// The Zora's person data value: its object's on the lot, else the data it has off the lot; 0 past them.
int personDataOf(const SimObject* zora, const std::vector<std::int16_t>* offLot, std::size_t index) {
    if (zora) return index < std::tuple_size_v<PersonData> ? personDataValue(*zora, index) : 0;
    return offLot && index < offLot->size() ? (*offLot)[index] : 0;
}

struct NodeScore {
    bool known = false;
    std::array<float, kFactorKinds> factors{}; // the relationship factor as for a candidate that names no Zora
    std::optional<float> ratio;
};

} // namespace

// Scoring runs no behaviour, so what it reads of the Zora is read once for all the candidates of a stage.
struct Refill::ScoringFacts {
    const Refill* refill = nullptr;
    const std::vector<std::int16_t>* liveData = nullptr; // the Zora's person data off the lot
    const Named* ageGroup = nullptr;
    std::int16_t aspiration = 0;
    int token = -1;               // the aspiration token's first value; -1 without one
    const Named* mixed = nullptr; // the aspiration as the token mixes it
    const Named* own = nullptr;   // the token's own aspiration
    float mood = 0.0f;
    std::int64_t aspirationLevel = 0;
    std::array<float, kTraits.size()> traitTerms{}; // each trait's distance from the middle, 0 to 1
    const want_trees::Tree* scoredTree = nullptr;
    std::vector<NodeScore> nodeScores; // of the scored tree's nodes

    int value(std::size_t index) const { return personDataOf(refill->zora, liveData, index); }
};

int Refill::personValue(std::size_t index) const {
    return personDataOf(zora, zora ? nullptr : world->livePersonData(neighbor), index);
}

Refill::ScoringFacts Refill::scoringFacts() const {
    ScoringFacts facts;
    facts.refill = this;
    if (!zora) facts.liveData = world->livePersonData(neighbor);
    const std::int32_t age = wantAgeCode(static_cast<std::int16_t>(facts.value(kAgeData)));
    facts.ageGroup = named(kAges, age);
    facts.aspiration = static_cast<std::int16_t>(facts.value(kAspirationData));
    if (const Inventory* inventory = world->inventory(inventory_kind::kNeighbor, neighbor)) {
        for (const Inventory::Tokens* tokens : {&inventory->singularTokens, &inventory->countedTokens}) {
            auto found = std::find_if(tokens->begin(), tokens->end(), [](const auto& held) {
                return held && held->guid == kAspirationToken && !held->properties.empty();
            });
            if (found == tokens->end()) continue;
            facts.token = (*found)->properties.front();
            break;
        }
    }
    facts.mixed = named(kAspirations, std::max(facts.token, 0) ^ facts.aspiration);
    facts.own = named(kAspirations, facts.token);
    facts.mood = zora ? zora->motives[kMood] : 0.0f;
    if (definitions)
        if (auto levels = definitions->aspirationLevels.find(age); levels != definitions->aspirationLevels.end())
            facts.aspirationLevel = aspirationLevel(levels->second, facts.value(kAspirationScoreData) * 10);
    for (std::size_t i = 0; i < kTraits.size(); ++i) {
        const Trait& trait = kTraits[i];
        const float term = static_cast<float>(facts.value(trait.data) - 500) * static_cast<float>(trait.sign) * 0.002f;
        facts.traitTerms[i] = std::clamp(term, 0.0f, 1.0f);
    }
    return facts;
}

void Refill::scoreAndSort() {
    scoringTotal = catchUp();
    ScoringFacts facts = scoringFacts();
    for (Candidate& candidate : candidates)
        candidate.score = score(candidate, facts);
    game_sort_by_score(candidates, [](const Candidate& candidate) { return candidate.score; });
}

float Refill::score(const Candidate& candidate) {
    ScoringFacts facts = scoringFacts();
    return score(candidate, facts);
}

float Refill::score(const Candidate& candidate, ScoringFacts& facts) {
    const want_trees::Node& node = candidate.item.tree->nodes[static_cast<std::size_t>(candidate.item.node)];
    const Entry* parent =
        candidate.item.parent >= 0 ? &items[static_cast<std::size_t>(candidate.item.parent)] : nullptr;
    const float fresh = freshness(node, parent ? &parent->want : nullptr, scoringTotal);
    // Only the relationship factor depends on the candidate itself, and only when it names a Zora; the rest is the
    // node's, and many candidates share a node.
    if (facts.scoredTree != candidate.item.tree) { // a refill's candidates come tree by tree
        facts.scoredTree = candidate.item.tree;
        facts.nodeScores.assign(candidate.item.tree->nodes.size(), {});
    }
    NodeScore& scored = facts.nodeScores[static_cast<std::size_t>(candidate.item.node)];
    if (!scored.known) {
        scored.known = true;
        for (std::size_t kind = 0; kind < kFactorKinds; ++kind)
            scored.factors[kind] = factor(kind, node, RefillWant{}, facts);
        scored.ratio = weightedRatio(node, scored.factors);
    }
    std::optional<float> ratio = scored.ratio;
    if (candidate.want.argumentType == 1 && candidate.want.argument != 0) {
        std::array<float, kFactorKinds> factors = scored.factors;
        factors[kRelationshipFactor] = factor(kRelationshipFactor, node, candidate.want, facts);
        ratio = weightedRatio(node, factors);
    }
    if (!ratio) return 0.0f;
    const auto low = static_cast<float>(node.minScore);
    return fresh * (low + *ratio * (static_cast<float>(node.maxScore) - low));
}

float Refill::factor(std::size_t kind, const want_trees::Node& node, const RefillWant& want,
                     const ScoringFacts& facts) {
    switch (kind) {
    case 0:
        return facts.ageGroup && listed(node.age, facts.ageGroup->name) ? 1.0f : 0.0f;
    case 1:
        return aspirationFactor(node, facts);
    case 2:
        // A mood that is no number gives a factor that is none either.
        if (!std::isfinite(facts.mood)) return std::numeric_limits<float>::quiet_NaN();
        return ramp(static_cast<std::int64_t>(std::clamp(std::trunc(facts.mood), -1e9f, 1e9f)), node.mood);
    case 3: {
        // The mean of the named traits.
        float sum = 0.0f;
        int terms = 0;
        for (std::size_t i = 0; i < kTraits.size(); ++i) {
            if (!listed(node.personality, kTraits[i].name)) continue;
            sum += facts.traitTerms[i];
            ++terms;
        }
        return terms == 0 ? 0.0f : sum / static_cast<float>(terms);
    }
    case 4: {
        std::int64_t value = 0;
        const std::vector<std::int32_t>* relationship =
            want.argumentType == 1 && want.argument != 0
                ? world->neighborRelationshipIfAny(neighbor, static_cast<std::int16_t>(want.argument))
                : nullptr;
        if (relationship && relationship->size() >= 5) value = (*relationship)[4];
        return ramp(value, node.relationship);
    }
    case 5:
        return ramp(facts.aspirationLevel, node.aspirationScore);
    default: {
        const std::int32_t index = node.personData.index;
        if (index < 1 || index > static_cast<std::int32_t>(kPersonDataFactors)) return 0.0f;
        return ramp(facts.value(static_cast<std::size_t>(index - 1)), node.personData);
    }
    }
}

// 1 when the keys name the aspiration as the token mixes it; else 0.75 (0.55 for a second aspiration) when they
// name the token's own, for a want that scores.
float Refill::aspirationFactor(const want_trees::Node& node, const ScoringFacts& facts) const {
    if (facts.aspiration == 0) return 0.0f;
    if (facts.mixed && listed(node.aspiration, facts.mixed->name)) return 1.0f;
    if (facts.token < 1) return 0.0f;
    const content::WantDefinition* wanted = definition(static_cast<std::uint32_t>(node.wantId));
    if (!wanted || (node.scoreOverride.given ? node.scoreOverride.value : wanted->score) < 0) return 0.0f;
    if (!facts.own || !listed(node.aspiration, facts.own->name)) return 0.0f;
    return (facts.token & kAspirationBlend) ? 0.55f : 0.75f;
}

} // namespace wrn::sim
