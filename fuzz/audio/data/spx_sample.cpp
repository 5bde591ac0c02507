/*
 * Decodes the input as a Speex sample, which must come out in one channel; a std::runtime_error
 * counts as a refusal.
 */
#include "audio/data/pcm.h"

#include "fuzz_target.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        wrn::audio::Pcm pcm = wrn::audio::decodeSpx(wrn::fuzz::bytesOf(data, size));
        wrn::fuzz::require(pcm.channels == 1, "a decoded Speex sample has more than one channel");
    } catch (const std::runtime_error&) {
    }
    return 0;
}
