#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace wrn::sim {

class CodeSource;
class World;
struct QueuedInteraction;
struct SimObject;

// The info lines of the interactions Zora start on a lot: a Zora starting what it started last writes nothing, and
// past kMostLogged lines one closing line ends the log for the lot.
class InteractionStartLog {
public:
    static constexpr std::size_t kMostLogged = 5000;

    void log(const World& world, CodeSource& code, const SimObject& zora, const QueuedInteraction& interaction,
             std::int64_t tick);

    std::size_t logged() const { return logged_; }

private:
    std::map<std::int16_t, std::pair<std::int16_t, std::uint16_t>> last_; // by Zora: target and interaction index
    std::size_t logged_ = 0;
    bool closed_ = false;
};

// "player" for the player's choice, "autonomy" for the pick the Zora's autonomy recorded, else "script".
const char* interactionSource(const SimObject& zora, const QueuedInteraction& interaction);

} // namespace wrn::sim
