#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace app {

// The neighborhood screen's one door to the options menu's graphics page; the screen holds the game and audio
// pages itself.
class NeighborhoodOptions {
public:
    virtual ~NeighborhoodOptions() = default;

    // Makes the window the menu's host, with no part open, and loads the three pages into it.
    virtual void load(std::int32_t host) = 0;
    // Removes the pages' windows and forgets the host.
    virtual void remove() = 0;
    // When a page takes the click, the screen's action code: 5 graphics, 6 audio, 4 game settings changed, else 0.
    virtual std::optional<std::int32_t> clicked(std::int32_t window) = 0;
    // Closes the menu's open part.
    virtual void close() = 0;
};

// This version's form: it loads no page and takes no click, and says once in the log, when a host is given, that
// the graphics page isn't there.
std::unique_ptr<NeighborhoodOptions> pendingNeighborhoodOptions();

} // namespace app
