/*
 * Rebuilds a record's animation list in two stages. Gathering first reduces what the object plays
 * to Playing values, then rebuiltList turns each value into an entry by copying a model entry, or
 * fixed values, and overwriting names, handle word, values, fade curve and timing. Playing values
 * point at names inside the object, so the object must stay unchanged until the list is done.
 * ClipHandles is shared between calls: new body clips advance its counter, so the order of entries
 * decides their numbers.
 */
#include "sim/saving/scene_records/scene_animations.h"

#include "sim/core/object_type.h"
#include "sim/saving/scene_records/scene_materials.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::sim::lot_save_detail {
namespace {

using cobject::Animation;

constexpr std::uint32_t kOneBits = 0x3F800000;      // 1.0f
constexpr std::uint32_t kMinusOneBits = 0xBF800000; // -1.0f
constexpr std::uint32_t kNoTime = 0x7FFFFF00;
constexpr std::uint32_t kHoldForever = 0x4EFFFFFE; // 2147483392.0f, the hold of an entry that loops forever
constexpr std::uint32_t kPlainEntry = 1;
constexpr std::uint32_t kAttachedEntry = 2;
// In ms, about 11.6 days. The bound keeps the elapsed time within 32 unsigned bits, so the cast in
// putTiming is defined.
constexpr double kLongestElapsed = 1e9;
// Stands for a duration nobody knows; comparisons against it keep such a clip unfinished and its
// position at 0.
constexpr double kEndless = std::numeric_limits<double>::infinity();
constexpr float kFadeFloor = 0.001f;
constexpr std::string_view kObjectCategory = "obj";
constexpr std::string_view kResumedCategory = "zora";
constexpr std::string_view kClipSuffix = "_anim";

// Where an entry keeps what is set here: request values, instance values and the instance's 35 values.
constexpr std::size_t kTargetKindValue = 0;
constexpr std::size_t kValueValue = 1;
constexpr std::size_t kObjectValue = 2; // the object's id in bits 0-15, the self flag in bits 16-23
constexpr std::size_t kSpeedValue = 4;
constexpr std::size_t kShortValue = 10;
constexpr std::size_t kGuidValue = 20;
constexpr std::size_t kPlayingHead = 0;
constexpr std::size_t kStartHead = 2;
constexpr std::size_t kEndHead = 3;
constexpr std::size_t kFadeKindHead = 6;
constexpr std::size_t kKindNumberHead = 7;
constexpr std::size_t kWeightHead = 8;
constexpr std::size_t kLoopsBody = 1;
constexpr std::size_t kModelMarkBody = 11; // 1.0 on an entry that may be copied as a model
constexpr std::size_t kClockBody = 28;
constexpr std::size_t kPositionBody = 34;

// Overlay categories and kind numbers by priority; a priority above 4 counts as 4.
constexpr std::array<std::string_view, 5> kOverlayCategories = {"ovl", "ovm", "ovh", "ovu", "osl"};
constexpr std::array<std::int32_t, 5> kOverlayKindNumbers = {1, 3, 5, 7, 0};
// A person's body clip categories by half its priority.
constexpr std::array<std::string_view, 4> kBodyCategories = {"sil", "zora", "sih", "siu"};

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// The prefix covers the four "ov" categories; "osl" needs its own test.
bool isOverlayCategory(std::string_view category) { return category.starts_with("ov") || category == "osl"; }

// What the object plays now, in the form the list is rebuilt from.
struct Playing {
    const std::string* name = nullptr; // the animation's own, not copied
    std::string category;
    std::int32_t kindNumber = 0;
    float speed = 0.0f; // its sign is ignored where lengths are divided by it
    float weight = 1.0f;
    std::int32_t loops = 1; // -1 plays forever
    double elapsed = 0.0;   // ms played since it started
    double duration = 0.0;  // ms of one pass
    std::uint8_t handleByte = 0;
    std::uint32_t value = 0;
    std::int16_t objectId = 0;
    bool self = false; // with object id 0: the object itself
    std::uint32_t guid = 0;
    std::int16_t shortValue = 0;
    std::array<std::uint32_t, 2> anchor{}; // the object in whose slot a Zora plays it, and the slot value
    // When false, the fade curve of the copied or blank entry is left as it is.
    bool fadesGiven = false;
    float fadeIn = 0.0f;
    float fadeOut = 0.0f;
    // 0 means undecided, and putNames then keeps the model's value.
    std::uint32_t targetKind = 0;
    // An overlay's event tree, saved beside its stack object, and the GUID of the type whose code group holds it.
    std::uint16_t eventTree = 0;
    std::uint32_t eventGuid = 0;
};

// The GUID of a type on the lot whose code group is `group`; 0 without one.
std::uint32_t guidOfGroup(const World& world, std::uint32_t group) {
    // When several types share the group, the first one met in the map's order gives the GUID.
    for (const auto& [id, object] : world.objects)
        if (object->group == group) return guidOf(*object);
    return 0;
}

// Empty both when no length hook is set and when the hook has no answer, so callers need one test
// for the two cases.
std::optional<float> libraryLength(const World& world, const std::string& name) {
    if (!world.clips.length) return std::nullopt;
    return world.clips.length(name);
}

bool hasFinished(const PlayingAnimation& animation, const World& world, double now) {
    double played = now - animation.startMs;
    // A looped animation ends only if it carries a finite total length; with an infinite one it
    // never counts as finished.
    if (animation.looped) return std::isfinite(animation.lengthMs) && played >= animation.lengthMs;
    double duration = animation.lengthMs;
    if (!std::isfinite(duration)) {
        std::optional<float> length = libraryLength(world, animation.name);
        // Playing backwards takes as long as forwards: a 2000 ms clip at speed -2 lasts 1000 ms. A
        // speed of 0 or an unknown length gives kEndless, so the animation counts as still
        // playing.
        duration = length && animation.speed != 0.0f ? *length / std::abs(double{animation.speed}) : kEndless;
    }
    return std::isfinite(duration) && played >= duration;
}

bool hasFinished(const SimObject::ResumedClip& clip, const World& world) {
    std::optional<float> length = libraryLength(world, clip.name);
    // Without a length or with speed 0 the end can't be computed, so the clip is kept.
    if (!length || clip.speed == 0.0f) return false;
    double duration = *length / std::abs(double{clip.speed});
    return std::isfinite(duration) && clip.elapsedMs >= duration;
}

std::array<std::uint32_t, 2> anchorOf(const std::array<std::uint8_t, 8>& saved) {
    return {littleEndianWord(saved, 0), littleEndianWord(saved, 4)};
}

// Picks the closest entry to model on: a plain entry of the same name, else the first plain one of
// the category, else the first plain one, else the first of another kind, else the fallback. Names
// compare exactly here, case included. The result points into the list or is the fallback, and is
// null when the list is empty and no fallback was given.
const Animation* templateFor(const std::vector<Animation>& animations, const std::string& name,
                             const std::string& category, const Animation* fallback) {
    const Animation* byCategory = nullptr;
    const Animation* firstPlain = nullptr;
    const Animation* firstOther = nullptr;
    for (const Animation& entry : animations) {
        if (entry.kind != kPlainEntry) {
            if (!firstOther) firstOther = &entry;
            continue;
        }
        // The name match returns at once, while the weaker candidates are only remembered, because
        // a better one may still follow.
        if (entry.request.name == name) return &entry;
        if (!byCategory && entry.request.secondName == category) byCategory = &entry;
        if (!firstPlain) firstPlain = &entry;
    }
    if (byCategory) return byCategory;
    if (firstPlain) return firstPlain;
    // An entry of another kind is never copied by entryFor; it only supplies its handle word.
    if (firstOther) return firstOther;
    return fallback;
}

// Gathers what one object plays now, each entry finished for the rebuild.
class Gathering {
public:
    Gathering(const SimObject& object, const World& world, double now, const std::vector<Animation>& animations,
              const Animation* fallback)
        : object_(object), world_(world), now_(now), animations_(animations), fallback_(fallback),
          person_(isPerson(object)) {}

