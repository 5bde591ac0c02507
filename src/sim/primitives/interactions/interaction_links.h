#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "sim/core/queued_interaction.h"

namespace wrn::sim {

class World;
struct SimObject;

// An interaction's own link id and the link id of the next one in its ring; 0 while unlinked.
inline std::uint16_t linkIdOf(const QueuedInteraction& entry) {
    return static_cast<std::uint16_t>(entry.link.values[0]);
}
inline std::uint16_t nextLinkOf(const QueuedInteraction& entry) {
    return static_cast<std::uint16_t>(entry.link.values[1]);
}

// A new link id from simulator global 36: its value, or 1 below 2; the global then names the next one.
std::uint16_t newLinkId(std::span<std::int16_t> globals);

// The entry's link id; an unlinked entry gets a new one and becomes a ring of one.
std::uint16_t ownLinkId(std::span<std::int16_t> globals, QueuedInteraction& entry);

// Puts the entry into the ring of the interaction whose link id is `partnerLink`, right after it; nothing when
// no live person holds one.
void linkInteraction(World& world, std::span<std::int16_t> globals, QueuedInteraction& entry, std::int16_t partnerLink);

// Takes every other interaction of the entry's ring off its Zora (running ones stay, marked in person data 110);
// `dropped` hears of each waiting one before it goes.
void dropLinkedInteractions(World& world, QueuedInteraction& entry, const SimObject* except,
                            const std::function<void(SimObject&, const QueuedInteraction&)>& dropped);

// Clears the Zora's references to an object that left the lot; true when the Zora still needs it.
bool forgetObject(SimObject& zora, std::int16_t id);

} // namespace wrn::sim
