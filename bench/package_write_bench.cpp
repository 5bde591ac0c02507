#include "formats/package_image.h"
#include "formats/package_writer.h"

#include "support/payloads.h"
#include "support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

// Writing a 100 MB package of mixed resources and verifying it from disk, beside a plain write of a file of the
// same size.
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
        writer.add(stored.key, stored.bytes, stored.compressed ? wrn::dbpf::Compression::Qfs
                                                               : wrn::dbpf::Compression::None,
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

} // namespace
