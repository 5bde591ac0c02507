/*
 * Writes two index caches as seeds, one with three package records and one with the first of them
 * alone.
 */
#include "content/downloads/downloads.h"
#include "seed_sink.h"

// Caches written by the cache's own writer: usable and unusable packages, with and without entries.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using content::IndexedPackage;
    // The entries adjoin: the plain one starts at 96 and is 40 bytes long, so the packed one
    // starts at 136.
    dbpf::IndexEntry plain{.key = {1, 2, 3, 0}, .offset = 96, .size = 40};
    dbpf::IndexEntry packed{.key = {5, 6, 7, 8}, .offset = 136, .size = 20, .compressed = true, .decompressedSize = 90};
    // The write times include a large value and -1, so the sign has to survive the round trip.
    std::vector<IndexedPackage> packages = {
        {"Downloads/chair.package", 400, 1'700'000'000'000'000'000, true, {plain, packed}},
        {"Downloads/sub/broken.package", 10, 5, false, {}},
        {"Downloads/empty.package", 96, -1, true, {}},
    };
    seeds.add("three.wdli", content::writeDownloadIndex(packages));
    seeds.add("one.wdli", content::writeDownloadIndex(std::span(packages).first(1)));
}
