/*
 * Sorts an object's saved animation entries into the state the simulation plays from: overlays,
 * one resumable body clip, and an object's current and replaced animation. The entry point reads
 * the World's clock once and hands that time on, so restored start times share one reference. Each
 * walk reads the same span and picks its entries by part name; the accepted names don't overlap,
 * so an entry lands in one place at most. Overlays are appended to whatever the object already
 * holds.
 */
#include "sim/loading/saved_animations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

namespace wrn::sim {

namespace {

constexpr std::int32_t kPlainKind = 1;
constexpr std::int32_t kPlayingState = 1;
constexpr std::int32_t kEndlessRepeat = -1;
constexpr std::uint32_t kHighestCategory = 9;
constexpr std::uint8_t kNoCategory = 1;
constexpr std::string_view kObjectPart = "obj";
// Overlay slots by the slot kind that saved them.
constexpr std::array<std::int32_t, 5> kOverlaySlotKinds = {1, 3, 5, 7, 0};
constexpr std::array<std::string_view, 4> kBodyClipParts = {"sil", "zora", "sih", "siu"};

// The filter shared by the three walks. An entry of another kind or state is passed over and
// doesn't end a walk, not even the newest-first one.
bool takesPart(const cobject::SavedAnimation& entry) {
    return entry.kind == kPlainKind && static_cast<std::int32_t>(entry.headWord0) == kPlayingState;
}

// Both ends are included, and NaN and infinities fail. Zero passes, so a caller that can't use a
// standing clip has to test for it itself.
bool speedInRange(float speed) { return std::isfinite(speed) && speed >= -4.0f && speed <= 3.96875f; }

std::int32_t repeatOf(const cobject::SavedAnimation& entry) { return static_cast<std::int32_t>(entry.bodyWord1); }

// A missing value or one above 9 becomes kNoCategory. A saved 1 looks the same afterwards, so
// animationOf picks a new category for both cases.
std::uint8_t categoryOf(const cobject::SavedAnimation& entry) {
    if (entry.requestWord1 && *entry.requestWord1 <= kHighestCategory)
        return static_cast<std::uint8_t>(*entry.requestWord1);
    return kNoCategory;
}

// Low byte first, tail0 before tail1: a tail0 of 0x04030201 gives bytes 1, 2, 3, 4 at indexes 0 to
// 3.
std::array<std::uint8_t, 8> extraBytes(const cobject::SavedAnimation& entry) {
    std::array<std::uint8_t, 8> bytes{};
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[i] = static_cast<std::uint8_t>(entry.tail0 >> (8 * i));
        bytes[4 + i] = static_cast<std::uint8_t>(entry.tail1 >> (8 * i));
    }
    return bytes;
}

// The position in the list is the slot: saved kind 5 is at index 2 and gives slot 2, kind 0 gives
// slot 4. A kind not listed, such as 2, gives nothing and the overlay is dropped.
std::optional<std::uint8_t> overlaySlot(const cobject::SavedAnimation& entry) {
    auto slotKind = static_cast<std::int32_t>(entry.headWord7);
    auto found = std::find(kOverlaySlotKinds.begin(), kOverlaySlotKinds.end(), slotKind);
    if (found == kOverlaySlotKinds.end()) return std::nullopt;
    return static_cast<std::uint8_t>(found - kOverlaySlotKinds.begin());
}

bool isOverlayPart(std::string_view part) { return part.size() == 3 && part[0] == 'o' && part != kObjectPart; }

PlayingOverlay overlayOf(const cobject::SavedAnimation& entry, std::uint8_t slot, double now, CodeSource& code) {
    PlayingOverlay overlay;
    overlay.name = entry.name;
    // The time already played is kept by moving the start back: at 5000 with a delta of 1200 the
    // start is 3800.
    overlay.startMs = now - entry.delta;
    overlay.lengthMs = entry.curveSum ? std::max(*entry.curveSum, 0.0f) : 0.0f;
    overlay.mirrored = entry.flag;
    std::int32_t repeat = repeatOf(entry);
    // Every negative repeat becomes endless. Capping before the cast matters: 40000 would
    // otherwise wrap to a negative count and read as endless.
    overlay.playCount = repeat < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(std::min(repeat, 32767));
    // NaN fails both comparisons and so also ends up as full weight.
    overlay.weight = entry.headWord8 >= 0.0f && entry.headWord8 <= 1.0f ? entry.headWord8 : 1.0f;
    overlay.speed = speedInRange(entry.requestWord4) ? entry.requestWord4 : 1.0f;
    overlay.layer = slot;
    if (entry.curveSum) {
        overlay.blendIn = entry.kind0Total > 0.0f;
        overlay.blendOut = entry.kind2Total > 0.0f;
        overlay.fadeInMs = entry.kind0Total;
        overlay.fadeOutMs = entry.kind2Total;
    }
    // The event tree is set only together with its group; when the type is unknown, both keep
    // their defaults.
    if (const ObjectType* type = code.objectType(entry.requestWord20)) {
        overlay.eventGroup = type->group;
        overlay.eventTree = static_cast<std::uint16_t>(entry.shortHigh);
    }
    overlay.eventStackObject = entry.shortLow;
    overlay.category = categoryOf(entry);
    overlay.endValue = std::max<std::int16_t>(entry.requestWord10, 0);
    overlay.extra = extraBytes(entry);
    overlay.updatedAtMs = now;
    float fadeOut = overlay.fadeOutMs.value_or(kOverlayBlendMs);
    // A finite overlay already inside its fade-out is restored as stopping: with length 1000 and
    // fade-out 200, a delta of 850 stops and 700 doesn't.
    overlay.stopping = overlay.playCount != kEndlessRepeat && entry.delta >= overlay.lengthMs - fadeOut;
    return overlay;
}

void restoreOverlays(SimObject& object, std::span<const cobject::SavedAnimation> saved, double now, CodeSource& code) {
    for (const cobject::SavedAnimation& entry : saved) {
        if (!takesPart(entry) || !isOverlayPart(entry.secondName)) continue;
        if (std::optional<std::uint8_t> slot = overlaySlot(entry))
            object.overlays.push_back(overlayOf(entry, *slot, now, code));
    }
}

// Walks in saved order and keeps the first entry that fits, the reverse of
// restoreObjectAnimations. An unusable entry is skipped here and the search goes on.
void restoreResumedClip(SimObject& object, std::span<const cobject::SavedAnimation> saved) {
    for (const cobject::SavedAnimation& entry : saved) {
        if (!takesPart(entry)) continue;
        bool bodyClip =
            std::find(kBodyClipParts.begin(), kBodyClipParts.end(), entry.secondName) != kBodyClipParts.end();
        if (!bodyClip || !speedInRange(entry.requestWord4) || entry.requestWord4 == 0.0f) continue;
        object.resumedClip =
            SimObject::ResumedClip{entry.name, entry.requestWord4, static_cast<double>(entry.delta), extraBytes(entry)};
        return;
    }
}

PlayingAnimation animationOf(const cobject::SavedAnimation& entry, double now, const World& world) {
    PlayingAnimation animation;
    animation.name = entry.name;
    animation.startMs = now - entry.delta;
    animation.updatedAtMs = now;
    animation.speed = entry.requestWord4;
    animation.mirrored = entry.flag;
    animation.looped = repeatOf(entry) == kEndlessRepeat;
    animation.blendIn = true;
    animation.blendOut = true;
    // No elapsed time reaches an infinite length, so a restored animation doesn't count as over on
    // its length alone.
    animation.lengthMs = std::numeric_limits<float>::infinity();
    animation.category = categoryOf(entry);
    // The clipKind hook may be unset; that counts like a false answer and gives 2.
    if (animation.category == kNoCategory) animation.category = world.clipKind && world.clipKind(entry.name) ? 3 : 2;
    return animation;
}

// From the newest entry back: the newest valid one is the animation; an endless one before it is the animation
// it replaced. The first entry that can't be played ends the walk, so an older one never stands in for it.
void restoreObjectAnimations(SimObject& object, std::span<const cobject::SavedAnimation> saved, double now,
                             const World& world) {
    for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry) {
        if (!takesPart(*entry) || entry->secondName != kObjectPart) continue;
        std::int32_t repeat = repeatOf(*entry);
        if ((repeat != 1 && repeat != kEndlessRepeat) || !speedInRange(entry->requestWord4)) return;
        PlayingAnimation animation = animationOf(*entry, now, world);
        // The first playable entry fills the empty animation, the next can only become the
        // replaced one. The object must therefore arrive without an animation. Saved as endless A
        // then single B, B plays and A is kept behind it; if A was single too, only B is restored.
        if (!object.animation) {
            object.animation = std::move(animation);
            continue;
        }
        if (repeat == kEndlessRepeat) {
            std::tie(animation.fadeInMs, animation.fadeOutMs) =
                animateFades(animation.lengthMs, animation.blendIn, animation.blendOut);
            animation.fadesSet = true;
            object.secondAnimation = std::move(animation);
        }
        return;
    }
}

} // namespace

void restoreSavedAnimations(SimObject& object, std::span<const cobject::SavedAnimation> saved, const World& world,
                            CodeSource& code) {
    double now = world.simulationTime;
    restoreOverlays(object, saved, now, code);
    restoreResumedClip(object, saved);
    if (!isPerson(object)) restoreObjectAnimations(object, saved, now, world);
}

} // namespace wrn::sim
