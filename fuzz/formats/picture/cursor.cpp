/*
 * Decodes the same input twice, as a still cursor and as an animated one, so a refusal by the
 * first decoder does not end the run. Every cursor obtained either way goes through the same size
 * and hot spot check. The animated one's steps are then played against a made-up clock.
 */
#include "formats/picture/cursor.h"

#include "fuzz_target.h"

// Still and animated cursors, and playing an animated one's steps for a while.
namespace {

void requireFits(const wrn::cursor::Cursor& cursor) {
    const wrn::tga::Pixels& pixels = cursor.pixels;
    wrn::fuzz::require(pixels.rgba.size() == std::size_t(pixels.width) * pixels.height * 4,
                       "a cursor's pixels don't fill its size");
    wrn::fuzz::require(cursor.hotX < pixels.width && cursor.hotY < pixels.height, "a hot spot lies outside its cursor");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes = wrn::fuzz::bytesOf(data, size);
    if (auto cursor = wrn::cursor::decode(bytes)) requireFits(*cursor);
    auto animated = wrn::cursor::decodeAnimated(bytes);
    if (!animated) return 0;
    for (const wrn::cursor::Cursor& frame : animated->frames)
        requireFits(frame);
    wrn::cursor::CursorPlayback playback;
    // One playback serves all fourteen calls, from 0 to 4.81, so whatever it keeps carries over
    // between them.
    for (double now = 0; now < 5; now += 0.37) {
        std::size_t step = playback.step(animated->steps, now);
        // Checked first because the next check indexes steps with it; an empty step list fails
        // here too.
        wrn::fuzz::require(step < animated->steps.size(), "playback shows a step past the steps");
        wrn::fuzz::require(animated->steps[step].frame < animated->frames.size(),
                           "a step shows a frame past the frames");
    }
    return 0;
}
