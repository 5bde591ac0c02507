/*
 * Finds the folders of the base game and its packs in the registry text of a Wine prefix.
 * registeredPacks climbs from the install to "drive_c", takes the folder above as the prefix and
 * reads its "system.reg"; wineRegisteredPacks indexes that text and wraps it in three lookups;
 * readPackRecords goes from the base game's key to the pack list and on to each pack's key. Values
 * stay in their escaped spelling until a lookup decodes them, and Windows paths are then mapped
 * into the prefix. Whatever can't be read or mapped is left out of the result.
 */
#include "paths/registered_packs.h"

#include "paths/path_text.h"

#include <fstream>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wrn::paths {

namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxRegistryBytes = 64 * 1024 * 1024;
constexpr std::size_t kMaxListedPacks = 32;
constexpr std::string_view kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
constexpr std::string_view kBaseGameProgram = "Zora2.exe";
constexpr std::string_view kSoftwarePrefix = "software\\";
constexpr std::string_view kWow64Prefix = "software\\wow6432node\\";
constexpr std::string_view kDwordPrefix = "dword:";
constexpr std::size_t kDwordDigits = 8;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes one to four bytes by the size of the code point: 0xE9 becomes C3 A9. Surrogates must not
// come here alone; appendUtf16Escape joins or drops them first.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
    auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

bool isHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A "\x" escape: one to four hex digits giving a UTF-16 unit; surrogate pairs are joined across two escapes.
// `highSurrogate` carries the first half of a pair to the next escape; 0, which no surrogate is, when none waits.
void appendUtf16Escape(std::string& out, std::string_view text, std::size_t& pos, std::uint32_t& highSurrogate) {
    std::uint32_t unit = 0;
    std::size_t digits = 0;
    // Reading stops at the first character that isn't a hex digit, so "\xe9s" gives the unit E9
    // and leaves the "s" as plain text.
    for (; digits < 4 && pos < text.size() && hexDigit(text[pos]) >= 0; ++digits, ++pos)
        unit = unit * 16 + static_cast<std::uint32_t>(hexDigit(text[pos]));
    // Without digits it is no number, so the letter is kept, as simpleEscape does with letters it
    // doesn't know.
    if (digits == 0) {
        highSurrogate = 0;
        out.push_back('x');
        return;
    }
    // Taking the waiting half out also clears it, so it can't be joined to more than one later
    // escape.
    std::uint32_t high = std::exchange(highSurrogate, 0);
    if (isHighSurrogate(unit)) {
        highSurrogate = unit;
    } else if (isLowSurrogate(unit)) {
        // D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. A second half with no first
        // half waiting is dropped.
        if (high) appendUtf8(out, 0x10000 + (high - 0xD800) * 0x400 + (unit - 0xDC00));
    } else {
        appendUtf8(out, unit);
    }
}

char simpleEscape(char c) {
    switch (c) {
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    case '0':
        return '\0';
    default:
        // This covers the escaped backslash and the escaped quote, which stand for themselves.
        return c;
    }
}

// Decodes the quoted text that begins at `pos` (just past its opening quote); leaves `pos` past the closing one.
std::optional<std::string> quoted(std::string_view text, std::size_t& pos) {
    std::string out;
    std::uint32_t highSurrogate = 0;
    while (pos < text.size()) {
        char c = text[pos++];
        if (c == '"') return out;
        if (c != '\\') {
            out.push_back(c);
            continue;
        }
        // A backslash with nothing after it leaves the text unfinished, which is the same failure
        // as a missing closing quote.
        if (pos >= text.size()) return std::nullopt;
        // The escaped character is consumed here, so an escaped quote never reaches the test that
        // ends the text.
        char escaped = text[pos++];
        if (escaped == 'x') {
            appendUtf16Escape(out, text, pos, highSurrogate);
        } else {
            highSurrogate = 0;
            out.push_back(simpleEscape(escaped));
        }
    }
    return std::nullopt;
}

