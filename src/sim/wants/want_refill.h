#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "content/wants/wants.h"
#include "formats/nhood/swaf.h"
#include "formats/nhood/want_trees.h"
#include "sim/wants/wants_state.h"

// The refill of a Zora's want and fear slots from the want trees, spread over ticks: one stage a call, one Zora at
// a time. Behaviour asks for a refill with queueWantRefill; the tick advances it with stepWants.
namespace wrn::sim {

struct SimObject;

// Where a want sits in a tree: the node, and the refill's item of the node's parent (-1 for none).
struct RefillItem {
    const want_trees::Tree* tree = nullptr;
    std::int32_t node = 0;
    std::int32_t parent = -1;
};

// A want as a refill keeps it: a want's fields with its first three values held inline, so that the tens of
// thousands of candidates and items a refill makes allocate nothing. A value the want lacks reads 0, as the refill
// reads a missing stamp.
struct RefillWant {
    std::uint32_t version = 0;
    std::uint32_t instance = 0;
    std::int32_t argument = 0;
    std::array<std::uint32_t, 3> numbers{};
    std::int16_t id = 0;
    std::int16_t argument2 = 0;
    std::uint8_t argumentType = 0;
    std::uint8_t closingByte = 0;

    static RefillWant of(const swaf::Want& want);
    // The want with its three values, as a list holds it.
    swaf::Want want() const;
};

// A node's lifetime in game seconds; 0 for none. Lifetimes past 596523 hours stop there, within 32 bits.
inline std::int32_t wantLifetimeSeconds(const want_trees::Node& node) {
    constexpr std::int32_t kLongestLifetime = 596523;
    return node.lifetime > 0 ? std::min(node.lifetime, kLongestLifetime) * 3600 : 0;
}

// The working state of one refill. Its pointers into the World are bound again at the start of every call.
class Refill {
public:
    static constexpr std::size_t kMostEntries = 199999; // items, and candidates, of one refill

    struct Entry { // a fulfilled want of the history, with its place in a tree
        RefillWant want;
        RefillItem item;
    };
    struct Candidate {
        RefillWant want;
        RefillItem item;
        float score = 0.0f;
        // The definition of the want, looked up as the candidate is made; placing needs it for every candidate.
        const content::WantDefinition* definition = nullptr;
    };

    // Binds the context, the Zora's history and its object on the lot (none when it is not on the lot).
    void use(const WantContext& context, std::int16_t neighbor);
    // The history entries that fulfil the node, in group order.
    std::vector<const swaf::Want*> events(const want_trees::Node& node);
    // A candidate of the node, its subject taken from the parent items where the node inherits it.
    RefillWant makeItem(const want_trees::Tree& tree, std::int32_t node, std::int32_t parent) const;
    RefillWant makeItem(const want_trees::Tree& tree, std::int32_t node, std::int32_t parent,
                        const content::WantDefinition* wanted) const;
    const content::WantDefinition* definition(std::uint32_t want) const;
    // The history's time moved on by the want clock's advance since it was last brought forward, never backwards.
    std::int32_t catchUp();

    // Stage 0: the items the history reaches and the candidates they open.
    void gather();
    // Stage 1: every candidate scored, then the candidates ordered best first.
    void scoreAndSort();
    float score(const Candidate& candidate);
    // The Zora's person data value: its object's on the lot, else the World's copy, else the stored one; 0 past them.
    int personValue(std::size_t index) const;
    // Stage 2: the kept wants and fears, then the best candidates in the free slots.
    void place(std::int32_t mode, const WantsState::Lists& saved);

    // Clears the unlocked entries (with `dropUnlocked`) and those no longer valid; the number kept.
    std::size_t keep(std::vector<swaf::Want>& list, bool dropUnlocked, bool fears);
    bool valid(const swaf::Want& want);
    WantPlaces& slotNodes();
    void remember(bool fears, std::size_t slot, const RefillItem& item);

