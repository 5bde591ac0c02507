#include "app/widgets/text_editing.h"
#include "app/dialogs/cheat_console.h"
#include "app/widgets/description_box.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <array>
#include <string>

// Arbitrary bytes as a box's and the console's text, then a script of keys, typing and caret moves: caret and anchor
// must stay inside the text and on character starts. Neither has windows, so only the editing runs.
namespace {

using wrn::platform::Key;

wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made(wrn::ui::Fonts{"[Font Styles]\n", {}}, {});
    return made;
}

bool onStart(const std::string& text, std::size_t at) {
    return at <= text.size() && (at == 0 || at == text.size() || !app::text_editing::continuesCharacter(text[at]));
}

// Return would run the line as a cheat, which isn't editing.
constexpr std::array<Key, 10> kKeys{Key::Left,   Key::Right,  Key::Home, Key::End, Key::Backspace,
                                    Key::Delete, Key::Escape, Key::A,    Key::Up,  Key::Down};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::vector<std::uint8_t>> pieces = wrn::fuzz::lengthPrefixedPieces({data, size}, 2);
    const std::string text(pieces[0].begin(), pieces[0].end());
    const std::vector<std::uint8_t>& script = pieces[1];
    static wrn::ui::Screen screen(*setting().data, setting().fonts);

    app::DescriptionBox box;
    box.startTextInput = box.stopTextInput = [] {};
    box.maxLength = 1000;
    box.text = text;
    box.caret = box.anchor = text.size();
    box.focused = true;
    app::CheatConsole console;
    console.startTextInput = console.stopTextInput = [] {};
    console.line = text.size() <= app::CheatConsole::kMaxLine ? text : std::string();
    console.caret = console.line.size();
    console.focused = true;

    for (std::size_t at = 0; at < script.size(); ++at) {
        const std::uint8_t op = script[at];
        const std::uint8_t operand = at + 1 < script.size() ? script[at + 1] : 0;
        switch (op % 5) {
        case 0: // a key, with shift and control from the high bits
            box.key(screen, kKeys[op / 5 % kKeys.size()], (op & 0x40) != 0, (op & 0x80) != 0);
            console.key(screen, kKeys[op / 5 % kKeys.size()], nullptr);
            console.open = console.focused = true; // Escape closed it
            break;
        case 1: { // typing the next few bytes
            const std::size_t count =
                std::min<std::size_t>(operand % 8, script.size() - std::min(script.size(), at + 2));
            const std::string typed(script.begin() + static_cast<std::ptrdiff_t>(std::min(script.size(), at + 2)),
                                    script.begin() +
                                        static_cast<std::ptrdiff_t>(std::min(script.size(), at + 2 + count)));
            box.type(screen, typed);
            console.text(screen, typed);
            at += 1 + count;
            break;
        }
        case 2: // a caret from the toolkit, anywhere
            box.caret = app::text_editing::characterStart(box.text, operand * box.text.size() / 255);
            if ((op & 0x80) == 0) box.anchor = box.caret;
            ++at;
            break;
        case 3:
            box.selectWord();
            break;
        default:
            box.eraseSelection();
            break;
        }
        wrn::fuzz::require(onStart(box.text, box.caret) && onStart(box.text, box.anchor),
                           "the box's caret or anchor off a character start");
        wrn::fuzz::require(onStart(console.line, console.caret), "the console's caret off a character start");
        wrn::fuzz::require(console.line.size() <= app::CheatConsole::kMaxLine, "the console's line past its limit");
    }
    return 0;
}
