#pragma once

#include "support/raw_package.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

// The resources of the game's UI packages as the UI data reads them: string tables, scripts and pictures.
namespace wrn::test {

inline constexpr std::uint32_t kUiScriptResource = 0x00000000;
inline constexpr std::uint32_t kUiPictureResource = 0x856DDBAC;
inline constexpr std::uint32_t kStringTableResource = 0x53545223;

struct Text {
    std::uint8_t language;
    std::string text;
};

// An STR# table of the language-coded form, its entries in the order given (languages may interleave).
std::vector<std::uint8_t> stringTable(const std::vector<Text>& texts);
RawEntry tableEntry(std::uint32_t group, std::uint32_t instance, const std::vector<Text>& texts);
RawEntry scriptEntry(std::uint32_t group, std::uint32_t instance, std::string_view script);
RawEntry pictureEntry(std::uint32_t group, std::uint32_t instance, std::vector<std::uint8_t> tga);

// A package of tables that each hold one language-1 text.
void writeTexts(const std::filesystem::path& path,
                const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>& tables);
void writePackage(const std::filesystem::path& path, std::vector<RawEntry> entries);

} // namespace wrn::test
