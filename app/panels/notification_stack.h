#pragma once

#include "formats/picture/pixels.h"
#include "sim/core/player_requests.h"
#include "ui/screen/screen.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The played lot's notifications as message bubbles stacked down the right edge of the lot screen. Each bubble is a
// copy of one of the game's three layouts filled with the notification's text and pictures; new bubbles slide in at
// the top one at a time after the shown ones made room, and a notification whose time-out passed in game time is
// handed back to be closed. The owner calls `update` every lot frame and removes the ids it returns.
namespace app {

inline constexpr std::uint32_t kNotificationLayoutsScript = 0x8C354A82;
inline constexpr std::uint32_t kNotificationConstantsScript = 0xCCD02692;
inline constexpr std::uint32_t kNotificationLayout0 = 0xA0000000; // kind 0
inline constexpr std::uint32_t kNotificationLayout1 = 0xB0000000; // kind 1
inline constexpr std::uint32_t kNotificationLayout2 = 0xC0000000; // every other kind

// Windows of a bubble layout, by control id.
inline constexpr std::uint32_t kNoteText = 0x6000;
inline constexpr std::uint32_t kNoteOverflowText = 0x6001; // hidden until a long text needs it
inline constexpr std::uint32_t kNotePicture = 0x3000;      // takes clicks: asks for the Zora
inline constexpr std::uint32_t kNotePictureHolder = 0x3001;
inline constexpr std::uint32_t kNotePictureWindow = 1; // in either picture holder
inline constexpr std::uint32_t kNoteShadowWindow = 2;
inline constexpr std::uint32_t kNoteShadowConstants = 4;
inline constexpr std::uint32_t kNoteSecondPicture = 0x3100;
inline constexpr std::uint32_t kNoteSecondHolder = 0x3101;
inline constexpr std::uint32_t kNoteConstants = 0xA000; // "kMaxWidth"
inline constexpr std::uint32_t kNoteGrows = 0x4000;     // wider and taller with the text
inline constexpr std::uint32_t kNoteWidens = 0x1000;    // wider, and lower
inline constexpr std::uint32_t kNoteLowered = 0x5000;
inline constexpr std::uint32_t kNoteLoweredToo = 0x7000;
inline constexpr std::uint32_t kNoteCloseCorner = 0x2000; // closes; moves right and down
inline constexpr std::uint32_t kNoteButton = 0x9000;      // a hit, nothing more
inline constexpr std::uint32_t kNoteCloseButton = 0x8000; // closes

class NotificationStack {
public:
    // The lot UI's answers. A picture callback answering null means the picture isn't ready yet.
    struct Look {
        // Size 0 asks for the whole portrait, 40 for a cropped 40 × 40 one.
        std::function<const wrn::tga::Pixels*(std::int16_t neighbor, int size)> portraitOf;
        std::function<const wrn::tga::Pixels*(std::uint32_t guid, int size)> pictureOf; // size 40 or 64
        std::function<std::string(std::int16_t neighbor)> neighborNameOf;               // empty for none
        std::function<std::string(std::uint32_t guid)> objectNameOf;
        std::function<std::int16_t(std::int16_t object)> neighborOf; // 0 when the object is no Zora
        std::function<std::uint32_t(std::int16_t object)> guidOf;    // 0 for no such object
    };

    // Moves of a bubble run one after the other from its start point.
    struct Move {
        int dx = 0;
        int dy = 0;
        double seconds = 0;
        bool operator==(const Move&) const = default;
    };

    struct Bubble {
        std::uint16_t id = 0;
        int version = 0; // the notification's stamp when the bubble was filled
        std::uint8_t priority = 0;
        std::uint8_t timeout = 0; // seconds of game time, 0 for none
        int window = -1;
        std::uint16_t neighbor = 0;
        bool pending = false; // a picture it needs wasn't there when it was filled
        double madeAt = 0;    // realClock
        double shownAt = 0;   // gameClock when it came on screen or its notification last changed
        double startX = 0;    // where its current moves start
        double startY = 0;
        std::vector<Move> moves;
        double movesStart = 0; // realClock
    };