    std::vector<Playing> run() {
        // The call does the gathering as a side effect, and the resumed clip is considered only
        // when it added nothing.
        if (!gatherMainAnimation() && object_.resumedClip && !hasFinished(*object_.resumedClip, world_))
            gatherResumedClip(*object_.resumedClip);
        for (const PlayingOverlay& overlay : object_.overlays)
            gatherOverlay(overlay);
        // Finishing waits until the list is complete, since it needs each entry's final category,
        // speed and object id.
        for (Playing& entry : playing_)
            finish(entry);
        // The member is moved out, so run can give its result only once per Gathering.
        return std::move(playing_);
    }

private:
    // A person's animation of priority 0 gives way to its resumed clip.
    bool gatherMainAnimation() {
        const std::optional<PlayingAnimation>& current = object_.animation;
        // Leaving here adds nothing to the list, which run relies on when it turns to the resumed
        // clip.
        if (!current || (person_ && current->priority == 0) || hasFinished(*current, world_, now_)) return false;
        const std::optional<PlayingAnimation>& previous = object_.secondAnimation;
        // The second animation of an object goes ahead of the current one, so both are saved in
        // that order. A person's second animation is not gathered.
        if (!person_ && previous && !hasFinished(*previous, world_, now_)) gatherAnimation(*previous);
        gatherAnimation(*current);
        return true;
    }

