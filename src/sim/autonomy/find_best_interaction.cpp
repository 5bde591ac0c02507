#include "sim/autonomy/find_best_interaction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sim/autonomy/advertisement_group.h"
#include "sim/autonomy/advertisements.h"
#include "sim/autonomy/advertisers.h"
#include "sim/autonomy/autonomy_influences.h"
#include "sim/autonomy/autonomy_targets.h"
#include "sim/autonomy/happiness.h"
#include "sim/core/code_source.h"
#include "sim/core/person_data.h"
#include "sim/core/world.h"
#include "sim/placement/snap.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "sim/routing/thread_buffers.h"

namespace wrn::sim {
namespace {

// Object data.
constexpr std::size_t kLastChoiceData = 20;
// Person data.
constexpr std::size_t kSeatedData = 0;
constexpr std::size_t kNeighborIdData = 31;
constexpr std::size_t kVisitorData = 32;
constexpr std::size_t kAutonomyLevelData = 36;
constexpr std::size_t kChosenObjectData = 53;
constexpr std::size_t kLifeStageData = 58;
constexpr std::size_t kFlagsData = 84;          // bit 11: free will doesn't hold this Zora back
constexpr std::size_t kFreeWillFlagsData = 158; // bit 0: waits for free will
constexpr std::size_t kGrownEarlyData = 175;

// Interaction flags.
constexpr std::uint32_t kNeverAutonomous = 1u << 7;
constexpr std::uint32_t kOnItself = 1u << 20;
constexpr std::uint32_t kLastNumber = 0x7FFF;

constexpr std::size_t kNoAdvertisers = 13; // the row of a Zora below life stage 2
constexpr float kLowestScore = 1e-5f;
constexpr double kFixedPointUnit = 65536.0;
constexpr std::uint16_t kPetRelationConstants = 347; // of the global group; the twelfth value scales
constexpr std::uint32_t kPetFondBit = 1u << 11;      // of a relationship's third value

// The interaction flag a kind of Zora needs, and its row of the advertiser table.
struct Kind {
    std::uint32_t flag = 0;
    std::size_t row = 0;
};

Kind kindOf(const SimObject& zora) {
    if (zoraSpecies(zora) != 0) {
        static constexpr std::array<std::uint32_t, 8> kPetFlags = {12, 26, 28, 29, 13, 27, 24, 25}; // kinds 5 to 12
        std::optional<std::size_t> kind = petKind(zora);
        if (!kind) return {1u << 6, 0};
        return {1u << kPetFlags[*kind - 5], *kind};
    }
    std::int16_t age = personDataValue(zora, kLifeStageData);
    if (age > 50) return {1u << 10, 4};
    if (age >= 19 || personDataValue(zora, kGrownEarlyData) != 0) return {1u << 6, 0};
    if (age >= 16) return {1u << 11, 3};
    if (age >= 3) return {1u << 4, 1};
    if (age == 2) return {1u << 9, 2};
    return {1u << 16, kNoAdvertisers};
}

bool heldByFreeWill(const InteractionSearch& search) {
    const SimObject& zora = search.zora;
    return !search.freeWill && personDataValue(zora, kVisitorData) == 0 &&
           (personDataValue(zora, kFreeWillFlagsData) & 1) != 0 && zoraSpecies(zora) == 0 &&
           (personDataValue(zora, kFlagsData) & (1 << 11)) == 0;
}

// Drops the picks that have run out; keeps the latest ones, up to the memory count.
void forgetOldPicks(SimObject& zora, std::int64_t tick, std::int32_t count) {
    std::erase_if(zora.autonomyMemory, [tick](const AutonomyMemory& pick) { return pick.untilTick < tick; });
    // A stable insertion sort, latest first: the list is short, and std::stable_sort would take a buffer.
    std::vector<AutonomyMemory>& picks = zora.autonomyMemory;
    for (std::size_t i = 1; i < picks.size(); ++i) {
        const AutonomyMemory pick = picks[i];
        std::size_t at = i;
        for (; at > 0 && picks[at - 1].untilTick < pick.untilTick; --at)
            picks[at] = picks[at - 1];
        picks[at] = pick;
    }
    if (zora.autonomyMemory.size() > static_cast<std::size_t>(std::max(count, 0)))
        zora.autonomyMemory.resize(static_cast<std::size_t>(std::max(count, 0)));
}

// The key memory keeps an object under: its multi-tile group when it has one.
std::uint16_t memoryKey(const SimObject& object) {
    std::int16_t group = object.objectData[object_data::kGroup];
    return static_cast<std::uint16_t>(group > 0 ? group : object.id);
}

// An object autonomy leaves alone: gone, off the lot, in use, closed or hidden.
bool leftAlone(const SimObject& object) {
    return object.removed || !hasPlace(object) || inUse(object) || closedToAutonomy(object);
}

// An action a check tree offered, remembered for scoring in every later pass.
struct Offered {
    std::int16_t object = 0;
    std::uint16_t interaction = 0;
    AutonomyOffer offer;
};

// A candidate as the search keeps it; its score is where the sorting goes, and what an offer adds stays with the
// offer.
struct Candidate {
    std::int16_t object = 0;
    std::uint16_t interaction = 0;
    float happiness = 0.0f; // after the interaction
    bool checked = false;   // its check has already passed
    InteractionIcon icon;
    std::optional<std::size_t> offer; // into the offers
};

// The interactions a search has considered, keyed by object id and interaction number. Open addressing: a search
// adds thousands, and a node set would allocate for each.
class ConsideredSet {
public:
    // Empties the set and sizes it for that many keys at once, instead of growing it step by step; a kept set
    // that is large enough keeps its room.
    void reset(std::size_t keys) {
        size_ = 0;
        unsigned bits = kFirstBits;
        while ((std::size_t{1} << bits) < (keys + 1) * 2)
            ++bits;
        if (bits > bits_ && bits > kFirstBits) {
            bits_ = bits;
            slots_.assign(std::size_t{1} << bits_, kEmpty);
        } else {
            std::fill(slots_.begin(), slots_.end(), kEmpty);
        }
    }

