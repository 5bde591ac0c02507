/*
 * Makes starting inputs for the imposter cache target by running the real cache writer on made-up
 * pages, reading each file back from a temporary folder and adding its bytes to the sink.
 */
#include "scene/imposter/imposter_cache.h"

#include "seed_sink.h"
#include "support/temp_folder.h"

#include <map>
#include <stdexcept>
#include <string>

namespace imposter_cache_seeds {

wrn::scene::Image page(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    wrn::scene::Image picture;
    picture.width = width;
    picture.height = height;
    picture.format = 8;
    // The size counts whole 4 by 4 blocks: a 5 by 5 page needs 2 by 2 blocks of 16 bytes, 64 in
    // all.
    picture.stored.push_back(std::vector<std::uint8_t>(wrn::scene::imposterCacheLevelBytes(width, height), seed));
    return picture;
}

} // namespace imposter_cache_seeds

// Cache files as the writer makes them: no pictures, one odd-sized page, and a lot's usual pages.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using imposter_cache_seeds::page;
    const std::vector<std::pair<const char*, std::map<std::string, wrn::scene::Image>>> caches = {
        {"empty.zelimposter", {}},
        {"odd_page.zelimposter", {{"terrain", page(5, 5, 0x11)}}},
        {"lot.zelimposter",
         {{"terrain", page(16, 16, 0x22)},
          {"terrainLmap", page(8, 8, 0x33)},
          {"roofs", page(16, 8, 0x44)},
          {"walls_0", page(12, 4, 0x55)},
          {"slices_1", page(4, 12, 0x66)}}},
    };
    wrn::test::TempFolder folder;
    for (const auto& [name, pictures] : caches) {
        const std::filesystem::path file = folder / name;
        // The key's values are free, since the target reads the key from the file itself. A failed
        // write throws, so no seed is dropped silently.
        if (!wrn::scene::writeImposterCache(file, {4096, 1234567890123}, pictures))
            throw std::runtime_error("imposter cache seeds: could not write " + file.string());
        const std::vector<std::uint8_t> bytes = wrn::test::readFile(file);
        seeds.add(name, bytes);
    }
}
