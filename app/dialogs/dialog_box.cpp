/*
 * Builds a modal message box sized to its text, with an optional title, picture and row of
 * buttons. open measures first: button widths, then the body's wrapped width through bodyLayout,
 * then the box, and only then adds the windows. A long body beside a picture is cut by showBody
 * into a block next to the picture and one below it. open and close share topWindow, where -1
 * means no box, and savedModal, the modal window to restore. The same font has to serve measuring
 * and drawing, or the lines would not fit their windows.
 */
#include "app/dialogs/dialog_box.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <limits>

namespace app {
namespace {

constexpr int kMinimumBoxWidth = 128;
constexpr int kMinimumBoxHeight = 72;
constexpr int kButtonRowHeight = 60; // under the box's content
constexpr int kButtonGap = 12;
constexpr int kButtonPadding = 32;
constexpr int kButtonHeight = 34;
constexpr int kSmallestButton = 82;
// Buttons less than this much narrower than the widest one are made equal to it.
constexpr int kNearlyEqual = 20;

// The string holds edges, not a size: 26, 20, 100, 50 gives "(26,20,126,70)".
std::string area(int x, int y, int width, int height) {
    return fmt::format("({},{},{},{})", x, y, x + width, y + height);
}

std::string hexId(std::uint32_t id) { return fmt::format("0x{:08x}", id); }

// The widest run of non-blank bytes in the font; bytes from 0x80 up belong to words.
int widestWord(wrn::ui::Screen& screen, std::string_view text, std::string_view font) {
    int widest = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && wrn::ui::isScriptSpace(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !wrn::ui::isScriptSpace(text[end]))
            ++end;
        // Nothing is left to measure when the text ends in blanks.
        if (end > at) widest = std::max(widest, screen.textSize(font, text.substr(at, end - at)).width);
        at = end;
    }
    return widest;
}

int wrappedLines(wrn::ui::Screen& screen, std::string_view text, int width) {
    return static_cast<int>(screen.wrapText(DialogBox::kBodyFont, text, width).size());
}

// The width is the text's own plus one pixel, whatever width the caller had tried.
BodyLayout oneLine(wrn::ui::Screen& screen, std::string_view text) {
    return {screen.textSize(DialogBox::kBodyFont, text).width + 1, 1};
}

// Two buttons of 82 give 176. No buttons give -12, a case open has to allow for.
int rowWidth(const std::vector<int>& widths) {
    int sum = 0;
    for (int width : widths)
        sum += width;
    return sum + kButtonGap * (static_cast<int>(widths.size()) - 1);
}

// What the box shows of its body and how tall its content is.
struct BodyShown {
    std::string caption;
    int lines = 0;
    std::string rest;
    int restLines = 0;
    int contentHeight = 0;
};

BodyShown showBody(wrn::ui::Screen& screen, const std::string& body, const BodyLayout& layout, int boxWidth, int top,
                   int pictureHeight, int lineHeight, int besidePicture) {
    BodyShown shown{body, layout.lines, {}, 0, top + std::max(pictureHeight, lineHeight * layout.lines)};
    // No split without a picture, or when at most two lines would be left over: with 4 lines
    // beside the picture, a body of 6 stays whole and one of 7 is split.
    if (besidePicture < 1 || besidePicture + 2 >= layout.lines) return shown;
    auto [first, rest] = splitAfterLines(screen, body, layout.width, besidePicture);
    shown.caption = std::move(first);
    shown.lines = besidePicture;
    // The rest has the full box to itself, so it is wrapped again at that width. The 57 goes with
    // the boxWidth - 42 window that open makes for it; change them together.
    shown.restLines = wrappedLines(screen, rest, boxWidth - 57);
    if (shown.restLines >= 1) {
        shown.rest = std::move(rest);
        // The picture's height is not needed here, because the lines beside it already reach below
        // it by the way open counts them.
        shown.contentHeight = top + lineHeight * besidePicture + lineHeight * shown.restLines;
    } else {
        shown.contentHeight = top + std::max(pictureHeight, lineHeight * besidePicture);
    }
    return shown;
}

} // namespace

