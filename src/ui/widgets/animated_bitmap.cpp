/*
 * Turns key=value lines into frame timing, then answers which strip frame belongs to a moment. The
 * constructor reads the lines first and derives the frame time, hold lengths and cycle length from
 * them, so those derived fields don't follow a later change to the settings. play sets the start
 * position that at adds to the elapsed frames, so it comes before at. at works in cycle positions,
 * and pictureFrame turns a position into a strip frame.
 */
#include "ui/widgets/animated_bitmap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace wrn::ui {

namespace {

constexpr int kMaxFrames = 65536;

// The unsigned decimal number at the text's start; nothing without digits or past 32 bits.
std::optional<std::uint32_t> number(std::string_view text) {
    std::uint64_t value = 0;
    std::size_t at = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    }
    if (at == 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool flag(std::string_view text) {
    constexpr std::string_view kTrue = "true";
    return text.size() == kTrue.size() && std::equal(text.begin(), text.end(), kTrue.begin(), [](char a, char b) {
               return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
           });
}

// Numbers past the int range would turn a long time negative; they hold at its top.
int capped(std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max()));
}

} // namespace

AnimatedBitmap::AnimatedBitmap(std::span<const std::string> lines, int stripWidth, int frameWidth, unsigned frameRate)
    : frameRate(frameRate), frameCount(frameWidth < 1 ? 0 : stripWidth / frameWidth) {
    for (std::string_view line : lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        read(line.substr(0, equals), line.substr(equals + 1));
    }
    // The parameter hides the member, whose value the lines may have replaced, so this-> matters.
    // A rate of 30 gives 33 ms; a rate above 1000 gives 0, which leaves the holds at 0 and keeps
    // at from advancing.
    if (this->frameRate != 0)
        msPerFrame = static_cast<unsigned>(std::floor(1000.0f / static_cast<float>(this->frameRate)));
    if (msPerFrame != 0) {
        holdFirstFrames = static_cast<unsigned>(firstFrameHold) / msPerFrame;
        holdLastFrames = static_cast<unsigned>(lastFrameHold) / msPerFrame;
    }
    // A ping-pong run passes through a hold on the way out and again on the way back, so half the
    // length each time adds up to the whole hold.
    if (pingPong) {
        holdFirstFrames /= 2;
        holdLastFrames /= 2;
    }
    cycleFrames = std::int64_t{holdFirstFrames} + holdLastFrames + std::max(frameCount, 0);
}

void AnimatedBitmap::read(std::string_view key, std::string_view value) {
    if (key == "kType") {
        type = value == "kPixelStrip" ? 1 : value == "kAlphaFade" ? 2 : 0;
        return;
    }
    for (auto [name, field] : {std::pair{"kPingPong", &pingPong}, std::pair{"kHideWhenDone", &hideWhenDone},
                               std::pair{"kRandomStartFrame", &randomStartFrame}}) {
        if (key == name) {
            *field = flag(value);
            return;
        }
    }
    // Text that isn't a number leaves the field as it was, so the constructor's frame rate and
    // count survive a bad line.
    const std::optional<std::uint32_t> n = number(value);
    if (!n) return;
    if (key == "kFrameRate") {
        frameRate = *n;
    } else if (key == "kFrameCount") {
        frameCount = static_cast<int>(std::min<std::uint32_t>(*n, kMaxFrames));
    } else {
        for (auto [name, field] :
             {std::pair{"kDelay", &delay}, std::pair{"kDuration", &duration}, std::pair{"kLoopCount", &loopCount},
              std::pair{"kFirstFrameHold", &firstFrameHold}, std::pair{"kLastFrameHold", &lastFrameHold},
              std::pair{"kStartFrameOffset", &startFrameOffset}}) {
            if (key == name) *field = capped(*n);
        }
    }
}

bool AnimatedBitmap::play(std::uint32_t seed) {
    if (frameCount <= 1) return false;
    const std::int64_t start = randomStartFrame ? seed % static_cast<std::uint32_t>(frameCount) : 0;
    // Starting past the opening hold: position holdFirstFrames still shows frame 0 and the next
    // one frame 1.
    startFrame = start + holdFirstFrames + startFrameOffset;
    return true;
}

// With 10 frames and holds of 3 and 2 the cycle is 15 long: positions 0 to 3 show frame 0, 4 to 12
// show 1 to 9, and later ones stay at 9.
int AnimatedBitmap::pictureFrame(std::int64_t position) const {
    if (position <= holdFirstFrames) return 0;
    if (position < cycleFrames - holdLastFrames) return static_cast<int>(position - holdFirstFrames);
    return frameCount - 1;
}

AnimatedBitmap::Shown AnimatedBitmap::at(std::int64_t time) const {
    // The short-cycle test also keeps the ping-pong period below from being zero.
    if (time <= delay || cycleFrames <= 1) return {pictureFrame(startFrame), false};
    const std::int64_t elapsed = time - delay;
    const bool timeUp = duration > 0 && elapsed >= duration;
    // Once the time is up, the duration stands in for the elapsed time, so the picture stops
    // moving.
    const std::int64_t n = (msPerFrame == 0 ? 0 : (timeUp ? duration : elapsed) / msPerFrame) + startFrame;
    std::int64_t position = 0;
    bool done = timeUp;
    if (pingPong) {
        // The turning position belongs to both passes, hence 1 less. With a cycle of 15 the period
        // is 14, and n = 16 is 2 into the second pass, so position 12. Two passes make one loop.
        const std::int64_t period = cycleFrames - 1;
        const std::int64_t passes = n / period;
        const std::int64_t p = n % period;
        position = passes % 2 == 0 ? p : period - p;
        if (loopCount > 0 && passes / 2 >= loopCount) {
            position = startFrame;
            done = true;
        }
    } else if (loopCount > 0 && n / cycleFrames >= loopCount) {
        // pictureFrame maps this position to the last frame even when the closing hold is 0, so a
        // finished run rests there.
        position = cycleFrames - holdLastFrames;
        done = true;
    } else {
        position = n % cycleFrames;
    }
    return {pictureFrame(position), done};
}

int AnimatedBitmap::alpha(int frame) const {
    if (frameCount <= 1) return 255;
    const float a = std::floor(static_cast<float>(frame) / static_cast<float>(frameCount - 1) * 255.0f);
    // Frames outside the strip can't ask for more than an int holds.
    return static_cast<int>(std::clamp(a, -2147483648.0f, 2147483520.0f));
}

} // namespace wrn::ui
