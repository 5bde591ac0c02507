#include "formats/package/package_image.h"
#include "formats/package/package_writer.h"

#include "support/payloads.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <vector>

// Every allocation of the program is counted, so that a benchmark can say how much a package is held over.
namespace {

std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void noteAllocated(void* memory) {
    std::size_t held = heldBytes += malloc_usable_size(memory);
    std::size_t peak = peakBytes.load(std::memory_order_relaxed);
    while (held > peak && !peakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
    }
}

} // namespace

void* operator new(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (!memory) throw std::bad_alloc();
    noteAllocated(memory);
    return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
// The replacement new above takes its memory from malloc, so free is the matching release here; the compiler, which
// sees only the standard new, says otherwise where it inlines this.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    if (memory) heldBytes -= malloc_usable_size(memory);
    std::free(memory);
}
#pragma GCC diagnostic pop
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory, std::size_t) noexcept { operator delete(memory); }

// Writing a 100 MB package of mixed resources and verifying it from disk, beside a plain write of a file of the
// same size; and the save's check of a package held in memory, with the most it holds besides the package.
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kResourceSize = 64 * 1024;
constexpr std::size_t kPackageBytes = 100 * 1024 * 1024;

// Half the resources are text-like and stored compressed, half random and stored as they are.
wrn::dbpf::PackageImage mixedImage() {
    std::ostringstream out;
    wrn::dbpf::PackageWriter writer(out);
    for (std::uint32_t i = 0; writer.written < kPackageBytes; ++i) {
        auto kind = i % 2 ? wrn::test::Payload::Random : wrn::test::Payload::TextLike;
        Bytes payload = wrn::test::makePayload(kind, kResourceSize, i);
        wrn::dbpf::StoredResource stored = wrn::dbpf::storeResource({0x6B943B43, 0x7F000001, i, 0}, payload);
        writer.add(stored.key, stored.bytes,
                   stored.compressed ? wrn::dbpf::Compression::Qfs : wrn::dbpf::Compression::None,
                   stored.decompressedSize);
    }
    writer.finish(0);
    std::string text = out.str();
    return wrn::dbpf::readImage(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

const wrn::dbpf::PackageImage& sharedImage() {
    static const wrn::dbpf::PackageImage image = mixedImage();
    return image;
}

void writeAndVerifyPackage(benchmark::State& state) {
    const wrn::dbpf::PackageImage& image = sharedImage();
    wrn::test::TempFolder folder;
    std::size_t size = 0;
    for (auto _ : state) {
        Bytes bytes = wrn::dbpf::writeImage(image);
        wrn::test::writeFile(folder / "mixed.package", bytes);
        Bytes back = wrn::test::readFile(folder / "mixed.package");
        wrn::dbpf::verifyImage(back, image);
        size = back.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}
BENCHMARK(writeAndVerifyPackage)->Unit(benchmark::kMillisecond);

void plainFileWrite(benchmark::State& state) {
    const Bytes bytes = wrn::dbpf::writeImage(sharedImage());
    wrn::test::TempFolder folder;
    for (auto _ : state) {
        wrn::test::writeFile(folder / "plain.bin", bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size() * state.iterations()));
}
BENCHMARK(plainFileWrite)->Unit(benchmark::kMillisecond);

// The heap held at the peak of `work` beyond what was held before it, as a multiple of `size`.
template <class Work> double heldOver(std::size_t size, Work&& work) {
    std::size_t before = heldBytes.load();
    peakBytes = before;
    work();
    return static_cast<double>(peakBytes.load() - before) / static_cast<double>(size);
}

// What a save does before it may write a package: read it as an image, verify it, and write it again.
void checkSavePackage(benchmark::State& state) {
    const Bytes bytes = wrn::dbpf::writeImage(sharedImage());
    double held = 0;
    for (auto _ : state)
        held = std::max(held, heldOver(bytes.size(), [&] { wrn::dbpf::verifyPackage(bytes); }));
    state.counters["held_over_package"] = held;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size() * state.iterations()));
}
BENCHMARK(checkSavePackage)->Unit(benchmark::kMillisecond);

// Opening a package held in memory and reading every resource's stored bytes: where they lie, and, as the
// reference, from a copy of them (what a package made from bytes used to make).
void readPackageFromBytes(benchmark::State& state, bool copied) {
    const Bytes bytes = wrn::dbpf::writeImage(sharedImage());
    double held = 0;
    for (auto _ : state) {
        held = std::max(held, heldOver(bytes.size(), [&] {
                            using wrn::dbpf::Package;
                            Package package = copied ? Package(Bytes(bytes)) : Package(std::span(bytes));
                            for (const wrn::dbpf::IndexEntry& entry : package.entries)
                                benchmark::DoNotOptimize(package.readRaw(entry));
                        }));
    }
    state.counters["held_over_package"] = held;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes.size() * state.iterations()));
}
BENCHMARK_CAPTURE(readPackageFromBytes, inPlace, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readPackageFromBytes, copiedReference, true)->Unit(benchmark::kMillisecond);

} // namespace
