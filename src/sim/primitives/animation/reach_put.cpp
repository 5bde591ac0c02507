/*
 * Runs one reach over many visits of the same instruction, with its state held in me.reaching
 * between them. The first visit settles the object, the target and the hand, picks the clip by
 * height and distance, starts it as me's animation and lays arm overlays over it. Later visits by
 * the same frame compare the simulation time with the two times stored at the start: the first
 * moves the object and runs the hand-off trees, the second ends the reach. Objects are kept by id
 * and looked up again at the hand-over, since they may have gone in the meantime.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "content/catalog/animation_names.h"
#include "formats/code/ttab.h"
#include "sim/core/clip_records.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/animation/vm_animation.h"
#include "sim/slots/container_slots.h"
#include "sim/slots/slot_place.h"
#include "sim/vm/operand_bytes.h"
#include "sim/vm/vm.h"
#include "sim/walking/headings.h"

// Reach/Put: me reaches for an object and takes it into a hand, or puts the object in a hand into another object's
// slot or onto the floor ahead. The object changes hands at the reach clip's event 0; the answer comes when the clip
// is over, or false at the moment the hand-over is refused.
namespace wrn::sim::vm_detail {

namespace {

using namespace object_data;
using Answer = std::pair<std::int32_t, bool>;

// The first member is 1 while the reach goes on and 0 once it is over; the branch counts only in
// the second case.
constexpr Answer kWait{1, false};
constexpr std::size_t kAge = 58;
constexpr std::size_t kRotationNotches = 23;
constexpr std::uint16_t kReachClips = 146;
constexpr float kFarReach = 0.8f;   // tiles between hand and target past which the far clips are used
constexpr float kFloorAhead = 0.7f; // a floor put goes to the centre of the tile this far ahead
// In tiles, the upper bound of both floor coordinates.
constexpr float kLotSize = 256.0f;
constexpr char kResetPose[] = "o-generic-resettozero-pose";
constexpr std::string_view kEventsTree = "CT - Reach - Events";
constexpr std::string_view kGrabTree = "CT - Grab";
constexpr std::string_view kPutTree = "CT - Put";

// The values are those of operand byte 10 and are also stored as a plain byte in Reaching, so they
// can't be renumbered freely.
enum class Mode : std::uint8_t { take = 0, putInSlot = 1, putOnFloor = 2 };

// Some members give way to others: slotFromTemp replaces slot with temps[0], and clipEntry is used
// only with entryGiven. Without it the entry is worked out from the two places.
struct ReachOperands {
    std::uint8_t referenceOwner = 0;
    std::uint16_t referenceIndex = 0;
    std::uint8_t slot = 0;
    bool slotFromTemp = false;
    bool handFromTemp = false;
    bool entryGiven = false;
    bool resetPose = false;
    Mode mode = Mode::take;
    std::uint16_t stagesEntry = 0;
    std::uint16_t objectClipId = 0;
    std::uint8_t clipEntry = 0;
};

ReachOperands reachOperands(const bhav::Instruction& instruction) {
    const auto& bytes = instruction.operands;
    ReachOperands operands;
    operands.referenceOwner = bytes[3];
    operands.referenceIndex = operandWord(instruction, 4);
    operands.slot = bytes[6];
    operands.slotFromTemp = operandBit(bytes[9], 0);
    operands.handFromTemp = operandBit(bytes[9], 1);
    operands.entryGiven = operandBit(bytes[9], 3);
    operands.resetPose = operandBit(bytes[9], 4);
    // A byte above 2 is read as a take, which keeps the cast within the three modes.
    operands.mode = bytes[10] <= 2 ? static_cast<Mode>(bytes[10]) : Mode::take;
    operands.stagesEntry = operandWord(instruction, 11);
    operands.objectClipId = operandWord(instruction, 13);
    operands.clipEntry = bytes[15];
    return operands;
}

Answer answer(bool branch) { return {0, branch}; }

// Positions are fixed point with 65536 to the tile, so 98304 is 1.5 tiles.
float tiles(std::int32_t fixed) { return static_cast<float>(fixed) / 65536.0f; }

// The exact heading wins over the eight-way direction, so code that turns an object by kDirection
// must also clear its heading. The mask keeps the direction within 0 to 7.
float headingOf(const SimObject& object) {
    return object.heading ? *object.heading : compassHeading(object.objectData[kDirection] & 7);
}

// The centre of the tile 0.7 tiles ahead of the Zora.
std::pair<float, float> floorSpot(const SimObject& zora) {
    // From (10.5, 10.5) with heading 0 the point ahead is (11.2, 10.5), which gives the centre
    // (11.5, 10.5). The sine is subtracted because y falls as it grows.
    const float heading = headingOf(zora);
    return {std::floor(tiles(zora.x) + kFloorAhead * std::cos(heading)) + 0.5f,
            std::floor(tiles(zora.y) - kFloorAhead * std::sin(heading)) + 0.5f};
}

// Low, middle, high and top clips by the rise from hand to target, the far ones past kFarReach, puts after takes.
std::uint16_t clipEntry(const HeldPlace& hand, const HeldPlace& target, bool put) {
    // A put with a rise of 0.5 and a distance of 1 tile gives 1 + 4 + 8 = 13; the result lies
    // within 0 to 15. A target below the hand has a negative rise and counts as low.
    const double distance = std::hypot((static_cast<double>(target.x) - hand.x) / 65536.0,
                                       (static_cast<double>(target.y) - hand.y) / 65536.0);
    const float rise = target.height - hand.height;
    std::uint16_t entry = rise < 0.4f ? 0 : rise < 0.7f ? 1 : rise < 0.9f ? 2 : 3;
    if (distance > kFarReach) entry += 4;
    if (put) entry += 8;
    return entry;
}

// The first present text of the entry in the holder's group, its semi-global group and the global group; only
// the global group without a holder.
std::optional<std::string> reachClipText(CodeSource& code, const SimObject* holder, std::uint16_t entry) {
    // Without a holder the three places all name the global group, so the loop needs no separate
    // case. An empty text counts as absent and the search moves on to the next group.
    std::array<std::uint32_t, 3> groups{kGlobalGroup, kGlobalGroup, kGlobalGroup};
    if (holder) groups = {holder->group, code.semiGlobalGroup(holder->group), kGlobalGroup};
    for (std::uint32_t group : groups)
        if (std::optional<std::string> text = code.string(group, kReachClips, entry); text && !text->empty())
            return text;
    return std::nullopt;
}

// The reach clip's length and event-0 time; the lot must know both.
std::pair<float, float> reachClipTimes(const World& world, const std::string& clip) {
    // An unset clip hook is treated like an unknown clip and stops the run. The dereferences below
    // rely on stop not returning.
    const std::optional<float> length = world.clips.length ? world.clips.length(clip) : std::nullopt;
    if (!length) stop(Outcome::error, "Missing reach animation", clip);
    const std::optional<float> event0 = world.clips.eventTime ? world.clips.eventTime(clip, 0) : std::nullopt;
    if (!event0) stop(Outcome::error, "Reach animation does not contain event 0", clip);
    return {*length, *event0};
}

PlayingAnimation reachClip(const std::string& name, double now, float length, bool mirrored, std::uint64_t depth,
                           const Frame& frame, const ReachPlace& place) {
    PlayingAnimation clip;
    clip.name = name;
    clip.startMs = now;
    clip.speed = 1.0f;
    clip.lengthMs = length;
    clip.mirrored = mirrored;
    clip.blendIn = true;
    clip.blendOut = true;
    clip.priority = 2;
    clip.category = 1;
    // Half the length at most for each fade, so the fade-in is over before the fade-out begins
    // even in a very short clip.
    clip.fadeInMs = clip.fadeOutMs = std::min(length * 0.5f, kOverlayBlendMs);
    clip.fadesSet = true;
    // Ties the clip to the frame that started it, as startReach also does for the Reaching.
    noteStartingFrame(clip, depth, frame);
    clip.reachX = place.x;
    clip.reachY = place.y;
    clip.reachLevel = place.level;
    clip.reachHeight = place.height;
    clip.reachHeading = place.heading;
    clip.hasReachPlace = true;
    return clip;
}

// Gathers the place that reachClip spread over the clip's fields; a clip started without one gives
// nothing.
std::optional<ReachPlace> reachPlaceOf(const std::optional<PlayingAnimation>& clip) {
    if (!clip || !clip->hasReachPlace) return std::nullopt;
    return ReachPlace{clip->reachX, clip->reachY, clip->reachLevel, clip->reachHeight, clip->reachHeading};
}

// The stages text: the entry in the age's list, else the adults', in the object's group, then its semi-global one.
std::optional<std::string> stagesText(CodeSource& code, const SimObject& object, std::int16_t age,
                                      std::uint16_t entry) {
    // The group is the outer loop, so an adult text in the object's own group comes before the
    // age's text in the semi-global group. The global group isn't searched.
    const std::uint16_t ageList = content::ageAnimationList(kAdultAnimations, age);
    for (std::uint32_t group : {object.group, code.semiGlobalGroup(object.group)})
        for (std::uint16_t list : {ageList, kAdultAnimations}) {
            std::optional<std::string> text = code.string(group, list, entry);
            if (text && !text->empty()) return text;
        }
    return std::nullopt;
}

// How one stage of the reach lies on the reach clip; no length plays it until it is stopped.
struct Stage {
    // Offsets and lengths are in ms from the start of the reach clip. The fades may come out
    // negative here; layStage raises those to 0.
    std::uint8_t layer = 1;
    float offsetMs = 0.0f;
    std::optional<float> lengthMs;
    float fadeInMs = 0.0f;
    float fadeOutMs = 0.0f;
};

// The arm's stages over a take: the first from 0.6 of the way to event 0, the held pose after it endlessly.
std::pair<std::optional<Stage>, Stage> takeStages(float length, float event0, bool twoStages) {
    std::optional<Stage> first;
    // With length 2000, event 0 at 1000 and one stage, the stage starts at 600 and lasts 1400,
    // ending with the clip. When a held pose follows, it ends kOverlayBlendMs sooner.
    const float rest = length - 0.6f * event0 - (twoStages ? kOverlayBlendMs : 0.0f);
    if (rest > 0.0f) {
        // The stage starts 0.4 of event 0 before it, so this fade-in is complete 50 ms ahead of
        // the hand-over: 600 + 350 = 950 for event 0 at 1000.
        const float fadeIn = 0.4f * event0 - 50.0f;
        // A short stage has no room for the full fade-out and gets what the fade-in leaves, less
        // 25 ms.
        const float fadeOut = rest < fadeIn + 283.33333f ? rest - fadeIn - 25.0f : kOverlayBlendMs;
        first = Stage{1, 0.6f * event0, rest, fadeIn, fadeOut};
    }
    // For a clip of 2000 ms the held pose starts at about 1533, before the reach clip is over, so
    // that the arm passes from one to the other without a gap.
    return {first, Stage{2, length - 466.66666f, std::nullopt, kOverlayBlendMs, 0.0f}};
}

// A put's one stage: from the start to 0.23 of the way from event 0 to the end.
std::optional<Stage> putStage(float length, float event0) {
    // With length 2000 and event 0 at 1000 this is 230, and the stage lasts 1230. Its fade-out is
    // also 230, so the arm starts to let go exactly at event 0.
    const float after = (length - event0) * 0.23f;
    const float stageLength = after + event0;
    if (stageLength <= 0.0f) return std::nullopt;
    // True when event 0 comes sooner than one full blend; the stage is then split evenly between
    // fading in and fading out.
    if (stageLength < after + kOverlayBlendMs)
        return Stage{1, 0.0f, stageLength, stageLength / 2.0f, stageLength / 2.0f};
    return Stage{1, 0.0f, stageLength, kOverlayBlendMs, after};
}

struct ReachStart {
    std::uint16_t entry = 0; // of the stages text
    bool take = false;
    bool mirrored = false;
    float lengthMs = 0.0f;
    float event0Ms = 0.0f;
    double now = 0.0;
};

// Lays one stage as an overlay on me. A name that is empty or unknown is skipped without an error,
// so the reach itself still goes on without that arm pose.
void layStage(Execution& run, SimObject& me, const std::string& text, std::uint8_t category, const Stage& stage,
              const ReachStart& start, std::optional<ReachPlace> place) {
    const std::string name = run.childClip(me, content::animationName(text));
    if (name.empty() || !run.clipKnown(name)) return;
    PlayingOverlay overlay;
    overlay.name = name;
    overlay.startMs = start.now + stage.offsetMs;
    overlay.mirrored = start.mirrored;
    overlay.layer = stage.layer;
    overlay.category = category;
    overlay.fadeInMs = std::max(stage.fadeInMs, 0.0f);
    overlay.fadeOutMs = std::max(stage.fadeOutMs, 0.0f);
    overlay.reachPlace = place;
    if (stage.lengthMs) {
        overlay.playCount = 1;
        overlay.lengthMs = *stage.lengthMs;
    } else {
        // Endless: the overlay stays until something stops it, as a later put with the same hand
        // does for category 3. Its length is the clip's own, or 0 when that isn't known.
        overlay.playCount = -1;
        const auto& length = run.world().clips.length;
        overlay.lengthMs = length ? length(name).value_or(0.0f) : 0.0f;
    }
    layOverlay(me, std::move(overlay));
}

// Overlays that bend me's arm toward the target on the hand's side; a put first lets the carry pose on that side go.
void playReachStages(Execution& run, SimObject& me, const SimObject& object, const ReachStart& start) {
    // Hand 1 plays mirrored, so comparing the mirrored flags leaves the other hand's carry pose
    // alone. Overlays that are already stopping keep the fade they have.
    if (!start.take)
        for (PlayingOverlay& overlay : me.overlays)
            if (overlay.category == 3 && overlay.mirrored == start.mirrored && !overlay.stopping)
                fadeOutOverlay(overlay, start.now, kOverlayBlendMs);

    const std::int16_t age = me.personData ? (*me.personData)[kAge] : 0;
    const std::optional<std::string> text = stagesText(run.code, object, age, start.entry);
    if (!text) return;
    // "a,b" gives the first stage a and the held pose b. Without a comma the position is npos, so
    // the first part is the whole text and there is no held pose.
    const std::size_t comma = text->find(',');
    const std::string first = text->substr(0, comma);
    const std::optional<std::string> second =
        comma == std::string::npos ? std::nullopt : std::optional<std::string>(text->substr(comma + 1));
    const auto firstCategory =
        run.entryCategory(content::animationName(first), static_cast<std::uint8_t>(content::animationCategory(first)));
    // Taken from me's current clip, so startReach must have put the reach clip there before this
    // is called.
    const std::optional<ReachPlace> place = reachPlaceOf(me.animation);

    if (!start.take) {
        if (std::optional<Stage> stage = putStage(start.lengthMs, start.event0Ms))
            layStage(run, me, first, firstCategory, *stage, start, place);
        return;
    }
    auto [firstStage, held] = takeStages(start.lengthMs, start.event0Ms, second.has_value());
    if (firstStage) layStage(run, me, first, firstCategory, *firstStage, start, place);
    if (!second) return;
    const auto heldCategory = static_cast<std::uint8_t>(content::animationCategory(*second));
    // Category 1 becomes 3, the category a put looks for when it lets the carry pose go. The held
    // pose outlasts the reach, so it gets no reach place and isn't bent toward the old target.
    layStage(run, me, *second, heldCategory == 1 ? 3 : heldCategory, held, start, std::nullopt);
}

// What a new reach moves, where to and whose code names its clip; no object when it answers at once.
struct ReachAim {
    // When object is null, startReach returns answer at once and me's clip is left as it was.
    SimObject* object = nullptr;
    bool answer = false;
    HeldPlace target;
    const SimObject* textHolder = nullptr;
    std::int32_t level = 1; // of the target
};

// Fills in reach as well as the returned aim: the slot and the container on either side of the
// move. reference may be null only for a floor put, which returns before it is used.
ReachAim aimReach(Execution& run, const ReachOperands& operands, SimObject& me, SimObject* reference, std::int16_t hand,
                  const HeldPlace& handPlace, Reaching& reach) {
    World& world = run.world();
    ReachAim aim;
    // A floor put keeps the hand's own place as its target. Rise and distance are then 0, so its
    // clip entry is 8 unless the operands give one.
    aim.target = handPlace;
    aim.level = me.level;
    if (operands.mode == Mode::take) {
        // The object is already in that very hand, so the take succeeds with no clip and no
        // hand-off trees.
        if (reference->objectData[kContainer] == me.id && reference->objectData[kContainerSlot] == hand) {
            aim.answer = true;
            return aim;
        }
        aim.object = reference;
        aim.target = heldPlace(world, run.code, *reference);
        aim.level = reference->level;
        // A container cell of 0 or below means none. It becomes 0, which runHandOffTree skips.
        reach.fromContainer = std::max<std::int16_t>(reference->objectData[kContainer], 0);
        reach.slot = hand;
        aim.textHolder = reach.fromContainer > 0 ? world.find(reach.fromContainer) : nullptr;
        return aim;
    }
    // An empty hand finds no object here, and the put answers false.
    aim.object = world.find(me.slotContents[static_cast<std::size_t>(hand)]);
    if (!aim.object || operands.mode != Mode::putInSlot) return aim;
    const std::int16_t slot = operands.slotFromTemp ? run.thread.temps[0] : operands.slot;
    // A slot from temps[0] can be negative, and that must be caught before the cast to an unsigned
    // index.
    if (slot < 0 || static_cast<std::size_t>(slot) >= reference->slotContents.size())
        stop(Outcome::error, "bad slot number", std::to_string(slot));
    aim.target = slotPlace(world, run.code, *reference, slot);
    aim.level = reference->level;
    aim.textHolder = reference;
    reach.container = reference->id;
    reach.slot = slot;
    return aim;
}

// Starts a new reach and waits, or answers at once when there is nothing to move. The lookups of
// the reference, slot, clip text and clip times that can stop the run come before me.animation is
// replaced.
Answer startReach(Execution& run, const bhav::Instruction& instruction, Frame& frame, std::uint64_t depth) {
    World& world = run.world();
    SimObject& me = run.me();
    const double now = world.simulationTime;
    const ReachOperands operands = reachOperands(instruction);
    const Mode mode = operands.mode;
    const std::int16_t hand = operands.handFromTemp && run.thread.temps[3] != 0 ? 1 : 0;
    SimObject* reference = nullptr;
    if (mode != Mode::putOnFloor) {
        const std::int16_t id = run.read(operands.referenceOwner, operands.referenceIndex, frame);
        reference = world.find(id);
        if (!reference) stop(Outcome::error, "could not find object reference", std::to_string(id));
    }
    // aimReach indexes slotContents by hand without a check of its own, so this has to come first.
    if (static_cast<std::size_t>(hand) >= me.slotContents.size())
        stop(Outcome::error, "the Zora has no such hand slot", std::to_string(hand));

    const HeldPlace handPlace = heldPlace(world, run.code, me);
    Reaching reach;
    reach.mode = static_cast<std::uint8_t>(mode);
    const ReachAim aim = aimReach(run, operands, me, reference, hand, handPlace, reach);
    if (!aim.object) return answer(aim.answer);
    SimObject& object = *aim.object;
    reach.object = object.id;

    const std::uint16_t entry =
        operands.entryGiven ? operands.clipEntry : clipEntry(handPlace, aim.target, mode != Mode::take);
    const std::optional<std::string> text = reachClipText(run.code, aim.textHolder, entry);
    if (!text) stop(Outcome::error, "Missing reach animation", std::to_string(entry));
    const std::string clip = run.childClip(me, content::animationName(*text));
    const auto [length, event0] = reachClipTimes(world, clip);
    // The object's own clip is named now but started only after the hand-over, by playHandOffClip.
    reach.objectClip =
        operands.resetPose
            ? kResetPose
            : content::animationName(run.objectAnimationText(object.group, nullptr, operands.objectClipId));

    ReachPlace place{tiles(aim.target.x), tiles(aim.target.y), static_cast<std::int16_t>(aim.level), aim.target.height,
                     headingOf(me)};
    // Only the x and y of the floor spot and me's level are put in; the height stays that of the
    // hand.
    if (mode == Mode::putOnFloor) {
        std::tie(place.x, place.y) = floorSpot(me);
        place.level = static_cast<std::int16_t>(me.level);
    }
    me.animation = reachClip(clip, now, length, hand != 0, depth, frame, place);
    me.lastClipEnded = false;

    noteStartingFrame(reach, depth, frame);
    reach.stackObject = frame.stackObject;
    // Started at 5000 with event 0 at 1000 and length 2000, the object moves at 6000 and the reach
    // ends at 7000. Both are checked on later visits, so even an event 0 at time 0 waits for the
    // next one.
    reach.transferAtMs = now + event0;
    reach.endAtMs = now + length;
    me.reaching = std::move(reach);
    playReachStages(run, me, object,
                    ReachStart{operands.stagesEntry, mode == Mode::take, hand != 0, length, event0, now});
    return kWait;
}

// The direction an object put down faces: away from me, one step round when its rotation notches forbid that.
std::int16_t droppedDirection(const SimObject& me, const SimObject& object) {
    // Facing 2 gives -2; with 2 notches that divides evenly and wraps to 6. Facing 3 gives -1,
    // which doesn't, so it becomes 0. The remainder of a negative number is negative in C++, hence
    // the second step of the wrap.
    int direction = compassDirection(headingOf(me)) - 4;
    const std::int16_t notches = object.objectData[kRotationNotches];
    if (notches != 0 && direction % notches != 0) direction += 1;
    return static_cast<std::int16_t>(((direction % 8) + 8) % 8);
}

// Works out the spot again from where me stands at event 0. The refusals come before the first
// change to the object, which reachTransfer's false relies on. With no floorDropAllowed hook, a
// spot within the lot is accepted.
bool putOnFloor(Execution& run, SimObject& me, SimObject& object) {
    const auto [x, y] = floorSpot(me);
    if (!(x >= 0.0f && x <= kLotSize && y >= 0.0f && y <= kLotSize)) return false;
    const std::int16_t direction = droppedDirection(me, object);
    World& world = run.world();
    if (world.floorDropAllowed && !world.floorDropAllowed(object, x, y, me.level, direction)) return false;
    object.objectData[kDirection] = direction;
    // An exact heading left over from before would win over the new direction in headingOf.
    object.heading.reset();
    if (!isMultiTile(object)) run.runPlacement(object);
    SnapTarget spot;
    spot.first = static_cast<std::int32_t>(x * 65536.0f);
    spot.second = static_cast<std::int32_t>(y * 65536.0f);
    spot.level = me.level;
    spot.facing = direction;
    run.putAtSpot(object, spot);
    return true;
}

// Moves the object at event 0; false leaves everything as it was.
bool reachTransfer(Execution& run, SimObject& me, const Reaching& reach) {
    // The ids and the slot were checked when the reach began, but time has passed since, so
    // object, holder and slot count are tested again.
    World& world = run.world();
    SimObject* object = world.find(reach.object);
    if (!object) return false;
    const auto mode = static_cast<Mode>(reach.mode);
    if (mode == Mode::putOnFloor) return putOnFloor(run, me, *object);
    SimObject* holder = mode == Mode::take ? &me : world.find(reach.container);
    if (!holder || reach.slot < 0 || static_cast<std::size_t>(reach.slot) >= holder->slotContents.size()) return false;
    const std::int16_t held = holder->slotContents[static_cast<std::size_t>(reach.slot)];
    // A slot is free when it holds 0; one that already holds this same object is accepted too.
    if (held != 0 && held != object->id) return false;
    // An object never ends up holding itself, as a chair taken by the Zora sitting in it would.
    if (holdsContainer(world, *object, *holder)) return false;
    run.putIntoSlot(*object, *holder, reach.slot);
    return true;
}

// The object's tree of that name, as a check tree; only an unsupported or missing-code end stops the reach.
void runHandOffTree(Execution& run, std::int16_t id, std::string_view name, std::int16_t stackObject) {
    if (id <= 0) return;
    SimObject* object = run.world().find(id);
    if (!object) return;
    CodeSource& code = run.code;
    std::optional<std::uint16_t> tree;
    // The first group that has the tree wins: the object's own, then its semi-global one, then the
    // global one. No such tree means nothing to run.
    for (std::uint32_t group : {object->group, code.semiGlobalGroup(object->group), kGlobalGroup})
        if (!tree) tree = code.behaviorByName(group, name);
    if (!tree) return;
    const std::array<std::int16_t, 5> args{0, stackObject, 0, 0, 0};
    // The check runs on the object's own thread, so its temps are put back afterwards, before a
    // stop can leave this function.
    const std::array<std::int16_t, 8> temps = object->thread.temps;
    const ttab::Interaction none;
    ttab::Interaction edited;
    RunResult result =
        run.checkFromTree(*object, object->group, *tree, stackObject, args, none, edited, nullptr, nullptr);
    object->thread.temps = temps;
    if (result.outcome == Outcome::unsupported || result.outcome == Outcome::missingCode)
        stop(result.outcome, std::string(name) + ": " + result.message, std::move(result.detail));
}

// Optional by design: with no length hook, no clip name, no object or an unknown clip, the
// hand-over simply has no object clip.
void playHandOffClip(Execution& run, const Reaching& reach) {
    World& world = run.world();
    SimObject* object = world.find(reach.object);
    if (!world.clips.length || reach.objectClip.empty() || !object) return;
    const std::optional<float> length = world.clips.length(reach.objectClip);
    if (!length) return;
    // The clip that was playing moves to the second place, over whatever was there, and the new
    // one takes the first. The move must come before the assignment at the end, which would
    // otherwise destroy it.
    if (object->animation) object->secondAnimation = std::move(object->animation);
    PlayingAnimation clip;
    clip.name = reach.objectClip;
    clip.startMs = clipStartMs(world);
    clip.speed = 1.0f;
    clip.lengthMs = *length;
    clip.blendIn = true;
    clip.blendOut = true;
    std::tie(clip.fadeInMs, clip.fadeOutMs) = animateFades(*length, true, true);
    clip.fadesSet = true;
    object->animation = std::move(clip);
}

// Needs me.reaching to be set. A visit that comes after both times does the hand-over and the end
// in one call.
Answer continueReach(Execution& run, SimObject& me) {
    const double now = run.world().simulationTime;
    if (!me.reaching->transferred && now >= me.reaching->transferAtMs) {
        // Set before any tree runs, so that a further visit can't move the object a second time.
        me.reaching->transferred = true;
        const Reaching reach = *me.reaching; // the hand-off trees may drop it
        const bool moved = reachTransfer(run, me, reach);
        const bool take = static_cast<Mode>(reach.mode) == Mode::take;
        // Both trees run even when the move was refused. The container is the one taken from or
        // put into; the object gets the grab tree only after a take that moved it, and the put
        // tree otherwise.
        runHandOffTree(run, take ? reach.fromContainer : reach.container, kEventsTree, reach.stackObject);
        runHandOffTree(run, reach.object, take && moved ? kGrabTree : kPutTree, reach.stackObject);
        if (!moved) {
            me.reaching.reset();
            return answer(false);
        }
        playHandOffClip(run, reach);
        // The trees may have dropped the reach, so this must be tested before endAtMs is read. The
        // object has moved by then, so the answer is true.
        if (!me.reaching) return answer(true);
    }
    if (now < me.reaching->endAtMs) return kWait;
    me.reaching.reset();
    return answer(true);
}

Answer reachPut(Execution& run, const bhav::Instruction& instruction, Frame& frame) {
    SimObject& me = run.me();
    if (!isPerson(me)) stop(Outcome::error, "Reach/Put on an object that is not a person");
    // The index of the top frame; together with the frame it tells whether this instruction's own
    // run started the reach.
    const std::uint64_t depth = run.thread.frames.size() - 1;
    if (me.reaching) {
        if (startedByFrame(*me.reaching, depth, frame)) return continueReach(run, me);
        // Another frame's reach is dropped without its hand-over, and a new one starts in its
        // place.
        me.reaching.reset();
    }
    return startReach(run, instruction, frame, depth);
}

} // namespace

void installReachPut(VmHooks& hooks) { hooks.reachPut = reachPut; }

} // namespace wrn::sim::vm_detail
