#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Caret steps and edits over UTF-8 bytes, shared by the text boxes and the cheat console. A byte 10xxxxxx continues
// a character and every other byte starts one; a text from a save or a paste may start with continuation bytes, so
// every backward step stops at 0. Offsets past the text count as its end.
namespace app::text_editing {

constexpr bool continuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }
// The space and the newline, the only word separators.
constexpr bool isSeparator(char byte) { return byte == ' ' || byte == '\n'; }

// The start of the character that holds the offset.
std::size_t characterStart(std::string_view text, std::size_t at);
// The first character start after the offset's character, or the end.
std::size_t characterEnd(std::string_view text, std::size_t at);
std::size_t previousCharacter(std::string_view text, std::size_t at);
std::size_t nextCharacter(std::string_view text, std::size_t at);
std::size_t countCharacters(std::string_view text);

// Back over separators, then back to the start of that word.
std::size_t previousWordStart(std::string_view text, std::size_t at);
// Forward to the next separator, then over the separators after it: the next word's start or the end.
std::size_t nextWordStart(std::string_view text, std::size_t at);

struct Selection {
    std::size_t anchor = 0;
    std::size_t caret = 0;
    bool operator==(const Selection&) const = default;
};

// The word under the caret, or the word just before a caret on a separator or at the end; the selection unchanged
// when the caret has no word on either side.
Selection wordAt(std::string_view text, Selection selection);

// Removes the bytes between the two offsets and answers where they began.
std::size_t erase(std::string& text, std::size_t from, std::size_t to);
// Inserts the input's characters at the offset while the text holds fewer than `maxCharacters`; answers the offset
// after the last one inserted.
std::size_t insertCharacters(std::string& text, std::size_t at, std::string_view input, std::size_t maxCharacters);

} // namespace app::text_editing