    // Where a seated Zora plays what it started after it took the seat.
    std::array<std::uint32_t, 2> seatAnchor(double start) const {
        std::int16_t holder = object_.objectData[object_data::kContainer];
        const SimObject::SlotAttachment& seat = object_.slotAttachment;
        // The container in the object data must match the one the attachment recorded, and the
        // attachment must not be later than the start. Attached at 500, a clip started at 800 is
        // anchored, while one started at 300 gets the zero pair.
        if (person_ && holder > 0 && holder == seat.container && seat.attachedAt <= start)
            return {static_cast<std::uint32_t>(holder), seat.anchorHash};
        return {0, 0};
    }

    void gatherAnimation(const PlayingAnimation& animation) {
        // The reference is good only until the next emplace_back, so each gather method fills its
        // entry completely before another is added.
        Playing& entry = playing_.emplace_back();
        entry.name = &animation.name;
        entry.speed = animation.speed;
        entry.elapsed = now_ - animation.startMs;
        entry.duration = animation.lengthMs;
        entry.loops = animation.looped ? -1 : 1;
        entry.handleByte = animation.mirrored ? 1 : 0;
        entry.value = animation.category;
        entry.shortValue = animation.eventValue;
        entry.objectId = animation.eventStackObject;
        entry.fadesGiven = animation.fadesSet;
        entry.fadeIn = animation.fadeInMs;
        entry.fadeOut = animation.fadeOutMs;
        entry.anchor = seatAnchor(animation.startMs);
        if (person_) {
            // Priorities pair up: 4 and 5 both give index 2, "sih", and kind number 4, because
            // clearing the lowest bit rounds 5 down. The clamp to 6 keeps the index within the
            // four categories.
            std::int32_t priority = std::clamp(animation.priority, 0, 6);
            entry.category = kBodyCategories[static_cast<std::size_t>(priority / 2)];
            entry.kindNumber = priority & ~1;
        } else {
            entry.category = kObjectCategory;
            entry.kindNumber = 2;
        }
    }

