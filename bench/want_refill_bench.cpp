/*
 * Times two sorts over identical candidates, then the gather, score and place stages of a want
 * refill against a hand-written walk of the same trees. Each refill benchmark builds its own
 * world, steps a queued refill to the stage it needs, then calls that stage directly in the timed
 * loop. Stages change the state they work on, so each pass first puts back or clears what the one
 * before it left.
 */
#include "sim/core/world.h"
#include "sim/vm/vm.h"
#include "sim/wants/game_sort.h"
#include "sim/wants/want_history.h"
#include "sim/wants/want_refill.h"

#include "support/memory_code_source.h"
#include "support/neighborhood_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// The game's sort of 100,000 scored candidates beside std::sort of the same; and each stage of a Zora's refill
// over 100 want trees of 20 nodes with a history of 2,000 entries, beside one plain walk over the same nodes doing
// the same history look-ups. Targets: the sort within 1.2 times std::sort, each stage within 3 times the walk.
namespace {

using wrn::sim::Refill;

constexpr std::size_t kCandidates = 100000;
constexpr int kTrees = 100;
constexpr int kNodes = 20;
constexpr int kEntriesPerWant = 4; // roots and their first children fulfilled: 5 wants a tree, 2,000 entries
constexpr std::int16_t kZora = 1;

std::vector<Refill::Candidate> scoredCandidates() {
    // The fixed seed gives both sorts the same input; 100,000 scores over 1,000 values leave about
    // 100 candidates to a score.
    std::mt19937 random(7);
    std::vector<Refill::Candidate> candidates(kCandidates);
    for (std::size_t i = 0; i < kCandidates; ++i) {
        candidates[i].want.instance = static_cast<std::uint32_t>(i);
        candidates[i].want.numbers = {0, 40, 7};
        candidates[i].score = static_cast<float>(random() % 1000); // many ties, as node score ranges give
    }
    return candidates;
}

// Highest score first. The comparison must stay strict, since std::sort requires that equal scores
// compare false both ways.
bool better(const Refill::Candidate& a, const Refill::Candidate& b) { return a.score > b.score; }

template <typename Sort> void sortCandidates(benchmark::State& state, Sort sort) {
    const std::vector<Refill::Candidate> start = scoredCandidates();
    std::vector<Refill::Candidate> candidates;
    for (auto _ : state) {
        // The unsorted list is copied back with the clock stopped; without it, every pass after
        // the first would sort a sorted list.
        state.PauseTiming();
        candidates = start;
        state.ResumeTiming();
        sort(candidates.begin(), candidates.end(), better);
        benchmark::DoNotOptimize(candidates.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kCandidates));
}

using Candidates = std::vector<Refill::Candidate>::iterator;

void GameSortCandidates(benchmark::State& state) {
    sortCandidates(state, wrn::sim::game_sort<Candidates, decltype(&better)>);
}

void StdSortCandidates(benchmark::State& state) { sortCandidates(state, std::sort<Candidates, decltype(&better)>); }

// Ids are unique as long as node stays below kNodes: tree 3, node 4 gives 0x10000 + 64 = 0x10040.
std::uint32_t wantOf(int tree, int node) { return 0x10000u + static_cast<std::uint32_t>(tree * kNodes + node); }

// Each tree: a root with four children, each of those with at most four of their own; the root and its children
// are fulfilled, so the refill walks every node. The nodes weigh the Zora's age and personality.
struct RefillLot {
    RefillLot() {
        auto definitions = std::make_shared<wrn::content::WantDefinitions>();
        auto trees = std::make_shared<std::vector<wrn::want_trees::Tree>>();
        wrn::sim::WantHistory history;
        // Above every stamp handed out below, the highest of which is 1034.
        history.lastStamp = 100000;
        history.groups[wrn::sim::kAnchorWant] = {entry(wrn::sim::kAnchorWant, 1)};
        for (int t = 0; t < kTrees; ++t) {
            wrn::want_trees::Tree& tree = trees->emplace_back();
            tree.id = t + 1;
            for (int n = 0; n < kNodes; ++n) {
                wrn::want_trees::Node& node = tree.nodes.emplace_back();
                node.wantId = static_cast<std::int32_t>(wantOf(t, n));
                node.visible = true;
                node.lifetime = 48;
                node.maxScore = 100 + n;
                node.age = {2, false, {"Adult", "Elder"}, 0, 0, 0};
                node.personality = {1, false, {"Nice", "Outgoing"}, 0, 0, 0};
                // Nodes 1 to 4 hang from the root, 5 to 8 from node 1, 9 to 12 from node 2, and so
                // on; node 11 gives (11 - 5) / 4 + 1 = 2. Node 4 gets only three children, 17 to
                // 19. A parent's index is always lower than its child's, so the parent already
                // exists when the child is added to it.
                node.parent = n == 0 ? -1 : n <= 4 ? 0 : (n - 5) / 4 + 1;
                if (n > 0) tree.nodes[static_cast<std::size_t>(node.parent)].children.push_back(n);
                wrn::content::WantDefinition& definition = definitions->definitions[wantOf(t, n)];
                definition.id = wantOf(t, n);
                definition.score = 40;
                // Stamps rise within a want's group: node 3 gets 1003, 1013, 1023 and 1033. Nodes
                // from 5 on get no entries, which makes them the ends of the walk.
                if (n <= 4)
                    for (int e = 0; e < kEntriesPerWant; ++e)
                        history.groups[wantOf(t, n)].push_back(entry(wantOf(t, n), 1000 + 10 * e + n));
            }
        }
        wrn::test::NeighborhoodBuilder hood;
        hood.neighbor(kZora, 0x7A000001, wrn::test::personDataOf(231, {{58, 30}, {2, 700}, {6, 600}}));
        hood.saved.wantHistories[kZora] = history;
        world.wantDefinitions = definitions;
        world.wantTrees = trees;
        world.setNeighborhood(hood.share());
    }

