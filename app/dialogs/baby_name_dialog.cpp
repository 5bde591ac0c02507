/*
 * Runs the modal window in which the player names one or more newborn babies. open loads the
 * window, shows the panel for one baby or for several and fills a box for each; mouse, key and
 * text input then change the focused box's text, caret and anchor, and show copies that state to
 * the screen. The text between anchor and caret is the selection. Names live in `boxes`, which
 * close empties, so they have to be read with names before closing.
 */
#include "app/dialogs/baby_name_dialog.h"

#include "app/widgets/text_editing.h"
#include "app/widgets/window_recipes.h"
#include "platform/events.h"

#include <algorithm>

namespace app {

namespace edit = text_editing;
using wrn::platform::Key;

BabyNameDialog::BabyNameDialog()
    : startTextInput(wrn::platform::startTextInput), stopTextInput(wrn::platform::stopTextInput) {}

bool BabyNameDialog::open(wrn::ui::Screen& screen, int width, int height, const std::vector<Baby>& babies) {
    // An earlier window must go first: this puts its saved modal window back, so that `savedModal`
    // below doesn't pick up the dialog's own old window.
    close(screen);
    window = loadScript(screen, kPanelScripts, kScript, 0, 0, -1);
    if (window < 0) return false;
    savedModal = screen.modal;

    for (std::uint32_t k = 0; k < kPanelCount; ++k)
        screen.setVisible(screen.find(window, kFirstPanel + k), false);
    const int panel = screen.find(window, babies.size() > 1 ? kTwinsPanel : kOneBabyPanel);
    screen.setVisible(panel, true);

    for (std::size_t n = 0; n < babies.size(); ++n) {
        Box box;
        // Babies beyond the boxes on the panel get no window or picture, but still an entry, so
        // names returns one name for each baby in the order given.
        if (n < kShownBoxes) {
            const auto number = static_cast<std::uint32_t>(n);
            box.window = screen.find(panel, number + 1);
            // Children are numbered by baby: the second one (n = 1) has text box 2 and the picture
            // one past the first of its kind.
            screen.setVisible(screen.find(panel, (babies[n].flag ? kFlagPicture : kNoFlagPicture) + number), true);
        }
        box.text = babies[n].name;
        box.caret = box.text.size();
        // Anchor at the start and caret at the end select the whole name, so the first typed text
        // replaces it.
        box.anchor = 0;
        screen.setText(box.window, box.text);
        boxes.push_back(std::move(box));
    }

    const int panelWidth = screen.width(panel);
    const int panelHeight = screen.height(panel);
    // The window shrinks or grows to the chosen panel before it is centred: a panel 300 wide on a
    // screen of 800 starts at x = 250.
    screen.resize(window, panelWidth, panelHeight);
    screen.move(window, (width - panelWidth) / 2, (height - panelHeight) / 2);
    screen.raise(window);
    screen.modal = window;

    focused = 0;
    showAll(screen);
    startTextInput();
    return true;
}

void BabyNameDialog::close(wrn::ui::Screen& screen) {
    // A closed dialog returns here, so text input is stopped and the modal window restored only
    // once for each opening.
    if (window < 0) return;
    stopTextInput();
    screen.remove(window);
    screen.modal = savedModal;
    window = savedModal = -1;
    boxes.clear();
    dragging = false;
}

std::vector<std::string> BabyNameDialog::names() const {
    std::vector<std::string> all;
    for (const Box& box : boxes)
        all.push_back(box.text);
    return all;
}

bool BabyNameDialog::clickedOk(const wrn::ui::Screen& screen, int clickedWindow) const {
    return window >= 0 && clickedWindow >= 0 && screen.id(clickedWindow) == kOk && screen.shown(clickedWindow);
}

void BabyNameDialog::mouseDown(wrn::ui::Screen& screen, int x, int y) {
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        Box& box = boxes[k];
        if (box.window < 0) continue;
        if (!pointIn(screen.origin(box.window), {screen.width(box.window), screen.height(box.window)}, x, y)) continue;
        // Caret and anchor start together, which drops any selection; mouseMoved then moves the
        // caret alone, and the selection grows from the point clicked. characterStart keeps both
        // off the middle of a character.
        box.caret = box.anchor = edit::characterStart(box.text, screen.textIndexAt(box.window, x));
        focused = k;
        dragging = true;
        showAll(screen);
        return;
    }
}