    void gatherResumedClip(const SimObject::ResumedClip& clip) {
        Playing& entry = playing_.emplace_back();
        entry.name = &clip.name;
        entry.speed = clip.speed;
        entry.elapsed = clip.elapsedMs;
        // Loops stay at the default of 1 and the duration at 0 until finish finds a library
        // length; without one the saved position is 0.
        entry.value = 1;
        if (clip.extra) entry.anchor = anchorOf(*clip.extra);
        const std::string resumed(kResumedCategory);
        const Animation* model = templateFor(animations_, clip.name, resumed, fallback_);
        const std::string* category = model ? &model->request.secondName : nullptr;
        // The model's category and kind number are taken over only from a plain entry with a
        // three-letter "si" category. Otherwise the pair used is "zora" with 2, the same that
        // priorities 2 and 3 give in gatherAnimation.
        if (model && model->kind == kPlainEntry && category->size() == 3 && category->starts_with("si")) {
            entry.category = *category;
            entry.kindNumber = static_cast<std::int32_t>(model->instance.head[kKindNumberHead]);
        } else {
            entry.category = resumed;
            entry.kindNumber = 2;
        }
    }

    void gatherOverlay(const PlayingOverlay& overlay) {
        // Layers past the table use its last row: layer 7 becomes index 4, "osl" with kind number
        // 0.
        std::size_t priority = std::min<std::size_t>(overlay.layer, kOverlayCategories.size() - 1);
        Playing& entry = playing_.emplace_back();
        entry.name = &overlay.name;
        entry.category = kOverlayCategories[priority];
        entry.kindNumber = kOverlayKindNumbers[priority];
        entry.speed = overlay.speed;
        entry.weight = overlay.weight;
        entry.loops = overlay.playCount;
        entry.handleByte = overlay.mirrored ? 1 : 0;
        entry.value = overlay.category;
        entry.objectId = overlay.eventStackObject;
        if (overlay.eventTree != 0) {
            entry.eventTree = overlay.eventTree;
            entry.eventGuid = guidOfGroup(world_, overlay.eventGroup);
        }
        entry.shortValue = overlay.endValue;
        entry.elapsed = now_ - overlay.startMs;
        // The overlay's length covers all its plays, so 3000 ms with a play count of 3 is 1000 ms
        // a pass. The lower bound of 1 keeps counts of 0 or -1 from dividing by zero or giving a
        // negative duration.
        entry.duration = double{overlay.lengthMs} / std::max<std::int16_t>(overlay.playCount, 1);
        entry.fadesGiven = true;
        // A blend that is switched off fades in 0 ms; one that is on but has no time of its own
        // uses the default.
        entry.fadeIn = overlay.blendIn ? overlay.fadeInMs.value_or(kOverlayBlendMs) : 0.0f;
        entry.fadeOut = overlay.blendOut ? overlay.fadeOutMs.value_or(kOverlayBlendMs) : 0.0f;
        // An anchor stored with the overlay wins over the seat the Zora holds now.
        entry.anchor = overlay.extra ? anchorOf(*overlay.extra) : seatAnchor(overlay.startMs);
    }

    void finish(Playing& entry) const {
        if (entry.objectId == 0 && entry.self) entry.objectId = object_.id;
        // A library length replaces the one gathered earlier. Speed 0 gives duration 0, which
        // putTiming turns into position 0 and avoids a division by zero.
        if (std::optional<float> length = libraryLength(world_, *entry.name))
            entry.duration = entry.speed == 0.0f ? 0.0 : *length / std::abs(double{entry.speed});
        // Id 0 refers to the playing object itself, and an id no longer in the world gives GUID 0.
        const SimObject* referenced = entry.objectId == 0 ? &object_ : world_.find(entry.objectId);
        entry.guid = referenced ? guidOf(*referenced) : 0;
        if (!world_.clipKind) return;
        bool hasTargetType = world_.clipKind(*entry.name);
        if (isOverlayCategory(entry.category)) {
            entry.targetKind = hasTargetType ? 6 : 4;
        } else if (entry.category.starts_with("si") || entry.category == kObjectCategory) {
            // The "zora" category meets neither test, so its target kind stays 0 and the model's
            // survives.
            entry.targetKind = hasTargetType ? 5 : 3;
        }
    }

