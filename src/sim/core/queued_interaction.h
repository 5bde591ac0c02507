#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace wrn::sim {

// One entry of a Zora's interaction queue; also its running and continued interaction.
struct QueuedInteraction {
    // Out of line: every unit that queued or copied an interaction would compile all of its members' code.
    QueuedInteraction();
    QueuedInteraction(const QueuedInteraction&);
    QueuedInteraction(QueuedInteraction&&) noexcept;
    QueuedInteraction& operator=(const QueuedInteraction&);
    QueuedInteraction& operator=(QueuedInteraction&&) noexcept;
    ~QueuedInteraction();

    // Ties the interaction to other Zora' interactions; set by the linking primitives and the save.
    struct Link {
        std::array<std::int16_t, 3> values{};
        bool flag = false;
    };

    std::int16_t target = 0; // for a multi-tile object, the part that holds its interactions
    std::uint32_t targetCodeGroup = 0;
    std::uint16_t index = 0; // number in the target's interaction table
    std::uint16_t actionTree = 0;
    std::int16_t priority = 0; // 50 for the player's choice
    std::array<std::int16_t, 4> args{};
    std::int16_t iconObject = 0; // a second object the interaction is about
    std::uint8_t origin = 0;     // 1 the player's choice; 0 or 2 pushes
    bool runFlag = false;        // person data 166 while it runs
    bool atHead = false;
    bool skipped = false;
    bool cancelled = false;  // a running one keeps running with the mark
    std::int16_t pusher = 0; // -1 for the player's choice and for a push of origin 2
    bool nameShown = false;
    std::uint32_t startBits = 0; // what the last start check found
    bool startChecked = false;
    std::int16_t startValue = 0;
    bool iconGone = false; // the running interaction's icon object left the lot
    bool carriedFlag = false;
    std::uint32_t tableFlags = 0;
    std::uint32_t tableValue = 0;
    float tableWeight = 0.0f;
    std::array<std::uint8_t, 8> iconData{}; // icon GUID, then its value, little-endian
    std::int16_t iconKind = 0;              // an object whose picture is the icon; 0 for none
    bool iconMissing = false;
    bool sub = false; // a sub-interaction of the running one
    bool negativeIndex = false;
    bool savedFlag = false;
    std::uint32_t id = 0; // the Zora's number for it
    Link link;
    std::string name;
};

// What autonomy's last choice showed as its icon.
struct InteractionIcon {
    std::int16_t object = 0;
    std::uint32_t guid = 0;
    std::uint32_t value = 0;

    bool operator==(const InteractionIcon&) const = default;
};

// The object the queue pictures for an entry, what the save records and what forgetting an object compares;
// none when the entry has lost its icon object.
std::optional<std::int16_t> iconObjectOf(const QueuedInteraction& entry);

// The GUID whose picture replaces the icon object's; none for a GUID of 0 or 0xFFFFFFFF.
std::optional<std::uint32_t> iconPictureGuid(const QueuedInteraction& entry);

} // namespace wrn::sim
