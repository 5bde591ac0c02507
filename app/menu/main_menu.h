#pragma once

#include "formats/nhood/nhoodid.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <string_view>
#include <vector>

namespace app {

// Windows of the main menu's script that more than one of its steps finds.
inline constexpr std::uint32_t kBackdrop = 0xDA36C7D;
inline constexpr std::uint32_t kPreviousPage = 0x1004;
inline constexpr std::uint32_t kNextPage = 0x1005;
inline constexpr std::uint32_t kHiddenOverGame = 0x8DC06B6A;
inline constexpr std::uint32_t kBackPanel = 0x3000;

// Two clicks at most this far apart are a double click: on a menu tile it opens the neighborhood (a lone click
// turns into its preview), on a lot in the neighborhood it enters the lot.
inline constexpr std::uint64_t kDoubleClickNs = 250'000'000;

// Files the menu reads whole: anything larger is no picture a menu shows, and is treated as unreadable.
inline constexpr std::uintmax_t kLargestMenuFile = std::uintmax_t{64} << 20;
// The tile pictures read at once; the rest wait for a free read, so a long list can't flood the disk.
inline constexpr int kMostTileReads = 4;

// The preview's buttons for a neighborhood's sub-neighborhoods: the pack that brings them (its bit in the installed
// packs mask, and the pack value of their id records), the button, and the id record types counted.
struct SubHoodButton {
    std::uint32_t packBit;
    std::uint32_t button;
    std::uint32_t firstType;
    std::uint32_t lastType;
};
inline constexpr std::array<SubHoodButton, 4> kSubHoodButtons{{
    {1, 0x2007, 2, 2},  // university
    {2, 0x2008, 3, 3},  // downtown
    {3, 0x2009, 4, 4},  // suburb
    {10, 0x2010, 5, 7}, // the holiday places
}};

// The file's bytes; empty when it is missing, can't be read or is larger than kLargestMenuFile.
std::vector<std::uint8_t> readMenuFile(const std::filesystem::path& file);

using MenuFileReader = std::function<std::vector<std::uint8_t>(const std::filesystem::path&)>;
// One task of its own per file, reading it with `read`, at most kMostTileReads at once; the futures in file order.
std::vector<std::shared_future<std::vector<std::uint8_t>>>
startTilePictures(const std::vector<std::filesystem::path>& files, const MenuFileReader& read = readMenuFile);

// The sub-neighborhoods of the row's kind that the id records give the neighborhood of that folder name.
std::size_t subHoodCount(const std::map<std::uint32_t, wrn::nhoodid::NeighborhoodId>& records,
                         std::string_view folderName, const SubHoodButton& row);

} // namespace app
