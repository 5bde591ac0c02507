/*
 * Runs one instruction over many calls. The first call resolves the name, builds the clip, marks
 * it with the starting frame and puts it in me.animation; later calls find that mark and answer
 * wait until the fade-out begins, then finish records when the clip ended and frees the slot. The
 * last-clip fields carry that end to the next clip, which may start from it without a gap. A clip
 * restored from a save takes the same path, but with its saved speed and elapsed time.
 */
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

#include "content/catalog/animation_names.h"
#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/vm/vm.h"

// Animate Zora: plays one body clip on me and holds the thread on the instruction until the clip begins to fade.
namespace wrn::sim::vm_detail {

namespace {

constexpr std::uint8_t kParamOwner = 9;
constexpr std::size_t kAge = 58;
constexpr std::uint16_t kWait = 0;
constexpr std::uint16_t kDoneTrue = 0x101;
constexpr double kChainWindowMs = 140.0; // a last clip older than this no longer chains

// The clip's end moves to the last-clip fields; a clip that fades out stays for the cross-fade.
std::uint16_t finish(SimObject& me) {
    // The caller must have checked that me.animation is set. The fields are read before the reset,
    // which destroys the record this reference names.
    PlayingAnimation& clip = *me.animation;
    me.lastClipEndMs = clip.startMs + clip.lengthMs;
    // A clip started at 1000 with length 2000 and fade-out 300 ends at 3000 and fades from 2700.
    // The wait is over at 2700, so the recorded end can still lie ahead of now.
    me.lastClipFadeOutMs = me.lastClipEndMs - clip.fadeOutMs;
    me.lastClipEnded = true;
    if (clip.blendOut) me.secondAnimation = std::move(clip);
    me.animation.reset();
    return kDoneTrue;
}

std::optional<std::string> findName(Execution& execution, const AnimateOperands& operands, std::uint16_t id,
                                    Frame& frame, std::uint8_t& category) {
    SimObject& me = execution.me();
    if (operands.list == kSpecialAnimations) return execution.specialAnimationName(me, id, &category);
    if (operands.list == kSocialAnimations) return execution.socialAnimation(frame, me, id);
    const std::int16_t age = me.personData ? (*me.personData)[kAge] : 0;
    const std::uint8_t ageList = content::ageAnimationList(operands.list, age);
    // The flag is true just for the last list to be tried, so a miss in the age list can fall back
    // to the list the instruction names.
    std::optional<std::string> name = execution.animationEntry(frame, ageList, id, ageList == operands.list, &category);
    if (!name && ageList != operands.list) name = execution.animationEntry(frame, operands.list, id, true, &category);
    return name;
}

// Byte 8 bit 3 starts where the last clip began to fade, bit 1 where it ended, while that lies close to now.
double startTime(SimObject& me, std::uint8_t chaining, double now) {
    // The flag is used up even if this clip does not chain, so an ended clip is followed on from
    // at most once.
    const bool ended = me.lastClipEnded;
    me.lastClipEnded = false;
    // With the fade at 2700, a clip started at 2740 is set back to 2700; at 2900 the gap of 200 ms
    // is too wide and it starts at now.
    auto near = [&](double at) { return ended && std::abs(now - at) <= kChainWindowMs; };
    if (chaining & 0x08) return near(me.lastClipFadeOutMs) ? me.lastClipFadeOutMs : now;
    if (chaining & 0x02) return near(me.lastClipEndMs) ? me.lastClipEndMs : now;
    return now;
}

// Events the saved clip had passed before the save; they are not run again.
std::uint64_t passedEvents(const ClipAnswers& clips, const std::string& name, float speed, double elapsedMs) {
    if (!clips.events) return 0;
    std::uint64_t passed = 0;
    for (std::int32_t event : clips.events(name)) {
        std::optional<float> at = clips.eventTime ? clips.eventTime(name, event) : std::nullopt;
        // Event times are for normal speed: one at 600 ms comes after 300 ms at speed 2. An event
        // without a known time is not counted.
        if (at && *at / std::abs(speed) <= elapsedMs) ++passed;
    }
    return passed;
}

// A previous clip still playing with its end events to come is cut now.
void cutPrevious(SimObject& me, double now) {
    if (!me.secondAnimation) return;
    PlayingAnimation& previous = *me.secondAnimation;
    // State 2 means the end was already told. A cut time already set is kept, since the relay
    // tells the stop event at that moment.
    if (previous.endEvents && previous.endEventState <= 1 && now - previous.startMs < previous.lengthMs &&
        !previous.cutAtMs)
        previous.cutAtMs = now;
}

std::uint16_t animateZora(Execution& execution, const bhav::Instruction& instruction, Frame& frame) {
    World& world = execution.world();
    SimObject& me = execution.me();
    const std::uint64_t depth = execution.thread.frames.size() - 1;
    const double now = world.simulationTime;
    // The mark of depth and frame tells this instruction's own clip from one started elsewhere;
    // without it each call would start the clip anew.
    if (me.animation && startedByFrame(*me.animation, depth, frame)) {
        const PlayingAnimation& clip = *me.animation;
        // Stop Animation shortens lengthMs to the time played, which makes this test fail and lets
        // the thread go on.
        if (now - clip.startMs < clip.lengthMs - clip.fadeOutMs) return kWait;
        return finish(me);
    }

    const AnimateOperands operands = animateOperands(instruction.operands);
    const std::uint16_t id = operands.idFromParam
                                 ? static_cast<std::uint16_t>(execution.read(kParamOwner, operands.animationId, frame))
                                 : operands.animationId;
    std::uint8_t category = 1;
    std::optional<std::string> name = findName(execution, operands, id, frame, category);
    if (!name)
        stop(Outcome::error, "Animation name is empty string.",
             hex(operands.list, 2) + " " + std::to_string(static_cast<std::int16_t>(id)));

    std::optional<SimObject::ResumedClip> resumed;
    if (me.resumedClip) {
        // The saved clip counts only if the instruction names the same clip, and it is dropped
        // either way, so a later clip cannot pick it up.
        if (sameClipName(me.resumedClip->name, *name)) resumed = std::move(*me.resumedClip);
        me.resumedClip.reset();
    }
    const int speed = operands.speedFromTemp ? execution.thread.temps[2] : operands.speed;
    // A resumed clip uses its saved speed, so a 0 in the operands does not matter to it.
    if (speed == 0 && !resumed) stop(Outcome::error, "Animation speed cannot be zero");

    std::optional<float> length;
    if (world.clips.length) {
        length = world.clips.length(*name);
        // Leaves before startTime, so the last clip's end stays available to the next clip.
        if (!length) return kDoneTrue; // the lot cannot play it: skipped
    }

    const std::uint8_t flags = instruction.operands[2];
    PlayingAnimation clip;
    clip.eventValue = operands.valueOwner != 0 || operands.valueIndex != 0
                          ? execution.read(operands.valueOwner, operands.valueIndex, frame)
                          : 0;
    clip.name = *name;
    clip.speed = resumed ? resumed->speed : static_cast<float>(speed) / 32.0f;
    // A clip 800 ms in when saved and resumed at 5000 gets start 4200, so all later reckoning from
    // the start still holds.
    clip.startMs = resumed ? now - resumed->elapsedMs : startTime(me, instruction.operands[8], now);
    clip.mirrored = operands.mirrorFromTemp ? execution.thread.temps[3] != 0 : operands.mirrored;
    clip.blendOut = !(flags & 0x40);
    clip.blendIn = !(flags & 0x80);
    clip.looped = false;
    // Stop Animation compares in doubled units: priority 1 is stored as 2, and 2 + 2 matches its
    // priority byte 2.
    clip.priority = operands.priority * 2;
    clip.category = execution.entryCategory(*name, category);
    noteStartingFrame(clip, depth, frame);
    clip.eventTree = operands.eventTree;
    clip.eventGroup = frame.codeGroup;
    clip.eventStackObject = execution.thread.frames.back().stackObject;
    clip.endEvents = true;
    // Without a fade-out the relay counts the fade-out event as told and goes straight on to the
    // end event.
    clip.noFadeOutEvent = flags & 0x40;
    if (resumed) {
        clip.resumeOffset = resumed->resumeOffset;
        clip.resumeFlag = resumed->resumeFlag;
    }
    clip.lengthMs = length ? *length / std::abs(clip.speed) : 0.0f;
    std::tie(clip.fadeInMs, clip.fadeOutMs) = animateFades(clip.lengthMs, clip.blendIn, clip.blendOut);
    clip.fadesSet = true;
    // The relay goes on from this index, so it needs the clip's final speed, set above.
    if (resumed) clip.nextEvent = passedEvents(world.clips, clip.name, clip.speed, resumed->elapsedMs);

    cutPrevious(me, now);
    // Whatever clip was in the slot is overwritten, not kept for a cross-fade; in this code finish
    // alone moves one to the previous slot.
    me.animation = std::move(clip);
    return kWait;
}

} // namespace

// The handler has internal linkage, so the hook is how the VM reaches it.
void installAnimateZora(VmHooks& hooks) { hooks.animateZora = animateZora; }

} // namespace wrn::sim::vm_detail
