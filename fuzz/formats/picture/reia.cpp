#include "formats/picture/reia.h"

#include "fuzz_target.h"

// Every frame in order onto one picture, as the menu plays a video.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::reia::Video video = wrn::reia::parse(wrn::fuzz::bytesOf(data, size));
    wrn::tga::Pixels pixels;
    for (std::size_t i = 0; i < video.frames.size(); ++i) {
        if (!wrn::reia::decodeFrame(video, i, pixels)) continue;
        wrn::fuzz::require(pixels.width == video.width && pixels.height == video.height &&
                               pixels.rgba.size() == std::size_t(pixels.width) * pixels.height * 4,
                           "a decoded frame is not the video's size");
    }
    return 0;
}