    // Answers whether the key is new.
    bool insert(std::uint32_t key) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t at = slotOf(key);; at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == key) return false;
            if (slots_[at] == kEmpty) {
                slots_[at] = key;
                ++size_;
                return true;
            }
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF; // no key: interaction numbers stop at 0x7FFF
    static constexpr unsigned kFirstBits = 10;

    std::size_t slotOf(std::uint32_t key) const { return (key * 0x9E3779B1u) >> (32 - bits_); }

    void grow() {
        std::vector<std::uint32_t> old = std::move(slots_);
        bits_ = old.empty() ? kFirstBits : bits_ + 1;
        slots_.assign(std::size_t{1} << bits_, kEmpty);
        size_ = 0;
        for (std::uint32_t key : old)
            if (key != kEmpty) insert(key);
    }

    std::vector<std::uint32_t> slots_;
    std::size_t size_ = 0;
    unsigned bits_ = 0;
};

// What a search works in, kept on the thread for the next one.
struct AutonomyWorkspace {
    KeptMotiveCurves curves;
    Advertisers advertisers;
    std::vector<Candidate> candidates;
    std::vector<ScoredChoice> order;
    std::vector<Offered> offered;
    ConsideredSet considered;
    ttab::Interaction copy;
    std::vector<AutonomyOffer> offers;
};

class AutonomySearch {
public:
    AutonomySearch(const InteractionSearch& question, const AutonomyTunings& tunings, const MotiveCurves& curves,
                   AutonomyWorkspace& workspace)
        : q_(question), tunings_(tunings), tick_(static_cast<std::int64_t>(question.world.tickCount)), curves_(curves),
          visitor_(personDataValue(question.zora, kVisitorData) != 0), person_(zoraSpecies(question.zora) == 0),
          motives_(scoredMotives(question.zora)), kind_(kindOf(question.zora)), advertised_(question.zora),
          happinessAfter_(curves_, motives_, person_), advertisers_(workspace.advertisers),
          candidates_(workspace.candidates), order_(workspace.order), offered_(workspace.offered),
          considered_(workspace.considered), copy_(workspace.copy), offers_(workspace.offers) {
        influences_ = influencesOf(q_.world, q_.zora, tunings_);
        currentHappiness_ = happiness(curves_, motives_, person_);
        roomFilter_ = q_.temps.empty() ? 0 : q_.temps[0];
        origin_ = &q_.zora;
        if (q_.operands[3] & (1 << 5)) {
            SimObject* from = q_.world.find(q_.temps.size() >= 2 ? q_.temps[1] : std::int16_t{0});
            if (from && !from->removed && hasPlace(*from)) origin_ = from;
        }
        advertisers_.rebuild(q_.world, q_.code, kind_.row);
        considered_.reset(advertisers_.positionCount()); // each position is considered at most once
        candidates_.clear();
        order_.clear();
        offered_.clear();
    }

