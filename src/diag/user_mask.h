#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::diag {

// Whose name and home folder must never reach a log, a crash text or a crash dump that others may read.
struct User {
    std::string home;               // may be empty
    std::vector<std::string> names; // each at least 2 bytes, no "/" or "\", no two equal ignoring ASCII case
};

// The run's user, from HOME and USER only.
User thisUser();

// Appends a name unless it is shorter than 2 bytes, holds a separator, or is already there ignoring ASCII case.
void addName(User& user, std::string_view name);

// The text with every occurrence of the folder replaced by "%USERPROFILE%".
std::string withoutUserFolder(std::string_view text, std::string_view folder);

// The text with the home folder replaced by "%USERPROFILE%" and each name, as a whole path component, by
// "%USERNAME%".
std::string withoutUser(std::string_view text, const User& user);

// Overwrites each name in the bytes, as 8-bit and as UTF-16LE text, with underscores of the same length, so
// that the buffer keeps its size. Returns whether any byte changed.
bool maskUser(std::span<std::uint8_t> bytes, const User& user);

// maskUser over a whole file in place; false when the file is larger than the limit or can't be read or written.
bool maskUserInFile(const std::filesystem::path& path, const User& user, std::uint64_t byteLimit);

} // namespace wrn::diag
