/*
 * Runs the baby name, phone book and type picker dialogs one after another on a single screen,
 * built from a package in which the input replaces one script. Each exercise makes its entries
 * from the input bytes, opens its dialog, goes over the windows that exist at that point and
 * closes it again. Because the screen is shared, a dialog must hand back all its windows before
 * the next one opens, which is checked after each. A dialog that refuses to open ends its exercise
 * early and must leave no window either.
 */
#include "app/dialogs/baby_name_dialog.h"
#include "app/dialogs/phone_book_dialog.h"
#include "app/dialogs/type_picker_dialog.h"
#include "app/widgets/text_editing.h"

#include "content/ui/ui_data.h"
#include "support/dialog_scripts.h"
#include "support/ui_package.h"
#include "ui/screen/screen.h"

#include "fuzz_target.h"
#include "lot_screen_setting.h"

#include <array>
#include <string>
#include <vector>

// The input stands for one of the dialogs' scripts (its first byte picks the baby names, phone book, cell or type
// picker script) beside the others as the tests write them. Each dialog opens with names, flags and values made from
// the input, takes a click, a press and a drag on every window, every editing key, typing, sorts, views, pages and
// new portraits, and closes; afterwards no window may be left and every caret must stand on a character start inside
// its name.
namespace {

namespace dialogs = wrn::test::dialogs;
using wrn::platform::Key;

// The first byte modulo 4 picks the place: 5 % 4 = 1 is the phone book. Reordering would change
// what saved inputs test.
constexpr std::array<std::uint32_t, 4> kReplaced{dialogs::kBabyNamesScript, dialogs::kPhoneBookScript,
                                                 dialogs::kCellScript, dialogs::kTypePickerScript};

// Static, because entries and options keep only a pointer to the picture and it has to outlive the
// dialogs.
const wrn::tga::Pixels& portrait() {
    static const wrn::tga::Pixels made = dialogs::solid(6, 5, {180, 90, 40, 255});
    return made;
}

// No width but a height of 3, and no pixel bytes: the degenerate picture that drawing and scaling
// must accept.
const wrn::tga::Pixels& emptyPicture() {
    static const wrn::tga::Pixels made{0, 3, {}};
    return made;
}

// A name of up to 24 bytes from the input, stray continuation bytes and all.
std::string nameAt(const std::uint8_t* bytes, std::size_t size, std::size_t from) {
    std::string name;
    // The starting place also sets the longest length, from % 25: a start at 1 gives at most 1
    // byte, at 16 up to 16. A start past the input gives an empty name.
    for (std::size_t at = from; at < size && name.size() < from % 25; ++at)
        name += static_cast<char>(bytes[at]);
    return name;
}

void requireNoWindowLeft(const wrn::ui::Screen& screen) {
    // Closed windows stay in the list and are marked free, so none is in use when there are as
    // many free ones as windows.
    wrn::fuzz::require(screen.topLevel.empty() && screen.freeWindows.size() == screen.windows.size(),
                       "a dialog left a window behind");
}

void requireCaretsOnCharacters(const app::BabyNameDialog& dialog) {
    for (const app::BabyNameDialog::Box& box : dialog.boxes) {
        for (const std::size_t at : {box.caret, box.anchor}) {
            wrn::fuzz::require(at <= box.text.size(), "a caret past its name");
            // The end is tested first, so no byte past the name is looked at. Place 0 is allowed
            // in any case, as a name made from raw input can begin with a stray continuation byte.
            wrn::fuzz::require(at == box.text.size() || !app::text_editing::continuesCharacter(box.text[at]) || at == 0,
                               "a caret inside a character");
        }
    }
}

void exerciseBabyNames(wrn::ui::Screen& screen, const std::uint8_t* bytes, std::size_t size) {
    app::BabyNameDialog dialog;
    // Empty callbacks stand in for the platform's text input, so focus changes have something to
    // call.
    dialog.startTextInput = [] {};
    dialog.stopTextInput = [] {};
    std::vector<app::BabyNameDialog::Baby> babies;
    for (std::size_t k = 0; k < 6; ++k)
        babies.push_back({k < size && bytes[k] % 2 == 1, nameAt(bytes, size, 3 * k + 1)});
    if (!dialog.open(screen, 640, 480, babies)) return;
    const int count = static_cast<int>(screen.windows.size());
    for (int h = 0; h < count; ++h) {
        const wrn::ui::Point at = screen.origin(h);
        dialog.clickedOk(screen, h);
        dialog.mouseDown(screen, at.x + 1, at.y + 1);
        dialog.mouseMoved(screen, at.x + screen.width(h), at.y);
        // Ends the drag by hand, as no button release is sent; otherwise the next window would
        // start in the middle of this one.
        dialog.dragging = false;
    }
    // Goes one past the six babies, so focus, keys and typing are also tried with a box that has
    // no baby.
    for (std::size_t box = 0; box < 7; ++box) {
        dialog.focus(screen, box);
        for (const Key key : {Key::Right, Key::Backspace, Key::Left, Key::Delete, Key::End, Key::Home, Key::Return})
            dialog.key(screen, key);
        // Types a two-byte and a three-byte UTF-8 character, then raw input bytes, so the carets
        // are tested against characters of several lengths and broken ones.
        dialog.text(screen, "\xC3\xA9\xE2\x82\xAC" + nameAt(bytes, size, box + 2));
        requireCaretsOnCharacters(dialog);
        if (box < dialog.boxes.size() && dialog.boxes[box].window >= 0)
            wrn::fuzz::require(dialog.boxes[box].caret <= dialog.boxes[box].text.size(), "a caret past its name");
    }
    wrn::fuzz::require(dialog.names().size() == babies.size(), "a name lost");
    dialog.close(screen);
}

void exercisePhoneBook(wrn::ui::Screen& screen, const std::uint8_t* bytes, std::size_t size) {
    app::PhoneBookDialog dialog;
    dialog.fullName = [](const std::string& first, const std::string& last) { return first + " " + last; };
    std::vector<app::PhoneBookDialog::Entry> entries;
    for (std::size_t k = 0; k < 12; ++k) {
        // One byte sets an entry's id, picture, flags and numbers. 200 gives id 0, no picture,
        // only flagD, relationship -56 as a signed byte and chemistry 12. A short input fills up
        // with zeros, and twelve entries over five ids must contain duplicates.
        const std::uint8_t b = k < size ? bytes[k] : 0;
        app::PhoneBookDialog::Entry entry;
        entry.id = static_cast<std::int16_t>(b % 5);
        entry.firstName = nameAt(bytes, size, k + 1);
        entry.lastName = nameAt(bytes, size, k + 7);
        entry.picture = b % 3 == 0 ? &portrait() : b % 3 == 1 ? &emptyPicture() : nullptr;
        entry.flagA = b & 1, entry.flagB = b & 2, entry.flagC = b & 4, entry.flagD = b & 8;
        entry.relationship = static_cast<std::int8_t>(b);
        entry.chemistry = b >> 4;
        entries.push_back(std::move(entry));
    }
    // The texts carry format marks, %n among them, so one used as a printf format would show up as
    // a crash.
    if (!dialog.open(screen, 640, 480, "%s%n{}", "%s %d %n {}", entries)) return;
    const int count = static_cast<int>(screen.windows.size());
    std::optional<short> answer;
    // A click may close the dialog, which ends the loop.
    for (int h = 0; h < count && dialog.isOpen(); ++h) {
        dialog.clicked(screen, h, answer);
        // With an empty list no index is valid, so the pick is judged only when there are entries.
        wrn::fuzz::require(dialog.entries.empty() || dialog.pickedEntry < dialog.entries.size(),
                           "a pick past the list");
        dialog.rows.wheel(screen.origin(h).x, screen.origin(h).y, h % 2 == 0 ? 1 : -1);
    }
    // Runs even if a click has closed the dialog, so updating, sorting, changing view and closing
    // must all accept a closed one.
    dialog.updatePictures(screen, [](std::int16_t id) { return id % 2 == 0 ? &portrait() : nullptr; });
    for (const app::PhoneBookDialog::Sort sort :
         {app::PhoneBookDialog::byRelationship, app::PhoneBookDialog::byChemistry, app::PhoneBookDialog::byName})
        dialog.sortEntries(screen, sort);
    dialog.showView(screen, false);
    dialog.showView(screen, true);
    dialog.close(screen);
}

void exerciseTypePicker(wrn::ui::Screen& screen, const std::uint8_t* bytes, std::size_t size) {
    app::TypePickerDialog dialog;
    std::vector<app::TypePickerDialog::Option> options;
    for (std::size_t k = 0; k < 10; ++k)
        options.push_back({static_cast<std::uint32_t>(k), nameAt(bytes, size, k + 1)});
    // An even input size gives the solid portrait, an odd one the picture without pixels.
    if (!dialog.open(screen, 640, 480, "%s", "%n", options, size % 2 == 0 ? &portrait() : &emptyPicture())) return;
    const int count = static_cast<int>(screen.windows.size());
    std::optional<unsigned int> answer;
    for (int h = 0; h < count && dialog.isOpen(); ++h) {
        dialog.clicked(screen, h, answer);
        wrn::fuzz::require(dialog.options.empty() || dialog.picked < dialog.options.size(), "a pick past the list");
    }
    dialog.close(screen);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    wrn::fuzz::LotScreenSetting& made = wrn::fuzz::lotScreenSetting();
    const std::uint32_t replaced = kReplaced[data[0] % kReplaced.size()];
    std::vector<wrn::test::RawEntry> entries = dialogs::resourcesWithout(replaced);
    // The bytes after the first become the script; a one-byte input makes it empty.
    entries.push_back(wrn::test::scriptEntry(wrn::test::panels::kScriptGroup, replaced,
                                             std::string(reinterpret_cast<const char*>(data + 1), size - 1)));
    wrn::test::writePackage(made.res / "UI" / "ui.package", std::move(entries));
    wrn::content::UiData ui(made.install.install());
    wrn::ui::Screen screen(ui, made.fonts);
    // The exercises get the whole input, first byte included, so names and flags come from the
    // same bytes as the script.
    exerciseBabyNames(screen, data, size);
    requireNoWindowLeft(screen);
    exercisePhoneBook(screen, data, size);
    requireNoWindowLeft(screen);
    exerciseTypePicker(screen, data, size);
    requireNoWindowLeft(screen);
    return 0;
}
