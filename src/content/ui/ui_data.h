#pragma once

#include "content/install/resource_index.h"
#include "formats/code/str.h"
#include "formats/picture/pixels.h"
#include "ui/script/window.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The game's user-interface data: the UI and text packages of every pack and the downloads, merged into one
// index, with the texts, pictures and UI scripts the interface asks for by group and instance.
namespace wrn::content {

inline constexpr std::uint32_t kUiScriptType = 0x00000000;
inline constexpr std::uint32_t kUiPictureType = 0x856DDBAC;
inline constexpr std::uint32_t kStringTableType = 0x53545223;
inline constexpr std::uint32_t kUiPictureMaxSide = 16384;

// The game's texts are UTF-8 or Windows-1252; anything that isn't UTF-8 throughout is read as Windows-1252.
std::string asUtf8(std::string_view text);

// Opened once at start, used from the main thread only: lookups fill the text cache without a lock.
class UiData {
public:
    // Throws what the pack finder and the package reader throw, and the file system's error for a Res or text
    // folder that can't be looked into; a missing file or folder is no error.
    explicit UiData(const std::filesystem::path& installFolder);

    // Nothing when the index has no such script; bad script text throws the parser's error.
    std::optional<std::vector<ui::Window>> script(std::uint32_t group, std::uint32_t instance);
    // Nothing when the picture is absent or doesn't decode.
    std::optional<tga::Pixels> image(std::uint32_t group, std::uint32_t instance);

    // The texts of the language, or of language 1 when the table has none of it, as UTF-8.
    std::vector<std::string> texts(std::uint32_t group, std::uint32_t instance, std::uint8_t language);
    // List k holds the texts of language k + 1 as stored; language 0 is left out.
    std::vector<std::vector<std::string>> languageTexts(std::uint32_t group, std::uint32_t instance);
    // The table's instance in the high 16 bits of textId, a 1-based text number in the low 16 bits.
    std::string text(std::uint32_t group, std::uint32_t textId, std::uint8_t language);

    const ResourceIndex& resources() const { return index; }

private:
    void addResFolder(const std::filesystem::path& res);
    // Null when the index has no such table; read and parse errors reach the caller and cache nothing.
    const str::StringTable* table(std::uint32_t group, std::uint32_t instance);

    ResourceIndex index;
    std::unordered_map<std::uint64_t, str::StringTable> textCache; // group << 32 | instance
};

} // namespace wrn::content
