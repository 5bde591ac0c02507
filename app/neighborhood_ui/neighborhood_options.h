#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace wrn::ui {
class Screen;
}

namespace app {

// The neighborhood screen's one door to the options menu with its game, graphics and audio pages, and to the
// description box over the card's family text.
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

    // The card's family description box over the window (-1 for none), taking at most `limit` bytes when edited.
    virtual void attachFamilyText(std::int32_t window, std::int32_t limit) = 0;
    virtual void setFamilyText(std::string_view text) = 0;
    // Ends editing of the family text.
    virtual void unfocusFamilyText() = 0;
};

// This version's form: it loads no page and takes no click, writes the family text into its window as plain text,
// and says once in the log, when a host is given, that the graphics page isn't there (the screen holds the game and
// audio pages itself).
std::unique_ptr<NeighborhoodOptions> pendingNeighborhoodOptions(wrn::ui::Screen& screen);

} // namespace app