// Height is ignored, so a drag that slips above or below the box still selects in the box it began
// in.
void BabyNameDialog::mouseMoved(wrn::ui::Screen& screen, int x, int /*y*/) {
    if (!dragging) return;
    Box* box = editedBox();
    if (!box) return;
    box->caret = edit::characterStart(box->text, screen.textIndexAt(box->window, x));
    show(screen, focused);
}

void BabyNameDialog::key(wrn::ui::Screen& screen, Key pressed) {
    Box* box = editedBox();
    if (!box) return;
    const std::string& text = box->text;
    switch (pressed) {
    case Key::Backspace:
        // A selection is erased in place of the neighbouring character, not together with it.
        if (!eraseSelection() && box->caret > 0)
            box->caret = box->anchor = edit::erase(box->text, edit::previousCharacter(text, box->caret), box->caret);
        break;
    case Key::Delete:
        // The caret stays where it is, since the text goes from behind it; anchor and caret are
        // already equal when nothing was selected.
        if (!eraseSelection() && box->caret < text.size())
            edit::erase(box->text, box->caret, edit::nextCharacter(text, box->caret));
        break;
    case Key::Home:
        box->caret = box->anchor = 0;
        break;
    case Key::End:
        box->caret = box->anchor = text.size();
        break;
    case Key::Left:
        box->caret = box->anchor = edit::previousCharacter(text, box->caret);
        break;
    case Key::Right:
        box->caret = box->anchor = edit::nextCharacter(text, box->caret);
        break;
    default:
        return;
    }
    show(screen, focused);
}

void BabyNameDialog::text(wrn::ui::Screen& screen, const std::string& typed) {
    Box* box = editedBox();
    if (!box) return;
    // Erased before inserting, so the replaced characters don't count towards kMaxCharacters.
    eraseSelection();
    box->caret = edit::insertCharacters(box->text, box->caret, typed, kMaxCharacters);
    box->anchor = box->caret;
    show(screen, focused);
}

// Every box is redrawn because the one losing the focus must also lose its caret and selection. An
// index past the end is harmless to the input methods, as editedBox then gives null.
void BabyNameDialog::focus(wrn::ui::Screen& screen, std::size_t box) {
    focused = box;
    showAll(screen);
}

void BabyNameDialog::show(wrn::ui::Screen& screen, std::size_t index) {
    if (index >= boxes.size()) return;
    const Box& box = boxes[index];
    screen.setText(box.window, box.text);
    if (index == focused) {
        screen.setSelection(box.window, box.anchor, box.caret);
        screen.setCaret(box.window, box.caret);
    } else {
        screen.setSelection(box.window, 0, 0);
        screen.setCaret(box.window, std::nullopt);
    }
}

// Acts on the focused box and tells whether there was a selection; key uses the answer to decide
// if a single character should go.
bool BabyNameDialog::eraseSelection() {
    if (focused >= boxes.size()) return false;
    Box& box = boxes[focused];
    if (box.caret == box.anchor) return false;
    box.caret = box.anchor = edit::erase(box.text, box.anchor, box.caret);
    return true;
}

// Null for a baby without a box on the panel and whenever the dialog is closed, as `boxes` is
// empty then; keys, typing and drags are ignored in both cases.
BabyNameDialog::Box* BabyNameDialog::editedBox() {
    if (focused >= boxes.size() || boxes[focused].window < 0) return nullptr;
    return &boxes[focused];
}

void BabyNameDialog::showAll(wrn::ui::Screen& screen) {
    for (std::size_t k = 0; k < boxes.size(); ++k)
        show(screen, k);
}

} // namespace app
