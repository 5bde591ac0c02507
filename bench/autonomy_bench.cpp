/*
 * Times findBestInteraction against a hand-written pass over the same candidates. Each benchmark
 * builds its own Lot, which fills an in-memory world and code source with one person and a grid of
 * advertisers, all from fixed arithmetic, so both runs see identical data. The search gets its
 * world, code and callbacks through the InteractionSearch that Lot::search puts together, while
 * the plain loop reads the Lot directly. Setup stays outside the timed loops, and both count
 * objects times interactions as items, so their rates compare directly.
 */
#include "sim/autonomy/advertisements.h"
#include "sim/autonomy/check_tree_kinds.h"
#include "sim/autonomy/find_best_interaction.h"
#include "sim/autonomy/happiness.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Autonomy's search over a lot of 300 advertising objects of 15 interactions each, whose check trees can't change
// anything, beside a plain loop that works out the advertised motives and the happiness after them for the same
// candidates (found the same way). Target: the search within two times the loop.
namespace {

using wrn::sim::SimObject;

constexpr int kObjects = 300;
constexpr int kInteractions = 15;
constexpr std::uint32_t kGroup = 0x7F00E0E0;
constexpr std::uint16_t kCheckTree = 4096;
constexpr std::array<std::size_t, 9> kMotives = {0, 5, 6, 7, 8, 9, 13, 14, 15}; // a person's scored ones

// kinds is built from code, so code has to be declared before it. zora points at the person the
// world made, and search hands out a callback that captures this, so a Lot must stay where it was
// built while a search made from it is in use.
struct Lot {
    wrn::sim::World world;
    wrn::test::MemoryCodeSource code;
    wrn::sim::CheckTreeKinds kinds{code};
    SimObject* zora = nullptr;

    Lot() {
        // Curves of a few points, as the game's tables have.
        std::vector<std::string> curves;
        // Motive 5 gets (-100;-45)(-50;-20)(0;0)(50;10)(100;16). The low end falls by one with
        // each motive, so no two motives share a curve.
        for (int motive = 0; motive < 16; ++motive)
            curves.push_back("(-100;-" + std::to_string(40 + motive) + ")(-50;-20)(0;0)(50;10)(100;" +
                             std::to_string(15 + motive % 4) + ")");
        code.texts[{wrn::sim::kGlobalGroup, 651}] = curves;
        wrn::bhav::Behavior trivial;
        trivial.instructions.push_back({1, 0xFFFD, 0xFFFE, 0, {}});
        code.addBehavior(kGroup, kCheckTree, trivial);

        zora = world.create(kGroup, wrn::test::personDefinition(), 0);
        wrn::sim::PersonData& data = zora->ensurePersonData();
        data[58] = 30;
        data[36] = 100;
        zora->x = zora->y = 10 * 65536;
        // The nine values run from -60 to -4 in steps of 7, so every scored motive starts below
        // zero and no two are equal.
        for (std::size_t i = 0; i < kMotives.size(); ++i)
            zora->motives[kMotives[i]] = -60.0f + 7.0f * static_cast<float>(i);

        for (int object = 0; object < kObjects; ++object) {
            auto table = std::make_shared<wrn::ttab::InteractionTable>();
            for (int i = 0; i < kInteractions; ++i) {
                wrn::ttab::Interaction interaction;
                interaction.number = static_cast<std::uint32_t>(i + 1);
                interaction.actionTree = 4097;
                interaction.checkTree = kCheckTree;
                interaction.flags = 1u << 6;
                interaction.attenuationCode = 3;
                interaction.motiveEffects.assign(1, std::vector<wrn::ttab::MotiveEffect>(16));
                // Object and interaction together pick the motive: object 2, interaction 10 gives
                // 12 % 9 = 3, which is motive 7. Fifteen interactions over nine entries mean that
                // each object advertises every scored motive at least once.
                std::size_t motive = kMotives[static_cast<std::size_t>(object + i) % kMotives.size()];
                // The values lie between 20000 and 20000 + 97 * 49 = 24753, which fits the signed
                // 16-bit field. Object 3, interaction 4 gives 20000 + 97 * 25 = 22425.
                interaction.motiveEffects[0][motive] = {static_cast<std::int16_t>(20000 + 97 * ((object * 7 + i) % 50)),
                                                        0, 0};
                table->interactions.push_back(interaction);
            }
            auto instance = static_cast<std::uint16_t>(100 + object);
            code.interactionTables[wrn::sim::codeKey(kGroup, instance)] = table;
            wrn::objd::ObjectDefinition definition = wrn::test::definitionOf({}, 80);
            // The table was filed under this same number, so word 7 ties the definition to its own
            // table. The numbers run from 100 to 399, one for each object.
            definition.words[7] = instance;
            SimObject& placed = *world.create(kGroup, std::move(definition), 0);
            // Positions count 65536 to a tile. Rows of 40 put object 299 at column 19, row 7, so
            // the objects take rows 0 to 7 and none shares a tile with the person at (10, 10).
            placed.x = (object % 40) * 65536;
            placed.y = (object / 40) * 65536;
        }
    }

