/*
 * Draws each slider as a three-piece track with a three-piece thumb on it, and turns mouse
 * positions into levels. A press picks the slider and stores in `grab` where the thumb is held,
 * moves go through setFromX, and the release saves the level. `pressedSlider` and `hoveredSlider`
 * decide which row of the thumb picture showFrame cuts out. Presses, wheel turns and ticks are
 * also passed to the songs' list, which gets the first chance at a press.
 */
#include "app/options/audio_options_panel.h"

#include "app/widgets/window_recipes.h"

#include <algorithm>
#include <cmath>

// The audio page's sliders: their pieces, the thumb's place and frame, and the mouse that drags them.
namespace app {

namespace {

constexpr int kPictureWidth = 36;
constexpr int kCap = 9;
// Two caps side by side; anything thinner would make them overlap.
constexpr int kThinnestThumb = 18;
// These are the top edges, in the thumb picture, of the 12-high rows for each state.
constexpr int kNormalRow = 12;
constexpr int kHoveredRow = 24;
constexpr int kPressedRow = 36;

} // namespace

int AudioOptionsPanel::addPicture(int parent, std::uint32_t group, std::uint32_t instance, int width, int height) {
    // The pieces ignore the mouse, as hits are worked out from coordinates. A track narrower than
    // its two caps would ask for a negative middle, which becomes 0.
    const wrn::ui::Window piece =
        picturePiece(areaOf(std::max(width, 0), height), imageName(group, instance), Mouse::ignores);
    return screen.addWindows({piece}, 0, 0, parent);
}

void AudioOptionsPanel::addSlider(int track, int divisor, int multiplier, int& thumbWidth) {
    if (track < 0) return;
    const int width = screen.width(track);
    // The track's width is applied last, so the thumb never sticks out, even on a track under 18.
    // A 200-wide track with divisor 3 gives 66.
    thumbWidth = std::min(std::max(multiplier * width / divisor, kThinnestThumb), width);
    const int left = addPicture(track, kPanelPictures, kTrackPicture, kCap, kPieceHeight);
    const int middle = addPicture(track, kPanelPictures, kTrackPicture, width - 2 * kCap, kPieceHeight);
    const int right = addPicture(track, kPanelPictures, kTrackPicture, kCap, kPieceHeight);
    screen.setImagePart(left, {0, 0, kCap, kPieceHeight});
    screen.setImagePart(middle, {kCap, 0, kPictureWidth - kCap, kPieceHeight});
    screen.setImagePart(right, {kPictureWidth - kCap, 0, kPictureWidth, kPieceHeight});
    screen.move(middle, kCap, 0);
    screen.move(right, width - kCap, 0);

    // The slider's index is found from its handle, so `tracks` must be filled before this call.
    // The thumb is made at the track's left edge; showValues moves it to its level.
    const auto slider = static_cast<std::size_t>(std::find(tracks.begin(), tracks.end(), track) - tracks.begin());
    if (slider >= thumbs.size()) return;
    thumbs[slider] = {addPicture(track, kPanelPictures, kThumbPicture, kCap, kPieceHeight),
                      addPicture(track, kPanelPictures, kThumbPicture, thumbWidth - 2 * kCap, kPieceHeight),
                      addPicture(track, kPanelPictures, kThumbPicture, kCap, kPieceHeight)};
    showFrame(static_cast<int>(slider));
}

void AudioOptionsPanel::showFrame(int slider) {
    // mouseMove passes -1 when no slider is hovered, so an index out of range is simply ignored.
    if (slider < 0 || slider >= static_cast<int>(thumbs.size())) return;
    // Pressed wins over hovered, so a held thumb keeps its look wherever the pointer goes.
    const int row = slider == pressedSlider ? kPressedRow : slider == hoveredSlider ? kHoveredRow : kNormalRow;
    const std::array<int, 3>& pieces = thumbs[static_cast<std::size_t>(slider)];
    screen.setImagePart(pieces[0], {0, row, kCap, row + kPieceHeight});
    screen.setImagePart(pieces[1], {kCap, row, kPictureWidth - kCap, row + kPieceHeight});
    screen.setImagePart(pieces[2], {kPictureWidth - kCap, row, kPictureWidth, row + kPieceHeight});
}

int AudioOptionsPanel::thumbX(int slider) const {
    const auto s = static_cast<std::size_t>(slider);
    // The left edge can travel only the track's width less the thumb's: 200 wide with a thumb of
    // 18 leaves 182, so level 0.5 puts it at 91.
    const int room = std::max(screen.width(tracks[s]) - thumbWidths[s], 0);
    return static_cast<int>(std::lround(settings.values.levels[s] * static_cast<float>(room)));
}

bool AudioOptionsPanel::onThumb(int slider, int x, int y) const {
    const int track = tracks[static_cast<std::size_t>(slider)];
    if (track < 0) return false;
    wrn::ui::Point origin = screen.origin(track);
    origin.x += thumbX(slider);
    return pointIn(origin, {thumbWidths[static_cast<std::size_t>(slider)], screen.height(track)}, x, y);
}

void AudioOptionsPanel::setFromX(int slider, int x) {
    const auto s = static_cast<std::size_t>(slider);
    const int track = tracks[s];
    const float steps = slider == kQuality ? 2.0f : 100.0f;
    // At least 1, as it is divided by below and a thumb can fill its track.
    const int room = std::max(screen.width(track) - thumbWidths[s], 1);
    const float along = static_cast<float>(x - grab - screen.origin(track).x) / static_cast<float>(room);
    // Snaps to hundredths, or to halves for the quality. With the thumb's edge 74 along a room of
    // 200, `along` is 0.37: a volume becomes 0.37, the quality rounds 0.74 to 1 step and becomes
    // 0.5.
    const float level = std::round(steps * std::clamp(along, 0.0f, 1.0f)) / steps;
    // Moves within one step neither redraw nor raise `changed`.
    if (level == settings.values.levels[s]) return;
    settings.values.levels[s] = level;
    showValues();
    changed = true;
}

bool AudioOptionsPanel::mouseDown(int x, int y) {
    if (!isOpen()) return false;
    if (songsList.rows.mouseDown(x, y, lastTick)) return true;
    for (int slider = 0; slider < static_cast<int>(tracks.size()); ++slider) {
        const int track = tracks[static_cast<std::size_t>(slider)];
        if (track < 0 || !pointIn(screen.origin(track), {screen.width(track), screen.height(track)}, x, y)) continue;
        pressedSlider = slider;
        // On the thumb, the distance from its left edge is kept so that it doesn't jump; elsewhere
        // on the track, half its width centres it on the pointer.
        grab = onThumb(slider, x, y) ? x - screen.origin(track).x - thumbX(slider)
                                     : thumbWidths[static_cast<std::size_t>(slider)] / 2;
        setFromX(slider, x);
        showFrame(slider);
        return true;
    }
    return false;
}

void AudioOptionsPanel::mouseMove(int x, int y) {
    if (!isOpen()) return;
    songsList.mouseMove(x, y);
    if (pressedSlider >= 0) {
        setFromX(pressedSlider, x);
        // While a slider is held, hovering stays as it was and only x matters, so the pointer may
        // leave the track.
        return;
    }
    int hovered = -1;
    for (int slider = 0; slider < static_cast<int>(tracks.size()); ++slider)
        if (onThumb(slider, x, y)) hovered = slider;
    if (hovered == hoveredSlider) return;
    // The new hover is stored first, because showFrame reads it to return the old thumb to its
    // normal row.
    const int before = std::exchange(hoveredSlider, hovered);
    showFrame(before);
    showFrame(hovered);
}

void AudioOptionsPanel::mouseUp(int x, int y) {
    songsList.rows.mouseUp(x, y);
    if (pressedSlider < 0) return;
    // Cleared before showFrame, or the thumb would stay in its pressed row. The file is written
    // here, once per drag, not on every move.
    const int slider = std::exchange(pressedSlider, -1);
    saveVolume(slider);
    hoveredSlider = onThumb(slider, x, y) ? slider : -1;
    showFrame(slider);
}

bool AudioOptionsPanel::wheel(int x, int y, int delta) {
    if (!isOpen()) return false;
    return songsList.rows.wheel(x, y, delta);
}

void AudioOptionsPanel::tick(unsigned long long ms) {
    // Kept even while the page is closed, so the first press after opening hands the list a
    // current time.
    lastTick = ms;
    if (isOpen()) songsList.rows.tick(ms);
}

} // namespace app
