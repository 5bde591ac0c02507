#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The game's options file "userProps.xml" and the program's own "wrenholdProps.xml" in the save folder's
// "Config" folder. Reading scans for option elements; saving edits the kept text in place, so everything the
// program does not change survives byte for byte.
namespace wrn::content {

inline constexpr std::size_t kMaxPropsFileSize = 1024 * 1024; // larger files are neither read nor saved
inline constexpr std::size_t kMaxPropKeys = 4096;
inline constexpr std::size_t kMaxPropText = 1024; // longest key or value, in bytes

struct UserProps {
    // Keys and values exactly as they stand in the file: no entity decoded, no space trimmed.
    std::map<std::string, std::string> values;

    // True for exactly "true", false for exactly "false", nothing otherwise.
    std::optional<bool> flag(const std::string& key) const;
};

// Key → (value, whether the option is a boolean), saved in key order.
using PropsToSave = std::map<std::string, std::pair<std::string, bool>>;

struct PagodaTuning {
    float slopeControlY = 1.0f;
    std::optional<float> eaveX;
    std::optional<float> eaveY;
    std::optional<float> diagonalEaveX;
    std::optional<float> diagonalEaveY;
};

// Never throws for a missing, unreadable or too large file: the result is then empty.
UserProps readPropsFile(const std::filesystem::path& file);
UserProps parseUserProps(std::string_view text);
UserProps readUserProps(const std::filesystem::path& saveFolder);
UserProps readZelProps(const std::filesystem::path& saveFolder);

PagodaTuning pagodaTuning(const UserProps& props);

// Change or add one option in a kept file text; on false the text is unchanged.
bool setUserProp(std::string& text, std::string_view key, std::string_view value, bool isBoolean);
bool setUserString(std::string& text, std::string_view key, std::string_view value);

// True only when the file on disk was replaced.
bool saveUserProps(const std::filesystem::path& saveFolder, const PropsToSave& options);
bool saveZelProps(const std::filesystem::path& saveFolder, const PropsToSave& options);
bool saveUserString(const std::filesystem::path& saveFolder, std::string_view key, std::string_view value);

namespace user_props_detail {
// 1 to 1024 bytes, each an ASCII letter or digit (or a point, when allowed): what an option may be saved as.
bool isOptionText(std::string_view text, bool allowPoint = false);
// "-" and 1 to 1023 digits: the one other form a number option is saved in.
bool isNegativeNumber(std::string_view text);
// The file's first `size` bytes, read in binary mode; nothing when fewer can be read.
std::optional<std::string> readBytes(const std::filesystem::path& file, std::uintmax_t size);
// The byte range of the first matching option's value in the text.
std::optional<std::pair<std::size_t, std::size_t>> findSetting(std::string_view text, std::string_view key);
// Reads the file (or starts from the template when it does not exist), lets `edit` change the text and
// replaces the file through its work file.
bool savePropsFile(const std::filesystem::path& saveFolder, std::string_view fileName,
                   const std::function<bool(std::string&)>& edit);
} // namespace user_props_detail

} // namespace wrn::content
