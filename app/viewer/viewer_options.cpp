/*
 * Turns the viewer's command line into one set of options by walking its words once from left to
 * right. The loop takes a word as an option's name, the dispatcher picks a reader for it, and that
 * reader takes its values from the same cursor, so the word after them is read as the next name.
 * Readers write straight into the options being built. A false from one of them ends the parse and
 * drops the half-filled result, so a caller sees either a complete set or none.
 */
#include "app/viewer/viewer_options.h"

#include "scene/bounce/lit_ground.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>

namespace app {

namespace {

// Whole texts only: no sign but "-", no white space, nothing after the number.
template <typename Number> bool parseWhole(std::string_view text, Number& value) {
    // from_chars stops at the first character it can't use: "12x" yields 12 with stop on the x,
    // and the comparison with end refuses it. An empty word or a number too large for the type is
    // refused through the error.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// The standard parsers take "nan" and "inf", which would leave a picture undefined or a warm-up endless, so only
// finite numbers count.
template <typename Number> bool parseFinite(std::string_view text, Number& value) {
    return parseWhole(text, value) && std::isfinite(value);
}

// A cursor that only moves forward. A read uses up its word even when the word turns out bad,
// which is enough because a failed read ends the whole parse. The words aren't copied, so the
// argument strings must outlive the cursor and the views it hands out.
class Arguments {
public:
    explicit Arguments(std::span<const char* const> all) : all(all) {}

    bool done() const { return next == all.size(); }
    std::size_t left() const { return all.size() - next; }
    // There is no bounds check here: compare left() first, as readShot does.
    std::string_view peek(std::size_t ahead) const { return all[next + ahead]; }

    bool text(std::string_view& value) {
        if (done()) return false;
        value = all[next++];
        return true;
    }
    bool whole(std::int32_t& value) {
        std::string_view word;
        return text(word) && parseWhole(word, value);
    }
    bool real(float& value) {
        std::string_view word;
        return text(word) && parseFinite(word, value);
    }
    bool real(double& value) {
        std::string_view word;
        return text(word) && parseFinite(word, value);
    }
    bool word(std::string_view expected) {
        std::string_view value;
        return text(value) && value == expected;
    }

private:
    std::span<const char* const> all;
    std::size_t next = 0;
};

// Both dashes are needed, so a negative number such as "-1.5" still counts as a value.
bool startsOption(std::string_view text) { return text.size() >= 2 && text[0] == '-' && text[1] == '-'; }

bool readShot(Arguments& in, ViewerOptions& options) {
    // Three numbers follow the path only when all three are there and the first of them is no option.
    const bool camera = in.left() >= 4 && !startsOption(in.peek(1));
    std::string_view path;
    if (!in.text(path)) return false;
    options.picturePath = std::string(path);
    if (!camera) return true;
    options.cameraGiven = true;
    return in.real(options.yaw) && in.real(options.pitch) && in.real(options.distance);
}

bool readWalls(Arguments& in, ViewerOptions& options) {
    std::string_view mode;
    if (!in.text(mode)) return false;
    // The position in this list becomes wallsMode, so the order must stay that of the field:
    // "down" is found at 2.
    constexpr std::string_view kModes[] = {"up", "cutaway", "down"};
    const auto* found = std::find(std::begin(kModes), std::end(kModes), mode);
    if (found == std::end(kModes)) return false;
    options.wallsMode = static_cast<std::int32_t>(found - std::begin(kModes));
    return true;
}

// Whole numbers out of range are pulled in, not refused: "25 70" becomes 23:59. An hour of -1
// becomes 0, so a given clock can't be mistaken for the default that keeps the lot's own time.
bool readClock(Arguments& in, ViewerOptions& options) {
    if (!in.whole(options.clockHour) || !in.whole(options.clockMinute)) return false;
    options.clockHour = std::clamp(options.clockHour, 0, 23);
    options.clockMinute = std::clamp(options.clockMinute, 0, 59);
    return true;
}

bool readBench(Arguments& in, ViewerOptions& options) {
    if (!in.whole(options.benchFrames)) return false;
    options.benchFrames = std::clamp(options.benchFrames, 0, 100000);
    return true;
}

// Parsed as 64 bits so that larger seeds are accepted and then cut: 4294967297 becomes 1. A minus
// sign is refused, because from_chars takes none for unsigned types.
bool readSeed(Arguments& in, ViewerOptions& options) {
    std::string_view word;
    std::uint64_t value = 0;
    if (!in.text(word) || !parseWhole(word, value)) return false;
    options.seed = static_cast<std::uint32_t>(value); // kept in 32 bits
    return true;
}

bool readRenderer(Arguments& in, ViewerOptions& options) {
    std::string_view name;
    if (!in.text(name)) return false;
    const std::optional<wrn::render::Backend> backend = wrn::render::backendNamed(name);
    // A known renderer that isn't available fails like an unknown name, with no fall back to the
    // default.
    if (!backend || !wrn::render::available(*backend)) return false;
    options.renderer = *backend;
    return true;
}

bool readText(Arguments& in, std::string& value) {
    std::string_view word;
    if (!in.text(word)) return false;
    value = std::string(word);
    return true;
}

bool readPath(Arguments& in, std::optional<std::string>& value) {
    std::string text;
    if (!readText(in, text)) return false;
    value = std::move(text);
    return true;
}

// "off" is the one value taken; "on" makes the command line bad.
bool readOff(Arguments& in, bool& on) {
    if (!in.word("off")) return false;
    on = false;
    return true;
}

// Returns true so that it can head an && chain that sets the flag and then reads the values.
bool given(bool& flag) {
    flag = true;
    return true;
}

// One option and its values; false when the option is unknown or its values are bad.
bool readOption(std::string_view option, Arguments& in, ViewerOptions& o) {
    if (option == "--fov") return in.real(o.fieldOfView);
    if (option == "--shot") return readShot(in, o);
    // && runs from left to right, which fixes the order of the words: width, then height. The
    // other chains here rely on the same.
    if (option == "--size") return in.whole(o.pictureWidth) && in.whole(o.pictureHeight);
    if (option == "--time") return in.real(o.seconds);
    if (option == "--seed") return readSeed(in, o);
    if (option == "--walls") return readWalls(in, o);
    if (option == "--roofs") return readOff(in, o.roofsShown);
    if (option == "--level") return in.whole(o.level);
    if (option == "--clock") return readClock(in, o);
    if (option == "--bumps") return readOff(in, o.bumpMapping);
    if (option == "--wall-bumps") return readOff(in, o.floorAndWallNormalMapping);
    if (option == "--bench") return readBench(in, o);
    if (option == "--target") {
        return given(o.targetGiven) && in.real(o.targetX) && in.real(o.targetY) && in.real(o.targetZ);
    }
    if (option == "--choose") return given(o.chooseGiven) && in.whole(o.chooseObject) && in.whole(o.choice);
    if (option == "--numbers") return readPath(in, o.poseDumpPath);
    if (option == "--top-down") return given(o.topDown);
    if (option == "--renderer") return readRenderer(in, o);
    if (option == "--light-state") return readText(in, o.lightState);
    if (option == "--pool-style-ponds") return given(o.poolStylePonds);
    if (option == "--ambient-occlusion") return in.real(o.ambientOcclusion);
    if (option == "--full-size-occlusion") return given(o.fullSizeOcclusion);
    if (option == "--bounce-light") {
        wrn::scene::litground::setOn(true);
        return true;
    }
    return false;
}

} // namespace

// With no arguments the loop body never runs and the defaults come back.
std::optional<ViewerOptions> parseViewerOptions(std::span<const char* const> arguments) {
    ViewerOptions options;
    Arguments in(arguments);
    std::string_view option;
    while (in.text(option)) {
        if (!readOption(option, in, options)) return std::nullopt;
    }
    return options;
}

} // namespace app
