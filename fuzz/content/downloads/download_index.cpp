/*
 * Reads the input both as views and as full records, requires equal counts, then writes the
 * records out and reads them again. The records are compared rather than the bytes, so an input
 * laid out differently from the writer's output can still pass. No exception is caught, so damaged
 * input has to be handled without throwing.
 */
#include "content/downloads/download_index.h"
#include "content/downloads/downloads.h"

#include "fuzz_target.h"

// The downloads' index cache: whatever reads must write a cache that reads back to the same records.
namespace {

using wrn::content::IndexedPackage;

// Passing both ends of both lists makes lists of different lengths unequal instead of reading past
// the shorter one.
bool sameEntries(const std::vector<wrn::dbpf::IndexEntry>& a, const std::vector<wrn::dbpf::IndexEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.key == y.key && x.offset == y.offset && x.size == y.size && x.compressed == y.compressed &&
               x.decompressedSize == y.decompressedSize;
    });
}

// Order counts: the records must come back in the sequence in which they were written.
bool samePackages(const std::vector<IndexedPackage>& a, const std::vector<IndexedPackage>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const IndexedPackage& x, const IndexedPackage& y) {
        return x.path == y.path && x.size == y.size && x.writeTime == y.writeTime && x.usable == y.usable &&
               sameEntries(x.entries, y.entries);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    std::vector<wrn::content::DownloadRecordView> views = wrn::content::viewDownloadIndex(bytes);
    // The decoded entries are dropped; the call is made so that each view's entry data is walked,
    // even for a record that is not usable.
    for (const wrn::content::DownloadRecordView& view : views)
        view.decodeEntries();
    std::vector<IndexedPackage> packages = wrn::content::readDownloadIndex(bytes);
    wrn::fuzz::require(packages.size() == views.size(), "the cache's records and its views differ in number");
    // With no records there is nothing to write back.
    if (packages.empty()) return 0;
    std::vector<IndexedPackage> again = wrn::content::readDownloadIndex(wrn::content::writeDownloadIndex(packages));
    wrn::fuzz::require(samePackages(packages, again), "a written cache reads back to other records");
    return 0;
}
