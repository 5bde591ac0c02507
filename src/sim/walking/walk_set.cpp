/*
 * Turns the text lines of a walk set into a list of clips and picks clips from that list by kind
 * or by turn. Age, sex and species first give the name prefixes; each line is then split into
 * entries, and each entry's names are completed with those prefixes and looked up. List order
 * carries meaning: the pickers take the first match, the second, or the first four, so reordering
 * lines or entries changes which clips play. Nothing is cached, so each reading of the lines
 * repeats the lookups.
 */
#include "sim/walking/walk_set.h"

#include "sim/walking/headings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

namespace wrn::sim {
namespace {

constexpr float kTurnTolerance = 0.001f;             // radians
constexpr int kTurnAngles[] = {0, 45, 90, 135, 180}; // a turn name is tried at each, in this order
constexpr std::size_t kShortestTypedName = 4;        // shorter names are neither turn nor sexless names

struct Prefixes {
    std::string_view main;
    std::string_view sex; // empty for those without a sex string
    std::string_view fallback;
};

// Pets get no sex string, and only the elder has a fallback: at species 1, age 18 gives "w-", 19
// gives "d-", and 51 gives "i-" with "d-" behind it.
Prefixes petPrefixes(int age, std::string_view young, std::string_view adult, std::string_view elder) {
    if (age <= 18) return {young, "", ""};
    if (age <= 50) return {adult, "", ""};
    return {elder, "", adult};
}

std::optional<Prefixes> prefixesFor(int age, int sex, int species) {
    switch (species) {
    case 1:
        return petPrefixes(age, "w-", "d-", "i-");
    case 2:
        return petPrefixes(age, "w-", "l-", "j-");
    case 3:
        return petPrefixes(age, "k-", "f-", "g-");
    default:
        break;
    }
    // Any sex other than 1 reads as male. For example, age 17 and sex 1 turn the name "walk" into
    // "t-female-walk", then "a-female-walk" if the first is not found.
    std::string_view sexString = sex == 1 ? "female-" : "male-";
    // People of age 1 or below have no prefix and so no clips; pets have returned above and have
    // no such lower limit.
    if (age <= 1) return std::nullopt;
    if (age == 2) return Prefixes{"p-", "", ""};
    if (age <= 15) return Prefixes{"c-", "", ""};
    if (age <= 18) return Prefixes{"t-", sexString, "a-"};
    if (age <= 50) return Prefixes{"a-", sexString, ""};
    return Prefixes{"e-", sexString, "a-"};
}

// Returns a view into the caller's text, valid only as long as that text; blank text gives an
// empty view.
std::string_view trimmed(std::string_view text) {
    text = text.substr(0, text.find('@'));
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string lowered(std::string_view text) {
    std::string lower(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool usable(const LocoClip& clip) {
    if (clip.kind == kLocoNone) return false;
    return clip.kind != kLocoLoop || clip.speed > 0.0f;
}

class WalkSetReader {
public:
    // Keeps references only, so the prefixes, the lookup and the clip list must outlive the
    // reader.
    WalkSetReader(const Prefixes& prefixes, const ClipLookup& lookup, std::vector<LocoClip>& clips)
        : prefixes_(prefixes), lookup_(lookup), clips_(clips) {}

    void readLine(std::string_view line) {
        while (true) {
            // Commas split before parentheses are looked at, so a fallback can't contain one. An
            // empty line yields one empty entry, which adds nothing.
            std::size_t comma = line.find(',');
            readEntry(line.substr(0, comma));
            if (comma == std::string_view::npos) return;
            line.remove_prefix(comma + 1);
        }
    }

private:
    void readEntry(std::string_view entry) {
        std::size_t open = entry.find('(');
        std::string_view name = trimmed(entry.substr(0, open));
        // The fallback name counts only when the main name added no clip; for a turn name, a
        // single angle found is enough to skip it.
        if (!name.empty() && addName(name)) return;
        if (open == std::string_view::npos) return;
        std::string_view rest = entry.substr(open + 1);
        std::string_view fallback = trimmed(rest.substr(0, rest.find(')')));
        if (!fallback.empty()) addName(fallback);
    }

    // Whether at least one clip of the name was appended.
    bool addName(std::string_view name) {
        // The lowered copy serves only to classify the name; the lookup gets the name in its
        // original case.
        std::string lower = lowered(name);
        bool typed = lower.size() >= kShortestTypedName;
        bool inPlace = lower.find("stepinplace") != std::string::npos;
        bool turn =
            typed && (lower.find("turn") != std::string::npos || (lower.find("step") != std::string::npos && !inPlace));
        bool sexless = typed && (lower.find("pose") != std::string::npos || inPlace);
        // Turn, step and pose names carry no sex string: with prefix "a-", "turn" is looked up as
        // "a-turn-0", "a-turn-45" and so on up to "a-turn-180".
        std::string stem = (turn || sexless ? std::string() : std::string(prefixes_.sex)) + std::string(name);
        std::size_t before = clips_.size();
        if (!turn) {
            appendFound(stem);
        } else {
            for (int angle : kTurnAngles)
                appendFound(stem + "-" + std::to_string(angle));
        }
        return clips_.size() > before;
    }

    void appendFound(const std::string& stem) {
        std::optional<LocoClip> clip = lookup_(std::string(prefixes_.main) + stem);
        // The fallback prefix is tried per stem, so one turn name may mix angles from both
        // prefixes. A clip found under the main prefix but not usable is dropped without trying
        // the fallback.
        if (!clip && !prefixes_.fallback.empty()) clip = lookup_(std::string(prefixes_.fallback) + stem);
        if (clip && usable(*clip)) clips_.push_back(std::move(*clip));
    }

    const Prefixes& prefixes_;
    const ClipLookup& lookup_;
    std::vector<LocoClip>& clips_;
};

bool turnsBy(const LocoClip& clip, float turn) { return std::fabs(clip.turn - turn) <= kTurnTolerance; }

std::optional<LocoClip> nthOfKind(const std::vector<LocoClip>& clips, std::uint16_t kind, int n) {
    for (const LocoClip& clip : clips) {
        if (clip.kind != kind) continue;
        // n counts down over the matches, so 0 returns the first and 1 the second; with too few
        // matches the result is empty.
        if (n-- == 0) return clip;
    }
    return std::nullopt;
}

// Whether a clip of the given kind makes the turn of n compass steps, and if so whether it plays mirrored:
// a clip turning the other way round is mirrored when n is positive.
std::optional<bool> mirrorForTurn(const LocoClip& clip, std::uint16_t kind, int steps) {
    if (clip.kind != kind) return std::nullopt;
    // Three steps, for example, make 3 × π/4, about 2.356 radians, and only clips within the
    // tolerance of that angle, in either direction, match.
    float turn = static_cast<float>(steps) * kQuarterPi;
    if (turnsBy(clip, -turn)) return steps > 0;
    if (turnsBy(clip, turn)) return steps < 0;
    return std::nullopt;
}

} // namespace

std::vector<LocoClip> walkSetClips(const WalkSetLines& lines, int age, int sex, const ClipLookup& lookup, int species) {
    std::vector<LocoClip> clips;
    std::optional<Prefixes> prefixes = prefixesFor(age, sex, species);
    // Calling an empty std::function would throw, so a missing lookup ends here with an empty
    // list.
    if (!lookup || !prefixes) return clips;
    WalkSetReader reader(*prefixes, lookup, clips);
    // Duplicates are kept: a clip named twice is also the second of its kind, which
    // walkSetLongClip then returns.
    for (const std::string& line : lines)
        reader.readLine(line);
    return clips;
}

std::optional<LocoClip> walkSetClip(const std::vector<LocoClip>& clips, std::uint16_t kind) {
    return nthOfKind(clips, kind, 0);
}

std::optional<LocoClip> walkSetLongClip(const std::vector<LocoClip>& clips, std::uint16_t kind) {
    return nthOfKind(clips, kind, 1);
}

std::optional<TurnClip> walkSetTurn(const std::vector<LocoClip>& clips, float from, float to) {
    if (!std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
    int steps = turnCount(from, to);
    // Without this, a turn clip of 0 degrees would match a turn of no steps.
    if (steps == 0) return std::nullopt;
    for (const LocoClip& clip : clips) {
        // The condition tests whether there is an answer, not its value, so an unmirrored match is
        // returned too.
        if (std::optional<bool> mirror = mirrorForTurn(clip, kLocoTurnInPlace, steps))
            return TurnClip{clip.name, *mirror, static_cast<float>(steps) * kQuarterPi};
    }
    return std::nullopt;
}

std::optional<WalkTurnClips> walkSetTurnClips(const std::vector<LocoClip>& clips, std::uint16_t kind, float from,
                                              float to) {
    if (!std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
    // Zero steps are allowed here, unlike in walkSetTurn, so clips that go straight on can match.
    int steps = turnCount(from, to);
    WalkTurnClips turnClips;
    turnClips.turn = static_cast<float>(steps) * kQuarterPi;
    std::array<std::string*, 4> order = {&turnClips.shortClip, &turnClips.clip, &turnClips.shortClipR,
                                         &turnClips.clipR};
    std::size_t filled = 0;
    for (const LocoClip& clip : clips) {
        std::optional<bool> mirror = mirrorForTurn(clip, kind, steps);
        if (!mirror) continue;
        // One mirror flag serves all four slots and comes from the first match. With two matches,
        // shortClip and clip are filled and the other two names keep their defaults.
        if (filled == 0) turnClips.mirror = *mirror;
        *order[filled++] = clip.name;
        if (filled == order.size()) break;
    }
    if (filled == 0) return std::nullopt;
    return turnClips;
}

std::string settlePose(const WalkSetLines* lines, int age, int sex, const ClipLookup& lookup, int species) {
    if (!lines) return walkPoseClip(age);
    std::optional<LocoClip> pose = walkSetClip(walkSetClips(*lines, age, sex, lookup, species), kLocoPose);
    // A walk set without a usable pose gives an empty name, not the age's own pose.
    return pose ? pose->name : "";
}

} // namespace wrn::sim