    std::optional<AutonomyChoice> run() {
        auto mask = static_cast<std::uint16_t>(q_.operands[0] | q_.operands[1] << 8);
        bool automatic = mask == 0;
        std::uint16_t used = 0;
        std::array<std::size_t, 16> counts = advertisers_.counts(kind_.row);
        auto worstCount = static_cast<std::size_t>(std::max(tunings_.worstMotiveCount, 0));
        std::optional<AutonomyChoice> choice;
        for (bool first = true;; first = false) {
            if (!first && mask != 0) automatic = (q_.operands[3] & 1) != 0;
            if (!first && !automatic) break;
            std::uint16_t motives = automatic ? worstMotives(motives_, person_, counts, used, worstCount) : mask;
            if (motives == 0) break;
            used |= motives;
            for (std::size_t motive = 0; motive < 16; ++motive)
                if (motives >> motive & 1) collect(motive);
            scoreOffers();
            sortChoices(order_);
            select(first, choice);
            if (choice && checkRuns_ >= tunings_.checkTreeBudget) break;
        }
        return choice;
    }

private:
    void collect(std::size_t motive) {
        for (const Advertiser& advertiser : advertisers_.advertising(kind_.row, motive)) {
            SimObject* object = q_.world.find(advertiser.object);
            if (!object || leftAlone(*object)) continue;
            if ((q_.operands[3] & 0b10) && object->objectData[object_data::kRoom] != roomFilter_) continue;
            ObjectInteractions found = interactionsOf(q_.code, *object);
            if (!found.table) continue;
            // Each interaction of such a table is the first of its number: no need to look for that one.
            const bool distinct = advertiser.distinctNumbers && advertiser.table == found.table.get();
            for (auto position = advertiser.interactions.rbegin(); position != advertiser.interactions.rend();
                 ++position)
                if (*position < found.table->interactions.size())
                    consider(*object, *found.table, found.table->interactions[*position], distinct);
        }
    }

    void consider(SimObject& object, const ttab::InteractionTable& table, const ttab::Interaction& listed,
                  bool distinctNumbers) {
        std::int16_t level = std::max<std::int16_t>(personDataValue(q_.zora, kAutonomyLevelData), 0);
        if ((listed.flags & kNeverAutonomous) || !(listed.flags & kind_.flag) ||
            listed.autonomy > static_cast<std::uint32_t>(level) || listed.number > kLastNumber)
            return;
        if (!considered_.insert(static_cast<std::uint32_t>(object.id) << 16 | listed.number)) return;
        const ttab::Interaction* interaction = distinctNumbers ? &listed : ttab::find(table, listed.number);
        if (!interaction || interaction->actionTree < 1) return;
        if (&object == &q_.zora && !(interaction->flags & kOnItself)) return;

        Candidate candidate{
            object.id,   static_cast<std::uint16_t>(interaction->number), 0.0f, false, tableIcon(*interaction),
            std::nullopt};
        if (!ask(q_.mayChangeAdvertisements, object, *interaction)) {
            score(object, *interaction, candidate); // its check waits for the selection
            return;
        }
        offers_.clear();
        bool passed = runCheck(object, *interaction, copy_, candidate.icon, offers_);
        for (AutonomyOffer& offer : offers_)
            offered_.push_back({object.id, candidate.interaction, std::move(offer)});
        if (!offers_.empty() || !passed) return;
        candidate.checked = true;
        score(object, copy_, candidate);
    }

    void scoreOffers() {
        for (std::size_t at = 0; at < offered_.size(); ++at) {
            const Offered& each = offered_[at];
            SimObject* object = q_.world.find(each.object);
            if (!object) continue;
            score(*object, each.offer.interaction,
                  Candidate{each.object, each.interaction, 0.0f, true, each.offer.icon, at});
        }
    }

