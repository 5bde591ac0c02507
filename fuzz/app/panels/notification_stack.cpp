/*
 * Eight head bytes and a layouts script are turned into a stack, a set of lookup answers and five
 * notifications, which then go through 200 updates. The list belongs to this code: ids handed back
 * by an update are removed from it before the next one. Some head bytes do double duty, the fourth
 * giving both margin and options, the fifth both the lookup seed and the texts. Clicks, clearing
 * and the check for leftover windows follow the last update.
 */
#include "app/panels/notification_stack.h"

#include "support/font_files.h"
#include "support/notification_scripts.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <cstring>
#include <string>
#include <vector>

// A layouts script (the input after its first eight bytes) with notifications of every kind over it. The eight
// bytes give the screen width, the three constants and the subjects. The stack is run through arrival, moves, a
// changed text, time-outs, pending pictures, clicks on every window and clearing, which must leave no window.
namespace {

// Built on the first call and kept for the whole process, so the fonts and pictures are set up
// once while each input gets its own screen.
wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made(
        wrn::ui::Fonts{"[Font Styles]\nDefault = Noto Sans, 11\nNotificationText = Nimbus Sans, 12\n",
                       {wrn::test::notoSansRegular(), wrn::test::nimbusSans()}},
        wrn::test::panels::notePictures());
    return made;
}

// Side 0 gives the 100 x 100 picture, 40 the 40 x 40 one, and any other side an empty picture.
// They are static because the lookups hand out pointers to them.
const wrn::tga::Pixels& picture(int side) {
    static const wrn::tga::Pixels pictures[] = {
        {40, 40, std::vector<std::uint8_t>(40 * 40 * 4, 180)},
        {100, 100, std::vector<std::uint8_t>(100 * 100 * 4, 90)},
        {},
    };
    return pictures[side == 0 ? 1 : side == 40 ? 0 : 2];
}

// The seed is captured by value because the lookups outlive this call. With seed 1, neighbor 20
// has no portrait, as 21 divides by 3, while guid 100 gets the empty picture, since it divides by
// 5 and side 1 is then asked for.
app::NotificationStack::Look look(std::uint8_t seed) {
    app::NotificationStack::Look made;
    made.portraitOf = [seed](std::int16_t neighbor, int size) -> const wrn::tga::Pixels* {
        return (neighbor + seed) % 3 == 0 ? nullptr : &picture(size);
    };
    made.pictureOf = [seed](std::uint32_t guid, int size) -> const wrn::tga::Pixels* {
        return (guid + seed) % 4 == 0 ? nullptr : &picture(guid % 5 == 0 ? 1 : size);
    };
    made.neighborNameOf = [](std::int16_t neighbor) { return "Zora " + std::to_string(neighbor); };
    made.objectNameOf = [](std::uint32_t guid) { return "Object " + std::to_string(guid); };
    made.neighborOf = [](std::int16_t object) { return static_cast<std::int16_t>(object % 2 ? object / 2 : 0); };
    // Objects that divide by 3 have no guid; object 2 gives 14.
    made.guidOf = [](std::int16_t object) { return static_cast<std::uint32_t>(object % 3 ? object * 7 : 0); };
    return made;
}

std::vector<wrn::sim::Notification> notifications(const std::uint8_t* head) {
    std::vector<wrn::sim::Notification> list;
    const std::string longText = "A longer text that wraps over several lines of the bubble and flows around the "
                                 "picture beside it, then on under it across the whole width of the bubble's text";
    const std::string texts[] = {"Paid", "", longText};
    for (int k = 0; k < 5; ++k) {
        wrn::sim::Notification note;
        note.id = static_cast<std::int16_t>(k + 1);
        // The five kinds come out as 0, 1, 2, 0 and 7.
        note.kind = static_cast<std::int16_t>(k == 4 ? 7 : k % 3);
        note.text = texts[(head[4] + k) % 3];
        // Bit k of a head byte decides whether notification k has this value, and 0 stands for
        // none.
        note.pictureNeighbor = static_cast<std::int16_t>((head[5] >> k) & 1 ? 20 + k : 0);
        note.pictureGuid = (head[6] >> k) & 1 ? 100u + static_cast<std::uint32_t>(k) : 0u;
        note.subject = static_cast<std::int16_t>((head[7] >> k) & 1 ? k + 1 : 0);
        // Takes three bits starting at bit k: a byte of 10 gives 5 for k = 1.
        note.options = {static_cast<std::uint8_t>(head[3] >> k & 7), static_cast<std::uint8_t>(k % 2 ? 2 : 0)};
        note.stamp = k + 1;
        list.push_back(note);
    }
    return list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const std::optional<std::vector<wrn::ui::Window>> windows = wrn::fuzz::scriptOf(data + 8, size - 8);
    if (!windows) return 0;
    wrn::fuzz::UiScreenSetting& made = setting();
    wrn::ui::Screen screen(*made.data, made.fonts);
    // The width runs from 64 to 2104 in steps of 8.
    screen.screenSize = {64 + data[0] * 8, 600};

    app::NotificationStack stack;
    stack.layouts = *windows;
    // The flags go with the values set here, so the stack works from the input's layouts and
    // constants.
    stack.layoutsRead = true;
    stack.constantsRead = true;
    stack.topOffset = static_cast<std::int8_t>(data[1]);
    stack.rightOffset = static_cast<std::int8_t>(data[2]) * 1000;
    stack.margin = static_cast<std::int8_t>(data[3]);
    const app::NotificationStack::Look answers = look(data[4]);
    std::vector<wrn::sim::Notification> list = notifications(data);
    // Every seventh frame is a long step of 0.5 and the others are 0.05, about 23 in total.
    for (int frame = 0; frame < 200; ++frame) {
        if (frame == 60) {
            list[0].text += " and more";
            list[0].stamp = 99;
        }
        // The size test is needed because time-outs may already have shortened the list.
        if (frame == 100 && list.size() > 1) list.erase(list.begin() + 1);
        for (std::uint16_t due : stack.update(screen, list, frame % 7 == 0 ? 0.5 : 0.05, frame % 11 == 0, answers))
            std::erase_if(list, [due](const wrn::sim::Notification& note) { return note.id == due; });
    }
    for (int h = 0; h < static_cast<int>(screen.windows.size()); ++h)
        stack.clicked(screen, h);
    stack.clear(screen);
    // Tested before the general removal below, which would hide a bubble that clearing had missed.
    wrn::fuzz::require(screen.topLevel.empty(), "a bubble window left after clearing");
    wrn::fuzz::removeEveryWindow(screen);
    return 0;
}
