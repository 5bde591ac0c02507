/*
 * Builds the names of walk animation clips from age, sex, style and turn. An age first becomes a
 * band, the band gives the letter prefix, and the walk, style or turn is appended. Turns are
 * counted in 45-degree steps; the size goes into the name and the sign into the mirror flag, so
 * one name serves both directions. An empty string or no value means that nothing fits the
 * request.
 */
#include "sim/walking/walk_clips.h"

#include "sim/walking/headings.h"

#include <cmath>
#include <cstdlib>

namespace wrn::sim {
namespace {

enum class AgeBand { Baby, Toddler, Child, Teen, Adult, Elder };

// Zero and negative ages land in the baby band; 15, 18 and 50 are the last ages of theirs.
AgeBand ageBand(int age) {
    if (age <= 1) return AgeBand::Baby;
    if (age == 2) return AgeBand::Toddler;
    if (age <= 15) return AgeBand::Child;
    if (age <= 18) return AgeBand::Teen;
    if (age <= 50) return AgeBand::Adult;
    return AgeBand::Elder;
}

std::string_view sexString(int sex) { return sex == 1 ? "female-" : "male-"; }

// The prefix of a walk loop from childhood on: children share one loop, older Zora have one per sex.
std::string loopPrefix(AgeBand band, int sex) {
    switch (band) {
    case AgeBand::Child:
        return "c-";
    case AgeBand::Teen:
        return "t-" + std::string(sexString(sex));
    case AgeBand::Adult:
        return "a-" + std::string(sexString(sex));
    case AgeBand::Elder:
        return "e-" + std::string(sexString(sex));
    // Babies and toddlers don't get here, as plainLoop and walkStyleClip deal with them first.
    default:
        return "";
    }
}

// Age 30 and sex 1 with "walk" give "a-female-walk-alt0-normal", while a toddler gets just
// "p-walk".
std::string plainLoop(int age, int sex, std::string_view walk) {
    AgeBand band = ageBand(age);
    if (band == AgeBand::Baby) return "";
    if (band == AgeBand::Toddler) return "p-" + std::string(walk);
    return loopPrefix(band, sex) + std::string(walk) + "-alt0-normal";
}

std::string degrees(int steps) { return std::to_string(std::abs(steps) * 45); }

float stepsTurn(int steps) { return static_cast<float>(steps) * kQuarterPi; }

// Starts and stops share one rule; word is "Go" or "Stop".
std::optional<WalkTurnClips> turnAndClips(float from, float to, int age, std::string_view word) {
    if (!std::isfinite(from) || !std::isfinite(to) || age < 2) return std::nullopt;
    int steps = turnCount(from, to);
    AgeBand band = ageBand(age);
    // From 16 on the "a-" clips serve teens and elders too. Two steps at age 10 with "Go" give
    // "c-turnAndGo-alt-90" and "c-turnAndGoShort-alt-90"; a toddler gets "p-walkTurnAndGo-90".
    std::string prefix = band == AgeBand::Toddler ? "p-walkTurnAnd" : age < 16 ? "c-turnAnd" : "a-turnAnd";
    std::string tail = (band == AgeBand::Toddler ? "-" : "-alt-") + degrees(steps);
    std::string head = prefix + std::string(word);
    WalkTurnClips clips;
    clips.clip = head + tail;
    clips.shortClip = head + "Short" + tail;
    clips.clipR = head + "R" + tail;
    clips.shortClipR = head + "ShortR" + tail;
    clips.mirror = steps > 0;
    clips.turn = stepsTurn(steps);
    return clips;
}

} // namespace

std::string walkClip(int age, int sex) { return plainLoop(age, sex, "walk"); }

std::string walkShortClip(int age, int sex) { return plainLoop(age, sex, "walkShort"); }

std::string walkStyleClip(int age, int sex, int style, bool isShort) {
    // Style 0 goes first because toddlers have a plain loop but no styled one.
    if (style == 0) return isShort ? walkShortClip(age, sex) : walkClip(age, sex);
    // The range check must come before the cast below, which would turn a negative style into a
    // huge index.
    if (age <= 2 || style < 0 || style >= static_cast<int>(kStyles.size())) return "";
    std::string_view name = kStyles[static_cast<std::size_t>(style)];
    if (name.empty()) return "";
    return loopPrefix(ageBand(age), sex) + (isShort ? "walkShort" : "walk") + "-alt" + std::to_string(style) + "-" +
           std::string(name);
}

std::string walkPoseClip(int age) {
    switch (ageBand(age)) {
    case AgeBand::Baby:
        return "";
    case AgeBand::Toddler:
        return "p-walkPose";
    case AgeBand::Child:
        return "c-walkPose";
    case AgeBand::Elder:
        return "e-walkPose";
    default:
        return "a-walkPose"; // teens settle as adults do
    }
}

std::string stepInPlaceClip(int age) {
    if (age <= 2) return "";
    return age <= 15 ? "c-stepInPlace" : "a-stepInPlace";
}

std::string adultClipFor(std::string_view name) {
    if (!name.starts_with("e-")) return "";
    return "a-" + std::string(name.substr(2));
}

std::optional<TurnClip> turnClip(float from, float to, int age) {
    if (!std::isfinite(from) || !std::isfinite(to)) return std::nullopt;
    // Elders turn as adults do.
    AgeBand band = ageBand(age);
    // Teens have their own prefix here, unlike in the start and stop clips.
    std::string_view prefix = band == AgeBand::Baby      ? ""
                              : band == AgeBand::Toddler ? "p-walk"
                              : band == AgeBand::Child   ? "c-"
                              : band == AgeBand::Teen    ? "t-"
                                                         : "a-";
    if (prefix.empty()) return std::nullopt;
    int steps = turnCount(from, to);
    // No steps means no clip here, whereas starts and stops keep one ending in "-0".
    if (steps == 0) return std::nullopt;
    return TurnClip{std::string(prefix) + "TurnInPlace-" + degrees(steps), steps > 0, stepsTurn(steps)};
}

std::optional<WalkTurnClips> walkStartClips(float from, float to, int age) { return turnAndClips(from, to, age, "Go"); }

std::optional<WalkTurnClips> walkStopClips(float from, float to, int age) {
    return turnAndClips(from, to, age, "Stop");
}

std::optional<WalkTurnClips> stepClips(float turn, int age) {
    if (age < 3 || !std::isfinite(turn)) return std::nullopt;
    int steps = turnCount(0.0f, turn);
    std::string prefix = age < 16 ? "c-" : "a-";
    // clipR and shortClipR stay empty for steps. A turn of no steps still gives a name, such as
    // "a-step-0".
    WalkTurnClips clips;
    clips.clip = prefix + "step-" + degrees(steps);
    clips.shortClip = prefix + "stepShort-" + degrees(steps);
    clips.mirror = steps > 0;
    clips.turn = stepsTurn(steps);
    return clips;
}

} // namespace wrn::sim
