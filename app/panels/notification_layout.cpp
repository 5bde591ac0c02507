/*
 * Turns a notification into a bubble's windows and computes the bubbles' movements. fill loads a
 * fresh layout, places the pictures, then widens the text, lets it flow under the side picture and
 * passes the resulting growth in width and height to grow, so the pictures have to be settled
 * before the text is measured. A picture that is not there yet marks the bubble as pending, and
 * picturesReady later tells whether filling it again is worthwhile. Movements are lists of timed
 * offsets from a bubble's start point: startMoves stores them, animate applies them through
 * movedTo, and layOut starts a bounce for bubbles that are out of place.
 */
#include "app/catalog/child_window.h"
#include "app/panels/notification_stack.h"
#include "content/ui/ui_pictures.h"
#include "diag/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

// A bubble's filling (pictures, the text flowing around the side picture, the windows that grow with it) and its
// moves.
namespace app {

// Clamps instead of wrapping: 3,000,000,000 becomes 2,147,483,647. Callers add up in 64 bits first
// and narrow only the result, so the sum itself can't overflow an int.
int narrowed(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {

// dx is 64 bits wide, so the sum is formed in 64 bits before it is narrowed.
void moveBy(wrn::ui::Screen& screen, int h, std::int64_t dx, std::int64_t dy) {
    screen.move(h, narrowed(screen.x(h) + dx), narrowed(screen.y(h) + dy));
}

void growBy(wrn::ui::Screen& screen, int h, std::int64_t dw, std::int64_t dh) {
    screen.resize(h, narrowed(screen.width(h) + dw), narrowed(screen.height(h) + dh));
}

// A null picture means either that none was asked for or that it isn't available yet; fill tells
// the two apart by the notification's neighbor and guid.
struct MainPicture {
    const wrn::tga::Pixels* picture = nullptr;
    bool portrait = false;
};

// A neighbor takes precedence over a guid when both are set.
MainPicture mainPicture(const wrn::sim::Notification& notification, const NotificationStack::Look& look, bool differs) {
    if (notification.pictureNeighbor != 0)
        return {look.portraitOf(notification.pictureNeighbor, notification.kind == 0 || differs ? 0 : 40), true};
    if (notification.pictureGuid != 0)
        return {look.pictureOf(notification.pictureGuid, notification.kind == 0 ? 64 : 40), false};
    return {};
}

// The shadow: the portrait's silhouette, offset within a picture of the portrait's size.
void showShadow(wrn::ui::Screen& screen, int holder, const wrn::tga::Pixels& portrait) {
    const int shadow = childWindow(screen, holder, kNoteShadowWindow);
    const std::vector<std::string> lines = screen.childTexts(childWindow(screen, holder, kNoteShadowConstants));
    // 5 is the fallback when the layout has no such constant.
    const int dx = wrn::ui::Screen::constantOf(lines, "kShadowOffsetX", 5);
    const int dy = wrn::ui::Screen::constantOf(lines, "kShadowOffsetY", 5);
    // The offset is applied at the portrait's own size and shrinks or grows with the scaling
    // below: 5 pixels in a portrait 100 wide become about 2.5 in a window 50 wide.
    const wrn::tga::Pixels shape =
        wrn::content::placed(wrn::content::portraitSilhouette(portrait), portrait.width, portrait.height, dx, dy);
    const int width = screen.width(shadow);
    const int height = screen.height(shadow);
    // The sizes are cast to unsigned below, where a negative one would become huge.
    if (width > 0 && height > 0)
        screen.setImage(
            shadow, wrn::content::scaled(shape, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)));
    screen.setVisible(shadow, true);
}

// Returns whether the main picture shows.
bool showMainPicture(wrn::ui::Screen& screen, int root, const wrn::sim::Notification& notification,
                     const NotificationStack::Look& look, const MainPicture& main, bool differs) {
    const int group = screen.find(root, kNotePicture);
    const int holder = screen.find(root, kNotePictureHolder);
    const int shadow = childWindow(screen, holder, kNoteShadowWindow);
    // A null and an empty picture look the same here, both hiding the group and the shadow; only
    // the null one makes fill mark the bubble as pending.
    if (!main.picture || main.picture->width == 0) {
        screen.setVisible(shadow, false);
        screen.setVisible(group, false);
        return false;
    }
    const int window = childWindow(screen, holder, kNotePictureWindow);
    const int width = screen.width(window);
    const int height = screen.height(window);
    // These portraits were requested with 0 instead of 40 in mainPicture, under the same
    // condition, and are fitted to the window here. Other pictures are set as they come, so the
    // two conditions have to change together.
    if (main.portrait && (notification.kind == 0 || differs)) {
        if (width > 0 && height > 0)
            screen.setImage(window, wrn::content::scaled(*main.picture, static_cast<std::uint32_t>(width),
                                                         static_cast<std::uint32_t>(height)));
    } else {
        screen.setImage(window, *main.picture);
    }
    screen.setTip(group, main.portrait ? look.neighborNameOf(notification.pictureNeighbor)
                                       : look.objectNameOf(notification.pictureGuid));
    screen.setVisible(group, true);
    if (notification.kind == 0 && main.portrait)
        showShadow(screen, holder, *main.picture);
    else
        screen.setVisible(shadow, false);
    return true;
}

// Kind 0's second picture group, when the second subject differs; its handle when it shows, else -1.
int showSecondPicture(wrn::ui::Screen& screen, int root, const wrn::sim::Notification& notification,
                      const NotificationStack::Look& look, bool differs, bool& pending) {
    const int group = screen.find(root, kNoteSecondPicture);
    // Hidden first, so that every early return below leaves the group hidden.
    screen.setVisible(group, false);
    if (!differs) return -1;
    const std::int16_t neighbor = look.neighborOf(notification.subject);
    const wrn::tga::Pixels* picture = nullptr;
    std::string name;
    if (neighbor != 0) {
        picture = look.portraitOf(neighbor, 40);
        name = look.neighborNameOf(neighbor);
    } else {
        // extraDiffers was true and there is no neighbor, so the guid is not 0 here.
        const std::uint32_t guid = look.guidOf(notification.subject);
        picture = look.pictureOf(guid, 40);
        name = look.objectNameOf(guid);
    }
    // Only ever sets the flag, because it may already be true for the main picture. An empty
    // picture doesn't count as pending, since waiting would not change it.
    if (!picture) pending = true;
    if (!picture || picture->width == 0 || group < 0) return -1;
    screen.setImage(childWindow(screen, screen.find(root, kNoteSecondHolder), kNotePictureWindow), *picture);
    screen.setTip(group, name);
    screen.setVisible(group, true);
    return group;
}

// The text widened 5 at a time while it is too high, up to the widest the layout allows; its final width.
int widenText(wrn::ui::Screen& screen, int text, const std::string& words, int startWidth, int height,
              std::int64_t widest) {
    screen.setWrapped(text, true);
    screen.setText(text, words);
    screen.resize(text, startWidth, height);
    std::int64_t width = startWidth;
    // The 12 is added to the text's height wherever a window is fitted to it in these functions.
    // The loop stops at the first width that fits: from 200 with a widest of 212 it tries 200,
    // 205, 210 and 212.
    while (screen.textHeight(text) + 12 > height && width < widest) {
        width = std::min(width + 5, widest);
        screen.resize(text, narrowed(width), height);
    }
    return narrowed(width);
}

// The lines past the side picture's height continue in the overflow text under it, across the whole width. The
// lower of the two text windows.
int flowText(wrn::ui::Screen& screen, int root, int text, int width, int height, int side) {
    const int step = screen.textLineStep(text);
    const int overflow = screen.find(root, kNoteOverflowText);
    // A step of 0 would divide by zero below.
    if (step >= 1 && overflow >= 0) {
        const int lines = screen.textHeight(text) / step;
        const int sideHeight = side >= 0 ? screen.height(side) : 0;
        // Rounded up, so a partly covered line still counts as beside the picture: a height of 50
        // with a step of 16 gives (50 + 15) / 16 = 4 lines.
        const int sideLines = static_cast<int>((std::int64_t{sideHeight} + step - 1) / step);
        const std::vector<std::size_t> starts = screen.wrappedLineStarts(text);
        // A copy, because the text window's own words are cut short before the rest is taken from
        // it.
        const std::string words = screen.text(text);
        // At least two lines have to be left over: with 4 lines beside the picture, 5 lines stay
        // in one window and 6 are split. Without a side picture sideLines is 0 and nothing is
        // split. The checks on starts guard the index and the cut.
        if (sideLines >= 1 && lines >= std::int64_t{sideLines} + 2 &&
            starts.size() > static_cast<std::size_t>(sideLines) && starts[sideLines] <= words.size()) {
            // Line starts count from 0, so with 4 side lines this is where the fifth line begins.
            const std::size_t cut = starts[static_cast<std::size_t>(sideLines)];
            screen.setText(text, words.substr(0, cut));
            screen.resize(text, width, narrowed(std::int64_t{step} * sideLines + 12));
            const int across = narrowed(std::int64_t{width} + screen.width(side));
            screen.setWrapped(overflow, true);
            screen.setText(overflow, words.substr(cut));
            // The width is set first because it decides how the words wrap; only then does
            // textHeight give the height for the second resize.
            screen.resize(overflow, across, screen.height(overflow));
            screen.resize(overflow, across, narrowed(std::int64_t{screen.textHeight(overflow)} + 12));
            // move takes a position relative to the parent, so the parent's origin is subtracted
            // from the text's. Moving up by 12 takes back the extra height of the upper window, so
            // the lines continue without a gap.
            const wrn::ui::Point at = screen.origin(text);
            const wrn::ui::Point parent = screen.origin(screen.parent(overflow));
            screen.move(overflow, narrowed(std::int64_t{at.x} - parent.x),
                        narrowed(std::int64_t{at.y} + screen.height(text) - 12 - parent.y));
            screen.setVisible(overflow, true);
            return overflow;
        }
    }
    // The window may get taller than the layout made it but never shorter.
    screen.resize(text, width, std::max(height, narrowed(std::int64_t{screen.textHeight(text)} + 12)));
    return text;
}

// Every window that follows the text's growth.
void grow(wrn::ui::Screen& screen, int root, int kind, int side, std::int64_t dw, std::int64_t dh) {
    growBy(screen, screen.find(root, kNoteGrows), dw, dh);
    const int widens = screen.find(root, kNoteWidens);
    growBy(screen, widens, dw, 0);
    moveBy(screen, widens, 0, dh);
    moveBy(screen, screen.find(root, kNoteLowered), 0, dh);
    moveBy(screen, screen.find(root, kNoteLoweredToo), 0, dh);
    // In kind 0 the main picture is lowered with the text. In the other kinds it is the side
    // picture and moves sideways by dw below.
    if (kind == 0) moveBy(screen, screen.find(root, kNotePicture), 0, dh);
    moveBy(screen, screen.find(root, kNoteCloseCorner), dw, dh);
    moveBy(screen, side, dw, 0);
    // The root has to grow before the buttons are spaced, since their gaps come from its new
    // width.
    growBy(screen, root, dw, dh);
    const int button = screen.find(root, kNoteButton);
    const int close = screen.find(root, kNoteCloseButton);
    if (button < 0 || close < 0) return;
    // A third of the free width goes before, between and after the buttons. With a root of 300 and
    // buttons of 80 and 70, q is 50: the first stands at 50, the second at 80 + 100 = 180 and ends
    // at 250. Too little room gives q = 0 rather than a negative gap.
    const std::int64_t q =
        std::max<std::int64_t>(0, std::int64_t{screen.width(root)} - screen.width(button) - screen.width(close)) / 3;
    screen.move(button, narrowed(q), narrowed(screen.y(button) + dh));
    screen.move(close, narrowed(screen.width(button) + 2 * q), narrowed(screen.y(close) + dh));
}

} // namespace

// Tells whether the subject is something other than what the main picture shows. The subject is
// tried as a neighbor first, then as an object; one that is neither counts as no difference.
bool NotificationStack::extraDiffers(const wrn::sim::Notification& notification, const Look& look) const {
    if (notification.subject == 0) return false;
    const std::int16_t neighbor = look.neighborOf(notification.subject);
    if (neighbor != 0) return neighbor != notification.pictureNeighbor;
    const std::uint32_t guid = look.guidOf(notification.subject);
    if (guid == 0) return false;
    // The subject is an object while the main picture is a neighbor's, so they can't be the same.
    if (notification.pictureNeighbor != 0) return true;
    return guid != notification.pictureGuid;
}

// Asks for the same pictures as fill but changes no window, so refresh can call it on each update
// for a pending bubble. A picture counts as ready once it isn't null, even if it is empty.
bool NotificationStack::picturesReady(const wrn::sim::Notification& notification, const Look& look) const {
    const bool differs = extraDiffers(notification, look);
    if ((notification.pictureNeighbor != 0 || notification.pictureGuid != 0) &&
        !mainPicture(notification, look, differs).picture)
        return false;
    // The second picture exists only in kind 0.
    if (notification.kind != 0 || !differs) return true;
    if (const std::int16_t neighbor = look.neighborOf(notification.subject))
        return look.portraitOf(neighbor, 40) != nullptr;
    if (const std::uint32_t guid = look.guidOf(notification.subject)) return look.pictureOf(guid, 40) != nullptr;
    return true;
}

// Replaces the bubble's window, so the caller has to position the new one: refresh moves it to the
// old place, addMissing calls place. The id, the time stamps and any running moves are kept.
void NotificationStack::fill(wrn::ui::Screen& screen, Bubble& bubble, const wrn::sim::Notification& notification,
                             const Look& look) {
    screen.remove(bubble.window);
    bubble.window = load(screen, notification.kind);
    bubble.pending = false;
    // Taken before the load can fail, so that a bubble without a window isn't filled again on each
    // update but only when the stamp changes.
    bubble.version = notification.stamp;
    bubble.priority = notification.options[0];
    bubble.timeout = notification.options[1];
    bubble.neighbor = static_cast<std::uint16_t>(notification.pictureNeighbor);
    if (bubble.window < 0) {
        WRN_WARN_ONCE("notifications: the layouts' UI script is missing, nothing is shown");
        return;
    }
    const int root = bubble.window;
    screen.setVisible(screen.find(root, kNoteOverflowText), false);

    const bool differs = extraDiffers(notification, look);
    const MainPicture main = mainPicture(notification, look, differs);
    const bool mainShown = showMainPicture(screen, root, notification, look, main, differs);
    bubble.pending = !main.picture && (notification.pictureNeighbor != 0 || notification.pictureGuid != 0);
    int side = -1;
    if (notification.kind != 0)
        side = mainShown ? screen.find(root, kNotePicture) : -1;
    else
        side = showSecondPicture(screen, root, notification, look, differs, bubble.pending);

    const int text = screen.find(root, kNoteText);
    if (text < 0) return;
    // Sizes are read before anything grows, because the limits and the growth below are
    // differences from them.
    const int bubbleWidth = screen.width(root);
    const int textWidth = screen.width(text);
    const int sideWidth = screen.width(side);
    // A bubble wider than the screen can't be shown, and every step of the widening lays the text out again.
    const std::int64_t widestBubble = std::min<std::int64_t>(
        wrn::ui::Screen::constantOf(screen.childTexts(screen.find(root, kNoteConstants)), "kMaxWidth", bubbleWidth),
        screen.screenSize.width);
    const int startWidth = narrowed(std::int64_t{textWidth} - sideWidth);
    const int height = screen.height(text);
    // Gives the text the same room to grow as the bubble. With a bubble of 300, a text of 260, a
    // side picture of 60 and a limit of 400, the text starts at 200 and may reach 400 + 260 - 300
    // - 60 = 300. The maximum keeps the limit from falling below the start width when the bubble
    // is already wider than allowed.
    const std::int64_t widest = std::max<std::int64_t>(startWidth, widestBubble + textWidth - bubbleWidth - sideWidth);
    const int width = widenText(screen, text, notification.text, startWidth, height, widest);
    const int lower = flowText(screen, root, text, width, height, side);
    // How far the bottom edge of the lower text window lies below the text's original bottom: a
    // text at 20 with height 60 ended at 80, so an overflow text ending at 130 gives 50.
    const std::int64_t dh =
        std::int64_t{screen.origin(lower).y} + screen.height(lower) - (std::int64_t{screen.origin(text).y} + height);
    grow(screen, root, notification.kind, side, std::int64_t{width} - startWidth, dh);
}

// Moves are relative to startX and startY, which must already hold the bubble's current position.
// They run on realClock, so they go on while the game is paused.
void NotificationStack::startMoves(Bubble& bubble, std::vector<Move> moves) const {
    bubble.moves = std::move(moves);
    bubble.movesStart = realClock;
}

// Waiting bubbles are left out; they stand still until taken.
bool NotificationStack::moving() const {
    return std::any_of(shown.begin(), shown.end(), [](const Bubble& bubble) { return !bubble.moves.empty(); }) ||
           (incoming && !incoming->moves.empty());
}

void NotificationStack::animate(wrn::ui::Screen& screen) {
    const auto step = [&](Bubble& bubble) {
        if (bubble.moves.empty()) return;
        // Computed from the start point each time, not from the last position, so rounding errors
        // don't add up.
        const MovedTo at = movedTo(bubble.startX, bubble.startY, bubble.moves, realClock - bubble.movesStart);
        const auto rounded = [](double value) {
            // Clamped before rounding, because a double outside the range of int can't be
            // converted to one reliably.
            return static_cast<int>(std::lround(
                std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        };
        const int x = rounded(at.x);
        const int y = rounded(at.y);
        screen.move(bubble.window, x, y);
        if (!at.done) return;
        // The end point becomes the start of the next moves; an empty list is what marks the
        // bubble as resting.
        bubble.moves.clear();
        bubble.startX = x;
        bubble.startY = y;
    };
    for (Bubble& bubble : shown)
        step(bubble);
    if (incoming) step(*incoming);
}

void NotificationStack::layOut(wrn::ui::Screen& screen) {
    std::int64_t top = topOffset;
    for (Bubble& bubble : shown) {
        const std::int64_t x = std::int64_t{screenWidth} - rightOffset - screen.width(bubble.window);
        // A bubble still in motion is left alone, as its start point isn't where it stands. Its
        // place still counts in top for those below it.
        if (bubble.moves.empty() && (x != bubble.startX || top != bubble.startY))
            startMoves(bubble, bounceMoves(narrowed(x - static_cast<std::int64_t>(bubble.startX)),
                                           narrowed(top - static_cast<std::int64_t>(bubble.startY))));
        top += std::int64_t{screen.height(bubble.window)} + margin;
    }
}

// Overshoots by 10, swings back 15 and settles forward 5, which add up to 0: a dx of 100 moves
// 110, -15 and 5. A direction with no distance has sign 0 and gets no bounce.
std::vector<NotificationStack::Move> bounceMoves(int dx, int dy) {
    if (dx == 0 && dy == 0) return {};
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    return {{narrowed(std::int64_t{dx} + 10 * sx), narrowed(std::int64_t{dy} + 10 * sy), 0.3},
            {-15 * sx, -15 * sy, 0.1},
            {5 * sx, 5 * sy, 0.1}};
}

// Applies the finished moves in full and the current one in part. For moves of 110, -15 and 5
// after 0.35 seconds, the first is complete and the second half done, so x is 102.5 past the
// start. An empty list is done at the start point.
MovedTo movedTo(double startX, double startY, const std::vector<NotificationStack::Move>& moves, double elapsed) {
    MovedTo at{startX, startY, true};
    double t = elapsed;
    for (const NotificationStack::Move& move : moves) {
        // A move without a duration is applied at once, which also avoids dividing by zero.
        const double done = move.seconds > 0 ? std::clamp(t / move.seconds, 0.0, 1.0) : 1.0;
        at.x += move.dx * done;
        at.y += move.dy * done;
        t -= move.seconds;
        if (done < 1) {
            at.done = false;
            break;
        }
    }
    return at;
}

} // namespace app