    void score(const SimObject& object, const ttab::Interaction& interaction, const Candidate& candidate) {
        const std::array<float, 16> changes = advertised_.changes(interaction);
        float after = happinessAfter_([&changes](std::size_t motive) { return changes[motive]; });
        double dx = object.x / kFixedPointUnit - origin_->x / kFixedPointUnit;
        double dy = object.y / kFixedPointUnit - origin_->y / kFixedPointUnit;
        double dl = double{tunings_.floorDistanceCost} * (object.level - origin_->level);
        auto distance = static_cast<float>(std::sqrt(dx * dx + dy * dy + dl * dl));
        float value = (after - currentHappiness_) / (attenuationOf(interaction, tunings_, visitor_) * distance + 1.0f);
        if (pickedLately(object, candidate.interaction)) value *= interaction.repeatMultiplier;
        auto scored =
            static_cast<float>(value * biasFactor(influences_, object, interaction, tunings_) * relationFactor(object));
        float least = visitor_ ? tunings_.visitorMinimumScore : tunings_.familyMinimumScore;
        if (!(scored >= kLowestScore && scored >= least)) return;
        order_.push_back({scored, static_cast<std::uint32_t>(candidates_.size())});
        candidates_.push_back(candidate);
        candidates_.back().happiness = after;
    }

    bool pickedLately(const SimObject& object, std::uint16_t interaction) const {
        std::uint16_t key = memoryKey(object);
        return std::any_of(q_.zora.autonomyMemory.begin(), q_.zora.autonomyMemory.end(), [&](const AutonomyMemory& m) {
            return m.objectKey == key && m.interaction == interaction && m.untilTick > tick_;
        });
    }

    // A pet that is fond of a person leans toward what the person offers.
    double relationFactor(const SimObject& object) const {
        if (person_ || !isPerson(object)) return 1.0;
        const std::vector<std::int32_t>* relation = q_.world.neighborRelationshipIfAny(
            personDataValue(q_.zora, kNeighborIdData), personDataValue(object, kNeighborIdData));
        if (!relation || relation->size() < 3 || !((*relation)[2] & kPetFondBit)) return 1.0;
        const std::vector<std::int16_t>* constants = q_.code.constants(kGlobalGroup, kPetRelationConstants);
        if (!constants || constants->size() < 12) return 1.0;
        return 1.0 + 0.01 * (*constants)[11];
    }

    // Checks the sorted candidates from the best, counting those that pass, and takes the one the draw named.
    void select(bool firstPass, std::optional<AutonomyChoice>& choice) {
        if (order_.empty()) return;
        std::uint32_t pick = 0;
        if (!visitor_) {
            auto k = static_cast<std::uint32_t>(
                std::min<std::size_t>(order_.size(), std::max(tunings_.randomSelectionCount, 0)));
            pick = q_.random.below(k);
        }
        std::uint32_t passing = 0;
        for (const ScoredChoice& scored : order_) {
            if (!firstPass && checkRuns_ > tunings_.checkTreeBudget) break;
            Candidate& candidate = candidates_[scored.index];
            if (!candidate.checked && !checkNow(candidate)) continue;
            if (passing++ == pick) {
                choice = choiceOf(candidate, scored.score);
                return;
            }
        }
    }

    AutonomyChoice choiceOf(const Candidate& candidate, float score) const {
        AutonomyChoice choice{candidate.object,  candidate.interaction, score, candidate.happiness,
                              candidate.checked, candidate.icon,        {},    {}};
        if (candidate.offer) {
            choice.name = offered_[*candidate.offer].offer.name;
            choice.arguments = offered_[*candidate.offer].offer.arguments;
        }
        return choice;
    }

    // A candidate scored without its check; what the check offers doesn't count as passing.
    bool checkNow(Candidate& candidate) {
        SimObject* object = q_.world.find(candidate.object);
        if (!object) return false;
        ObjectInteractions found = interactionsOf(q_.code, *object);
        const ttab::Interaction* interaction = found.table ? ttab::find(*found.table, candidate.interaction) : nullptr;
        if (!interaction) return false;
        offers_.clear();
        return runCheck(*object, *interaction, copy_, candidate.icon, offers_) && offers_.empty();
    }

    // The copy starts blank for each check, as a tree that edits nothing leaves it.
    bool runCheck(SimObject& object, const ttab::Interaction& interaction, ttab::Interaction& copy,
                  InteractionIcon& icon, std::vector<AutonomyOffer>& offers) {
        static const ttab::Interaction kBlank;
        copy = kBlank; // keeps the copy's room
        ++checkRuns_;
        if (!ask(q_.mayStart, object, interaction)) return false;
        if (interaction.checkTree == 0) {
            copy = interaction;
            return true;
        }
        return q_.runCheckTree && q_.runCheckTree(object, interaction, copy, icon, offers);
    }

