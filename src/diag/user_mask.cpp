/*
 * Hides a user's name and home folder in text, and the name in raw bytes. Text may change its
 * length, so there marks replace the home folder first and then each name; buffers and files must
 * keep their size, so there the names are overwritten in place. Both ways ignore ASCII case, ask
 * for a separator before a name and refuse a match that runs on into a longer word. thisUser() and
 * addName() fill the User that the masking functions read.
 */
#include "diag/user_mask.h"

#include <cstdlib>
#include <fstream>
#include <optional>

namespace wrn::diag {
namespace {

constexpr std::string_view kProfileMark = "%USERPROFILE%";
constexpr std::string_view kNameMark = "%USERNAME%";

// Takes a number rather than a char so that it serves single bytes and UTF-16 units alike, as do
// the next two functions.
bool isSeparator(unsigned value) { return value == '/' || value == '\\'; }

unsigned lowerAscii(unsigned value) { return value >= 'A' && value <= 'Z' ? value + ('a' - 'A') : value; }

// A character that can continue a name: a match followed by one of these is only the start of a longer word.
bool isNameChar(unsigned value) {
    return (value >= 'a' && value <= 'z') || (value >= 'A' && value <= 'Z') || (value >= '0' && value <= '9') ||
           value == '-' || value == '.' || value == '_' || value >= 128;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(a[i])) != lowerAscii(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool endsWord(std::string_view text, std::size_t end) {
    return end == text.size() || !isNameChar(static_cast<unsigned char>(text[end]));
}

// Either separator matches the other, so the folder "C:\Users\ann" is found in "c:/users/ann/x".
// It isn't found in "C:\Users\anna", where a name character follows the match.
bool folderAt(std::string_view text, std::size_t pos, std::string_view folder) {
    if (text.size() - pos < folder.size()) return false;
    for (std::size_t i = 0; i < folder.size(); ++i) {
        unsigned a = static_cast<unsigned char>(text[pos + i]);
        unsigned b = static_cast<unsigned char>(folder[i]);
        if (isSeparator(a) && isSeparator(b)) continue;
        if (lowerAscii(a) != lowerAscii(b)) return false;
    }
    return endsWord(text, pos + folder.size());
}

std::string_view withoutTrailingSeparators(std::string_view path) {
    while (!path.empty() && isSeparator(static_cast<unsigned char>(path.back())))
        path.remove_suffix(1);
    return path;
}

std::string withoutName(std::string_view text, std::string_view name) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Without the separator in front, a short name would be masked inside ordinary words: for
        // "ann", "/data/ann/x" becomes "/data/%USERNAME%/x", while "planned" stays as it is.
        if (pos > 0 && isSeparator(static_cast<unsigned char>(text[pos - 1])) && text.size() - pos >= name.size() &&
            equalIgnoringCase(text.substr(pos, name.size()), name) && endsWord(text, pos + name.size())) {
            out += kNameMark;
            pos += name.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

// The name as UTF-16 units; none when it is not valid UTF-8.
std::optional<std::u16string> utf16Of(std::string_view name) {
    std::u16string units;
    std::size_t pos = 0;
    while (pos < name.size()) {
        unsigned lead = static_cast<unsigned char>(name[pos++]);
        unsigned followers = 0;
        std::uint32_t value = lead;
        if (lead < 0x80) {
        } else if (lead < 0xC0) {
            return std::nullopt; // a continuation byte without a lead
        } else if (lead < 0xE0) {
            followers = 1, value = lead & 0x1F;
        } else if (lead < 0xF0) {
            followers = 2, value = lead & 0x0F;
        } else if (lead < 0xF8) {
            followers = 3, value = lead & 0x07;
        } else {
            return std::nullopt;
        }
        for (unsigned i = 0; i < followers; ++i) {
            if (pos == name.size()) return std::nullopt;
            unsigned next = static_cast<unsigned char>(name[pos++]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            value = value << 6 | (next & 0x3F);
        }
        if (value >= 0x10000) {
            // A unit holds 16 bits, so larger values are split into a surrogate pair: 0x1F600 less
            // 0x10000 is 0xF600, whose upper part 0x3D gives 0xD83D and whose lower ten bits 0x200
            // give 0xDE00.
            value -= 0x10000;
            units += static_cast<char16_t>(0xD800 + (value >> 10));
            units += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            units += static_cast<char16_t>(value);
        }
    }
    return units;
}

unsigned unitAt(std::span<const std::uint8_t> bytes, std::size_t pos) { return bytes[pos] | bytes[pos + 1] << 8; }

bool maskNarrowAt(std::span<std::uint8_t> bytes, std::size_t pos, std::string_view name) {
    // pos must be at least 1, because the byte before it is read; maskUser starts its loop there.
    if (!isSeparator(bytes[pos - 1]) || bytes.size() - pos < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lowerAscii(bytes[pos + i]) != lowerAscii(static_cast<unsigned char>(name[i]))) return false;
    std::size_t end = pos + name.size();
    if (end < bytes.size() && isNameChar(bytes[end])) return false;
    for (std::size_t i = pos; i < end; ++i)
        bytes[i] = '_';
    return true;
}

bool maskWideAt(std::span<std::uint8_t> bytes, std::size_t pos, std::u16string_view name) {
    // Halving the remaining bytes counts whole units, so the comparison below can't read past an
    // odd byte at the end.
    if (pos < 2 || !isSeparator(unitAt(bytes, pos - 2)) || (bytes.size() - pos) / 2 < name.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lowerAscii(unitAt(bytes, pos + 2 * i)) != lowerAscii(name[i])) return false;
    std::size_t end = pos + 2 * name.size();
    if (bytes.size() - end >= 2 && isNameChar(unitAt(bytes, end))) return false;
    for (std::size_t i = pos; i < end; i += 2)
        bytes[i] = '_', bytes[i + 1] = 0;
    return true;
}

} // namespace

User thisUser() {
    User user;
    if (const char* home = std::getenv("HOME")) user.home = home;
    if (const char* name = std::getenv("USER")) addName(user, name);
    // The home folder's own name usually equals the user name; it still counts when USER is unset.
    std::string_view home = withoutTrailingSeparators(user.home);
    // With HOME "/home/ann/" the trailing slash has to be gone by now, or the last component would
    // be empty. addName ignores the result when USER already gave the same name.
    if (auto last = home.find_last_of("/\\"); last != std::string_view::npos) addName(user, home.substr(last + 1));
    return user;
}

void addName(User& user, std::string_view name) {
    if (name.size() < 2 || name.find_first_of("/\\") != std::string_view::npos) return;
    for (const std::string& known : user.names)
        if (equalIgnoringCase(known, name)) return;
    user.names.emplace_back(name);
}

std::string withoutUserFolder(std::string_view text, std::string_view folder) {
    // Trimming lets the folder match with or without a separator after it, and turns "/" into an
    // empty text. The length test below must stop that case: an empty folder could match without
    // moving pos forward, and the loop would never end.
    folder = withoutTrailingSeparators(folder);
    // A folder this short ("C:", "/a") would match all over ordinary text.
    if (folder.size() <= 2) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (folderAt(text, pos, folder)) {
            out += kProfileMark;
            pos += folder.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::string withoutUser(std::string_view text, const User& user) {
    // The folder goes first because it usually contains the name: once "/home/ann" had become
    // "/home/%USERNAME%", it would no longer match.
    std::string out = withoutUserFolder(text, user.home);
    for (const std::string& name : user.names)
        out = withoutName(out, name);
    return out;
}

bool maskUser(std::span<std::uint8_t> bytes, const User& user) {
    bool changed = false;
    for (const std::string& name : user.names) {
        std::optional<std::u16string> wide = utf16Of(name);
        // Steps by one byte, so that UTF-16 text is found at odd positions too.
        for (std::size_t pos = 1; pos < bytes.size(); ++pos) {
            if (maskNarrowAt(bytes, pos, name))
                changed = true;
            else if (wide && maskWideAt(bytes, pos, *wide))
                changed = true;
        }
    }
    return changed;
}

bool maskUserInFile(const std::filesystem::path& path, const User& user, std::uint64_t byteLimit) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > byteLimit) return false;
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return false;
    // Finding nothing to hide counts as success, and the file is left unwritten.
    if (!maskUser(bytes, user)) return true;
    // A file stream needs a seek between reading and writing, and this one also goes back to the
    // start. The buffer still has the size that was read, so the new bytes cover the old ones
    // exactly.
    file.seekp(0);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    return file.good();
}

} // namespace wrn::diag
