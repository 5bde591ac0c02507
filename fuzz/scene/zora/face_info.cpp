#include "scene/zora/face_blend.h"

#include "fuzz_target.h"

#include <stdexcept>

// The FaceInfo record whole and its pairs alone: both read the same bytes, so they fail or keep the same pairs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    bool infoRead = false;
    try {
        const wrn::scene::FaceInfo info = wrn::scene::readFaceInfo(bytes);
        infoRead = true;
        wrn::fuzz::require(wrn::scene::readFacePairs(bytes) == info.pairs, "the pairs alone read otherwise");
        wrn::fuzz::require(info.pairs.size() * 16 + info.ranges.size() * 24 + 12 <= size, "more records than bytes");
    } catch (const std::runtime_error&) {
        wrn::fuzz::require(!infoRead, "the pairs alone fail where the whole record reads");
    }
    return 0;
}
