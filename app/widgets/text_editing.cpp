/*
 * Moves a caret by characters and words and edits the text at it; offsets are cut to the text's
 * length before a byte is read. characterStart and characterEnd find the two ends of a character,
 * and the character steps, the count and the insert are built on them. Nothing is kept between
 * calls: the caller holds the text and the caret and takes the new offset from the result.
 */
#include "app/widgets/text_editing.h"

#include <algorithm>

namespace app::text_editing {

std::size_t characterStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == text.size()) return at;
    // In the bytes 61 C3 A9, offset 2 is on the continuation byte A9 and steps back to 1.
    while (at > 0 && continuesCharacter(text[at]))
        --at;
    return at;
}

std::size_t characterEnd(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && continuesCharacter(text[at]))
        ++at;
    return at;
}

std::size_t previousCharacter(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    if (at == 0) return 0;
    return characterStart(text, at - 1);
}

std::size_t nextCharacter(std::string_view text, std::size_t at) { return characterEnd(text, at); }

std::size_t countCharacters(std::string_view text) {
    std::size_t count = 0;
    // characterEnd moves on by at least one byte, so the loop ends. A run of continuation bytes at
    // the very start counts as one character.
    for (std::size_t at = 0; at < text.size(); at = characterEnd(text, at))
        ++count;
    return count;
}

std::size_t previousWordStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && isSeparator(text[at - 1]))
        --at;
    while (at > 0 && !isSeparator(text[at - 1]))
        --at;
    // Where continuation bytes follow the separator, this moves back onto the separator they
    // continue, so the answer is still a character start.
    return characterStart(text, at);
}

std::size_t nextWordStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at < text.size() && !isSeparator(text[at]))
        ++at;
    while (at < text.size() && isSeparator(text[at]))
        ++at;
    // A stray continuation byte after the separators belongs to the separator before it.
    while (at < text.size() && continuesCharacter(text[at]))
        ++at;
    return at;
}

// The anchor goes to the word's start and the caret to its end: in "go to", caret 1 or 2 gives {0,
// 2}.
Selection wordAt(std::string_view text, Selection selection) {
    const std::size_t caret = std::min(selection.caret, text.size());
    const auto wordStart = [&](std::size_t from) {
        while (from > 0 && !isSeparator(text[from - 1]))
            --from;
        return characterStart(text, from);
    };
    if (caret < text.size() && !isSeparator(text[caret])) {
        std::size_t end = caret;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        return {wordStart(caret), end};
    }
    if (caret > 0 && !isSeparator(text[caret - 1])) return {wordStart(caret), caret};
    return selection;
}

// The offsets may come in either order: 5 and 2 remove bytes 2 to 4 and answer 2.
std::size_t erase(std::string& text, std::size_t from, std::size_t to) {
    const std::size_t start = std::min({from, to, text.size()});
    const std::size_t end = std::min(std::max(from, to), text.size());
    text.erase(start, end - start);
    return start;
}

std::size_t insertCharacters(std::string& text, std::size_t at, std::string_view input, std::size_t maxCharacters) {
    at = std::min(at, text.size());
    // Counted once, then raised with each insert. With "ab", a limit of 3 and "xy" at offset 1,
    // only x goes in and the answer is 2.
    std::size_t count = countCharacters(text);
    for (std::size_t from = 0; from < input.size() && count < maxCharacters; ++count) {
        const std::size_t to = characterEnd(input, from);
        text.insert(at, input.substr(from, to - from));
        at += to - from;
        from = to;
    }
    // Stray continuation bytes the insert put behind a character start now belong to it.
    while (at < text.size() && continuesCharacter(text[at]))
        ++at;
    return at;
}

} // namespace app::text_editing
