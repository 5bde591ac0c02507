#include "ui/screen/screen.h"

#include "support/font_files.h"

#include "fuzz_target.h"
#include "ui_screen_setting.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

// A script's windows go into a Screen over an install without UI data: their captions lay out again, wrap, answer
// the mouse at a few points within their bytes, the screen is drawn as quads and pressed and released over, and
// every window is freed again when the tree goes.
namespace {

wrn::fuzz::UiScreenSetting& setting() {
    static wrn::fuzz::UiScreenSetting made(
        wrn::ui::Fonts{"[Font Styles]\ndefault = Noto Sans, 11\ncaption = Noto Sans, 13\n",
                       {wrn::test::notoSansRegular()}},
        {});
    return made;
}

// Past the end is no answer, and inside a character only the start of the text or of a line, where bad UTF-8 may
// begin with a continuation byte.
bool atCharacterBoundary(const wrn::ui::Screen& screen, int h, std::size_t index) {
    const std::string& text = screen.windows[static_cast<std::size_t>(h)].text;
    const std::vector<std::size_t>& starts = screen.windows[static_cast<std::size_t>(h)].lineStarts;
    if (index > text.size()) return false;
    if (index == 0 || index == text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) return true;
    return std::find(starts.begin(), starts.end(), index) != starts.end();
}

void exercise(wrn::ui::Screen& screen, int h) {
    const std::string caption = screen.text(h);
    screen.setText(h, "");
    screen.setText(h, caption);
    for (const std::string& line : screen.wrapText(screen.windows[static_cast<std::size_t>(h)].font, caption, 100))
        wrn::fuzz::require(line.size() <= caption.size(), "a wrapped line longer than its text");
    const wrn::ui::Point origin = screen.origin(h);
    for (int dx : {-5, 0, 7, 60}) {
        wrn::fuzz::require(atCharacterBoundary(screen, h, screen.textIndexAt(h, origin.x + dx)), "a one-line index");
        wrn::fuzz::require(atCharacterBoundary(screen, h, screen.textIndexAt(h, origin.x + dx, origin.y + dx)),
                           "a line index");
    }
    const int texture = screen.windows[static_cast<std::size_t>(h)].textTexture;
    if (texture >= 0) {
        const wrn::tga::Pixels& picture = screen.textures[static_cast<std::size_t>(texture)];
        wrn::fuzz::require(std::size_t{picture.width} * picture.height <= std::size_t{16} << 20, "a text picture");
    }
    wrn::fuzz::require(screen.visibleLines(h) >= 1, "no visible line");
    for (int child : screen.children(h))
        exercise(screen, child);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return wrn::fuzz::exerciseScript(setting(), data, size, [](wrn::ui::Screen& screen, int, const auto&) {
        for (int h : std::vector<int>(screen.topLevel))
            exercise(screen, h);
        for (const wrn::ui::Quad& q : screen.quads(1))
            wrn::fuzz::require(std::isfinite(q.texLeft + q.texTop + q.texRight + q.texBottom), "a quad's texture");
        for (int step = 0; step < 8; ++step) {
            const int x = step * 37 % 300;
            const int y = step * 53 % 200;
            screen.over(x, y);
            if (std::optional<int> clicked = screen.mouse(x, y, step % 3 != 2, step))
                wrn::fuzz::require(screen.windows[static_cast<std::size_t>(*clicked)].kind == wrn::ui::Screen::kButton,
                                   "a click on no button");
        }
    });
}
