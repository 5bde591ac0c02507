#include "sim/primitives/animation/event_relays.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sim/core/clip_records.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/vm/run_result.h"
#include "sim/vm/vm.h"

namespace wrn::sim {

namespace {

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr std::size_t kLookTargetCell = 41;
constexpr std::size_t kLookPointCell = 42;
constexpr std::size_t kLookStateCell = 43;
constexpr std::size_t kLookHoldCell = 44;
constexpr std::int16_t kMostRemaining = 32767;

// Overlays pass their temporaries back to the object; animations leave the object's as they were.
enum class Temps : bool { taken = false, left = true };

// What an event run needs of its record, copied before the run, which may change or drop the record.
struct Teller {
    std::uint32_t group = 0;
    std::uint16_t tree = 0;
    std::int16_t stackObject = 0;
    std::int16_t progress = 0;
};

template <typename Record> Teller tellerOf(const Record& record, double time) {
    std::int16_t progress = 100;
    if (record.lengthMs > 0.0f) {
        const double share = (time - record.startMs) * 100.0 / record.lengthMs;
        progress = static_cast<std::int16_t>(std::clamp(share, 0.0, 100.0));
    }
    return Teller{record.eventGroup, record.eventTree, record.eventStackObject, progress};
}

// Event times are divided by the speed's size; a speed of 0 plays at normal speed.
double rateOf(float speed) { return speed == 0.0f ? 1.0 : std::abs(static_cast<double>(speed)); }

const std::vector<AnimationEvent>& noEvents() {
    static const std::vector<AnimationEvent> none;
    return none;
}

// Moves past the events an updated-at time counts as told, and forgets that time.
template <typename Record> void passUpdated(Record& record, const std::vector<AnimationEvent>& events, double rate) {
    if (!record.updatedAtMs) return;
    while (record.nextEvent < events.size() &&
           record.startMs + events[record.nextEvent].time / rate <= *record.updatedAtMs)
        ++record.nextEvent;
    record.updatedAtMs.reset();
}

double nextMoment(const PlayingOverlay& overlay, const std::vector<AnimationEvent>& events, double rate) {
    return overlay.nextEvent < events.size() ? overlay.startMs + events[overlay.nextEvent].time / rate : kNever;
}

double fadeMoment(const PlayingOverlay& overlay) {
    return overlay.stopping ? kNever : overlay.startMs + overlay.lengthMs - overlay.fadeOutMs.value_or(kOverlayBlendMs);
}

// Only overlays that play once have events.
const std::vector<AnimationEvent>& eventsOf(const World& world, const PlayingOverlay& overlay) {
    return overlay.playCount == 1 && world.animationEvents ? world.animationEvents(overlay.name) : noEvents();
}

// Runs the event tree on the object, at the moment for what the tree starts, unless the object is gone.
void tell(World& world, Vm& vm, std::int16_t id, const Teller& teller, std::int16_t event, double moment, double time,
          Temps temps, const RunFailed& failed) {
    SimObject* object = world.find(id);
    if (!object) return;
    const std::array<std::int16_t, 5> args{event, teller.stackObject, teller.progress, 1, 0};
    world.eventTime = std::min(time, moment);
    RunResult result = vm.runEvent(*object, teller.group, teller.tree, teller.stackObject, args, temps == Temps::left);
    world.eventTime.reset();
    if (result.outcome >= Outcome::error) failed(result);
}

PlayingOverlay* overlayNumbered(World& world, std::int16_t id, std::uint32_t number) {
    SimObject* object = world.find(id);
    if (!object) return nullptr;
    for (PlayingOverlay& overlay : object->overlays)
        if (overlay.serial == number) return &overlay;
    return nullptr;
}

void eraseOverlay(World& world, std::int16_t id, const PlayingOverlay& overlay) {
    std::vector<PlayingOverlay>& overlays = world.find(id)->overlays.change();
    overlays.erase(overlays.begin() + (&overlay - overlays.data()));
}

// One overlay's due events and fade-out, then its end once its length has passed.
void tellOverlay(World& world, Vm& vm, std::int16_t id, std::uint32_t number, const RunFailed& failed, double time) {
    PlayingOverlay* overlay = overlayNumbered(world, id, number);
    if (!overlay) return;
    const double played = time - overlay->startMs;
    if (overlay->silent) {
        if (played >= overlay->lengthMs) eraseOverlay(world, id, *overlay);
        return;
    }
    if (overlay->playCount < 0) return;

    const std::vector<AnimationEvent>& events = eventsOf(world, *overlay);
    const double rate = rateOf(overlay->speed);
    passUpdated(*overlay, events, rate);
    for (int told = 0; told < kMostToldAtOnce; ++told) {
        const double eventAt = nextMoment(*overlay, events, rate);
        const double fadeAt = fadeMoment(*overlay);
        if (time < std::min(eventAt, fadeAt)) break;
        const Teller teller = tellerOf(*overlay, time);
        if (eventAt <= fadeAt) {
            const AnimationEvent& event = events[overlay->nextEvent++];
            if (!event.text.empty()) {
                if (world.animationSound) world.animationSound(id, event.text);
            } else if (teller.tree != 0) {
                tell(world, vm, id, teller, static_cast<std::int16_t>(event.id), eventAt, time, Temps::taken, failed);
            }
        } else {
            overlay->stopping = true;
            if (teller.tree != 0) tell(world, vm, id, teller, kFadeOutEvent, fadeAt, time, Temps::taken, failed);
        }
        overlay = overlayNumbered(world, id, number);
        if (!overlay) return;
    }
    if (played < overlay->lengthMs) return;
    const double endAt = overlay->startMs + overlay->lengthMs;
    Teller teller = tellerOf(*overlay, time);
    eraseOverlay(world, id, *overlay);
    if (teller.tree == 0) return;
    teller.progress = 100;
    tell(world, vm, id, teller, kEndEvent, endAt, time, Temps::taken, failed);
    tell(world, vm, id, teller, kAfterEndEvent, endAt, time, Temps::taken, failed);
}

// What an animation tells next: its next event, its fade-out, its end or its stop.
enum class Item { event, fadeOut, end, stop };

struct Candidate {
    Item item = Item::event;
    double moment = kNever;
    std::int32_t id = 0;
    const std::string* sound = nullptr;
};

// Moves the clip past what counts as told without a run: the events up to its updated-at time, and the fade-out of
// a clip that ends at once.
void settle(PlayingAnimation& clip, const std::vector<AnimationEvent>& events) {
    passUpdated(clip, events, rateOf(clip.speed));
    if (clip.endEvents && clip.endEventState == 0 && clip.noFadeOutEvent) clip.endEventState = 1;
}

bool settled(const PlayingAnimation& clip) {
    return !clip.updatedAtMs && !(clip.endEvents && clip.endEventState == 0 && clip.noFadeOutEvent);
}

Candidate candidateOf(const PlayingAnimation& clip, const std::vector<AnimationEvent>& events) {
    const double rate = rateOf(clip.speed);
    Candidate next;
    if (clip.nextEvent < events.size()) {
        const AnimationEvent& event = events[clip.nextEvent];
        next = Candidate{Item::event, clip.startMs + event.time / rate, event.id,
                         event.text.empty() ? nullptr : &event.text};
    }
    if (clip.endEvents) {
        const double endAt = clip.startMs + clip.lengthMs;
        if (clip.endEventState == 0 && endAt - clip.fadeOutMs < next.moment)
            next = Candidate{Item::fadeOut, endAt - clip.fadeOutMs, kFadeOutEvent};
        else if (clip.endEventState == 1 && endAt < next.moment)
            next = Candidate{Item::end, endAt, kEndEvent};
    }
    if (clip.cutAtMs && !clip.cutEventRun && *clip.cutAtMs < next.moment)
        next = Candidate{Item::stop, *clip.cutAtMs, kStopEvent};
    return next;
}

// Tells the earliest due item of the object's two animations; false when neither has one.
bool tellOneAnimationItem(World& world, Vm& vm, std::int16_t id, const RunFailed& failed, double time) {
    SimObject* zora = world.find(id);
    if (!zora || !world.animationEvents) return false;
    PlayingAnimation* clip = nullptr;
    Candidate due;
    for (PlayingClip* slot : {&zora->secondAnimation, &zora->animation}) {
        if (!*slot) continue;
        PlayingAnimation& examined = **slot;
        const std::vector<AnimationEvent>& events = world.animationEvents(examined.name);
        settle(examined, events);
        due = candidateOf(examined, events);
        if (due.moment <= time) {
            clip = &examined;
            break;
        }
    }
    if (!clip) return false;

    switch (due.item) {
    case Item::stop:
        clip->cutEventRun = true;
        break;
    case Item::end:
        clip->endEventState = 2;
        break;
    case Item::fadeOut:
        clip->endEventState = 1;
        break;
    case Item::event:
        ++clip->nextEvent;
        break;
    }
    if (due.sound) {
        if (world.animationSound) world.animationSound(id, *due.sound);
        return true;
    }
    if (clip->eventTree == 0 || due.id == 0) return true;
    const Teller teller = tellerOf(*clip, time);
    tell(world, vm, id, teller, static_cast<std::int16_t>(due.id), due.moment, time, Temps::left, failed);
    if (due.item == Item::end) tell(world, vm, id, teller, kAfterEndEvent, due.moment, time, Temps::left, failed);
    return true;
}

// The end of an overlay is tested as time - start >= length; a moment reckoned as start + length may round the other
// way, so it is remembered a little early.
constexpr double kEndSlackMs = 0.001;

// When the relay would next do anything with the overlay: tell an event, its fade-out or its end, or erase it.
double overlayDue(const World& world, const PlayingOverlay& overlay) {
    const double endAt = overlay.startMs + overlay.lengthMs - kEndSlackMs;
    if (overlay.silent) return endAt;
    if (overlay.playCount < 0) return kNever;
    if (overlay.updatedAtMs) return kDueUnknown;
    const std::vector<AnimationEvent>& events = eventsOf(world, overlay);
    return std::min({nextMoment(overlay, events, rateOf(overlay.speed)), fadeMoment(overlay), endAt});
}

double overlaysDue(const World& world, const OverlayList& overlays) {
    double due = kNever;
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        // The relay numbers the overlays afresh at each call: until they bear those numbers it has that to do.
        if (overlays[i].serial != i + 1) return kDueUnknown;
        due = std::min(due, overlayDue(world, overlays[i]));
    }
    return due;
}

double clipDue(const World& world, const PlayingClip& slot) {
    if (!slot) return kNever;
    const PlayingAnimation& clip = *slot;
    return settled(clip) ? candidateOf(clip, world.animationEvents(clip.name)).moment : kDueUnknown;
}

// Remembers, once the object was told everything due, when it can next have anything due. The moments rest on the
// lot's event lists, so without them nothing is remembered.
void noteDue(const World& world, SimObject& object) {
    const SimObject& seen = object;
    const bool lists = static_cast<bool>(world.animationEvents);
    object.overlays.noteDue(lists ? overlaysDue(world, seen.overlays) : kDueUnknown);
    object.animation.noteDue(lists ? clipDue(world, seen.animation) : kDueUnknown);
    object.secondAnimation.noteDue(lists ? clipDue(world, seen.secondAnimation) : kDueUnknown);
}

bool playsNothing(const SimObject& object) {
    return object.overlays.empty() && !object.animation && !object.secondAnimation;
}

bool nothingDue(const SimObject& object, double time) {
    if (time < object.overlays.dueMs() && time < object.animation.dueMs() && time < object.secondAnimation.dueMs())
        return true;
    return playsNothing(object);
}

// The earliest moment at which an object with nothing due now can have something due, while its records stay.
double dueAfter(const SimObject& object) {
    if (playsNothing(object)) return kNever;
    return std::min({object.overlays.dueMs(), object.animation.dueMs(), object.secondAnimation.dueMs()});
}

bool stillQuiet(const World& world, double time) {
    const std::optional<World::RelayQuiet>& quiet = world.relayQuiet;
    return quiet && quiet->clipChanges == world.clipChanges && quiet->objectSetVersion == world.objectSetVersion &&
           time < quiet->untilMs;
}

const LookTarget* lookTargetOf(const SimObject& zora, std::uint32_t request) {
    for (const LookTarget& target : zora.lookTargets)
        if (target.id == request) return &target;
    return nullptr;
}

// Tells one look change, twice for a request that is over.
void tellLookChange(World& world, Vm& vm, std::int16_t id, const LookTarget& target,
                    const LookController::Change& change, const RunFailed& failed) {
    const std::int16_t remaining =
        change.remaining < 0 ? std::int16_t{-1}
                             : static_cast<std::int16_t>(std::min<std::int32_t>(change.remaining, kMostRemaining));
    const bool ended = change.state == kLookReturningEarly || change.state == kLookCancelled;
    std::array<std::int16_t, 5> args{static_cast<std::int16_t>(change.state), target.eventStackObject,
                                     static_cast<std::int16_t>(change.percent), remaining, ended};
    const std::uint32_t group = target.eventGroup;
    const std::uint16_t tree = target.eventTree;
    const std::int16_t stackObject = target.eventStackObject;
    for (int run = 0; run < 2; ++run) {
        SimObject* zora = world.find(id);
        if (!zora) return;
        RunResult result = vm.runEvent(*zora, group, tree, stackObject, args, false);
        if (result.outcome >= Outcome::error) failed(result);
        if (change.state <= kLookReturningEarly) return;
        args[0] = kAfterEndEvent;
    }
}

// Drops the look targets of requests older than every one still in use.
void pruneLookTargets(SimObject& zora) {
    std::uint32_t oldest = zora.look.following();
    if (oldest == 0) return;
    if (const LookRequest* current = zora.look.currentLook()) oldest = std::min(oldest, current->id);
    std::erase_if(zora.lookTargets, [oldest](const LookTarget& target) { return target.id < oldest; });
}

} // namespace