// Turns both "\r\n" and a lone '\r' into one '\n', so "a\r\nb\rc" becomes "a\nb\nc".
std::string lineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\r') {
            out += text[at];
            continue;
        }
        out += '\n';
        if (at + 1 < text.size() && text[at + 1] == '\n') ++at;
    }
    return out;
}

// Works down from the widest button, one group per round, with limit shutting out groups already
// done. {100, 90, 60} first raises 90 to 100, then 60 to the minimum of 82, giving {100, 100, 82}.
// Order and count are kept. Widths have to be above zero: a zero is never raised, and the loop
// would not end. open makes sure of this by adding kButtonPadding.
std::vector<int> evenButtonWidths(std::vector<int> widths) {
    int limit = std::numeric_limits<int>::max();
    for (;;) {
        int widest = std::numeric_limits<int>::min();
        for (int width : widths)
            if (width < limit) widest = std::max(widest, width);
        if (widest == std::numeric_limits<int>::min()) return widths;
        const int high = std::max(widest, kSmallestButton);
        // Below the minimum size low is 0, so all the remaining small buttons rise together. The
        // bound is exclusive: 80 next to 100 is not pulled up to 100.
        const int low = widest > kSmallestButton - 1 ? widest - kNearlyEqual : 0;
        for (int& width : widths)
            if (width > low && width < high) width = high;
        limit = high;
    }
}

// Finds a width at which the body is not too tall for its breadth. It starts from the widest word
// or the minimum width and, if the text is taller than 64 pixels, widens in steps while the
// permitted height grows too. reserve is the picture's width, 0 for none.
BodyLayout bodyLayout(wrn::ui::Screen& screen, std::string_view text, int minimumWidth, int reserve) {
    const int base = std::max(widestWord(screen, text, DialogBox::kBodyFont) + 8, minimumWidth);
    // With a base of 300 and a picture of 100 this is 192; with a base of 200 the floor applies
    // and gives 128.
    int width = reserve < 1 ? base : std::max(base - reserve, 136) - 8;
    int lines = wrappedLines(screen, text, width);
    if (lines < 2) return oneLine(screen, text);

    // Measuring an empty string gives the height of one line.
    const int lineHeight = screen.textSize(DialogBox::kBodyFont, "").height;
    if (width > 700 || lines * lineHeight <= 64) return {width, lines};
    int allowance = 64;
    // Each round adds 32 to the width and to the permitted height. From width 300 with 16 pixel
    // lines, if 332 wraps to 9 lines, 144 is over 96 and it goes on; if 364 wraps to 8, 128 meets
    // 128 and it stops.
    for (;;) {
        allowance = std::min(allowance, 468);
        const int before = width;
        width += 32;
        lines = wrappedLines(screen, text, width);
        if (lines < 2) return oneLine(screen, text);
        // Ends the widening even if the text is still too tall, so the width comes out at 732 at
        // most.
        if (before > 668) break;
        allowance += 32;
        if (allowance >= lines * lineHeight) break;
    }
    return {width, lines};
}

