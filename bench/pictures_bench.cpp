#include "formats/hash.h"
#include "formats/picture/jpeg_decoder.h"
#include "formats/picture/jpeg_encoder.h"

#include "support/photo.h"
#include "support/stb_pictures.h"

#include <benchmark/benchmark.h>
#ifdef WRN_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

#include <malloc.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Our JPEG decoder beside stb_image and libjpeg-turbo (its TurboJPEG API) on the same files, in megapixels per
// second, and our encoder. Every decoder writes a fresh output of its own each time; freed memory stays in the
// heap, so that first-touch page faults are not what is timed. Target: ours at least as fast as libjpeg-turbo on
// every file.
namespace {

using wrn::tga::Pixels;

// Large blocks from the heap, never handed back to the system between iterations.
[[maybe_unused]] const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

// A photo-like picture: smooth shading with some fine texture, so the entropy data isn't trivially small.
Pixels photo(std::uint32_t width, std::uint32_t height) {
    Pixels pixels{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels.rgba[(std::size_t(y) * width + x) * 4];
            double shade = 0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.03);
            int texture = int((x * 7919 + y * 104729) % 23);
            p[0] = std::uint8_t(std::min(255.0, 200 * shade + texture));
            p[1] = std::uint8_t(std::min(255.0, 150 * (1 - shade) + 60 + texture));
            p[2] = std::uint8_t(std::min(255.0, 90 + 100 * shade * shade + texture));
            p[3] = 255;
        }
    }
    return pixels;
}

struct File {
    const char* name;
    std::uint32_t side;
    std::vector<std::uint8_t> bytes;
    std::uint32_t outputDigest; // of our decoder's output as it has always been
};

// The same files for every decoder. stb writes 4:2:0 up to quality 90 and 4:4:4 above it.
const std::vector<File>& files() {
    static const std::vector<File> all = [] {
        std::vector<File> made;
        made.push_back({"512 ours 4:2:0 q75", 512, wrn::jpeg::encode(photo(512, 512), 75, {}), 1555503460u});
        made.push_back({"512 stb 4:4:4 q95", 512, wrn::test::stbJpeg(photo(512, 512), 95), 654931081u});
        for (std::uint32_t side : {1024u, 2048u}) {
            Pixels detailed = wrn::test::detailedPhoto(side, side, side);
            bool small = side == 1024;
            made.push_back({small ? "1MP photo 4:2:0 q90" : "4MP photo 4:2:0 q90", side,
                            wrn::test::stbJpeg(detailed, 90), small ? 3398075431u : 323728562u});
            made.push_back({small ? "1MP photo 4:4:4 q95" : "4MP photo 4:4:4 q95", side,
                            wrn::test::stbJpeg(detailed, 95), small ? 207741970u : 2046387037u});
        }
        return made;
    }();
    return all;
}

void reportMegapixels(benchmark::State& state, const File& file) {
    state.SetLabel(file.name);
    state.counters["MP/s"] = benchmark::Counter(double(file.side) * file.side / 1e6 * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
    state.counters["bits_per_pixel"] = 8.0 * double(file.bytes.size()) / (double(file.side) * file.side);
}

void ownJpegDecoder(benchmark::State& state) {
    const File& file = files()[std::size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(wrn::jpeg::decode(file.bytes, 16384));
    reportMegapixels(state, file);
    auto pixels = wrn::jpeg::decode(file.bytes, 16384);
    std::uint32_t digest = pixels ? wrn::hash::crc32(std::string_view(
                                        reinterpret_cast<const char*>(pixels->rgba.data()), pixels->rgba.size()))
                                  : 0;
    state.counters["output_crc"] = digest;
    if (digest != file.outputDigest) state.SkipWithError("our decoder's output is no longer what it was");
}

void stbJpegDecoder(benchmark::State& state) {
    const File& file = files()[std::size_t(state.range(0))];
    for (auto _ : state)
        benchmark::DoNotOptimize(wrn::test::stbDecode(file.bytes));
    reportMegapixels(state, file);
}

#ifdef WRN_HAVE_TURBOJPEG
// libjpeg-turbo into RGBA. Its defaults (accurate integer IDCT, smooth upsampling) with flags 0; with
// TJFLAG_FASTUPSAMPLE it upsamples by repeating samples, as ours does.
void turboJpegDecoder(benchmark::State& state, int flags) {
    const File& file = files()[std::size_t(state.range(0))];
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (!handle || tjDecompressHeader3(handle, file.bytes.data(), file.bytes.size(), &width, &height, &subsampling,
                                       &colourspace) != 0) {
        state.SkipWithError("TurboJPEG can't read the file");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> out(new unsigned char[std::size_t(width) * height * 4]);
        if (tjDecompress2(handle, file.bytes.data(), file.bytes.size(), out.get(), width, 0, height, TJPF_RGBA,
                          flags) != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(out.get());
    }
    tjDestroy(handle);
    reportMegapixels(state, file);
}

void turboJpegDefault(benchmark::State& state) { turboJpegDecoder(state, 0); }
void turboJpegFastUpsample(benchmark::State& state) { turboJpegDecoder(state, TJFLAG_FASTUPSAMPLE); }
#endif

void ownJpegEncoder(benchmark::State& state) {
    Pixels picture = photo(512, 512);
    for (auto _ : state)
        benchmark::DoNotOptimize(wrn::jpeg::encode(picture, 75, {}));
    state.counters["MP/s"] =
        benchmark::Counter(512.0 * 512 / 1e6 * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The argument numbers a file of files().
void everyFile(benchmark::internal::Benchmark* benchmark) {
    for (int i = 0; i < 6; ++i)
        benchmark->Arg(i);
    benchmark->Unit(benchmark::kMillisecond);
}

BENCHMARK(ownJpegDecoder)->Apply(everyFile);
#ifdef WRN_HAVE_TURBOJPEG
BENCHMARK(turboJpegDefault)->Apply(everyFile);
BENCHMARK(turboJpegFastUpsample)->Apply(everyFile);
#endif
BENCHMARK(stbJpegDecoder)->Apply(everyFile);
BENCHMARK(ownJpegEncoder)->Unit(benchmark::kMillisecond);

} // namespace
