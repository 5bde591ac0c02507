/*
 * Decodes the input as an XA sample; what decodes must be mono or stereo and end on a whole frame,
 * while a std::runtime_error counts as a refusal.
 */
#include "audio/data/pcm.h"

#include "fuzz_target.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::audio::Pcm pcm = wrn::audio::decodeXa(wrn::fuzz::bytesOf(data, size));
        wrn::fuzz::require(pcm.channels == 1 || pcm.channels == 2, "a decoded XA sample has no usable channel count");
        wrn::fuzz::require(pcm.samples.size() % pcm.channels == 0, "a decoded XA sample ends inside a frame");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
