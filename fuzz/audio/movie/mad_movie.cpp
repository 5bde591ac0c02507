/*
 * Reads the input as a movie, then decodes its frames in file order, once per sample mode. Only
 * the reading may refuse the input: decoding stands outside the try, so an exception from a
 * damaged frame ends the run as a failure.
 */
#include "audio/movie/movie.h"

#include "fuzz_target.h"

#include <stdexcept>

// The input as a MAD movie; every frame decoded in both sample modes and turned into RGBA.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> file = wrn::fuzz::bytesOf(data, size);
    wrn::movie::Movie movie;
    try {
        movie = wrn::movie::read(file);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<unsigned char> picture;
    for (wrn::movie::SampleMode mode : {wrn::movie::SampleMode::fine, wrn::movie::SampleMode::plain}) {
        // A new decoder for each mode, so the second pass doesn't predict from pictures of the
        // first.
        wrn::movie::VideoDecoder decoder(mode);
        for (const wrn::movie::VideoFrame& frame : movie.frames) {
            decoder.decode(file, movie, frame);
            decoder.rgba(picture);
            wrn::fuzz::require(picture.size() == std::size_t{4} * decoder.width() * decoder.height(),
                               "a picture of the wrong size");
        }
    }
    return 0;
}