    static wrn::swaf::Want entry(std::uint32_t id, std::uint32_t stamp) {
        wrn::swaf::Want want;
        want.id = kZora;
        want.instance = id;
        want.numbers = {stamp, 40, 0};
        return want;
    }

    // A refill of mode 0 run up to the given stage.
    wrn::sim::RefillWork& refillAt(std::int32_t stage) {
        // Drops any earlier refill so that the queued one starts afresh. The loop includes the
        // stage itself, so it steps stage + 1 times. The returned reference points into the
        // world's state and is good only while that refill is held there.
        world.wantsState.refill.reset();
        wrn::sim::queueWantRefill(world, kZora, 0);
        for (int call = 0; call <= stage; ++call)
            wrn::sim::stepWants(context);
        return *world.wantsState.refill;
    }

    // The order matters: vm is built from code and the address of world, and context from all
    // three. A RefillLot must not be copied or moved, as the new vm would still be given the old
    // world's address.
    wrn::test::MemoryCodeSource code;
    wrn::sim::World world;
    wrn::sim::Vm vm{code, wrn::sim::Limits{}, &world};
    wrn::sim::WantContext context{world, code, vm, 1};
};

void RefillGather(benchmark::State& state) {
    RefillLot lot;
    wrn::sim::RefillWork& work = lot.refillAt(wrn::sim::RefillWork::kGather);
    for (auto _ : state) {
        // Clearing is part of the timed work; each pass gathers into empty lists.
        work.refill.items.clear();
        work.refill.candidates.clear();
        work.refill.gather();
        benchmark::DoNotOptimize(work.refill.candidates.data());
    }
    state.counters["candidates"] = static_cast<double>(work.refill.candidates.size());
}

void RefillScore(benchmark::State& state) {
    RefillLot lot;
    wrn::sim::RefillWork& work = lot.refillAt(wrn::sim::RefillWork::kScore);
    const std::vector<Refill::Candidate> gathered = work.refill.candidates;
    for (auto _ : state) {
        state.PauseTiming();
        // Restores the snapshot untimed, so each pass scores the same list rather than the last
        // pass's result.
        work.refill.candidates = gathered;
        state.ResumeTiming();
        work.refill.scoreAndSort();
        benchmark::DoNotOptimize(work.refill.candidates.data());
    }
}

void RefillPlace(benchmark::State& state) {
    RefillLot lot;
    wrn::sim::RefillWork& work = lot.refillAt(wrn::sim::RefillWork::kPlace);
    for (auto _ : state) {
        state.PauseTiming();
        // Four want slots and three fear slots go back to default values and the recorded places
        // are cleared, so no pass meets the wants placed by the one before.
        lot.world.neighborWants(kZora).assign(4, {});
        lot.world.neighborFears(kZora).assign(3, {});
        lot.world.wantsState.wantPlaces.clear();
        state.ResumeTiming();
        work.refill.place(work.mode, work.saved);
        benchmark::DoNotOptimize(lot.world.neighborWants(kZora).data());
    }
}

// The gathering's history look-ups without a refill: each fulfilled node's entries, then its children's.
void PlainWalk(benchmark::State& state) {
    RefillLot lot;
    wrn::sim::WantHistory& history = wrn::sim::wantHistory(lot.world, kZora);
    const std::vector<wrn::want_trees::Tree>& trees = *lot.world.wantTrees;
    struct Reached {
        const wrn::swaf::Want* entry;
        std::int32_t node;
    };
    std::vector<Reached> reached;
    std::size_t open = 0;
    for (auto _ : state) {
        open = 0;
        for (const wrn::want_trees::Tree& tree : trees) {
            reached.clear();
            auto visit = [&](std::int32_t node) {
                std::size_t found = 0;
                // Indexing groups adds an empty group for a want without one, so the first pass
                // creates those of the unfulfilled nodes and later passes find them.
                for (const wrn::swaf::Want& held : history.groups[static_cast<std::uint32_t>(tree.nodes[node].wantId)])
                    if ((held.closingByte & 0x10) == 0) {
                        reached.push_back({&held, node});
                        ++found;
                    }
                // Counts visits, not distinct nodes. With bit 0x10 clear in all entries, the
                // root's 4 entries each visit 4 children, which gives 64 entries; through them
                // each of the 15 lowest nodes is visited 16 times, so a tree adds 240 and the
                // whole walk 24,000.
                if (found == 0) ++open;
            };
            visit(0);
            // Goes by index because visit appends to reached while the loop runs, which may move
            // its storage; the list grows until no visited node has entries left to follow.
            for (std::size_t i = 0; i < reached.size(); ++i)
                for (std::int32_t child : tree.nodes[static_cast<std::size_t>(reached[i].node)].children)
                    visit(child);
        }
        benchmark::DoNotOptimize(open);
    }
    state.counters["open"] = static_cast<double>(open);
}

} // namespace

BENCHMARK(GameSortCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSortCandidates)->Unit(benchmark::kMillisecond);
BENCHMARK(RefillGather)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefillScore)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefillPlace)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWalk)->Unit(benchmark::kMicrosecond);
