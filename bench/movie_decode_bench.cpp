#include "audio/movie/movie.h"
#include "support/mad_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// One 320 × 240 frame a run, taken in turn from 30 predicted frames whose every block is coded (a DC value and
// eight coefficients), decoded in fine mode and turned into deblocked RGBA, as a TV does on the drawing thread.
// Target: under 4 ms a frame on one core, unsanitized. Beside it the same frames in plain mode, and a plain
// reference: a picture's colours converted in floating point with nearest chroma and no decoding.
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 30;

wrn::test::MadBits codedFrame(int seed) {
    wrn::test::MadBits bits;
    for (int m = 0; m < (kWidth / 16) * (kHeight / 16); ++m) {
        bits.allCoded();
        for (int block = 0; block < 6; ++block) {
            const int value = (seed * 7 + m * 13 + block * 29) % 200 - 100;
            bits.dc(value).code(wrn::test::kRun0Level1, value < 0).code(wrn::test::kRun1Level1);
            bits.code(wrn::test::kRun0Level2, true).code(wrn::test::kRun3Level1).escape(value / 4, 1);
            bits.code(wrn::test::kRun0Level1, true).code(wrn::test::kRun1Level18).code(wrn::test::kRun0Level1);
            bits.endOfBlock();
        }
    }
    return bits;
}

struct Film {
    std::vector<std::uint8_t> file;
    wrn::movie::Movie movie;

    Film() {
        std::vector<std::vector<std::uint8_t>> chunks;
        for (int i = 0; i < kFrames; ++i)
            chunks.push_back(wrn::test::videoChunk("MADm", kWidth, kHeight, 6 + i % 10, codedFrame(i)));
        file = wrn::test::concatenated(chunks);
        movie = wrn::movie::read(file);
    }
};

const Film& film() {
    static const Film made;
    return made;
}

void decodeFrames(benchmark::State& state, wrn::movie::SampleMode mode) {
    const Film& movie = film();
    wrn::movie::VideoDecoder decoder(mode);
    std::vector<unsigned char> picture;
    std::size_t next = 0;
    for (auto _ : state) {
        if (!decoder.decode(movie.file, movie.movie, movie.movie.frames[next])) {
            state.SkipWithError("a frame does not decode whole");
            break;
        }
        decoder.rgba(picture);
        benchmark::DoNotOptimize(picture.data());
        next = (next + 1) % movie.movie.frames.size();
    }
}

void fineFrame(benchmark::State& state) { decodeFrames(state, wrn::movie::SampleMode::fine); }
BENCHMARK(fineFrame)->Unit(benchmark::kMillisecond);

void plainFrame(benchmark::State& state) { decodeFrames(state, wrn::movie::SampleMode::plain); }
BENCHMARK(plainFrame)->Unit(benchmark::kMillisecond);

// The reference: a decoded picture's colours in floating point, chroma taken from the nearest sample.
void plainColourConversion(benchmark::State& state) {
    const Film& movie = film();
    wrn::movie::VideoDecoder decoder;
    decoder.decode(movie.file, movie.movie, movie.movie.frames[0]);
    const std::vector<unsigned char> planes(decoder.picture().begin(), decoder.picture().end());
    std::vector<unsigned char> picture(4 * kWidth * kHeight);
    auto channel = [](double value) { return static_cast<unsigned char>(std::clamp(value, 0.0, 255.0)); };
    for (auto _ : state) {
        const unsigned char* cb = planes.data() + kWidth * kHeight;
        const unsigned char* cr = cb + kWidth * kHeight / 4;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double luma = planes[static_cast<std::size_t>(y * kWidth + x)];
                const double u = cb[(y / 2) * (kWidth / 2) + x / 2] - 128.0;
                const double v = cr[(y / 2) * (kWidth / 2) + x / 2] - 128.0;
                unsigned char* pixel = &picture[static_cast<std::size_t>(4 * (y * kWidth + x))];
                pixel[0] = channel(luma + 1.402 * v);
                pixel[1] = channel(luma - 0.344 * u - 0.714 * v);
                pixel[2] = channel(luma + 1.772 * u);
                pixel[3] = 255;
            }
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(plainColourConversion)->Unit(benchmark::kMillisecond);

} // namespace
