#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"

#include "fuzz_target.h"
#include "input_file.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Opens the input as a package and reads every resource; then reads it as an image to rewrite. An image that
// was read must write a package that the save's own check accepts and that reads back to the same image. Opened
// from a file for some types only, it must keep the whole package's entries of those types.
namespace {

using namespace wrn::dbpf;

bool sameResources(const PackageImage& a, const PackageImage& b) {
    if (a.resources.size() != b.resources.size()) return false;
    for (std::size_t i = 0; i < a.resources.size(); ++i) {
        const StoredResource& x = a.resources[i];
        const StoredResource& y = b.resources[i];
        if (x.key != y.key || x.bytes != y.bytes || x.compressed != y.compressed ||
            x.decompressedSize != y.decompressedSize) {
            return false;
        }
    }
    return true;
}

// Resources that hold bytes, in the order their bytes lie; empty ones lie nowhere, so their place is free.
std::vector<std::size_t> orderOfBytes(const PackageImage& image) {
    std::vector<std::size_t> order;
    for (std::size_t index : image.dataOrder)
        if (!image.resources[index].bytes.empty()) order.push_back(index);
    return order;
}

void readEveryResource(std::span<const std::uint8_t> bytes) {
    Package package(bytes);
    for (const IndexEntry& entry : package.entries) {
        try {
            package.read(entry);
        } catch (const std::runtime_error&) {
        }
    }
}

bool sameEntry(const IndexEntry& a, const IndexEntry& b) {
    return a.key == b.key && a.offset == b.offset && a.size == b.size && a.compressed == b.compressed &&
           a.decompressedSize == b.decompressedSize;
}

std::string failureOf(auto&& open) {
    try {
        open();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// Opened for some types (the first entry's, the middle one's and one hardly any package has), a package
// fails as the whole package does, or keeps exactly the whole package's entries of those types and the
// directory's, each the same.
void openForSomeTypes(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile file("package");
    const std::filesystem::path& path = file.hold(data, size);
    std::optional<Package> whole;
    std::string wholeFailure = failureOf([&] { whole.emplace(path); });
    std::vector<std::uint32_t> types{0x12345678};
    if (whole && !whole->entries.empty())
        types = {whole->entries.front().key.type, whole->entries[whole->entries.size() / 2].key.type, 0x12345678};
    std::optional<Package> some;
    std::string someFailure = failureOf([&] { some.emplace(Package::withTypes(path, types)); });
    wrn::fuzz::require(someFailure == wholeFailure, "opened for some types, a package fails otherwise");
    if (!whole) return;
    std::vector<IndexEntry> expected;
    for (const IndexEntry& entry : whole->entries)
        if (entry.key.type == kCompressionDirectoryType || std::ranges::count(types, entry.key.type))
            expected.push_back(entry);
    wrn::fuzz::require(std::ranges::equal(some->entries, expected, sameEntry),
                       "opened for some types, a package keeps other entries than the whole package's");
}

void rewrite(std::span<const std::uint8_t> bytes) {
    PackageImage image = readImage(bytes);
    std::vector<std::uint8_t> written = writeImage(image);
    verifyImage(written, image);
    PackageImage again = readImage(written);
    wrn::fuzz::require(sameResources(image, again), "a rewritten package reads back to other resources");
    wrn::fuzz::require(orderOfBytes(again) == orderOfBytes(image),
                       "a rewritten package reads back in another data order");
    wrn::fuzz::require(writeImage(again) == written, "a rewritten package does not write back byte for byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    try {
        readEveryResource(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        rewrite(bytes);
    } catch (const std::runtime_error&) {
    }
    openForSomeTypes(data, size);
    return 0;
}
