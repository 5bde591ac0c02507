/*
 * Shows a popup once the mouse has rested on the aspiration button, and lays it out around texts
 * of varying length. mouseAt starts and ends the hover, and update, called once a frame, waits out
 * the delay, then fills and shows the popup. The first fill loads the popup's script and measures
 * it; each fill then works downward from the header through the want to the footer, and finally
 * fits the tail to the anchor. attach must come first, since the other methods do nothing without
 * a screen.
 */
#include "app/panels/mood_meters.h"

#include "app/widgets/window_recipes.h"
#include "content/ui/ui_pictures.h"

namespace app {

namespace {

// Windows of the popup's script, by control id.
constexpr std::uint32_t kBody = 1;
constexpr std::uint32_t kTail = 2;
constexpr std::uint32_t kTailInsetChild = 1;
constexpr std::uint32_t kHeader = 0xA000;
constexpr std::uint32_t kFirstScriptText = 0xA001;
constexpr std::uint32_t kHeaderMark = 0xA002;
constexpr std::uint32_t kSecondScriptText = 0xA003;
constexpr std::uint32_t kTitle = 0xA004;
constexpr std::uint32_t kAspirationMark = 0xA005;
constexpr std::uint32_t kAspirationText = 0xA006;
constexpr std::uint32_t kFooterBack = 0xA007;
constexpr std::uint32_t kFooter = 0xA008;
constexpr std::uint32_t kWantHeading = 0xA009;
constexpr std::uint32_t kPopupWantBox = 0xA00A;
constexpr std::uint32_t kWantPicture = 0xA00B;
constexpr std::uint32_t kWantTitle = 0xA00C;
constexpr std::uint32_t kWantMark = 0xA00D;
constexpr std::uint32_t kWantText = 0xA00E;
constexpr std::array<std::uint32_t, 5> kWrapped{kFirstScriptText, kSecondScriptText, kWantTitle, kWantText, kFooter};

// Under the panel: the tail reaches down to the first when the second is shown.
constexpr std::uint32_t kTailReach = 0xA94E97E5;
constexpr std::uint32_t kTailReachFrom = 0x2E9CAC56;

constexpr int kWantBoxLeast = 53; // a want text ending past this grows the box

} // namespace

void AspirationPopup::attach(wrn::ui::Screen& on, int window) {
    screen = &on;
    panel = window;
    hoverButton = on.find(window, kAspirationHoverButton);
    on.setVisible(hoverButton, true);
}

int AspirationPopup::window(std::uint32_t id) const { return screen->find(popup, id); }

bool AspirationPopup::overButton(int x, int y) const {
    if (!screen || !screen->shown(hoverButton)) return false;
    return pointIn(screen->origin(hoverButton), {screen->width(hoverButton), screen->height(hoverButton)}, x, y);
}

void AspirationPopup::mouseAt(int x, int y) {
    if (!screen) return;
    mouse = {x, y};
    const bool over = overButton(x, y);
    // Only entering the button starts the clock; moving about on it doesn't restart the delay.
    if (over && !hovering) {
        hovering = true;
        hoverStart = now();
        shown = false;
        const int reach = screen->find(panel, kTailReach);
        const int from = screen->find(panel, kTailReachFrom);
        // Measured on entry and kept for the whole hover. Without both windows the offset is
        // empty, and layOutTail falls back to the tail's height from the script.
        if (reach >= 0 && from >= 0 && screen->shown(from))
            tailOffset = screen->y(reach) - screen->y(from);
        else
            tailOffset.reset();
    } else if (!over && hovering) {
        endHover();
    }
}

void AspirationPopup::hide() {
    if (!screen) return;
    // hovering and hoverStart are left alone, so if the mouse stays on the button, an update after
    // the delay fills and shows the popup again.
    shown = false;
    screen->setVisible(popup, false);
}

void AspirationPopup::endHover() {
    hovering = false;
    hide();
}

void AspirationPopup::update(const std::function<Content()>& content) {
    if (!screen || !hovering) return;
    // Checked again with the last known position, because the button can be hidden or moved
    // without any mouse movement.
    if (!overButton(mouse.x, mouse.y)) {
        endHover();
        return;
    }
    // Once shown, the popup isn't refilled, so content is called once per showing and not on every
    // frame.
    if (shown || now() - hoverStart < kDelay) return;
    // Filled before it becomes visible, so it doesn't appear with old texts or in its old place.
    fill(content());
    shown = true;
    screen->setVisible(popup, true);
    screen->raise(popup);
}

bool AspirationPopup::load() {
    wrn::ui::Screen& s = *screen;
    // Loaded with -1 as its parent, unlike a window of the panel; layOutTail accordingly places it
    // by the anchor's screen origin.
    popup = loadScript(s, kPanelScripts, kAspirationPopupScript, 0, 0, -1);
    if (popup < 0) return false;
    s.setVisible(popup, false);
    s.setPassive(popup);
    for (const std::uint32_t id : kWrapped)
        s.setWrapped(window(id), true);
    const int body = window(kBody);
    const int tail = window(kTail);
    const int footer = window(kFooter);
    // These must be read before the first layout, which resizes the same windows. If one of the
    // three is missing, the measures stay 0.
    if (body >= 0 && tail >= 0 && footer >= 0) {
        tailHeight = s.height(tail);
        // How far the body reaches below the tail's top: a body ending at 195 with the tail at 190
        // gives 5.
        bodyExtra = s.y(body) + s.height(body) - s.y(tail);
        tailRightGap = s.width(popup) - (s.x(tail) + s.width(tail));
        tailInset = s.x(s.find(tail, kTailInsetChild));
        footerGap = s.height(popup) - (s.y(footer) + s.height(footer));
    }
    wantBoxHeight = s.height(window(kPopupWantBox));
    return true;
}

void AspirationPopup::fill(const Content& content) {
    if (!screen || (popup < 0 && !load())) return;
    wrn::ui::Screen& s = *screen;
    // Each part starts from the bottom of the one before, so the order is fixed: header, want,
    // footer, tail.
    const int bottom = layOutWant(content, layOutHeader(content));
    const int footer = window(kFooter);
    s.move(footer, s.x(footer), bottom + 9);
    s.fitHeightToText(footer);
    const int back = window(kFooterBack);
    // The backing copies the footer's place and size, so it has to follow the footer's move and
    // fit.
    s.move(back, s.x(footer), s.y(footer));
    s.resize(back, s.width(footer), s.height(footer));
    layOutTail();
}

// The two script texts, the title and the aspiration text one under the other; the bottom of the last.
int AspirationPopup::layOutHeader(const Content& content) {
    wrn::ui::Screen& s = *screen;
    auto bottomOf = [&](int h) { return s.y(h) + s.height(h); };
    const int first = window(kFirstScriptText);
    const int second = window(kSecondScriptText);
    // Both heights are fitted first, since the second text's place depends on the first one's
    // bottom, and the header's height on the second's.
    s.fitHeightToText(first);
    s.fitHeightToText(second);
    s.move(second, s.x(second), bottomOf(first) - 2);
    const int mark = window(kHeaderMark);
    s.move(mark, s.x(mark), s.y(second) + 4);
    const int header = window(kHeader);
    // Ends the header exactly at the second text's bottom; the title then goes 3 below that.
    s.resize(header, s.width(header), bottomOf(second) - s.y(header));
    const int title = window(kTitle);
    s.setText(title, content.title);
    s.move(title, s.x(title), bottomOf(header) + 3);
    s.fitHeightToText(title);
    const int text = window(kAspirationText);
    s.setText(text, content.aspirationText);
    s.move(text, s.x(text), bottomOf(title));
    const int aspirationMark = window(kAspirationMark);
    s.move(aspirationMark, s.x(aspirationMark), s.y(text));
    return bottomOf(text);
}

// The want heading and box under `bottom` when there is a want; the bottom of what was laid out.
int AspirationPopup::layOutWant(const Content& content, int bottom) {
    wrn::ui::Screen& s = *screen;
    auto bottomOf = [&](int h) { return s.y(h) + s.height(h); };
    const int heading = window(kWantHeading);
    const int box = window(kPopupWantBox);
    s.setVisible(heading, content.want.has_value());
    s.setVisible(box, content.want.has_value());
    // With no want the bottom is passed through unchanged, so the footer moves up to just below
    // the aspiration text.
    if (!content.want) return bottom;
    const Want& want = *content.want;
    s.setText(heading, content.wantHeading);
    s.fitHeightToText(heading);
    s.move(heading, s.x(heading), bottom - 4);
    s.move(box, s.x(box), bottomOf(heading) - 3);

    const int place = window(kWantPicture);
    std::optional<wrn::tga::Pixels> picture;
    if (want.picture != 0) picture = s.data().image(kPanelPictures, want.picture);
    // An id whose picture can't be read is treated like no picture: the place is hidden, and the
    // mark beside it too.
    const bool pictureShown = place >= 0 && picture && picture->width > 0;
    if (pictureShown) {
        const wrn::ui::Size size = canvasSize(s, place);
        s.setImage(place, wrn::content::placed(*picture, static_cast<std::uint32_t>(size.width),
                                               static_cast<std::uint32_t>(size.height),
                                               (size.width - static_cast<int>(picture->width)) / 2,
                                               (size.height - static_cast<int>(picture->height)) / 2));
    }
    s.setVisible(place, pictureShown);
    s.setVisible(window(kWantMark), pictureShown && want.flag);

    const int title = window(kWantTitle);
    s.setText(title, want.title);
    s.fitHeightToText(title);
    const int text = window(kWantText);
    s.setText(text, want.text);
    // The text is measured inside the box, so its bottom can serve directly as the box's height.
    s.move(text, s.x(text), bottomOf(title) - 8);
    s.fitHeightToText(text);
    // From the box's own height each time, so a short want after a long one doesn't keep the grown box.
    const int textBottom = bottomOf(text);
    // A text ending at 60 makes the box 60 high; one ending at 50 gives the box its script height.
    s.resize(box, s.width(box), textBottom > kWantBoxLeast ? textBottom : wantBoxHeight);
    return bottomOf(box);
}

// The popup sized to its footer and moved so that its tail points at the anchor from above.
void AspirationPopup::layOutTail() {
    wrn::ui::Screen& s = *screen;
    const int anchor = s.find(panel, kAspirationPopupAnchor);
    const int body = window(kBody);
    const int tail = window(kTail);
    if (anchor < 0 || body < 0 || tail < 0) return;
    const int footer = window(kFooter);
    // How far the tail hangs down: the measured offset plus the inset when there is one, otherwise
    // the script's height.
    const int reach = tailOffset ? tailInset + *tailOffset : tailHeight;
    // The script's gap under the footer already includes the script's tail, so only the difference
    // is added. With a gap of 30, a footer ending at 200, a script tail of 20 and a reach of 45,
    // the height is 255.
    const int height = footerGap + reach + s.y(footer) + s.height(footer) - tailHeight;
    s.resize(popup, s.width(popup), height);
    // Keeps the body's overlap with the tail: with height 255, reach 45 and an overlap of 5, the
    // tail starts at 210 and the body ends at 215.
    s.resize(body, s.width(body), height + bodyExtra - reach - s.y(body));
    // The inset on both sides makes the tail's inner part as wide as the anchor.
    const int tailWidth = s.width(anchor) + 2 * tailInset;
    s.resize(tail, tailWidth, reach);
    s.move(tail, s.width(popup) - tailRightGap - tailWidth, height - reach);
    const wrn::ui::Point at = s.origin(anchor);
    // Puts the tail's inner left edge on the anchor's left edge and the popup's bottom on the
    // anchor's bottom. It reads the tail's x, so the tail must be moved first.
    s.move(popup, at.x - (s.x(tail) + tailInset), at.y + s.height(anchor) - height);
}

} // namespace app
