/*
 * Decodes the input as an MP3 sample; what decodes must have channels, a rate and whole frames of
 * samples, while a std::runtime_error counts as a refusal.
 */
#include "audio/data/pcm.h"

#include "fuzz_target.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::audio::Pcm pcm = wrn::audio::decodeMp3(wrn::fuzz::bytesOf(data, size));
        wrn::fuzz::require(pcm.channels > 0 && pcm.rate > 0 && !pcm.samples.empty(), "a decoded MP3 sample is empty");
        wrn::fuzz::require(pcm.samples.size() % pcm.channels == 0, "a decoded MP3 sample ends inside a frame");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