void tellOverlayEvents(World& world, Vm& vm, std::int16_t id, const RunFailed& failed, double time) {
    thread_local std::vector<std::uint32_t> playing;
    SimObject* object = world.find(id);
    if (!object) return;
    playing.clear();
    std::uint32_t number = 0;
    for (PlayingOverlay& overlay : object->overlays) {
        overlay.serial = ++number;
        playing.push_back(number);
    }
    for (std::uint32_t each : playing)
        tellOverlay(world, vm, id, each, failed, time);
}

void tellAnimateZoraEvents(World& world, Vm& vm, std::int16_t id, const RunFailed& failed, double time) {
    for (int pass = 0; pass < kMostToldAtOnce; ++pass)
        if (!tellOneAnimationItem(world, vm, id, failed, time)) return;
}

void tellLookStates(World& world, Vm& vm, std::int16_t id, std::span<const LookController::Change> changes,
                    const RunFailed& failed) {
    for (const LookController::Change& change : changes) {
        const SimObject* zora = world.find(id);
        if (!zora) return;
        const LookTarget* target = lookTargetOf(*zora, change.id);
        if (!target || target->eventTree == 0 || change.state == 0) continue;
        tellLookChange(world, vm, id, *target, change, failed);
    }
    if (SimObject* zora = world.find(id)) pruneLookTargets(*zora);
}

