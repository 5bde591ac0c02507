#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace wrn::content {

inline constexpr std::uint64_t kMaxCatalogLotBytes = 268'435'456; // 256 MiB
inline constexpr std::uint32_t kMaxLotNumber = 99'999'999;        // lot numbers have 8 digits

enum class CatalogFileKind { Lot, CharacterFile };

// What a folded LotCatalog file name is: "cx_" + 8 digits + ".package", or "cx_character_cx_" + 8 digits + "_"
// + text + ".package"; with the 8 digits that name the lot.
struct CatalogName {
    CatalogFileKind kind;
    std::string lotDigits;
};
std::optional<CatalogName> catalogName(std::string_view foldedName);

// The name of a lot character file once its lot is renumbered: the new number, then the file's own name from
// the "_" after the old digits on, as the pack spelled it.
std::string renamedCharacterFile(std::string_view fileName, std::uint32_t lotNumber);

// Copies a shipped lot package to `to` (which must not exist yet) without the bytes behind its last used
// byte, as minor version 2 and with 65537 + the pack's game number at offset 64. Returns the bytes written;
// throws std::runtime_error, and lets the package reader's errors through.
std::uint64_t importCatalogLot(const std::filesystem::path& from, const std::filesystem::path& to,
                               std::int32_t gameNumber, std::uint64_t maxBytes);

} // namespace wrn::content