// `start` must not lie past the end of the text, or substr throws. The line comes without its
// newline but keeps a carriage return.
std::string_view lineAt(std::string_view text, std::size_t start) {
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// dwordOf wants an exact length, so a carriage return left at the end of a line would make it
// refuse a good value.
std::string_view trimValueEnd(std::string_view value) {
    while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
        value.remove_suffix(1);
    return value;
}

// Wine's registry text with an index from each lower-cased key name to the line after its header.
class WineRegistry {
public:
    explicit WineRegistry(std::string_view text) : text(text) {
        for (std::size_t start = 0; start < text.size();) {
            std::string_view line = lineAt(text, start);
            // The extra one steps over the newline. On a last line without one, `next` is one past
            // the end, hence the std::min before it is stored.
            std::size_t next = start + line.size() + 1;
            // try_emplace keeps the first header when two keys have the same name once
            // lower-cased.
            if (line.starts_with('['))
                index.try_emplace(lowerAscii(std::string(keyName(line))), std::min(next, text.size()));
            start = next;
        }
    }

    std::optional<std::string> raw(const std::string& key, const char* name) const {
        std::string lower = lowerAscii(std::string(key));
        if (lower.size() > kSoftwarePrefix.size() && lower.starts_with(kSoftwarePrefix)) {
            // 64-bit Windows keeps the machine-wide settings of 32-bit programs under Wow6432Node,
            // so "Software\Microsoft" is tried as "software\wow6432node\microsoft" first. The
            // fallback is per value: a key present in both places can answer one value from each.
            std::string wow64 = std::string(kWow64Prefix) + lower.substr(kSoftwarePrefix.size());
            if (std::optional<std::string> value = rawIn(wow64, name)) return value;
        }
        return rawIn(lower, name);
    }

private:
    static std::string keyName(std::string_view header) {
        std::size_t close = header.find(']');
        // The name ends at the first closing bracket, so whatever follows it on the header line is
        // ignored. `close` is at least 1, since the line starts with the opening bracket.
        std::string_view inside = header.substr(1, close == std::string_view::npos ? close : close - 1);
        std::string name;
        for (std::size_t i = 0; i < inside.size(); ++i) {
            name.push_back(inside[i]);
            // Headers spell each separator as two backslashes; skipping the second makes the name
            // match keys written with one.
            if (inside[i] == '\\' && i + 1 < inside.size() && inside[i + 1] == '\\') ++i;
        }
        return name;
    }

    // `lowerKey` has to be lower-cased already, because the index holds lower-cased names and is
    // searched exactly.
    std::optional<std::string> rawIn(const std::string& lowerKey, const char* name) const {
        auto found = index.find(lowerKey);
        if (found == index.end()) return std::nullopt;
        std::string wanted = lowerAscii(std::string(name));
        for (std::size_t start = found->second; start < text.size();) {
            std::string_view line = lineAt(text, start);
            start += line.size() + 1;
            // The next header ends this key's values; reading on would answer with a value of
            // another key.
            if (line.starts_with('[')) return std::nullopt;
            // Named values start with a quote; other lines, such as Wine's "#time=", are passed
            // over.
            if (!line.starts_with('"')) continue;
            std::size_t pos = 1;
            std::optional<std::string> valueName = quoted(line, pos);
            // quoted leaves `pos` just past the closing quote, where the equals sign must stand.
            // Decoding the name first lets it contain an equals sign itself.
            if (!valueName || pos >= line.size() || line[pos] != '=') continue;
            if (lowerAscii(std::string(*valueName)) == wanted) return std::string(trimValueEnd(line.substr(pos + 1)));
        }
        return std::nullopt;
    }

    // A view into the caller's text, with the index holding offsets into it, so the text must
    // outlive this object.
    std::string_view text;
    std::unordered_map<std::string, std::size_t> index;
};

std::optional<std::uint32_t> dwordOf(std::string_view value) {
    // The exact length means exactly eight digits, which fill 32 bits without overflow:
    // "dword:0000000a" gives 10.
    if (value.size() != kDwordPrefix.size() + kDwordDigits || !value.starts_with(kDwordPrefix)) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : value.substr(kDwordPrefix.size())) {
        int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A Windows path such as C:\Program Files\... as a folder inside the prefix; empty when it can't be mapped.
path prefixPathOf(const std::string& windowsPath, const path& prefix) {
    // The shortest path accepted is a drive's root such as "C:\". Network paths and relative ones
    // give the empty path.
    if (windowsPath.size() < 3 || !isAsciiLetter(windowsPath[0]) || windowsPath[1] != ':' || windowsPath[2] != '\\')
        return {};
    char drive = lowerAscii(std::string(windowsPath.substr(0, 1)))[0];
    // Wine keeps its other drives as entries in "dosdevices", so "D:\Games" becomes
    // "dosdevices/d:/Games" in the prefix.
    path local = drive == 'c' ? prefix / "drive_c" : prefix / "dosdevices" / (std::string(1, drive) + ":");
    // Windows takes either slash as a separator and resolves "." and ".." by the spelling, never above the
    // drive's root; so the folder stays inside the prefix whatever the registry says.
    std::vector<path> elements;
    std::string_view rest = std::string_view(windowsPath).substr(3);
    while (!rest.empty()) {
        std::size_t cut = rest.find_first_of("\\/");
        std::string_view piece = rest.substr(0, cut);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        if (piece.empty() || piece == ".") continue;
        if (piece == "..") {
            // "C:\Games\..\..\Zora" drops "Games", ignores the second "..", and ends as
            // "drive_c/Zora".
            if (!elements.empty()) elements.pop_back();
            continue;
        }
        std::optional<path> element = pathFromUtf8(piece);
        // One piece that can't be converted fails the whole path; leaving it out would name a
        // different folder.
        if (!element) return {};
        elements.push_back(std::move(*element));
    }
    for (const path& element : elements)
        local /= element;
    return local;
}

std::vector<std::string_view> listedPacks(std::string_view list) {
    std::vector<std::string_view> items;
    while (items.size() < kMaxListedPacks) {
        std::size_t comma = list.find(',');
        // Empty items are kept because a pack's number is its position in the list. The items are
        // views, so the list's text must stay alive while they are used.
        items.push_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return items;
}

std::optional<std::string> readRegistryFile(const path& file) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    // The size is checked before the buffer is allocated; a missing file ends here too, through
    // the error.
    if (error || size > kMaxRegistryBytes) return std::nullopt;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    std::ifstream in(file, std::ios::binary);
    // A file that shrank since it was measured gives fewer bytes than asked for, which counts as a
    // failure.
    if (!in.read(buffer.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return buffer;
}

} // namespace

std::vector<RegisteredPack> readPackRecords(const RegistryString& stringValue, const RegistryDword& dwordValue,
                                            const WindowsPathToLocal& toPath) {
    std::vector<RegisteredPack> packs;
    const std::string baseKey = std::string(kAppPathsKey) + std::string(kBaseGameProgram);
    // A base game without a usable path isn't the end: the packs are still read, and the list then
    // has no entry numbered 0.
    if (std::optional<std::string> basePath = stringValue(baseKey, "Path")) {
        if (path folder = toPath(*basePath); !folder.empty()) packs.push_back({std::move(folder), 0});
    }
    // The base game's key names another key, and that one holds the list of packs.
    std::optional<std::string> gameKey = stringValue(baseKey, "Game Registry");
    if (!gameKey) return packs;
    std::optional<std::string> installed = stringValue(*gameKey, "EPsInstalled");
    if (!installed) return packs;
    std::vector<std::string_view> items = listedPacks(*installed);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string_view item = items[i];
        // The item becomes the last part of a key name, so one with a slash in it would point to
        // some other key.
        if (item.empty() || item.find_first_of("/\\") != std::string_view::npos) continue;
        std::string packKey = std::string(kAppPathsKey) + std::string(item);
        std::optional<std::uint32_t> isInstalled = dwordValue(packKey, "Installed");
        std::optional<std::string> packPath = stringValue(packKey, "Path");
        if (!isInstalled || *isInstalled == 0 || !packPath) continue;
        // The number comes from the position, not from the count of packs found: in "A.exe,,C.exe"
        // the last one is 3 although the second is skipped.
        if (path folder = toPath(*packPath); !folder.empty())
            packs.push_back({std::move(folder), static_cast<std::uint32_t>(i + 1)});
    }
    return packs;
}

std::vector<RegisteredPack> wineRegisteredPacks(std::string_view systemReg, const path& prefix) {
    WineRegistry registry(systemReg);
    auto stringValue = [&registry](const std::string& key, const char* name) -> std::optional<std::string> {
        std::optional<std::string> value = registry.raw(key, name);
        // A raw value still has its opening quote, which tells a string from a dword or binary
        // value; decoding starts just past it.
        if (!value || !value->starts_with('"')) return std::nullopt;
        std::size_t pos = 1;
        return quoted(*value, pos);
    };
    auto dwordValue = [&registry](const std::string& key, const char* name) -> std::optional<std::uint32_t> {
        std::optional<std::string> value = registry.raw(key, name);
        return value ? dwordOf(*value) : std::nullopt;
    };
    auto toPath = [&prefix](const std::string& windowsPath) { return prefixPathOf(windowsPath, prefix); };
    return readPackRecords(stringValue, dwordValue, toPath);
}

std::vector<RegisteredPack> registeredPacks(const path& install) {
    std::error_code error;
    // With links resolved, an install reached through a link from outside the prefix is still
    // climbed along its real location.
    path folder = fs::weakly_canonical(install, error);
    if (error) return {};
    // The climb ends at the nearest "drive_c" or at the root. The root is its own parent, so
    // without the has_relative_path test the loop wouldn't end there. "/p/drive_c/Games" gives the
    // prefix "/p".
    while (folder.has_relative_path() && foldedName(folder.filename()) != "drive_c")
        folder = folder.parent_path();
    if (!folder.has_relative_path()) return {};
    path prefix = folder.parent_path();
    std::optional<std::string> text = readRegistryFile(prefix / "system.reg");
    if (!text) return {};
    return wineRegisteredPacks(*text, prefix);
}

} // namespace wrn::paths