// Each wrapped line's words are found again in the unwrapped text, so the split falls where the wrap broke it.
std::pair<std::string, std::string> splitAfterLines(wrn::ui::Screen& screen, std::string_view text, int width,
                                                    int lines) {
    std::size_t split = 0;
    if (lines > 0) {
        const std::vector<std::string> wrapped = screen.wrapText(DialogBox::kBodyFont, text, width);
        // Asking for more lines than there are puts the whole text in the first part; zero or
        // fewer puts it in the second.
        const std::size_t walked = std::min(wrapped.size(), static_cast<std::size_t>(lines));
        for (std::size_t line = 0; line < walked; ++line) {
            std::string_view words = wrapped[line];
            while (!words.empty()) {
                const std::size_t space = words.find(' ');
                const std::string_view word = words.substr(0, space);
                words = space == std::string_view::npos ? std::string_view() : words.substr(space + 1);
                if (word.empty()) continue;
                // Searching from the last match keeps repeated words in order. Two lines "to be"
                // and "or not" of "to be or not to be" move split to 12, leaving "to be" as the
                // rest.
                const std::size_t found = text.find(word, split);
                if (found == std::string_view::npos) break;
                split = found + word.size();
            }
        }
    }
    // Blanks at the cut belong to neither part, so the second block does not begin with a space or
    // an empty line.
    std::size_t rest = split;
    while (rest < text.size() && wrn::ui::isScriptSpace(text[rest]))
        ++rest;
    return {std::string(text.substr(0, split)), std::string(text.substr(rest))};
}

wrn::ui::Window text(std::string_view font, std::string_view caption, int x, int y, int width, int height, bool wrapped,
                     bool bodyId) {
    wrn::ui::Window window;
    window.attributes = {
        {"iid", "IGZWinText"},
        {"id", font == DialogBox::kBodyFont && bodyId ? hexId(DialogBox::kBodyId) : "0"},
        {"winflag_visible", "yes"},
        {"area", area(x, y, width, height)},
        {"caption", std::string(caption)},
        {"font", std::string(font)},
        {"forecolor", DialogBox::kTextColor},
        {"gutters", "(5,5)"},
        {"wrapped", wrapped ? "yes" : "no"},
    };
    return window;
}

// Sets no caption; open adds it with setText once the window exists.
wrn::ui::Window button(std::uint32_t id, int x, int y, int width, int height) {
    wrn::ui::Window window;
    window.attributes = {
        {"iid", "IGZWinBtn"},
        {"winflag_visible", "yes"},
        {"id", hexId(id)},
        {"area", area(x, y, width, height)},
        {"showcaption", "yes"},
        {"font", DialogBox::kButtonFont},
        {"colorfontnormal", DialogBox::kTextColor},
        {"colorfontdisabled", DialogBox::kTextColor},
        {"align", "center"},
        {"image", DialogBox::kButtonImage},
    };
    return window;
}

