/*
 * Compares two simulation steps with the least work that could do the same job. The first pair
 * advances eight prepared people through a day of ticks, once with MotiveUpdate and once with a
 * bare loop over copied arrays. The second pair fills a world with objects that have interaction
 * tables, then either rebuilds the advertiser table from them or just reads their entries. Both
 * sides of a pair start from the same builder function or struct and report the same number of
 * items, so their rates can be compared directly.
 */
#include "sim/autonomy/advertisers.h"
#include "sim/autonomy/motive_update.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_lines.h"
#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The motive step of 8 adult Zora with four motive changes each over one game day (43,200 ticks), beside a plain
// loop adding the same changes to 16-float arrays; and the lot's advertiser table over 300 objects of 15
// interactions each, beside walking the same tables (found the same way) and touching every entry. Targets: the
// tick within three times its plain loop, the build within two times.
namespace {

using wrn::sim::SimObject;

constexpr int kZora = 8;
constexpr long long kTicksPerDay = 43200;
constexpr int kObjects = 300;
constexpr int kInteractions = 15;
constexpr std::uint32_t kGroup = 0x7F00D0D0;

// Weight curves of a few points, as the game's tables have.
void addMoodTable(wrn::test::MemoryCodeSource& code) {
    std::vector<std::string> texts;
    // One curve for each of the 16 motives; the weight at -100 cycles through 2, 3 and 4, so
    // neighbouring curves differ.
    for (int motive = 0; motive < 16; ++motive)
        texts.push_back("(-100;" + std::to_string(2 + motive % 3) + ")(-50;1.5)(0;1)(50;0.8)(100;0.5)");
    code.texts[{wrn::sim::kGlobalGroup, 551}] = texts;
}

std::vector<SimObject> zoraOfTheDay() {
    std::vector<SimObject> zora(kZora);
    for (int i = 0; i < kZora; ++i) {
        zora[i].definition = wrn::test::personDefinition();
        wrn::sim::PersonData& data = zora[i].ensurePersonData();
        data[58] = 30;
        // The same value goes into each of these entries, from -3 for the first person down to -10
        // for the eighth.
        for (std::size_t rate : {101, 97, 95, 99, 93, 96, 94, 100, 106})
            data[rate] = static_cast<std::int16_t>(-3 - i);
        zora[i].motives.fill(20.0f);
        // Four changes toward 90 at a speed that grows with the person. Counting these changes
        // alone from 20, the first gains about 43 in 43,200 ticks and stays short of the limit,
        // while the second, at 0.002 a tick, gets there after about 35,000.
        for (std::uint8_t motive : {0, 5, 8, 15})
            zora[i].motiveChanges.push_back({motive, 0.001f * static_cast<float>(i + 1), 90.0f});
    }
    return zora;
}

void MotiveTickOneDay(benchmark::State& state) {
    wrn::test::MemoryCodeSource code;
    // The curves are in place before the update is constructed over this source.
    addMoodTable(code);
    wrn::sim::MotiveUpdate update(code, 0);
    const std::vector<SimObject> start = zoraOfTheDay();
    for (auto _ : state) {
        // Ticking changes the people, so each iteration starts from a fresh copy. The copy is
        // timed, as is the setup of the arrays in the plain loop.
        std::vector<SimObject> zora = start;
        for (long long tick = 1; tick <= kTicksPerDay; ++tick)
            for (SimObject& each : zora)
                update.tick(each, tick);
        benchmark::DoNotOptimize(zora.front().motives);
    }
    // 43,200 ticks for 8 people make 345,600 items an iteration.
    state.SetItemsProcessed(state.iterations() * kTicksPerDay * kZora);
}

void PlainMotiveChangesOneDay(benchmark::State& state) {
    struct Change {
        std::size_t motive;
        float perTick;
        float limit;
    };
    const std::vector<SimObject> start = zoraOfTheDay();
    for (auto _ : state) {
        // Only the motives and their changes are taken over, so the loop below touches nothing
        // else of a SimObject.
        std::vector<std::array<float, 16>> motives;
        std::vector<std::vector<Change>> changes;
        for (const SimObject& each : start) {
            motives.push_back(each.motives);
            changes.emplace_back();
            for (const wrn::sim::MotiveChange& change : each.motiveChanges)
                changes.back().push_back({change.motive, change.perTick, change.limit});
        }
        for (long long tick = 1; tick <= kTicksPerDay; ++tick) {
            for (std::size_t z = 0; z < motives.size(); ++z) {
                for (const Change& change : changes[z]) {
                    float& motive = motives[z][change.motive];
                    // Stops exactly at the limit: 89.995 plus 0.008 becomes 90, and later ticks
                    // skip the write. This form suits rising motives only, which is what
                    // zoraOfTheDay sets up.
                    if (motive < change.limit) motive = std::min(motive + change.perTick, change.limit);
                }
            }
        }
        benchmark::DoNotOptimize(motives.front());
    }
    state.SetItemsProcessed(state.iterations() * kTicksPerDay * kZora);
}

// Interactions that each advertise three motives to every person group and two to every pet kind, varying from
// one interaction to the next; every row and list is present, as the game's tables store them.
std::shared_ptr<wrn::ttab::InteractionTable> tableOf(int object) {
    auto table = std::make_shared<wrn::ttab::InteractionTable>();
    for (int i = 0; i < kInteractions; ++i) {
        wrn::ttab::Interaction interaction;
        // The first interaction of a table gets a different autonomy value from the other
        // fourteen.
        interaction.autonomy = i == 0 ? 50 : 100;
        // Five rows of 16 entries, and below eight rows of 16 lists with one item each; the index
        // arithmetic further down relies on the 16.
        interaction.motiveEffects.assign(5, std::vector<wrn::ttab::MotiveEffect>(16));
        interaction.petMotiveEffects.assign(
            8, std::vector<std::vector<wrn::ttab::MotiveEffect>>(16, std::vector<wrn::ttab::MotiveEffect>(1)));
        // The steps of 4 never coincide modulo 16, so three separate motives are set in each row:
        // object 3, interaction 2 sets 5, 9 and 13.
        for (auto& row : interaction.motiveEffects)
            for (int k = 0; k < 3; ++k)
                row[(object + i + 4 * k) % 16].minimum = 100;
        // Two separate motives a row, 5 apart: object 3, interaction 2 sets 7 and 12. Each list
        // already has its one item, so index 0 exists.
        for (auto& row : interaction.petMotiveEffects)
            for (int k = 0; k < 2; ++k)
                row[(object + 2 * i + 5 * k) % 16][0].delta = 50;
        table->interactions.push_back(std::move(interaction));
    }
    return table;
}

struct AdvertisingLot {
    AdvertisingLot() {
        for (int object = 0; object < kObjects; ++object) {
            // Runs from 1000 to 1299. The same id goes into the table's key and the object's
            // definition, which ties each object to its own table.
            auto id = static_cast<std::uint16_t>(1000 + object);
            code.interactionTables[wrn::sim::codeKey(kGroup, id)] = tableOf(object);
            wrn::objd::ObjectDefinition definition = wrn::test::definitionOf({{7, id}}, 80);
            world.create(kGroup, std::move(definition), 0);
        }
    }
    wrn::sim::World world;
    wrn::test::MemoryCodeSource code;
};

void AdvertisersBuild(benchmark::State& state) {
    AdvertisingLot lot;
    std::size_t listed = 0;
    // Rebuilt in place, as autonomy's search keeps its snapshot from one search to the next.
    wrn::sim::Advertisers table;
    for (auto _ : state) {
        table.rebuild(lot.world, lot.code, std::nullopt);
        listed = table.counts(0)[0];
        benchmark::DoNotOptimize(table);
    }
    // A count of zero would mean that the build was timed with nothing to list, so the result is
    // rejected.
    if (listed == 0) state.SkipWithError("nothing advertised");
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void PlainTableWalk(benchmark::State& state) {
    AdvertisingLot lot;
    auto any = [](const SimObject&) { return true; };
    for (auto _ : state) {
        std::int64_t touched = 0;
        // Starts after id 0 and continues from the id of the object just visited until no further
        // object is found.
        for (SimObject* object = lot.world.nextAfter(0, any); object; object = lot.world.nextAfter(object->id, any)) {
            // The lookup belongs to the timed work; its table is used unchecked because the lot
            // stored one for each object.
            wrn::sim::ObjectInteractions found = wrn::sim::interactionsOf(lot.code, *object);
            for (const wrn::ttab::Interaction& interaction : found.table->interactions) {
                // One object has 15 × (5 × 16 + 8 × 16) = 3,120 entries, so the lot has 936,000.
                // Combining the fields into `touched`, which is kept alive below, stops the
                // compiler from dropping the reads.
                for (const auto& row : interaction.motiveEffects)
                    for (const wrn::ttab::MotiveEffect& entry : row)
                        touched += entry.minimum | entry.delta;
                for (const auto& row : interaction.petMotiveEffects)
                    for (const auto& items : row)
                        for (const wrn::ttab::MotiveEffect& item : items)
                            touched += item.minimum | item.delta | item.personalityType;
            }
        }
        benchmark::DoNotOptimize(touched);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

} // namespace

BENCHMARK(MotiveTickOneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainMotiveChangesOneDay)->Unit(benchmark::kMillisecond);
BENCHMARK(AdvertisersBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTableWalk)->Unit(benchmark::kMillisecond);
