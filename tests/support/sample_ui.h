#pragma once

#include "support/raw_package.h"

#include <cstdint>
#include <filesystem>
#include <vector>

// The sample install's user interface: its one UI package, which every screen's scripts join, and its fonts.
namespace wrn::test {

inline constexpr std::uint32_t kMenuGroup = 0xA99D8A11;
inline constexpr std::uint32_t kMainMenuScript = 0x49001017;
inline constexpr std::uint32_t kMenuBackdrop = 0x49A01017; // the main menu's flat picture
inline constexpr std::uint8_t kMenuColour[3] = {200, 120, 40};
inline constexpr int kMenuWidth = 800;
inline constexpr int kMenuHeight = 600;

// The main menu: one top window 800 x 600 showing a picture of one flat colour.
std::vector<RawEntry> sampleMenuEntries();

// Every screen's entries in one package; a key written twice throws, so two screens never shadow each other.
std::vector<RawEntry> sampleUiEntries();

// "Base/TZData/Res/UI/ui.package" of the install with sampleUiEntries(), and "UI/Fonts" beside it with a
// "FontStyle.ini" and one ".mxf" face (Noto Sans).
void writeSampleUi(const std::filesystem::path& install);

} // namespace wrn::test
