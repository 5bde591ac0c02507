#include "scene/imposter/imposter_cache.h"

#include "fuzz_target.h"

#include <cstring>

// Any bytes as an imposter cache file, read with the key the bytes themselves hold so the pictures are reached:
// every picture read back is one DXT5 level of exactly its blocks' size, and no more than 512 come back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::scene::ImposterCacheKey key;
    if (size >= 28) {
        std::memcpy(&key.size, data + 12, 8);
        std::memcpy(&key.writeTime, data + 20, 8);
    }
    const auto pictures = wrn::scene::readImposterCache(wrn::fuzz::bytesOf(data, size), key);
    if (!pictures) return 0;
    wrn::fuzz::require(pictures->size() <= wrn::scene::kMaxImposterCachePictures, "more than 512 cache pictures");
    for (const auto& [name, picture] : *pictures) {
        wrn::fuzz::require(!name.empty() && name.size() <= wrn::scene::kMaxImposterCacheName, "a bad page name");
        wrn::fuzz::require(picture.width >= 1 && picture.width <= 2048 && picture.height >= 1 && picture.height <= 2048,
                           "a cache picture side out of range");
        wrn::fuzz::require(picture.format == 8 && picture.stored.size() == 1 && picture.pixels.empty(),
                           "a cache picture is not one DXT5 level");
        wrn::fuzz::require(picture.stored.front().size() ==
                               wrn::scene::imposterCacheLevelBytes(picture.width, picture.height),
                           "a cache level of the wrong size");
    }
    return 0;
}
