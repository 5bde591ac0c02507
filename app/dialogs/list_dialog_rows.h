#pragma once

#include "ui/screen/screen.h"
#include "ui/script/window.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the phone book and the type picker share: their code-built text rows, the two row colours and the order of
// names.
namespace app {

inline constexpr wrn::ui::Rgba kPickedRowColor{0, 1, 0, 1};
inline constexpr wrn::ui::Rgba kRowColor{5.0f / 255.0f, 6.0f / 255.0f, 113.0f / 255.0f, 1};
inline constexpr std::uint32_t kListBarTrack = 0xA9591035;
inline constexpr std::uint32_t kListBarThumb = 0xA9591040;
inline constexpr const char* kListRowFont = "PhoneBooksListBox";

// Byte by byte, each byte lower-cased as the "C" locale does (A to Z only), whatever locale the process runs in, so
// that the order never changes with the player's system; a name that is a prefix of the other comes first. Negative,
// 0 or positive.
int compareNames(std::string_view a, std::string_view b);

// One row button of a list dialog, `width` × `height` at (0, 0), its caption 4 pixels in from the left.
wrn::ui::Window listDialogRow(std::uint32_t id, int width, int height);
// The row built under the list window with the text; -1 without a list window, so that no row stands on its own on
// the screen.
int addListDialogRow(wrn::ui::Screen& screen, int list, std::uint32_t id, int width, int height,
                     const std::string& text);
// The picked row's text green, every other row's the rows' blue.
void colourRows(wrn::ui::Screen& screen, const std::vector<int>& rows, std::size_t picked);

} // namespace app