    // What a click on a bubble asks for: the notification to close and the Zora to show (0 for none).
    struct Click {
        bool hit = false;
        std::uint16_t close = 0;
        std::uint16_t neighbor = 0;
        bool operator==(const Click&) const = default;
    };

    // One lot frame of `seconds` real time, game time too unless paused; the ids whose time-out has passed, in
    // stack order.
    std::vector<std::uint16_t> update(wrn::ui::Screen& screen, const std::vector<wrn::sim::Notification>& list,
                                      double seconds, bool paused, const Look& look);
    Click clicked(const wrn::ui::Screen& screen, int handle) const;
    void clear(wrn::ui::Screen& screen);

    // A copy of the kind's layout at (0, 0) as a top window; -1 when the script or the layout is missing.
    int load(wrn::ui::Screen& screen, int kind);
    void fill(wrn::ui::Screen& screen, Bubble& bubble, const wrn::sim::Notification& notification, const Look& look);
    bool picturesReady(const wrn::sim::Notification& notification, const Look& look) const;
    bool extraDiffers(const wrn::sim::Notification& notification, const Look& look) const;
    void startMoves(Bubble& bubble, std::vector<Move> moves) const;
    bool moving() const;
    void animate(wrn::ui::Screen& screen);
    void layOut(wrn::ui::Screen& screen);

    std::vector<Bubble> shown;   // top first
    std::vector<Bubble> waiting; // made but not brought in, by priority
    std::optional<Bubble> incoming;
    int phase = 0; // 0 idle, 1 making room, 2 sliding in
    double gameClock = 0;
    double realClock = 0;
    int screenWidth = -1; // last seen
    int topOffset = 8;
    int rightOffset = 10;
    int margin = 3;
    bool constantsRead = false;
    std::optional<std::vector<wrn::ui::Window>> layouts; // the layouts script, read on the first load
    bool layoutsRead = false;

private:
    std::vector<std::pair<std::uint16_t, std::size_t>> listIndex; // scratch of each frame
    std::vector<std::uint16_t> bubbleIds;
    void readConstants(wrn::ui::Screen& screen);
    // Drops the bubbles whose notification is gone and refills the changed ones; true when the list changed.
    bool refresh(wrn::ui::Screen& screen, std::vector<Bubble>& list, const std::vector<wrn::sim::Notification>& all,
                 const Look& look);
    void addNew(wrn::ui::Screen& screen, const std::vector<wrn::sim::Notification>& all, const Look& look);
    void addMissing(wrn::ui::Screen& screen, const std::vector<wrn::sim::Notification>& all, const Look& look);
    // The list's ids in order with their places, made each frame, so that a frame with many bubbles stays short.
    void indexList(const std::vector<wrn::sim::Notification>& all);
    const wrn::sim::Notification* listed(const std::vector<wrn::sim::Notification>& all, std::uint16_t id) const;
    bool takeIncoming(wrn::ui::Screen& screen);
    void settle(wrn::ui::Screen& screen, bool changed);
    void place(wrn::ui::Screen& screen, Bubble& bubble, int x, int y) const;
};

// Script sizes and constants may be anything; sums are made wide and brought back into an int.
int narrowed(std::int64_t value);

// Every animated change: an overshoot of 10 past the change in 0.3 s, 15 back in 0.1 s and 5 on in 0.1 s, along
// each axis that changes.
std::vector<NotificationStack::Move> bounceMoves(int dx, int dy);
// Where a bubble's moves have taken it `elapsed` seconds after they began, before rounding, and whether they are
// all done.
struct MovedTo {
    double x = 0;
    double y = 0;
    bool done = false;
};
MovedTo movedTo(double startX, double startY, const std::vector<NotificationStack::Move>& moves, double elapsed);

} // namespace app
