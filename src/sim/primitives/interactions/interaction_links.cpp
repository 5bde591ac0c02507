/*
 * Joins interactions of different Zoras into rings through two numbers per entry, its own link id
 * and the next one's, and takes such rings apart again. Links are ids, not pointers, so each step
 * along a ring is a fresh search of the live persons. Linking puts an entry right after its
 * partner. Dropping walks on from an entry, removing waiting members and only marking running
 * ones. A separate step clears what a Zora holds of an object that goes.
 */
#include "sim/primitives/interactions/interaction_links.h"

#include <algorithm>

#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "sim/primitives/interactions/interaction_queue.h"

namespace wrn::sim {

namespace {

constexpr std::size_t kLinkGlobal = 36;

// Person data.
constexpr std::size_t kTargetData = 80;
constexpr std::size_t kContinuedTargetData = 157;
// Set to 1 here when a running interaction loses its ring; startRunning sets it back to 0.
constexpr std::size_t kPartnerDroppedData = 110;

// Object data of a Zora cleared when an object goes.
constexpr std::size_t kFirstObjectData = 90;
constexpr std::size_t kSecondObjectData = 95;
constexpr std::size_t kBusyData = 25;

void setNextLink(QueuedInteraction& entry, std::uint16_t next) {
    entry.link.values[1] = static_cast<std::int16_t>(next);
}

// Where the link lookup found an interaction.
struct Found {
    SimObject* zora = nullptr;
    // For a waiting entry this points into the Zora's queue, so it holds only until that queue
    // changes.
    QueuedInteraction* entry = nullptr;
    bool running = false;
};

// Live persons in id order but `except`: the running, the continued, the regular, then the sub entries.
Found findLink(World& world, std::uint16_t link, const SimObject* except) {
    // Callers must not pass link 0: unlinked entries hold 0 too, so the first of them would match.
    for (auto& [id, owned] : world.objects) {
        SimObject& zora = *owned;
        if (&zora == except || zora.removed || !isPerson(zora)) continue;
        for (QueuedInteraction* running : {zora.running.get(), zora.continued.get()})
            if (running && linkIdOf(*running) == link) return {&zora, running, true};
        for (bool sub : {false, true})
            for (QueuedInteraction& waiting : zora.queue)
                if (waiting.sub == sub && linkIdOf(waiting) == link) return {&zora, &waiting, false};
    }
    return {};
}

void dropWaiting(SimObject& zora, std::uint32_t id, bool sub) {
    // Searched again by id because the callback may have moved or removed the entry; if it is
    // gone, only the summary is refreshed.
    auto found = std::find_if(zora.queue.begin(), zora.queue.end(),
                              [id](const QueuedInteraction& entry) { return entry.id == id; });
    if (found != zora.queue.end()) zora.queue.erase(found);
    if (sub)
        describeSubInteractions(zora);
    else
        describeRegularEntries(zora);
}

} // namespace

std::uint16_t newLinkId(std::span<std::int16_t> globals) {
    std::int16_t value = globals[kLinkGlobal];
    // Ids run from 1 to 32767. A global of 0 gives id 1 and leaves 2; one of 32767 gives 32767 and
    // leaves -32768, so the next id is 1 again and ids can repeat.
    auto id = static_cast<std::uint16_t>(value < 2 ? 1 : value);
    globals[kLinkGlobal] = static_cast<std::int16_t>(id + 1);
    return id;
}

std::uint16_t ownLinkId(std::span<std::int16_t> globals, QueuedInteraction& entry) {
    if (linkIdOf(entry) != 0) return linkIdOf(entry);
    std::uint16_t id = newLinkId(globals);
    entry.link.values[0] = static_cast<std::int16_t>(id);
    setNextLink(entry, id);
    return id;
}

void linkInteraction(World& world, std::span<std::int16_t> globals, QueuedInteraction& entry,
                     std::int16_t partnerLink) {
    if (partnerLink == 0) return;
    Found partner = findLink(world, static_cast<std::uint16_t>(partnerLink), nullptr);
    if (!partner.entry) return;
    // The partner's next link must be read before it is overwritten below. With a partner 5
    // pointing to itself and new id 9, the entry becomes 9 pointing to 5 and the partner 5
    // pointing to 9.
    setNextLink(entry, nextLinkOf(*partner.entry));
    std::uint16_t id = newLinkId(globals);
    entry.link.values[0] = static_cast<std::int16_t>(id);
    setNextLink(*partner.entry, id);
}

void dropLinkedInteractions(World& world, QueuedInteraction& entry, const SimObject* except,
                            const std::function<void(SimObject&, const QueuedInteraction&)>& dropped) {
    std::uint16_t next = nextLinkOf(entry);
    setNextLink(entry, 0);
    if (next == 0 || next == linkIdOf(entry)) return;
    // Every pass clears a next link or takes an entry out, so even a ring of repeated ids ends.
    while (next != 0) {
        Found found = findLink(world, next, except);
        // The walk ends at a link that nobody but `except` holds, which is how it stops on coming
        // back round to the entry's own Zora.
        if (!found.entry) return;
        next = nextLinkOf(*found.entry);
        setNextLink(*found.entry, 0);
        if (found.running) {
            found.zora->ensurePersonData()[kPartnerDroppedData] = 1;
            continue;
        }
        QueuedInteraction copy = *found.entry; // the callback may change the queue it sits in
        if (dropped) dropped(*found.zora, copy);
        dropWaiting(*found.zora, copy.id, copy.sub);
    }
}

bool forgetObject(SimObject& zora, std::int16_t id) {
    for (std::size_t data : {kFirstObjectData, kSecondObjectData})
        if (zora.objectData[data] == id) zora.objectData[data] = 0;
    zora.objectData[kBusyData] = 0;
    zora.objectData[object_data::kUseCount] = 0;

    bool referenced = std::any_of(zora.thread.frames.begin(), zora.thread.frames.end(),
                                  [id](const Frame& frame) { return frame.objectReference == id; });
    if (zora.personData)
        referenced =
            referenced || (*zora.personData)[kTargetData] == id || (*zora.personData)[kContinuedTargetData] == id;
    // A stack frame or a target cell still names the object, so the queue and icons stay as they
    // are; the object data above is cleared either way.
    if (referenced) return true;

    bool regularGone = false;
    bool subGone = false;
    std::erase_if(zora.queue, [id, &regularGone, &subGone](const QueuedInteraction& entry) {
        bool goes = entry.target == id || iconObjectOf(entry) == id;
        if (goes) (entry.sub ? subGone : regularGone) = true;
        return goes;
    });
    if (regularGone) describeRegularEntries(zora);
    if (subGone) describeSubInteractions(zora);
    bool runningShowsIt = zora.running && iconObjectOf(*zora.running) == id;
    if (runningShowsIt || zora.actionIcon.object == id) {
        if (zora.running) {
            // With the kind at 0 and the icon marked missing, startRunning's choice of icon would
            // fall through to the target.
            zora.running->iconKind = 0;
            zora.running->iconMissing = true;
            zora.running->iconGone = true;
        }
        zora.actionIcon.object = 0;
    }
    return false;
}

} // namespace wrn::sim
