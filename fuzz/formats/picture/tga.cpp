/*
 * Decodes the input as a TGA under the shared side limit and requires four bytes for each pixel of
 * whatever comes out; a refused input passes.
 */
#include "formats/picture/tga.h"

#include "fuzz_target.h"
#include "picture_limits.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<wrn::tga::Pixels> picture =
        wrn::tga::decode(wrn::fuzz::bytesOf(data, size), wrn::fuzz::kPictureMaxSide);
    if (picture) {
        wrn::fuzz::require(picture->rgba.size() == std::size_t(picture->width) * picture->height * 4,
                           "a decoded picture's pixels don't fill its size");
    }
    return 0;
}