    // A question without an answerer is answered no.
    template <typename Callback>
    static bool ask(const Callback& callback, const SimObject& object, const ttab::Interaction& interaction) {
        return callback && callback(object, interaction);
    }

    const InteractionSearch& q_;
    const AutonomyTunings& tunings_;
    std::int64_t tick_;
    const MotiveCurves& curves_;
    bool visitor_;
    bool person_;
    std::array<float, 16> motives_;
    Kind kind_;
    ZoraAdvertisements advertised_;
    HappinessAfter happinessAfter_; // what scoring an interaction asks of advertised_ and the curves
    Influences influences_;
    float currentHappiness_ = 0.0f;
    std::int16_t roomFilter_ = 0;
    const SimObject* origin_ = nullptr;
    Advertisers& advertisers_;
    std::vector<Candidate>& candidates_; // in the order they were scored
    std::vector<ScoredChoice>& order_;   // their scores, sorted after each pass
    std::vector<Offered>& offered_;
    ConsideredSet& considered_;
    ttab::Interaction& copy_; // what a check tree works on
    std::vector<AutonomyOffer>& offers_;
    std::int32_t checkRuns_ = 0;
};

void record(const InteractionSearch& search, const AutonomyChoice& choice, std::int32_t memoryTicks) {
    SimObject& zora = search.zora;
    if (const SimObject* object = search.world.find(choice.object))
        zora.autonomyMemory.push_back({memoryKey(*object), choice.interaction,
                                       static_cast<std::int64_t>(search.world.tickCount) + std::max(memoryTicks, 0)});
    zora.objectData[kLastChoiceData] = static_cast<std::int16_t>(choice.interaction);
    zora.ensurePersonData()[kChosenObjectData] = choice.object;
    zora.chosenIcon = choice.icon;
    zora.chosenName = choice.name;
    zora.chosenArguments = choice.arguments;
}

} // namespace

std::optional<AutonomyChoice> findBestInteraction(const InteractionSearch& search) {
    SimObject& zora = search.zora;
    zora.objectData[kLastChoiceData] = -1;
    if (heldByFreeWill(search)) return std::nullopt;
    auto tick = static_cast<std::int64_t>(search.world.tickCount);
    if (zora.lastAutonomySearch == tick) return std::nullopt;
    zora.lastAutonomySearch = tick;
    if (search.operands.size() < 4) return std::nullopt;
    AutonomyTunings tunings = search.tunings ? *search.tunings : AutonomyTunings{};
    forgetOldPicks(zora, tick, tunings.memoryCount);
    ThreadBuffers<AutonomyWorkspace> kept;
    AutonomyWorkspace& workspace = kept.get();
    const MotiveCurves* curves = workspace.curves.read(search.code, zora, zora.group);
    if (!curves) return std::nullopt;

    std::optional<AutonomyChoice> choice = AutonomySearch(search, tunings, *curves, workspace).run();
    if (choice && personDataValue(zora, kSeatedData) != 0 && choice->score < tunings.seatedMinimumScore) choice.reset();
    if (choice) record(search, *choice, tunings.memoryTicks);
    return choice;
}

std::uint16_t worstMotives(const std::array<float, 16>& values, bool person, const std::array<std::size_t, 16>& counts,
                           std::uint16_t used, std::size_t n) {
    std::array<std::size_t, 9> order = person ? std::array<std::size_t, 9>{0, 5, 6, 7, 8, 9, 13, 14, 15}
                                              : std::array<std::size_t, 9>{0, 1, 5, 6, 7, 8, 9, 14, 15};
    // A stable insertion sort: std::stable_sort would take a buffer for nine motives.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t motive = order[i];
        std::size_t at = i;
        for (; at > 0 && values[motive] < values[order[at - 1]]; --at)
            order[at] = order[at - 1];
        order[at] = motive;
    }
    std::uint16_t mask = 0;
    std::size_t taken = 0;
    for (std::size_t motive : order) {
        if (taken >= n) break;
        if (counts[motive] == 0 || (used >> motive & 1)) continue;
        mask = static_cast<std::uint16_t>(mask | 1u << motive);
        ++taken;
    }
    return mask;
}

} // namespace wrn::sim