    const WantContext* context = nullptr;
    World* world = nullptr;
    std::int16_t neighbor = 0;
    WantHistory* history = nullptr;
    SimObject* zora = nullptr;
    std::int32_t startTotal = 0;
    std::int32_t scoringTotal = 0;
    std::vector<Entry> items;
    std::vector<Candidate> candidates;
    std::vector<std::pair<swaf::Want, bool>> validity; // answers of the check trees, for this refill
    // Taken when the refill starts, so that the items' trees outlive it.
    std::shared_ptr<const content::WantDefinitions> definitions;
    std::shared_ptr<const std::vector<want_trees::Tree>> trees;

private:
    struct ScoringFacts; // what scoring reads of the Zora, the same for every candidate of a stage
    ScoringFacts scoringFacts() const;
    float score(const Candidate& candidate, ScoringFacts& facts);

    // The gathering's look-ups for the nodes of the tree it is in, each made once: every item at a node opens the
    // same children, with the same events and definitions.
    struct NodeLookups {
        bool looked = false;
        const content::WantDefinition* definition = nullptr;
        std::size_t firstEvent = 0; // in `nodeEvents`
        std::size_t endEvent = 0;
    };
    void appendEvents(const want_trees::Node& node, const content::WantDefinition* known,
                      std::vector<const swaf::Want*>& found);
    const NodeLookups& lookUp(const want_trees::Tree& tree, std::int32_t node);
    std::vector<NodeLookups> nodeLookups;
    std::vector<const swaf::Want*> nodeEvents;

    bool addItem(const swaf::Want& want, const want_trees::Tree& tree, std::int32_t node, std::int32_t parent);
    bool addCandidate(const want_trees::Tree& tree, std::int32_t node, std::int32_t parent);
    bool gatherTree(const want_trees::Tree& tree);
    void placeCandidate(const Candidate& candidate, std::vector<swaf::Want>& list, std::size_t& filled,
                        const std::vector<swaf::Want>& saved, bool fears);
    // The factor of that kind (age, aspiration, mood, personality, relationship, aspiration score, person data).
    float factor(std::size_t kind, const want_trees::Node& node, const RefillWant& want, const ScoringFacts& facts);
    float aspirationFactor(const want_trees::Node& node, const ScoringFacts& facts) const;
    bool categoryHolds(const swaf::Want& want, const content::WantDefinition& definition);
    bool checkTreeAllows(const swaf::Want& want, const content::WantDefinition& definition);
};

// One refill under way.
struct RefillWork {
    enum Stage : std::int32_t { kGather = 0, kScore = 1, kPlace = 2, kDone = 3 };

    Refill refill;
    std::int16_t neighbor = 0;
    std::int32_t mode = 0;
    WantsState::Lists saved; // the saved wants and fears as the refill started
    std::int32_t stage = kGather;
};

// Once a tick: the want clock moves on 2 game seconds, and a refill starts or takes its next stage.
void stepWants(const WantContext& context);
// Asks for a refill of the neighbor's lists. Modes: 0 and 1 drop the unlocked wants and fears, 2 the unlocked fears,
// 3 and up keep every valid entry; a second request for a waiting neighbor keeps the smaller mode.
void queueWantRefill(World& world, std::int16_t neighbor, std::int32_t mode);
// While the neighbor's refill waits, or is under way and not yet done.
bool wantRefillWaiting(const World& world, std::int16_t neighbor);
// Keeps the current lists for the refill to put re-chosen wants back in their slots, then unstamps them.
void saveWantsForRefill(World& world, std::int16_t neighbor);
// Runs the neighbor's refill to its end at once: at most 64 steps.
void finishWantRefill(const WantContext& context, std::int16_t neighbor);
// Finishes every refill of a Zora with a history or on the lot, and makes each of them its history.
void prepareWantsForSave(const WantContext& context);

} // namespace wrn::sim
