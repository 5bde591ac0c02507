#include "scene/assets/assets.h"

#include "support/scene_install.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <memory>
#include <unordered_map>
#include <vector>

// References without an instance-high over a scene index of 500,000 entries: 10,000 requests whose exact key is
// missing, half found by the fallback and half not at all, beside a plain loop that finds the same resources
// through a hash map made beforehand. The target: under 2 us a request, the first excluded.
namespace {

using wrn::content::ResourceIndex;

constexpr std::uint32_t kType = 0x1C4A276C;
constexpr std::uint32_t kGroup = 0x1C0532FA;
constexpr std::uint32_t kHigh = 5;
constexpr int kPackages = 10;
constexpr std::uint32_t kEntriesPerPackage = 50000;
constexpr std::uint32_t kEntries = kPackages * kEntriesPerPackage;
constexpr std::uint32_t kRequests = 10000;

struct Lookup {
    wrn::test::SceneInstall install;
    std::unique_ptr<wrn::scene::Assets> assets;
    std::vector<wrn::scenegraph::Link> requests;

    Lookup() {
        for (int package = 0; package < kPackages; ++package) {
            wrn::test::SceneResources resources;
            for (std::uint32_t e = 0; e < kEntriesPerPackage; ++e)
                resources.push_back({{kType, kGroup, std::uint32_t(package) * kEntriesPerPackage + e, kHigh},
                                     std::vector<std::uint8_t>(8, std::uint8_t(e))});
            install.scenePackage("The Zora 2", fmt::format("Scene{:02}.package", package), resources);
        }
        install.loadDownloads();
        assets = std::make_unique<wrn::scene::Assets>(install.install());
        for (std::uint32_t r = 0; r < kRequests; ++r) {
            std::uint32_t instance = r % 2 == 0 ? (r * 7919) % kEntries : kEntries + r;
            requests.push_back({kType, kGroup, instance, 0});
        }
    }
};

Lookup& lookup() {
    static Lookup instance;
    return instance;
}

void report(benchmark::State& state, std::size_t found) {
    if (found != kRequests / 2) state.SkipWithError("found the wrong number of resources");
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRequests);
}

// The exact key missed, then a hash map of type, group and instance made beforehand.
void BM_PlainFallback(benchmark::State& state) {
    Lookup& data = lookup();
    ResourceIndex& index = data.assets->sceneIndex;
    std::unordered_map<std::uint64_t, const ResourceIndex::Resource*> byInstance;
    for (const ResourceIndex::Resource* resource : index.resources())
        byInstance[resource->entry.key.instance] = resource;
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const wrn::scenegraph::Link& link : data.requests) {
            const ResourceIndex::Resource* resource = index.find({link.type, link.group, link.instance, 0});
            if (!resource) {
                auto at = byInstance.find(link.instance);
                resource = at == byInstance.end() ? nullptr : at->second;
            }
            if (resource) found += !index.read(*resource).empty();
        }
        benchmark::DoNotOptimize(found);
    }
    report(state, found);
}

void BM_ByKeyFallback(benchmark::State& state) {
    Lookup& data = lookup();
    benchmark::DoNotOptimize(data.assets->byKey(data.requests.front())); // makes the fallback table
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const wrn::scenegraph::Link& link : data.requests)
            found += data.assets->byKey(link).has_value();
        benchmark::DoNotOptimize(found);
    }
    report(state, found);
}

BENCHMARK(BM_PlainFallback)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByKeyFallback)->Unit(benchmark::kMillisecond);

} // namespace
