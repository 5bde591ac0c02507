#include "formats/package/qfs.h"

#include "support/payloads.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#include <chrono>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// QFS decoding beside LZ4's decoding of the same payload and a plain memcpy, all three timed in one run;
// the counters give each one's speed and QFS's as a share of the other two. Target: QFS at least half of LZ4.
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

enum class Kind { Text, Binary, Words };

// Word-like text: words of 2 to 10 letters from a vocabulary of 4000, between spaces and punctuation, so that
// most matches are 3 to 10 bytes long.
Bytes words(std::size_t size) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> letter('a', 'z'), length(2, 10), punctuation(0, 15);
    std::vector<std::string> vocabulary(4000);
    for (std::string& word : vocabulary) {
        word.resize(static_cast<std::size_t>(length(random)));
        for (char& c : word)
            c = static_cast<char>(letter(random));
    }
    // Frequent words come up far more often than rare ones, as in real text.
    std::geometric_distribution<std::size_t> rank(0.004);
    const char* separators[] = {", ", ". ", "; ", "! ", "? ", ": ", " - ", ".\n"};
    Bytes bytes;
    bytes.reserve(size + 16);
    while (bytes.size() < size) {
        const std::string& word = vocabulary[rank(random) % vocabulary.size()];
        bytes.insert(bytes.end(), word.begin(), word.end());
        int mark = punctuation(random);
        std::string_view separator = mark < 8 ? std::string_view(separators[mark]) : std::string_view(" ");
        bytes.insert(bytes.end(), separator.begin(), separator.end());
    }
    bytes.resize(size);
    return bytes;
}

// Binary resources look like records: small counters, a few floats, repeated flags and ids.
Bytes binaryRecords(std::size_t size) {
    std::mt19937 random(99);
    std::uniform_int_distribution<std::uint32_t> small(0, 40), any;
    Bytes bytes;
    for (std::uint32_t record = 0; bytes.size() < size; ++record) {
        std::uint32_t fields[8] = {record,
                                   small(random),
                                   0x3F800000u + small(random) * 0x1000,
                                   0,
                                   small(random),
                                   0xFFFFFFFFu,
                                   any(random) & 0xFF,
                                   0x7F2C0001u};
        auto* raw = reinterpret_cast<const std::uint8_t*>(fields);
        bytes.insert(bytes.end(), raw, raw + sizeof fields);
    }
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end());
    return bytes;
}

Bytes payload(Kind kind, std::size_t size) {
    if (kind == Kind::Words) return words(size);
    return kind == Kind::Text ? wrn::test::makePayload(wrn::test::Payload::TextLike, size, 1) : binaryRecords(size);
}

// The codec's limit: one byte short of 16 MiB.
constexpr std::int64_t kLargestPayload = (16 << 20) - 1;

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void decodeBesideLz4(benchmark::State& state, Kind kind) {
    std::size_t size = static_cast<std::size_t>(state.range(0));
    Bytes input = payload(kind, size);
    Bytes qfsStream = wrn::qfs::compress(input);
    std::vector<char> lz4Stream(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(size))));
    int lz4Size = LZ4_compress_default(reinterpret_cast<const char*>(input.data()), lz4Stream.data(),
                                       static_cast<int>(size), static_cast<int>(lz4Stream.size()));
    Bytes copy(size);
    if (wrn::qfs::decompress(qfsStream) != input) state.SkipWithError("QFS decodes other bytes");

    double qfsSeconds = 0, lz4Seconds = 0, memcpySeconds = 0;
    for (auto _ : state) {
        // Like a package read, each decoder fills an output of its own, made, filled and freed inside its own
        // timing; each frees it before the other's turn, so both take the same kind of memory from the heap.
        auto start = Clock::now();
        std::size_t decodedSize = 0;
        {
            Bytes decoded = wrn::qfs::decompress(qfsStream);
            benchmark::DoNotOptimize(decoded.data());
            decodedSize = decoded.size();
        }
        auto afterQfs = Clock::now();
        int lz4Decoded = 0;
        {
            Bytes lz4Output(size);
            lz4Decoded = LZ4_decompress_safe(lz4Stream.data(), reinterpret_cast<char*>(lz4Output.data()), lz4Size,
                                             static_cast<int>(size));
            benchmark::DoNotOptimize(lz4Output.data());
        }
        auto afterLz4 = Clock::now();
        std::memcpy(copy.data(), input.data(), size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        auto afterMemcpy = Clock::now();
        if (decodedSize != size || lz4Decoded != static_cast<int>(size)) state.SkipWithError("round trip failed");
        qfsSeconds += seconds(afterQfs - start);
        lz4Seconds += seconds(afterLz4 - afterQfs);
        memcpySeconds += seconds(afterMemcpy - afterLz4);
    }
    double megabytes = double(size) * double(state.iterations()) / 1e6;
    state.counters["qfs_MBps"] = megabytes / qfsSeconds;
    state.counters["lz4_MBps"] = megabytes / lz4Seconds;
    state.counters["memcpy_MBps"] = megabytes / memcpySeconds;
    state.counters["qfs_per_lz4"] = lz4Seconds / qfsSeconds;
    state.counters["qfs_per_memcpy"] = memcpySeconds / qfsSeconds;
    state.counters["qfs_ratio"] = double(qfsStream.size()) / double(size);
    state.counters["lz4_ratio"] = double(lz4Size) / double(size);
}
BENCHMARK_CAPTURE(decodeBesideLz4, text, Kind::Text)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(kLargestPayload)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeBesideLz4, binary, Kind::Binary)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(kLargestPayload)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeBesideLz4, words, Kind::Words)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(kLargestPayload)
    ->Unit(benchmark::kMillisecond);

void compressResource(benchmark::State& state, Kind kind) {
    std::size_t size = static_cast<std::size_t>(state.range(0));
    Bytes input = payload(kind, size);
    std::size_t compressedSize = 0;
    for (auto _ : state) {
        Bytes stream = wrn::qfs::compress(input);
        compressedSize = stream.size();
        benchmark::DoNotOptimize(stream.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
    state.counters["ratio"] = double(compressedSize) / double(size);
}
BENCHMARK_CAPTURE(compressResource, text, Kind::Text)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compressResource, binary, Kind::Binary)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond);

} // namespace