    const SimObject& object_;
    const World& world_;
    double now_;
    const std::vector<Animation>& animations_;
    const Animation* fallback_;
    bool person_;
    std::vector<Playing> playing_;
};

std::vector<Playing> playingNow(const SimObject& object, const World& world, double now,
                                const std::vector<Animation>& animations, const Animation* fallback) {
    return Gathering(object, world, now, animations, fallback).run();
}

// The entry made from fixed values where the record holds none to copy.
Animation blankEntry() {
    Animation entry;
    entry.kind = kPlainEntry;
    entry.request.words = {0, 1, 0, 0, 0, kMinusOneBits, kMinusOneBits, 1, 1, kNoTime, 0, 0,
                           0, 0, 0, 0, 0, kOneBits,      0xFFFFFFFF,    1, 0, 0,       0};
    entry.instance.head = {0, 0, 0, 0, 0, kOneBits, 5, 0, kOneBits};
    std::array<std::uint32_t, 36>& body = entry.instance.body;
    // The clock value stays 0 here, which makes putTiming fill it from the handles.
    body.fill(0);
    body[1] = 1;
    body[2] = kOneBits;
    // Index 11 is the model mark. Together with the nonzero plain tail it lets an entry made from
    // these values pass mayBeCopied at a later save.
    for (std::size_t at : {10u, 11u, 18u, 19u, 26u, 27u})
        body[at] = kOneBits;
    body[29] = 1;
    body[31] = kNoTime;
    body[32] = kHoldForever;
    body[33] = 1;
    entry.plainTail = 1;
    return entry;
}

// Entries that fail any of the three tests are replaced by blankEntry, though their handle word is
// still read.
bool mayBeCopied(const Animation& model) {
    return model.kind == kPlainEntry && model.instance.body[kModelMarkBody] == kOneBits && model.plainTail != 0;
}

// 3 goes with 5 and 4 with 6.
bool partners(std::uint32_t a, std::uint32_t b) {
    // The two numbers of a pair are the two answers finish can give for one group of categories,
    // differing only in what clipKind says of the clip.
    return (a == 3 && b == 5) || (a == 5 && b == 3) || (a == 4 && b == 6) || (a == 6 && b == 4);
}

// A model of the same name keeps its clip text and fade kind; any other entry names its clip after the entry.
void putNames(Animation& made, const Playing& entry, bool sameName) {
    std::uint32_t& targetKind = made.request.words[kTargetKindValue];
    if (sameName) {
        // A recorded kind survives if it is equal to or the partner of the new one: recorded 3
        // with computed 5 stays 3, but recorded 4 with computed 5 becomes 5.
        if (entry.targetKind != 0 && targetKind != entry.targetKind && !partners(targetKind, entry.targetKind))
            targetKind = entry.targetKind;
    } else {
        made.closingName = *entry.name + std::string(kClipSuffix);
        if (entry.targetKind != 0) {
            targetKind = entry.targetKind;
            // Only a fade-out explicitly given as 0 selects 3; an entry without given fades gets
            // 5. Target kinds 4 and 6 keep the fade kind they came with.
            if (entry.targetKind == 3 || entry.targetKind == 5)
                made.instance.head[kFadeKindHead] = entry.fadesGiven && entry.fadeOut == 0.0f ? 3 : 5;
        }
    }
    // Written even for the same name, since that match ignores case and the current spelling
    // should be stored.
    made.request.name = *entry.name;
    made.request.secondName = entry.category;
}

// Builds the word from the mirror flag in bit 0 and a group in the top three bits: 1 for object
// clips, 2 for body clips, 3 for overlays. Body clips also carry a number in bits 21 to 28.
std::uint32_t handleWord(const Playing& entry, const Animation& model, ClipHandles* handles) {
    const std::uint32_t byte = entry.handleByte;
    const std::uint32_t word = model.request.flags;
    const std::string& category = entry.category;
    // Without handles no number may be drawn, so the model's word is kept and only bit 0 is
    // replaced.
    if (!handles) return (word & ~1u) | byte;
    if (isOverlayCategory(category)) return byte | 0x60000000;
    if (category == kObjectCategory) return byte | 0x20000000;
    if (!category.starts_with("si")) return (word & ~1u) | byte;
    // The same clip already holding a body word keeps its number: 0x40A00001 played unmirrored
    // becomes 0x40A00000, and the counter doesn't move.
    if (model.kind == kPlainEntry && sameIgnoringCase(model.request.name, *entry.name) && word >> 29 == 2)
        return (word & 0x5FFFFFFE) | byte;
    // The counter advances before use, so the number stored is the one after the last drawn.
    // Reaching 5 gives 0x40A00000 unmirrored; only the low eight bits are stored, so 256 is
    // written as 0.
    ++handles->zoraClip;
    return byte | (handles->zoraClip & 0xFF) << 21 | 0x40000000;
}

void putValues(Animation& made, const Playing& entry) {
    std::array<std::uint32_t, 23>& values = made.request.words;
    values[kSpeedValue] = bitsOf(entry.speed);
    values[kValueValue] = entry.value;
    // Narrowing the id to 16 unsigned bits first stops a negative id from spreading its sign into
    // the upper half.
    values[kObjectValue] = static_cast<std::uint16_t>(entry.objectId) | std::uint32_t{entry.self} << 16;
    values[kGuidValue] = entry.guid;
    // Replaces two values written just above, so it must come after them. Object id 0x012C with
    // tree 0x1001 is stored as 0x1001012C.
    if (entry.eventTree != 0) {
        // A load finds the event tree in the high half and its code group by the type's GUID.
        values[kObjectValue] = static_cast<std::uint16_t>(entry.objectId) | std::uint32_t{entry.eventTree} << 16;
        values[kGuidValue] = entry.eventGuid;
    }
    // Widening through a signed 32-bit value keeps the sign: -1 becomes 0xFFFFFFFF.
    values[kShortValue] = static_cast<std::uint32_t>(std::int32_t{entry.shortValue});
    made.request.tail[0] = entry.anchor[0];
    made.request.tail[1] = entry.anchor[1];
    made.instance.head[kPlayingHead] = 1;
    made.instance.head[kKindNumberHead] = static_cast<std::uint32_t>(entry.kindNumber);
    made.instance.head[kWeightHead] = bitsOf(entry.weight);
    made.instance.body[kLoopsBody] = static_cast<std::uint32_t>(entry.loops);
}

// The weight rises over the fade-in, holds, and falls over the fade-out.
cobject::Curve fadeCurve(const Playing& entry) {
    // Negative loops keep this endless hold, and the fade-out is then not reached in practice.
    std::uint32_t hold = kHoldForever;
    if (entry.loops >= 0) {
        double duration = std::isfinite(entry.duration) ? entry.duration : 0.0;
        // The hold is what the fades leave of the whole play: 1000 ms three times with fades of
        // 200 and 300 holds 2500 ms. A loop count of 0 counts as one pass, and fades longer than
        // the play give a hold of 0 rather than a negative one.
        double held = duration * std::max(entry.loops, 1) - double{entry.fadeIn} - double{entry.fadeOut};
        hold = bitsOf(static_cast<float>(std::max(held, 0.0)));
    }
    const std::uint32_t weight = bitsOf(entry.weight);
    const std::uint32_t floor = bitsOf(kFadeFloor);
    // Each segment lists its index, start weight, end weight and duration, and starts at the
    // weight where the one before it ends.
    return {1,
            0,
            {{0, floor, weight, bitsOf(entry.fadeIn)},
             {1, weight, weight, hold},
             {2, weight, floor, bitsOf(entry.fadeOut)}}};
}

// The start moved back by the whole milliseconds played, on the entry's clip clock.
void putTiming(Animation& made, const Playing& entry, const ClipHandles* handles) {
    std::uint32_t& clock = made.instance.body[kClockBody];
    // A nonzero clock copied from the model stays, because the start below is reckoned against
    // that entry's own clock.
    if (clock == 0 && handles) clock = handles->clipClock;
    // A start that isn't finite would make the elapsed time one that no clock can hold.
    double elapsed = std::isfinite(entry.elapsed) ? std::clamp(entry.elapsed, 0.0, kLongestElapsed) : 0.0;
    // Start and position both use the same whole milliseconds, so they can't disagree by a
    // fraction.
    double whole = std::floor(elapsed);
    // The subtraction may wrap, which is harmless in 32-bit arithmetic: clock 500 with 1200 ms
    // played stores 4294966596, and clock minus start is again 1200.
    made.instance.head[kStartHead] = clock - static_cast<std::uint32_t>(whole);
    made.instance.head[kEndHead] = kNoTime;
    double position = 0.0;
    // Guards fmod against a zero divisor and leaves the position at 0 for endless clips.
    if (entry.duration > 0.0 && entry.duration < kEndless) {
        // A clip played once stops at its end, so 1500 ms into a 1000 ms clip gives 1000. With any
        // other loop count the position wraps: 2500 ms played gives 500.
        position = entry.loops == 1 ? std::floor(std::min(entry.duration, whole))
                                    : std::floor(std::fmod(whole, entry.duration));
    }
    made.instance.body[kPositionBody] = bitsOf(static_cast<float>(position));
}

Animation entryFor(const Playing& entry, const Animation& model, ClipHandles* handles) {
    const bool copied = mayBeCopied(model);
    Animation made = copied ? model : blankEntry();
    // Never true for a blank entry, so putNames gives that one a fresh clip text.
    const bool sameName = copied && sameIgnoringCase(model.request.name, *entry.name);
    putNames(made, entry, sameName);
    // Reads the original model rather than the entry being made, because a blank entry carries no
    // handle word of the model.
    made.request.flags = handleWord(entry, model, handles);
    putValues(made, entry);
    // An object clip that continues under the same name keeps its recorded curve, even when it has
    // fades of its own.
    if (entry.fadesGiven && !(entry.category == kObjectCategory && sameName)) made.instance.curve = fadeCurve(entry);
    putTiming(made, entry, handles);
    return made;
}

// The record's attached entries stay; its plain and empty ones give way to what plays now, and empty entries pad
// the list to its old length.
std::vector<Animation> rebuiltList(const std::vector<Animation>& old, const std::vector<Playing>& playing,
                                   const Animation* fallback, ClipHandles* handles) {
    std::vector<Animation> list;
    for (const Animation& entry : old)
        if (entry.kind == kAttachedEntry) list.push_back(entry);
    for (const Playing& entry : playing) {
        // Models come from the old list, not the one being built, so an entry made here never
        // shapes the next. With neither an old entry nor a fallback, the animation is left out.
        const Animation* model = templateFor(old, *entry.name, entry.category, fallback);
        if (model) list.push_back(entryFor(entry, *model, handles));
    }
    // Grows only: four old entries with one attached and one playing give two empty ones at the
    // end, while a longer new list is not cut.
    if (list.size() < old.size()) list.resize(old.size());
    return list;
}

} // namespace

cobject::Record sceneRecord(const cobject::Record& record, const SimObject& object, const World& world, double now,
                            const Animation* fallback, ClipHandles* handles) {
    cobject::Record made = record;
    // Done before the chain is tested, so that plain objects get their materials too.
    if (!isPerson(object)) putScriptMaterials(made.object, object);
    if (made.chain == cobject::Chain::Object) return made;
    // Taken from the untouched input, since the list inside the copy is about to be replaced.
    const std::vector<Animation>& old = record.animatable.animations;
    made.animatable.animations = rebuiltList(old, playingNow(object, world, now, old, fallback), fallback, handles);
    if (handles) {
        // The pair is copied from the handles as it stands; unlike the clip number, it isn't
        // advanced here.
        made.animatable.values[0] = handles->pairFirst;
        made.animatable.values[1] = handles->pairSecond;
    }
    return made;
}

} // namespace wrn::sim::lot_save_detail
