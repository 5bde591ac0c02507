#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace wrn::ui {

// The timing of an animated UI picture: a strip of frames side by side, played as its "key=value" lines say.
// Times are milliseconds since `play`.
class AnimatedBitmap {
public:
    struct Shown {
        int frame = 0;
        bool done = false;

        bool operator==(const Shown&) const = default;
    };

    AnimatedBitmap(std::span<const std::string> lines, int stripWidth, int frameWidth, unsigned frameRate);

    // Picks the start frame; false for a strip of one frame, which doesn't animate.
    bool play(std::uint32_t seed);
    Shown at(std::int64_t time) const;
    // The strip frame of a position in the cycle, holds included.
    int pictureFrame(std::int64_t position) const;
    // The opacity of a fading frame, 0 for the first to 255 for the last.
    int alpha(int frame) const;

    int type = 0; // "kType": 1 "kPixelStrip", 2 "kAlphaFade", else 0
    unsigned frameRate = 0;
    int duration = 0;  // milliseconds; 0 plays without end
    int loopCount = 0; // 0 loops without end
    int delay = 0;     // milliseconds before the first frame moves
    int firstFrameHold = 0;
    int lastFrameHold = 0;
    int startFrameOffset = 0;
    bool randomStartFrame = false;
    bool pingPong = false;
    bool hideWhenDone = false; // for the owner
    int frameCount = 0;        // at most 65536 from the lines
    unsigned msPerFrame = 0;
    unsigned holdFirstFrames = 0;
    unsigned holdLastFrames = 0;
    // Both may pass the int range when the holds are long, so they're kept wider.
    std::int64_t cycleFrames = 0; // one pass, holds included
    std::int64_t startFrame = 0;  // the cycle position at time 0

private:
    void read(std::string_view key, std::string_view value);
};

} // namespace wrn::ui
