/*
 * Lets tests drive the notification stack frame by frame. Notifications go into list through add,
 * frame hands that list with the clock step and the Look to stack.update, and the queries read the
 * outcome from the stack's bubbles and the screen's windows. A test calls openNotes first, since
 * frames and queries work on the screen it opens. The Look reads the maps when it is asked, so a
 * picture must be in them before the frame that needs it.
 */
#pragma once

#include "app/panels/notification_stack.h"
#include "diag/log.h"
#include "support/font_files.h"
#include "support/notification_scripts.h"
#include "support/package_screen.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A screen 1024 pixels wide over the bubbles' layouts, its text in a font with the game's line metrics (so that a
// text's line step is one line), and a Look over maps of pictures and names that notes what it is asked.
namespace app::test {

namespace panels = wrn::test::panels;
using Notification = wrn::sim::Notification;

inline constexpr const char* kNoteStyles = "[Font Styles]\n"
                                           "Default = Noto Sans, 11\n"
                                           "NotificationText = Nimbus Sans, 12\n";

// Each pixel is the opaque {shade, 100, 50, 255}, so two pictures with different shades can be
// told apart by red alone.
inline wrn::tga::Pixels solid(std::uint32_t width, std::uint32_t height, std::uint8_t shade = 200) {
    wrn::tga::Pixels picture{width, height, {}};
    for (std::uint32_t k = 0; k < width * height; ++k)
        picture.rgba.insert(picture.rgba.end(), {shade, 100, 50, 255});
    return picture;
}

class NotificationStackFixture : public wrn::test::PackageScreen {
protected:
    NotificationStackFixture()
        : PackageScreen(wrn::ui::Fonts{kNoteStyles, {wrn::test::notoSansRegular(), wrn::test::nimbusSans()}}) {}

    void SetUp() override {
        PackageScreen::SetUp();
        // A warning given once per site would otherwise stay silent here if an earlier test had
        // already set it off.
        wrn::diag::forgetWarnedSites();
        look.portraitOf = [this](std::int16_t neighbor, int size) -> const wrn::tga::Pixels* {
            asked.push_back("portrait " + std::to_string(neighbor) + " " + std::to_string(size));
            // Number and size must both match: a picture stored under {21, 40} is not found for
            // {21, 0}. The returned pointer stays good while other entries are added, since map
            // nodes do not move.
            const auto found = portraits.find({neighbor, size});
            return found == portraits.end() ? nullptr : &found->second;
        };
        look.pictureOf = [this](std::uint32_t guid, int size) -> const wrn::tga::Pixels* {
            asked.push_back("picture " + std::to_string(guid) + " " + std::to_string(size));
            const auto found = pictures.find({guid, size});
            return found == pictures.end() ? nullptr : &found->second;
        };
        look.neighborNameOf = [](std::int16_t neighbor) { return "Zora " + std::to_string(neighbor); };
        look.objectNameOf = [](std::uint32_t guid) { return "Object " + std::to_string(guid); };
        look.neighborOf = [this](std::int16_t object) {
            const auto found = objectNeighbors.find(object);
            return found == objectNeighbors.end() ? std::int16_t{0} : found->second;
        };
        look.guidOf = [this](std::int16_t object) {
            const auto found = objectGuids.find(object);
            return found == objectGuids.end() ? 0u : found->second;
        };
    }

    wrn::ui::Screen& openNotes(std::vector<wrn::test::RawEntry> resources = panels::noteResources(), int width = 1024) {
        open(std::move(resources));
        screen->screenSize = {width, 768};
        return *screen;
    }

    // The reference points into list and is good only until the next add or erase. Ids count 1, 2,
    // 3 in the order of the calls, which is how tests name notifications.
    Notification& add(int kind, std::string text = "Hello", std::uint8_t priority = 0, std::uint8_t timeout = 0) {
        Notification made;
        made.id = ++lastId;
        made.kind = static_cast<std::int16_t>(kind);
        made.text = std::move(text);
        made.options = {priority, timeout};
        made.stamp = ++stamp;
        list.push_back(made);
        return list.back();
    }

    // Returns the ids of notifications whose time-out is up; the tests take notifications out of
    // list themselves.
    std::vector<std::uint16_t> frame(double seconds = 0.05, bool paused = false) {
        return stack.update(*screen, list, seconds, paused, look);
    }
    // Frames until nothing moves, nothing waits and nothing comes in; false when that takes over 60 s of frames.
    bool settle(double seconds = 0.05) {
        for (int k = 0; k < static_cast<int>(60 / seconds); ++k) {
            // The frame comes before the check: a notification just added is not in the stack yet,
            // which would look settled without it.
            frame(seconds);
            if (stack.phase == 0 && !stack.incoming && stack.waiting.empty() && !stack.moving()) return true;
        }
        return false;
    }

    // Null when no bubble has the id. The pointer leads into the stack's own containers, so look
    // it up again after a frame.
    const NotificationStack::Bubble* bubbleOf(std::int16_t id) const {
        for (const NotificationStack::Bubble& bubble : stack.shown)
            if (bubble.id == static_cast<std::uint16_t>(id)) return &bubble;
        for (const NotificationStack::Bubble& bubble : stack.waiting)
            if (bubble.id == static_cast<std::uint16_t>(id)) return &bubble;
        if (stack.incoming && stack.incoming->id == static_cast<std::uint16_t>(id)) return &*stack.incoming;
        return nullptr;
    }
    int role(const NotificationStack::Bubble& bubble, std::uint32_t id) const {
        return screen->find(bubble.window, id);
    }
    // Only for an id that has a bubble, be it shown, waiting or incoming.
    wrn::ui::Point placeOf(std::int16_t id) const { return screen->origin(bubbleOf(id)->window); }
    std::vector<std::uint16_t> shownIds() const {
        std::vector<std::uint16_t> ids;
        for (const NotificationStack::Bubble& bubble : stack.shown)
            ids.push_back(bubble.id);
        return ids;
    }
    bool removed(int h) const {
        return std::find(screen->freeWindows.begin(), screen->freeWindows.end(), h) != screen->freeWindows.end();
    }
    // The window's picture, or an empty one.
    wrn::tga::Pixels pictureOf(int h) const {
        if (h < 0 || at(h).image < 0) return {};
        return screen->textures.at(static_cast<std::size_t>(at(h).image));
    }

    NotificationStack stack;
    NotificationStack::Look look;
    std::vector<Notification> list;
    // Incremented before use, so the first id is 1 and 0 stays free to mean no notification in a
    // Click.
    std::int16_t lastId = 0;
    std::int32_t stamp = 0;
    std::vector<std::string> asked;
    std::map<std::pair<std::int16_t, int>, wrn::tga::Pixels> portraits;
    std::map<std::pair<std::uint32_t, int>, wrn::tga::Pixels> pictures;
    std::map<std::int16_t, std::int16_t> objectNeighbors;
    std::map<std::int16_t, std::uint32_t> objectGuids;
};

} // namespace app::test
