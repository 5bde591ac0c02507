/*
 * Draws a scroll bar from picture pieces and turns presses and drags into a new `top`. `attach`
 * cuts the pictures, `show` works out the thumb's size and position from the item counts, and
 * `hit` and `mouseMove` rely on those stored values, so a change of `count`, `visible` or `top`
 * needs another `show` before the next mouse event. The owner reads `top` back after a mouse call
 * to move its own content. It also ends a press by setting `pressed` to `kNone`, since no mouse
 * method here does that.
 */
#include "app/widgets/game_scroll_bar.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <optional>

namespace app {

namespace {

wrn::ui::Size pictureSize(wrn::ui::Screen& screen, unsigned group, unsigned instance) {
    const std::optional<wrn::tga::Pixels> picture = screen.data().image(group, instance);
    if (!picture) return {};
    return {static_cast<int>(picture->width), static_cast<int>(picture->height)};
}

int addPiece(wrn::ui::Screen& screen, const std::string& image, int holder) {
    return screen.addWindows({GameScrollBar::piece(image)}, 0, 0, holder);
}

} // namespace

int GameScrollBar::width(wrn::ui::Screen& screen, unsigned group, unsigned track, unsigned thumb) {
    return std::max(pictureSize(screen, group, track).width, pictureSize(screen, group, thumb).width / 4);
}

// Resets every field first, so a refused call leaves `holder` at -1, and `count`, `visible` and
// `top` must be set again after a successful one.
bool GameScrollBar::attach(wrn::ui::Screen& screen, int holderWindow, unsigned group, unsigned track, unsigned thumb,
                           bool isHorizontal) {
    *this = GameScrollBar{};
    if (holderWindow < 0) return false;
    const std::optional<wrn::tga::Pixels> trackPicture = screen.data().image(group, track);
    const std::optional<wrn::tga::Pixels> thumbPicture = screen.data().image(group, thumb);
    if (!trackPicture || !thumbPicture || trackPicture->width == 0 || thumbPicture->width <= 3) return false;

    holder = holderWindow;
    horizontal = isHorizontal;
    const int trackWidth = static_cast<int>(trackPicture->width);
    const int trackHeight = static_cast<int>(trackPicture->height);
    const int thumbWidth = static_cast<int>(thumbPicture->width);
    const int thumbHeight = static_cast<int>(thumbPicture->height);
    trackLength = horizontal ? trackWidth : trackHeight;
    trackThickness = horizontal ? trackHeight : trackWidth;
    thumbLength = horizontal ? thumbWidth : thumbHeight;
    // Four frames share this dimension: a vertical bar's thumb picture 64 pixels wide gives frames
    // of 16.
    frameSize = (horizontal ? thumbHeight : thumbWidth) / 4;
    // Each cap is a quarter of the picture's length, rounded down. A track picture 40 long gives
    // caps of 10 and a middle part from 10 to 30.
    trackCap = trackLength / 4;
    thumbCap = thumbLength / 4;

    const std::string trackImage = imageName(group, track);
    const std::string thumbImage = imageName(group, thumb);
    trackStart = addPiece(screen, trackImage, holder);
    trackMiddle = addPiece(screen, trackImage, holder);
    trackEnd = addPiece(screen, trackImage, holder);
    thumbStart = addPiece(screen, thumbImage, holder);
    thumbMiddle = addPiece(screen, thumbImage, holder);
    thumbEnd = addPiece(screen, thumbImage, holder);
    showPart(screen, trackStart, 0, 0, trackThickness, trackCap);
    showPart(screen, trackMiddle, 0, trackCap, trackThickness, trackLength - trackCap);
    showPart(screen, trackEnd, 0, trackLength - trackCap, trackThickness, trackLength);
    layTrack(screen);
    showFrame(screen);
    // The holder stays hidden until `show` finds more items than fit.
    screen.setVisible(holder, false);
    return true;
}

// The 1 by 1 area is only a starting size; `place` sets the real one when the bar is laid out.
wrn::ui::Window GameScrollBar::piece(const std::string& image) { return picturePiece(areaOf(1, 1), image); }

int GameScrollBar::holderLength(const wrn::ui::Screen& screen) const {
    return horizontal ? screen.width(holder) : screen.height(holder);
}

void GameScrollBar::place(wrn::ui::Screen& screen, int piece, int across, int alongSize, int at) const {
    if (horizontal) {
        screen.resize(piece, alongSize, across);
        screen.move(piece, at, 0);
    } else {
        screen.resize(piece, across, alongSize);
        screen.move(piece, 0, at);
    }
}

// A horizontal bar swaps the axes, so callers can describe both kinds as vertical: the frame range
// passed as left and right becomes top and bottom.
void GameScrollBar::showPart(wrn::ui::Screen& screen, int piece, int left, int top, int right, int bottom) const {
    if (horizontal)
        screen.setImagePart(piece, {top, left, bottom, right});
    else
        screen.setImagePart(piece, {left, top, right, bottom});
}

void GameScrollBar::layTrack(wrn::ui::Screen& screen) const {
    if (holder < 0) return;
    const int length = holderLength(screen);
    place(screen, trackStart, trackThickness, trackCap, 0);
    // The middle takes what the caps leave: a holder 200 long with caps of 10 gets a middle of 180
    // at 10 and the end cap at 190. The floor of 0 keeps a short holder from giving a negative
    // size.
    place(screen, trackMiddle, trackThickness, std::max(length - 2 * trackCap, 0), trackCap);
    place(screen, trackEnd, trackThickness, trackCap, length - trackCap);
}

void GameScrollBar::showFrame(wrn::ui::Screen& screen) {
    if (holder < 0) return;
    // A press outranks hovering, so a dragged thumb keeps frame 3 even when the pointer slides off
    // the bar.
    const int frame = pressed == kThumb ? 3 : hover == kThumb ? 2 : 1;
    const int left = frame * frameSize;
    const int right = (frame + 1) * frameSize;
    showPart(screen, thumbStart, left, 0, right, thumbCap);
    showPart(screen, thumbMiddle, left, thumbCap, right, thumbLength - thumbCap);
    showPart(screen, thumbEnd, left, thumbLength - thumbCap, right, thumbLength);
}

// Expects `top` within 0 to `lastTop()`, as it is not clamped here.
void GameScrollBar::show(wrn::ui::Screen& screen) {
    if (holder < 0) return;
    // Passing this test also means `count` is at least 2 and `lastTop()` at least 1, so neither
    // division below can be by zero.
    const bool needed = visible < count && visible > 0;
    screen.setVisible(holder, needed);
    if (!needed) return;
    layTrack(screen);
    const int length = holderLength(screen);
    // The thumb takes the visible share of the holder: 10 of 40 items in a length of 200 give 50.
    // It is kept at least two caps long, but no longer than the holder. The 64-bit product avoids
    // overflow with large counts.
    const std::int64_t fitting = std::int64_t{visible} * length / count;
    thumbSize = static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(fitting, 2 * thumbCap), length));
    const std::int64_t last = lastTop();
    // Adding half of `last` rounds to the nearest pixel. With 150 pixels of free room and `last`
    // 30, a `top` of 15 gives (2250 + 15) / 30, so 75.
    thumbPosition = static_cast<int>((std::int64_t{top} * (length - thumbSize) + last / 2) / last);
    place(screen, thumbStart, frameSize, thumbCap, thumbPosition);
    place(screen, thumbMiddle, frameSize, std::max(thumbSize - 2 * thumbCap, 0), thumbPosition + thumbCap);
    place(screen, thumbEnd, frameSize, thumbCap, thumbPosition + thumbSize - thumbCap);
}

