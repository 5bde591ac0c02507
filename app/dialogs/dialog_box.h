#pragma once

#include "formats/picture/pixels.h"
#include "ui/screen/screen.h"
#include "ui/script/window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace app {

// The game's plain message box: a frame with an optional title, a body wrapped to a sensible width, an optional
// picture beside it and a row of buttons, built as UI windows and modal while open. It holds no answer: its user
// compares a clicked window with its buttons and closes it.
class DialogBox {
public:
    struct Button {
        std::uint32_t id = 0;
        std::string caption;
    };

    // The game's font style ids and the text colour, in the UI scripts' vocabulary.
    static constexpr const char* kTitleFont = "0x4a809916";
    static constexpr const char* kBodyFont = "0x8d2a495c";
    static constexpr const char* kButtonFont = "0x4a809919";
    static constexpr const char* kTextColor = "(5,6,113)";
    static constexpr std::uint32_t kBodyId = 0xB0D1;
    static constexpr std::uint32_t kPictureId = 0xB0D2;
    static constexpr const char* kFrameImage = "{499db772,a9500615}";
    static constexpr const char* kButtonImage = "{499db772,a9500630}";

    // Opens the box centred on a UI screen of this size, replacing one that is open; gives its top window.
    std::int32_t open(wrn::ui::Screen& screen, int width, int height, std::string_view title, std::string_view body,
                      const std::vector<Button>& buttons, const std::optional<wrn::tga::Pixels>& picture);
    // The one way every user closes it: the window goes and the modal window from before comes back.
    void close(wrn::ui::Screen& screen);
    bool isOpen() const { return topWindow >= 0; }
    // Whether a clicked window is one of this open box's buttons.
    bool ownsButton(const wrn::ui::Screen& screen, std::int32_t window) const;

    std::int32_t topWindow = -1;
    std::int32_t bodyWindow = -1;
    std::int32_t savedModal = -1;
    std::vector<std::uint32_t> buttonIds;
};

// Every "\r\n" and every lone "\r" made one "\n".
std::string lineBreaks(std::string_view text);

// The buttons' widths with nearly equal ones made equal, each at least 82.
std::vector<int> evenButtonWidths(std::vector<int> widths);

struct BodyLayout {
    int width = 0;
    int lines = 0;

    bool operator==(const BodyLayout&) const = default;
};

// The body's wrap width and line count: neither a long ribbon nor a tall column, never narrower than its widest word.
BodyLayout bodyLayout(wrn::ui::Screen& screen, std::string_view text, int minimumWidth, int reserve);

// The part of the text that fills its first `lines` lines wrapped at `width`, and the rest from its first non-blank.
std::pair<std::string, std::string> splitAfterLines(wrn::ui::Screen& screen, std::string_view text, int width,
                                                    int lines);

// One text window and one button window of the box, as a UI script would write them.
wrn::ui::Window text(std::string_view font, std::string_view caption, int x, int y, int width, int height, bool wrapped,
                     bool bodyId);
wrn::ui::Window button(std::uint32_t id, int x, int y, int width, int height);

} // namespace app
