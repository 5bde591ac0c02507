#pragma once

#include "ui/screen/screen.h"
#include "ui/script/window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Windows built in code in the vocabulary of the game's UI scripts, and the one door through which panels load and
// read scripts. Each recipe writes its keys in one fixed order, so two panels building the same row give equal
// attribute lists.
namespace app {

inline constexpr std::uint32_t kPanelScripts = 0xA99D8A11;   // the UI script group of every panel
inline constexpr std::uint32_t kPanelPictures = 0x499DB772;  // the UI picture group of every built window
inline constexpr std::uint32_t kFirstOptionRow = 0x00A00000; // ids of code-built option rows, + row
inline constexpr const char* kDefaultRowImage = "{499db772,ac76e165}";
inline constexpr const char* kTextNormalColour = "(5,6,113)";
inline constexpr const char* kTextDisabledColour = "(84,85,105)";
inline constexpr const char* kTextHighlightedColour = "(204,214,255)";

// "0x" and eight lower-case hexadecimal digits.
std::string controlId(std::uint32_t id);
// "(0,0,width,height)", and "(x,y,x + width,y + height)".
std::string areaOf(int width, int height);
std::string areaAt(int x, int y, int width, int height);
// "{group,instance}", eight lower-case hexadecimal digits each.
std::string imageName(std::uint32_t group, std::uint32_t instance);

// A check button of an option list or options page.
wrn::ui::Window optionRow(std::uint32_t id, int width, int height, std::string_view image, std::string_view gutters,
                          std::string_view align);
// A radio-check button of a choice group built in code, at its area within the group.
wrn::ui::Window radioRow(std::uint32_t id, std::string_view area);
// A caption that takes no mouse, such as a group title; it has no id.
wrn::ui::Window label(std::string_view area, std::string_view gutters);
// A row of a list dialog, in the given font.
wrn::ui::Window listButton(std::uint32_t id, std::string_view area, std::string_view font);
enum class Mouse { takes, ignores };
// A plain window that paints the picture over its area.
wrn::ui::Window picturePiece(std::string_view area, std::string_view image, Mouse mouse = Mouse::takes);
// A plain parent for built windows.
wrn::ui::Window holder(int width, int height);

// `Screen::load` and `UiData::script` that take a script the parser refuses as missing: such a script may come from a
// pack or a download, and a panel must not end the game over it. The refusal is logged once.
int loadScript(wrn::ui::Screen& screen, std::uint32_t group, std::uint32_t instance, int x, int y, int parent);
std::optional<std::vector<wrn::ui::Window>> readScript(wrn::content::UiData& data, std::uint32_t group,
                                                       std::uint32_t instance);

// Whether the point lies in the rectangle of that size at the origin, right and bottom edges outside.
constexpr bool pointIn(wrn::ui::Point origin, wrn::ui::Size size, int x, int y) {
    return x >= origin.x && y >= origin.y && x - origin.x < size.width && y - origin.y < size.height;
}

// The size of a picture made at a window's size: each side clamped to 1..4096, since a download's script may give a
// window of any size and the picture is made again on every refresh.
inline constexpr int kMaxCanvasSide = 4096;
wrn::ui::Size canvasSize(int width, int height);
wrn::ui::Size canvasSize(const wrn::ui::Screen& screen, int window);

} // namespace app