void noteLook(SimObject& zora) {
    PersonData& data = zora.ensurePersonData();
    const LookRequest* current = zora.look.currentLook();
    const LookTarget* target = current ? lookTargetOf(zora, current->id) : nullptr;
    if (!target) {
        data[kLookTargetCell] = 0;
        data[kLookPointCell] = 0;
        data[kLookStateCell] = kLookMade;
        data[kLookHoldCell] = 0;
        return;
    }
    data[kLookTargetCell] = target->target;
    data[kLookPointCell] = static_cast<std::int16_t>(target->operandByte14 << 12 | target->operandByte8);
    data[kLookStateCell] = static_cast<std::int16_t>(current->state);
    const float hold = std::clamp(std::trunc(current->duration), 0.0f, static_cast<float>(kMostRemaining));
    data[kLookHoldCell] = current->holdsForever ? std::int16_t{-1} : static_cast<std::int16_t>(hold);
}

void relayEvents(World& world, Vm& vm, double time, const ObjectRunFailed& failed) {
    // A step that found nothing due holds for the next while no record and no object changed.
    if (stillQuiet(world, time)) return;
    // Until an object has something due nothing can change which objects live, so the ids are listed from the
    // first such object on.
    int first = 1;
    double quietUntil = kNever;
    while (first <= world.highestId) {
        const SimObject* object = world.find(static_cast<std::int16_t>(first));
        if (object && !nothingDue(*object, time)) break;
        if (object) quietUntil = std::min(quietUntil, dueAfter(*object));
        ++first;
    }
    if (first > world.highestId) {
        world.relayQuiet = World::RelayQuiet{world.clipChanges, world.objectSetVersion, quietUntil};
        return;
    }
    thread_local std::vector<std::int16_t> ids;
    ids.clear();
    for (int id = first; id <= world.highestId; ++id)
        if (world.find(static_cast<std::int16_t>(id))) ids.push_back(static_cast<std::int16_t>(id));
    std::int16_t current = 0;
    // Two references: small enough for the function to hold without allocating.
    const RunFailed failedHere = [&failed, &current](const RunResult& result) { failed(current, result); };
    for (std::int16_t id : ids) {
        // Most objects play nothing, or nothing due yet: passed over without the calls that would find nothing.
        const SimObject* object = world.find(id);
        if (!object || nothingDue(*object, time)) continue;
        current = id;
        tellOverlayEvents(world, vm, id, failedHere, time);
        tellAnimateZoraEvents(world, vm, id, failedHere, time);
        if (SimObject* told = world.find(id)) noteDue(world, *told);
    }
}

void relayLookStates(World& world, Vm& vm, std::int16_t id, std::span<const LookController::Change> changes,
                     const ObjectRunFailed& failed) {
    tellLookStates(world, vm, id, changes, [&failed, id](const RunResult& result) { failed(id, result); });
    if (SimObject* zora = world.find(id)) noteLook(*zora);
}

} // namespace wrn::sim
