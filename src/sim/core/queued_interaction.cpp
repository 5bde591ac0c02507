/*
 * Works out what an interaction's icon pictures, an object or a GUID taken from its icon bytes,
 * and holds the type's out-of-line copy and move members.
 */
#include "sim/core/queued_interaction.h"

namespace wrn::sim {

std::optional<std::int16_t> iconObjectOf(const QueuedInteraction& entry) {
    if (entry.iconKind != 0) return entry.iconKind;
    // Must come before the fallback to the target, or an entry with a lost icon would picture its
    // target instead.
    if (entry.iconMissing) return std::nullopt;
    if (entry.iconObject != 0) return entry.iconObject;
    return entry.target;
}

std::optional<std::uint32_t> iconPictureGuid(const QueuedInteraction& entry) {
    const auto& bytes = entry.iconData;
    // Lowest byte first: 78 56 34 12 gives 0x12345678.
    std::uint32_t guid = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    if (guid == 0 || guid == 0xFFFFFFFF) return std::nullopt;
    return guid;
}

QueuedInteraction::QueuedInteraction() = default;
QueuedInteraction::QueuedInteraction(const QueuedInteraction&) = default;
QueuedInteraction::QueuedInteraction(QueuedInteraction&&) noexcept = default;
QueuedInteraction& QueuedInteraction::operator=(const QueuedInteraction&) = default;
QueuedInteraction& QueuedInteraction::operator=(QueuedInteraction&&) noexcept = default;
QueuedInteraction::~QueuedInteraction() = default;

} // namespace wrn::sim