std::int32_t DialogBox::open(wrn::ui::Screen& screen, int width, int height, std::string_view title,
                             std::string_view bodyText, const std::vector<Button>& buttons,
                             const std::optional<wrn::tga::Pixels>& picture) {
    // Has to come before savedModal is taken: closing an open box restores the earlier modal
    // window, so the box never saves its own window as the one to return to.
    close(screen);
    const std::string body = lineBreaks(bodyText);
    savedModal = screen.modal;

    const wrn::ui::Size titleSize = screen.textSize(kTitleFont, title);
    std::vector<int> widths;
    for (const Button& b : buttons)
        widths.push_back(screen.textSize(kButtonFont, b.caption).width + kButtonPadding);
    widths = evenButtonWidths(std::move(widths));
    const int row = rowWidth(widths);

    const int pictureWidth = picture ? static_cast<int>(picture->width) : 0;
    const int pictureHeight = picture ? static_cast<int>(picture->height) : 0;
    const int lineHeight = screen.textSize(kBodyFont, "").height;
    const BodyLayout layout =
        bodyLayout(screen, body, std::max({row, titleSize.width, kMinimumBoxWidth}), pictureWidth);

    // A row under 77 means there are no buttons, since a single one is at least 82 wide. Two
    // buttons of 82 ask for 176 + 52 = 228.
    int boxWidth = std::max(picture ? layout.width + pictureWidth + 60 : layout.width + 52,
                            row < 77 ? kMinimumBoxWidth : row + 52);
    if (!title.empty()) boxWidth = std::max(boxWidth, titleSize.width + 52);
    const int top = title.empty() ? 18 : titleSize.height + 26;
    // Counts enough lines to pass the picture's lower edge: a height of 64 with 16 pixel lines
    // gives 68 / 16 + 1 = 5. The lineHeight test prevents a division by zero.
    const int besidePicture = picture && lineHeight > 0 ? (pictureHeight + 4) / lineHeight + 1 : 0;
    const BodyShown shown = showBody(screen, body, layout, boxWidth, top, pictureHeight, lineHeight, besidePicture);
    const int boxHeight = std::max(shown.contentHeight, kMinimumBoxHeight);

    wrn::ui::Window frame;
    frame.attributes = {{"iid", "IGZWinGen"},
                        {"paint", "yes"},
                        {"edgeimage", "yes"},
                        {"winflag_visible", "yes"},
                        {"area", area(0, 0, boxWidth, boxHeight + kButtonRowHeight)},
                        {"image", kFrameImage}};
    if (!title.empty())
        frame.children.push_back(
            text(kTitleFont, title, 21, 13, titleSize.width + 10, titleSize.height + 10, false, true));
    if (picture) {
        const int pictureTop = title.empty() ? 20 : titleSize.height + 28;
        wrn::ui::Window bitmap;
        bitmap.attributes = {{"iid", "IGZWinBMP"},
                             {"id", hexId(kPictureId)},
                             {"winflag_visible", "yes"},
                             {"area", area(26, pictureTop, pictureWidth, pictureHeight)}};
        frame.children.push_back(std::move(bitmap));
    }
    // The gutters of 5 explain the offsets: the window starts 5 pixels left of and above its text
    // and is 10 larger each way. Beside a picture the text begins 8 pixels after the picture's
    // right edge.
    frame.children.push_back(text(kBodyFont, shown.caption, picture ? pictureWidth + 29 : 21, top - 5,
                                  layout.width + 10, lineHeight * shown.lines + 10, shown.lines >= 2, true));
    if (shown.restLines >= 1)
        frame.children.push_back(text(kBodyFont, shown.rest, 21, top - 5 + lineHeight * besidePicture, boxWidth - 42,
                                      lineHeight * shown.restLines + 10, true, false));
    // Centres the row; the max turns the -12 of an empty row into 0.
    int x = (boxWidth - std::max(row, 0)) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // 12 pixels above and 34 of button leave 14 below within kButtonRowHeight.
        frame.children.push_back(button(buttons[i].id, x, boxHeight + 12, widths[i], kButtonHeight));
        x += widths[i] + kButtonGap;
    }

    topWindow = screen.addWindows({frame}, (width - boxWidth) / 2, (height - (boxHeight + kButtonRowHeight)) / 2, -1);
    buttonIds.clear();
    for (const Button& b : buttons)
        buttonIds.push_back(b.id);
    bodyWindow = screen.find(topWindow, kBodyId);
    // Pictures and captions are set by window handle, so they have to wait until addWindows has
    // made the windows.
    if (picture)
        if (const int bitmap = screen.find(topWindow, kPictureId); bitmap >= 0) screen.setImage(bitmap, *picture);
    for (const Button& b : buttons)
        if (const int window = screen.find(topWindow, b.id); window >= 0) screen.setText(window, b.caption);
    screen.raise(topWindow);
    screen.modal = topWindow;
    return topWindow;
}

void DialogBox::close(wrn::ui::Screen& screen) {
    // Makes closing twice harmless; a second pass would overwrite the modal window with -1.
    if (topWindow < 0) return;
    screen.remove(topWindow);
    screen.modal = savedModal;
    topWindow = -1;
    bodyWindow = -1;
    savedModal = -1;
}

bool DialogBox::ownsButton(const wrn::ui::Screen& screen, std::int32_t window) const {
    // The topWindow test has to stay, because close leaves buttonIds filled. Texts and the picture
    // are children of the box as well, so the id is compared too.
    if (topWindow < 0 || window < 0 || screen.parent(window) != topWindow) return false;
    return std::find(buttonIds.begin(), buttonIds.end(), screen.id(window)) != buttonIds.end();
}

} // namespace app
