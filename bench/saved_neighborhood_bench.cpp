/*
 * Times wrn::sim::savedNeighborhood on a generated neighborhood, with a plain copy of the same
 * object as the yardstick. Both benchmarks take the one Sample that sample() makes on its first
 * call, before their loops start, so generating it is not timed. It is not rebuilt between runs,
 * so anything that changed it would carry over into later figures.
 */
#include "sim/neighborhood/saved_neighborhood.h"

#include "support/memory_code_source.h"
#include "support/object_definition_builder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using wrn::content::Neighborhood;

// Ids run from 1 to this in a std::int16_t, so it must stay below 32767 for the loop in Sample to
// end. Families take members four at a time, so it should also divide by 4: 1000 gives 250 full
// families.
constexpr int kZora = 1000;
constexpr int kRelationshipsPerZora = 20;
constexpr int kWants = 10;
constexpr int kHistoryWants = 50;
constexpr std::size_t kPersonDataValues = 231;
// The low 16 bits are zero, so adding an id leaves it whole in the low word: id 1000 gives
// 0x7A0003E8. Being below 0x80000000, the guid also stays positive when Sample casts it to
// std::int32_t.
constexpr std::uint32_t kGuidBase = 0x7A000000;

wrn::swaf::Want sampleWant(std::uint32_t instance, std::uint32_t version) {
    wrn::swaf::Want want;
    want.version = version;
    want.instance = instance;
    want.numbers = {instance, 40, 7};
    return want;
}

wrn::datatables::DataTables sampleTables(int zora) {
    wrn::datatables::DataTables tables;
    wrn::datatables::Table& table = tables.tables.emplace_back();
    table.id = 1;
    table.name = "memories";
    for (int i = 0; i < 5; ++i) {
        wrn::datatables::Entry& entry = table.entries.emplace_back();
        entry.key.i32Value = i;
        entry.value.type = wrn::datatables::ValueType::Text;
        // Zora 1 gets memory 5 to memory 9 and Zora 2 gets memory 10 to memory 14, so no text
        // repeats.
        entry.value.textValue = "memory " + std::to_string(zora * 5 + i);
    }
    return tables;
}

// A neighborhood of 1,000 Zora in 250 families, each with its person data, DNA, 20 relationships both ways, two
// ties, 10 wants, 3 fears, a 50-want history of an old format and one data table.
struct Sample {
    Neighborhood hood;
    wrn::test::MemoryCodeSource code;

    Sample() {
        for (std::int16_t id = 1; id <= kZora; ++id) {
            std::uint32_t guid = kGuidBase + static_cast<std::uint32_t>(id);
            hood.neighborIds.insert(id);
            wrn::content::Neighbor& neighbor = hood.neighbors[id];
            neighbor.zoraId = static_cast<std::int32_t>(guid);
            neighbor.personData.assign(kPersonDataValues, id);
            for (int i = 1; i <= kRelationshipsPerZora; ++i) {
                // Steps of 37 wrapped into 1 to kZora: id 1 reaches 39, 76 and on to 742. Twenty
                // steps span 740, less than 1,000, so the targets are distinct. None is the Zora
                // itself; that would first happen at i = 27, where 27 * 37 + 1 is 1,000.
                auto other = static_cast<std::int16_t>((id + i * 37) % kZora + 1);
                neighbor.relationshipZora.push_back(static_cast<std::uint32_t>(other));
                hood.relationships[{id, other}] = {i, -i, 0, 1};
            }
            hood.dna[id] = {{"1", "black"}, {"268435457", "brown"}, {"2", "s1"},       {"268435458", "s3"},
                            {"3", "blue"},  {"268435459", "grey"},  {"5", "nose,jaw,"}};
            // The first tie goes to the next id and wraps at the end: 999 gives 1000, and 1000
            // gives 1.
            hood.familyTies[id] = {{2, static_cast<std::int16_t>(id % kZora + 1)}, {3, 1}};
            wrn::swaf::WantsAndFears& wants = hood.wantsAndFears[id];
            wants.version = 6;
            wants.wantSlots = kWants;
            wants.fearSlots = 3;
            wants.firstWant = sampleWant(900, 4);
            for (int i = 0; i < kWants; ++i)
                wants.wants.push_back(sampleWant(static_cast<std::uint32_t>(100 + i), 10));
            for (int i = 0; i < 3; ++i)
                wants.fears.push_back(sampleWant(static_cast<std::uint32_t>(200 + i), 10));
            wants.historyVersion = 1;
            // Spreads the wants over keys 0 to 4, ten under each: i = 7 has instance 307 and goes
            // under key 2.
            for (int i = 0; i < kHistoryWants; ++i)
                wants.history[static_cast<std::uint32_t>(i % 5)].push_back(
                    sampleWant(static_cast<std::uint32_t>(300 + i), 3));
            hood.dataTables[id] = sampleTables(id);
            wrn::sim::ObjectType type;
            // The guid is stored as two 16-bit words that join back to the key used in code.types:
            // 0x7A000001 becomes 0x0001 and 0x7A00.
            type.definition =
                wrn::test::definitionOf({{wrn::test::objd_word::kKind, 2},
                                         {wrn::test::objd_word::kGuidLow, static_cast<std::uint16_t>(guid & 0xFFFF)},
                                         {wrn::test::objd_word::kGuidHigh, static_cast<std::uint16_t>(guid >> 16)}});
            code.types.emplace(guid, std::move(type));
        }
        for (std::uint32_t family = 1; family <= kZora / 4; ++family) {
            wrn::fami::Family& record = hood.families[family];
            record.currentLot = family;
            record.funds = 20000;
            // Rebuilds the guids given to the Zora above: family 1 takes ids 1 to 4 and family 250
            // takes 997 to 1000, so each Zora is in exactly one family.
            for (std::uint32_t member = 0; member < 4; ++member)
                record.members.push_back(kGuidBase + (family - 1) * 4 + member + 1);
        }
        hood.neighborhoodRecord = wrn::ngbh::Neighborhood{};
    }
};

Sample& sample() {
    static Sample made;
    return made;
}

std::vector<wrn::nhoodid::NeighborhoodId> records() {
    std::vector<wrn::nhoodid::NeighborhoodId> list(3);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = static_cast<std::uint32_t>(i + 1);
        list[i].name = "N00" + std::to_string(i);
    }
    return list;
}

void savedNeighborhood(benchmark::State& state) {
    Sample& fixture = sample();
    for (auto _ : state) {
        // Making the records and destroying the result both happen inside the loop, so they are
        // part of the measured time.
        auto saved = wrn::sim::savedNeighborhood(fixture.hood, fixture.code, records(), nullptr);
        benchmark::DoNotOptimize(saved);
    }
}
BENCHMARK(savedNeighborhood)->Unit(benchmark::kMillisecond);

// The reference: the same neighborhood copied as read.
void plainNeighborhoodCopy(benchmark::State& state) {
    Sample& fixture = sample();
    for (auto _ : state) {
        Neighborhood copy = fixture.hood;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(plainNeighborhoodCopy)->Unit(benchmark::kMillisecond);

} // namespace
