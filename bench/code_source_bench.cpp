/*
 * Measures IndexCodeSource in two ways: repeated lookups that it answers from memory, and the
 * first load of object types from a package. Two fixtures each write a package to a temporary
 * folder and index it, once per process. The lookup benchmarks ask for every key once before
 * timing, and their references do the same work on an unordered_map. Each benchmark checks its
 * total at the end, so a run with missing answers reports an error and not a fast time.
 */
#include "sim/core/index_code_source.h"

#include "formats/code/objd.h"
#include "formats/code/slot.h"
#include "support/code_package_builder.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Cached answers of the code source beside plain map lookups of the same keys, and its load of the object types
// beside parsing the same definitions and slot tables in a plain loop.
namespace {

using wrn::content::ResourceIndex;
using wrn::sim::codeKey;
using wrn::sim::IndexCodeSource;
using wrn::test::CodePackageBuilder;

constexpr std::size_t kKeys = 10'000;
constexpr std::size_t kGroups = 100;
constexpr std::size_t kDefinitions = 5'000;

struct Key {
    std::uint32_t group;
    std::uint16_t id;
};

// Groups and ids spread as object groups are, visited in a shuffled order.
std::vector<Key> keys() {
    std::vector<Key> keys;
    for (std::size_t n = 0; n < kKeys; ++n) {
        // 7919 shares no factor with 10,000, so each number below kKeys comes up exactly once, in
        // scattered order. n = 2 gives 15838 % 10000 = 5838, which becomes group step 38 and id
        // 0x1000 + 58.
        std::size_t spread = (n * 7919) % kKeys;
        keys.push_back({static_cast<std::uint32_t>(0x7F100000 + spread % kGroups * 0x1357),
                        static_cast<std::uint16_t>(0x1000 + spread / kGroups)});
    }
    return keys;
}

// source is built from index, so index is declared first and the fixture must stay in place once
// source exists.
struct CodeFixture {
    wrn::test::TempFolder folder;
    ResourceIndex index;
    std::unique_ptr<IndexCodeSource> source;
};

CodeFixture& treesAndTexts() {
    // Built on the first call and kept through a pointer for the rest of the process, so
    // benchmarks can share it in any order.
    static CodeFixture* fixture = [] {
        auto* made = new CodeFixture;
        CodePackageBuilder package;
        for (const Key& key : keys()) {
            package.bhav(key.group, key.id, {.name = fmt::format("tree {:04X}", key.id)});
            package.strings(wrn::test::codetype::kStr, key.group, key.id, {{1, "a text", ""}});
        }
        package.write(made->folder / "code.package");
        // The package has to be on disk before it is indexed, and indexed before the source is
        // made from the index.
        made->index.addPackage(made->folder / "code.package");
        made->source = std::make_unique<IndexCodeSource>(made->index);
        return made;
    }();
    return *fixture;
}

void cachedBehavior(benchmark::State& state) {
    CodeFixture& fixture = treesAndTexts();
    // Calls go through the CodeSource interface, so the timing includes whatever that costs.
    wrn::sim::CodeSource& source = *fixture.source;
    std::vector<Key> asked = keys();
    // Asks for every tree once, so that the timed loop meets only keys the source has already
    // answered.
    for (const Key& key : asked)
        source.behavior(key.group, key.id);
    std::size_t found = 0;
    for (auto _ : state) {
        for (const Key& key : asked)
            found += source.behavior(key.group, key.id) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    // Every lookup must have given a tree, 10,000 per iteration; a null leaves the count short.
    if (found != asked.size() * state.iterations()) state.SkipWithError("trees went missing");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * asked.size()));
}

void mapOfBehaviors(benchmark::State& state) {
    CodeFixture& fixture = treesAndTexts();
    std::vector<Key> asked = keys();
    std::unordered_map<std::uint64_t, std::shared_ptr<const wrn::bhav::Behavior>> trees;
    for (const Key& key : asked)
        trees.emplace(codeKey(key.group, key.id), fixture.source->behavior(key.group, key.id));
    std::size_t found = 0;
    for (auto _ : state) {
        for (const Key& key : asked) {
            auto hit = trees.find(codeKey(key.group, key.id));
            // Copies the shared_ptr on purpose, so each lookup pays for raising and lowering the
            // reference count and not just for finding the entry.
            std::shared_ptr<const wrn::bhav::Behavior> tree = hit != trees.end() ? hit->second : nullptr;
            found += tree != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    if (found != asked.size() * state.iterations()) state.SkipWithError("trees went missing");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * asked.size()));
}