    // The result holds the address of tunings and a callback that captures this, so both the
    // tunings and the Lot must outlive it.
    wrn::sim::InteractionSearch search(const std::vector<std::uint8_t>& operands,
                                       const std::vector<std::int16_t>& temps, wrn::sim::SimRandom& random,
                                       const wrn::sim::AutonomyTunings& tunings) {
        using wrn::sim::AutonomyOffer;
        using wrn::sim::InteractionIcon;
        using wrn::ttab::Interaction;
        return wrn::sim::InteractionSearch{
            .world = world,
            .code = code,
            .zora = *zora,
            .operands = operands,
            .temps = temps,
            .tunings = &tunings,
            .random = random,
            .runCheckTree =
                [](SimObject&, const Interaction& interaction, Interaction& copy, InteractionIcon&,
                   std::vector<AutonomyOffer>&) {
                    // The interaction is passed on unchanged, no offers are added and the check
                    // succeeds, so the cost of executing a tree stays out of the measurement.
                    copy = interaction;
                    return true;
                },
            .mayChangeAdvertisements =
                [this](const SimObject& object, const Interaction& interaction) {
                    // The comparison comes first, so a check tree number of 0 is never looked up.
                    // Every interaction here has kCheckTree, so asking kinds is part of the
                    // measured cost.
                    return interaction.checkTree != 0 && kinds.visit(object.group, interaction.checkTree, 0);
                },
            .mayStart = [](const SimObject&, const Interaction&) { return true; },
            .freeWill = true,
        };
    }
};

void FindBestInteraction(benchmark::State& state) {
    Lot lot;
    const std::vector<std::uint8_t> operands{0, 0, 0, 0};
    const std::vector<std::int16_t> temps(8, 0);
    wrn::sim::SimRandom random;
    wrn::sim::AutonomyTunings tunings;
    wrn::sim::InteractionSearch search = lot.search(operands, temps, random, tunings);
    for (auto _ : state) {
        // Each iteration searches at a new tick, so a result tied to the tick number can't be
        // carried over from the iteration before.
        ++lot.world.tickCount;
        std::optional<wrn::sim::AutonomyChoice> choice = wrn::sim::findBestInteraction(search);
        if (!choice) state.SkipWithError("nothing chosen");
        benchmark::DoNotOptimize(choice);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kInteractions);
}

void PlainAdvertisedHappiness(benchmark::State& state) {
    Lot lot;
    // The curves and the person's present motives are the same for every candidate, so they are
    // worked out once, before the timing starts.
    std::optional<wrn::sim::MotiveCurves> curves = wrn::sim::scoreCurves(lot.code, *lot.zora, lot.zora->group);
    const std::array<float, 16> motives = wrn::sim::scoredMotives(*lot.zora);
    for (auto _ : state) {
        // Starts far below what the curves can add up to, so the first candidate replaces it.
        float best = -1e30f;
        // Ids can have gaps, so the loop runs up to the highest one. An id without an object, or
        // an object without a table, adds no candidates.
        for (std::int16_t id = 1; id <= lot.world.highestId; ++id) {
            SimObject* object = lot.world.find(id);
            if (!object) continue;
            wrn::sim::ObjectInteractions found = wrn::sim::interactionsOf(lot.code, *object);
            if (!found.table) continue;
            for (const wrn::ttab::Interaction& interaction : found.table->interactions) {
                std::array<float, 16> after = wrn::sim::advertisedMotives(interaction, *lot.zora, motives);
                float happiness = wrn::sim::happiness(*curves, after, true);
                if (happiness > best) best = happiness;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kInteractions);
}

BENCHMARK(FindBestInteraction)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainAdvertisedHappiness)->Unit(benchmark::kMicrosecond);

} // namespace
