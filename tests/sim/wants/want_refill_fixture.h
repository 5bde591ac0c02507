#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "content/wants/wants.h"
#include "formats/nhood/want_trees.h"
#include "sim/wants/want_history.h"
#include "sim/wants/want_refill.h"
#include "support/neighborhood_builder.h"

#include "sim/core/lot_run_fixture.h"

namespace wrn::test {

inline constexpr std::int16_t kWantZora = 1;
inline constexpr std::uint32_t kWantZoraGuid = 0x7A000301;
inline constexpr std::uint32_t kPacks = 0x1; // every definition's default game version

// A lot whose neighborhood has one Zora, neighbor 1, an adult (person data 58 of 30) not on the lot, with the want
// definitions and trees a test adds before it enters the neighborhood. The anchor want has a definition, so that
// saved histories keep their anchor.
class WantsTest : public LotRunTest {
protected:
    WantsTest() {
        hood.neighbor(kWantZora, kWantZoraGuid, personDataOf(231, {{58, 30}}));
        define(sim::kAnchorWant); // so that a saved history keeps its anchor and its time
    }

    void enter() {
        world.wantDefinitions = definitions;
        world.wantTrees = trees;
        world.setNeighborhood(hood.share());
    }

    content::WantDefinition& define(std::uint32_t id, content::WantArgument type = content::WantArgument::None) {
        content::WantDefinition& definition = definitions->definitions[id];
        definition.id = id;
        definition.objectType = type;
        definition.score = 40;
        definition.influence = 7;
        return definition;
    }

    want_trees::Tree& wantTree(std::int32_t id, want_trees::Node root) {
        want_trees::Tree& tree = trees->emplace_back();
        tree.id = id;
        tree.nodes.push_back(std::move(root));
        return tree;
    }

    // A visible node of the want whose factors weigh nothing: it scores its maximum.
    static want_trees::Node node(std::uint32_t want, std::int32_t maxScore = 100) {
        want_trees::Node made;
        made.wantId = static_cast<std::int32_t>(want);
        made.visible = true;
        made.maxScore = maxScore;
        return made;
    }

    static std::int32_t child(want_trees::Tree& tree, std::int32_t parent, want_trees::Node added) {
        added.parent = parent;
        const auto index = static_cast<std::int32_t>(tree.nodes.size());
        tree.nodes.push_back(std::move(added));
        tree.nodes[static_cast<std::size_t>(parent)].children.push_back(index);
        return index;
    }

    static swaf::Want want(std::uint32_t id, std::vector<std::uint32_t> numbers = {}, std::uint8_t kind = 0,
                           std::int32_t argument = 0, std::int16_t argument2 = 0) {
        swaf::Want made;
        made.id = kWantZora;
        made.instance = id;
        made.argumentType = kind;
        made.argument = argument;
        made.argument2 = argument2;
        made.numbers = std::move(numbers);
        return made;
    }

    // The Zora's saved history: its total, an anchor and the entries.
    void savedHistory(std::int32_t total, const std::vector<swaf::Want>& entries) {
        sim::WantHistory& history = hood.saved.wantHistories[kWantZora];
        history.lastStamp = total;
        history.groups[sim::kAnchorWant] = {want(sim::kAnchorWant, {1, 0, 0})};
        for (const swaf::Want& entry : entries)
            history.groups[entry.instance].push_back(entry);
    }

    sim::WantContext context() { return {world, code, vm, kPacks}; }

    void steps(int count) {
        for (int step = 0; step < count; ++step)
            sim::stepWants(context());
    }

    sim::RefillWork* work() { return world.wantsState.refill.get(); }

    // Queues a refill of the Zora and runs its start and gathering.
    sim::Refill& gathered(std::int32_t mode = 3) {
        sim::queueWantRefill(world, kWantZora, mode);
        steps(2);
        EXPECT_NE(work(), nullptr);
        return work()->refill;
    }

    // The candidates' wants, in their order.
    static std::vector<std::uint32_t> candidateIds(const sim::Refill& refill) {
        std::vector<std::uint32_t> ids;
        for (const sim::Refill::Candidate& candidate : refill.candidates)
            ids.push_back(candidate.want.instance);
        return ids;
    }

    NeighborhoodBuilder hood;
    std::shared_ptr<content::WantDefinitions> definitions = std::make_shared<content::WantDefinitions>();
    std::shared_ptr<std::vector<want_trees::Tree>> trees = std::make_shared<std::vector<want_trees::Tree>>();
};

} // namespace wrn::test