void cachedString(benchmark::State& state) {
    CodeFixture& fixture = treesAndTexts();
    wrn::sim::CodeSource& source = *fixture.source;
    std::vector<Key> asked = keys();
    // Fills the source with the answers before the timing, as for the trees.
    for (const Key& key : asked)
        source.string(key.group, key.id, 0);
    std::size_t length = 0;
    for (auto _ : state) {
        for (const Key& key : asked) {
            std::optional<std::string> text = source.string(key.group, key.id, 0);
            length += text ? text->size() : 0;
        }
        benchmark::DoNotOptimize(length);
    }
    // "a text" has six characters, and a missing text adds 0, so any gap shows in the sum.
    if (length != 6 * asked.size() * state.iterations()) state.SkipWithError("texts went missing");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * asked.size()));
}

void mapOfStrings(benchmark::State& state) {
    std::vector<Key> asked = keys();
    std::unordered_map<std::uint64_t, std::string> texts;
    for (const Key& key : asked)
        texts.emplace(codeKey(key.group, key.id), "a text");
    std::size_t length = 0;
    for (auto _ : state) {
        for (const Key& key : asked) {
            auto hit = texts.find(codeKey(key.group, key.id));
            std::optional<std::string> text;
            // Copies the text out of the map, so that the reference also pays for handing back a
            // string of its own.
            if (hit != texts.end()) text = hit->second;
            length += text ? text->size() : 0;
        }
        benchmark::DoNotOptimize(length);
    }
    if (length != 6 * asked.size() * state.iterations()) state.SkipWithError("texts went missing");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * asked.size()));
}

CodeFixture& definitions() {
    static CodeFixture* fixture = [] {
        auto* made = new CodeFixture;
        CodePackageBuilder package;
        wrn::test::SlotEntrySpec routing{.type = 3, .x = 1.0f};
        wrn::test::SlotEntrySpec container{.type = 0, .height = 2.5f};
        wrn::test::SlotEntrySpec target{.type = 4, .y = 1.0f};
        // The definitions are dealt over 100 groups, 50 to each: n = 250 gets group 0x7F200000 +
        // 50 and instance 0x82. Word 20 holds the instance of the slot table in the same group,
        // and each table has two containers among its four entries.
        for (std::uint32_t n = 0; n < kDefinitions; ++n) {
            auto group = static_cast<std::uint32_t>(0x7F200000 + n % kGroups);
            auto instance = static_cast<std::uint16_t>(0x80 + n / kGroups);
            package.objd(group, instance, wrn::test::definitionWords(0x10000 + n, 108, {{20, instance}}));
            package.slot(group, instance, {.entries = {routing, container, container, target}});
        }
        package.write(made->folder / "definitions.package");
        made->index.addPackage(made->folder / "definitions.package");
        return made;
    }();
    return *fixture;
}

void objectTypeLoad(benchmark::State& state) {
    CodeFixture& fixture = definitions();
    // A running game's heap is warm: keep what one load frees for the next, instead of handing it back to the system
    // and faulting in fresh pages for every run.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::size_t types = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A source keeps what it has loaded, so each run needs a new one. Making and dropping it
        // happens with the clock stopped.
        auto source = std::make_unique<IndexCodeSource>(fixture.index);
        state.ResumeTiming();
        // The answer for 0 isn't used; the call is timed for the loading behind it, and the list
        // of guids then shows that all 5,000 types arrived.
        source->objectType(0);
        types += source->objectTypeGuids().size();
        state.PauseTiming();
        source.reset();
        state.ResumeTiming();
    }
    if (types != kDefinitions * state.iterations()) state.SkipWithError("types went missing");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kDefinitions));
}

void plainDefinitionParse(benchmark::State& state) {
    CodeFixture& fixture = definitions();
    ResourceIndex& index = fixture.index;
    std::size_t slots = 0;
    for (auto _ : state) {
        for (const ResourceIndex::Resource* resource : index.resources()) {
            // The index holds the slot tables as well, and these are reached below through their
            // definitions.
            if (resource->entry.key.type != wrn::sim::kObjdType) continue;
            wrn::objd::ObjectDefinition definition = wrn::objd::parse(index.read(*resource));
            // Follows word 20 to the slot table in the definition's own group. A definition
            // without a table is parsed all the same but adds no containers.
            const ResourceIndex::Resource* table =
                index.find({wrn::sim::kSlotType, resource->entry.key.group, definition.words[20], 0});
            if (table) slots += wrn::slot::parse(index.read(*table)).containerCount();
            benchmark::DoNotOptimize(definition);
        }
    }
    // Two containers for each definition, so a table that wasn't found or was misread makes the
    // total differ.
    if (slots != 2 * kDefinitions * state.iterations()) state.SkipWithError("slots went missing");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kDefinitions));
}

} // namespace

BENCHMARK(cachedBehavior);
BENCHMARK(mapOfBehaviors);
BENCHMARK(cachedString);
BENCHMARK(mapOfStrings);
BENCHMARK(objectTypeLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(plainDefinitionParse)->Unit(benchmark::kMillisecond);
