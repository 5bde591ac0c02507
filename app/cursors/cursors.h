#pragma once

#include "formats/picture/cursor.h"
#include "platform/cursor.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace wrn::content {
class UiData;
}

namespace app {

// The game's mouse cursors: its own cursor files from the installed packs, the busy hourglass that overrides them,
// the animation of animated cursors, and the drag arrow turned to any angle while an object is turned.
class Cursors {
public:
    struct Name {
        std::uint32_t id; // the game's cursor number
        const char* stem; // of its files in "Res/UI/Cursors"
    };
    // In load order.
    static constexpr std::array<Name, 17> kNames{{
        {0x01, "arrow"},
        {0x0F, "hourglass"},
        {0x2B, "livenothing"},
        {0x2C, "liveperson"},
        {0x2D, "liveobjectavail"},
        {0x2E, "liveobjectunavail"},
        {0x1B, "zorarotate"},
        {0x19, "zoramove"},
        {0x1A, "zorasplace"},
        {0x39, "designTool"},
        {0x38, "eyedropperTool"},
        {0x3C, "Sledgehammer"},
        {0x15, "zoradelete"},
        {0x1C, "zorarotatenw"},
        {0x1D, "zorarotatene"},
        {0x1E, "zorarotatesw"},
        {0x1F, "zorarotatese"},
    }};
    static constexpr int kBusy = 0x0F;
    static constexpr std::uint32_t kDragArrowGroup = 0x499DB772;
    static constexpr std::uint32_t kDragArrowInstance = 0xFFFF0000;
    static constexpr std::uint32_t kDragArrowSide = 32;

    struct Shape {
        std::vector<wrn::platform::CursorOwner> frames;
        std::vector<wrn::cursor::AnimatedCursor::Step> steps; // empty for a still cursor
    };
    // Makes a platform cursor from RGBA rows with its hot spot; null when the platform refuses it.
    using Maker =
        std::function<wrn::platform::CursorOwner(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                 std::uint32_t height, std::uint32_t hotX, std::uint32_t hotY)>;

    // Loads every cursor and the drag arrow; a missing or bad file is a warning, never an error.
    Cursors(const std::filesystem::path& installFolder, wrn::content::UiData& ui,
            Maker make = wrn::platform::createCursor);
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;

    // The cursor the game wants; while busy it is only remembered. The id already on screen keeps its animation.
    void show(int id);
    // Puts the id's cursor on screen whatever is shown or wanted.
    void display(int id);
    // The hourglass over everything while on; off shows the wanted cursor again.
    void setBusy(bool on);
    // Steps an animated cursor to the frame due at `seconds`.
    void animate(double seconds);
    // The drag arrow turned by `angle` radians; made again only for a new angle or after another cursor.
    void showDragArrow(float angle);

    std::map<std::uint32_t, Shape> shapes; // ids whose files were missing or unreadable are absent
    int current = 0;                       // the id on screen, -1 while the drag arrow is
    int wanted = 1;
    bool busy = false;
    wrn::cursor::CursorPlayback playback{};
    const wrn::platform::Cursor* shownCursor = nullptr; // null: the platform's default
    std::vector<std::uint8_t> dragMask;                 // 32 × 32 grey values; empty without the arrow's picture
    wrn::platform::CursorOwner dragCursor;              // freed before the shapes
    float dragAngle = 0;
    Maker makeCursor;

private:
    void load(const std::filesystem::path& installFolder);
    void loadDragArrow(wrn::content::UiData& ui);
    void makeCurrent(const wrn::platform::Cursor* cursor);
};

} // namespace app