int GameScrollBar::along(const wrn::ui::Screen& screen, int x, int y) const {
    const wrn::ui::Point origin = screen.origin(holder);
    return horizontal ? x - origin.x : y - origin.y;
}

int GameScrollBar::hit(const wrn::ui::Screen& screen, int x, int y) const {
    if (holder < 0 || !screen.shown(holder)) return kNone;
    if (!pointIn(screen.origin(holder), {screen.width(holder), screen.height(holder)}, x, y)) return kNone;
    const int at = along(screen, x, y);
    // The thumb covers its first pixel but not the one after its end: at position 75 and size 50
    // it takes offsets 75 to 124.
    if (at < thumbPosition) return kTrackBefore;
    return at < thumbPosition + thumbSize ? kThumb : kTrackAfter;
}

void GameScrollBar::page(wrn::ui::Screen& screen) {
    // Ten visible items give a step of 9, which leaves one item in view as a landmark. Counting at
    // least 2 keeps the step at 1 when a single item is visible.
    const int step = std::max(visible, 2) - 1;
    top = std::clamp(pressed == kTrackBefore ? top - step : top + step, 0, lastTop());
    show(screen);
}

bool GameScrollBar::mouseDown(wrn::ui::Screen& screen, int x, int y, unsigned long long ms) {
    const int part = hit(screen, x, y);
    if (part == kNone) return false;
    // Must be set before `page`, which takes its direction from it.
    pressed = part;
    showFrame(screen);
    if (part == kThumb) {
        // Keeping the offset within the thumb stops it from jumping to the pointer when the drag
        // begins.
        grab = along(screen, x, y) - thumbPosition;
    } else {
        page(screen);
        pressTime = ms;
    }
    return true;
}

void GameScrollBar::mouseMove(wrn::ui::Screen& screen, int x, int y) {
    if (holder < 0) return;
    const int room = holderLength(screen) - thumbSize;
    if (pressed == kThumb && count > visible && room >= 1) {
        // Inverse of the position formula in `show`: with `room` 150 and `lastTop()` 30, a thumb
        // start dragged to 75 gives 15. The check for `room` above prevents a division by zero
        // when the thumb fills the holder.
        const std::int64_t dragged = std::int64_t{along(screen, x, y) - grab} * lastTop() / room;
        top = static_cast<int>(std::clamp<std::int64_t>(dragged, 0, lastTop()));
        show(screen);
        return;
    }
    // Also runs while a track part is held, so the owner can compare `hover` with `pressed` before
    // repeating a page step.
    const int now = hit(screen, x, y);
    if (now == hover) return;
    hover = now;
    showFrame(screen);
}

} // namespace app
