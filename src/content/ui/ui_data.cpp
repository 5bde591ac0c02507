/*
 * Indexes the interface and text packages of an installation and its downloads, and serves window
 * scripts, pictures and strings from them by group and instance. The constructor fills the index;
 * each request then looks its resource up there and reads it on demand. String tables are parsed
 * once and cached, and texts, languageTexts and text all draw on them through table. A missing
 * resource gives an empty result, not an error.
 */
#include "content/ui/ui_data.h"

#include "content/downloads/downloads.h"
#include "content/install/installed_packs.h"
#include "content/settings/cameras.h"
#include "formats/hash.h"
#include "formats/picture/picture.h"
#include "ui/script/parse.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// The code points of Windows-1252's 0x80..0x9F; its five undefined bytes stand for themselves.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Lead and following bytes only; overlong forms and surrogates pass, as the game's own check lets them.
bool isUtf8(std::string_view text) {
    // Steps from lead byte to lead byte. A Windows-1252 é (0xE9) at the end of a text looks like
    // the lead of three bytes, finds none following, and so shows that the text isn't UTF-8.
    for (std::size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        std::size_t following = 0;
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0)
                following = 1;
            else if ((lead & 0xF0) == 0xE0)
                following = 2;
            else if ((lead & 0xF8) == 0xF0)
                following = 3;
            else
                return false;
        }
        // at is below the size here, so the subtraction can't wrap. The lead counts among the
        // bytes left: with one left, one following byte is already too many.
        if (following >= text.size() - at) return false;
        for (std::size_t k = 1; k <= following; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
        at += following + 1;
    }
    return true;
}

// Writes at most three bytes, enough for the codes asUtf8 passes, none of which is above 0xFFFF.
// 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

// Missing is no error; anything else the file system reports is.
fs::file_status statusOf(const fs::path& path) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    // The type is tested as well because a missing path may set the error code too.
    if (error && status.type() != fs::file_type::not_found)
        throw fs::filesystem_error("ui data: can't look into", path, error);
    return status;
}

// The packages of one text folder in path order; capitals in the extension count, sub-folders don't.
std::vector<fs::path> textPackages(const fs::path& folder) {
    std::vector<fs::path> packages;
    if (!fs::is_directory(statusOf(folder))) return packages;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && hash::lowered(entry.path().extension().string()) == ".package")
            packages.push_back(entry.path());
    // A directory is listed in no fixed order; sorting makes the order of indexing the same on
    // each run.
    std::sort(packages.begin(), packages.end());
    return packages;
}

// Falls back to language 1 when the table has no entry in the wanted one: with languages 1 and 3,
// asking for 2 gives 1. Whether 1 itself is there isn't tested.
std::uint8_t chosenLanguage(const str::StringTable& table, std::uint8_t language) {
    bool present = std::any_of(table.entries.begin(), table.entries.end(),
                               [&](const str::Entry& entry) { return entry.language == language; });
    return present ? language : 1;
}

} // namespace

// The text is judged as a whole: one byte that breaks UTF-8 has all of it read as Windows-1252,
// sequences that were valid included.
std::string asUtf8(std::string_view text) {
    if (isUtf8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 2);
    for (char byte : text) {
        auto value = static_cast<unsigned char>(byte);
        // Only 0x80 to 0x9F need the table, where 0x80 becomes 0x20AC. Other bytes equal their
        // code points, such as 0xE9 for é.
        appendUtf8(out, value >= 0x80 && value < 0xA0 ? kWindows1252High[value - 0x80] : char32_t(value));
    }
    return out;
}

// Downloads are added after all the installation's folders. A file system error in statusOf passes
// out of here, and no object is made.
UiData::UiData(const fs::path& installFolder) {
    for (const fs::path& res : cameras_detail::resFolders(installFolder))
        addResFolder(res);
    addDownloads(index);
}

// Missing packages and folders are passed over. Each text package is added with a group id hashed
// from its file name without the extension, while ui.package is added without one.
void UiData::addResFolder(const fs::path& res) {
    fs::path uiPackage = res / "UI" / "ui.package";
    fs::file_status status = statusOf(uiPackage);
    if (fs::exists(status) && !fs::is_directory(status)) index.addPackage(uiPackage);
    for (const fs::path& folder : {res / "StuffPack" / "Text", res / "Text"})
        for (const fs::path& package : textPackages(folder))
            index.addPackage(package, hash::groupId(package.stem().string()));
}

std::optional<std::vector<ui::Window>> UiData::script(std::uint32_t group, std::uint32_t instance) {
    const ResourceIndex::Resource* resource = index.find({kUiScriptType, group, instance, 0});
    if (!resource) return std::nullopt;
    std::vector<std::uint8_t> bytes = index.read(*resource);
    return ui::parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Nothing when the index has no such picture or when the decoder gives none.
std::optional<tga::Pixels> UiData::image(std::uint32_t group, std::uint32_t instance) {
    const ResourceIndex::Resource* resource = index.find({kUiPictureType, group, instance, 0});
    if (!resource) return std::nullopt;
    return wrn::image::decode(index.read(*resource), kUiPictureMaxSide);
}

const str::StringTable* UiData::table(std::uint32_t group, std::uint32_t instance) {
    // The index comes first, so a table no package holds any longer is never served from the cache.
    const ResourceIndex::Resource* resource = index.find({kStringTableType, group, instance, 0});
    if (!resource) return nullptr;
    // The group fills the upper half, so group 2, instance 5 gives 0x0000000200000005. The cast
    // comes first because shifting a 32-bit value by 32 is undefined.
    std::uint64_t key = std::uint64_t(group) << 32 | instance;
    auto cached = textCache.find(key);
    if (cached != textCache.end()) return &cached->second;
    // Parsed before the cache is touched, so a table that fails with an exception leaves no entry
    // behind.
    str::StringTable parsed = str::parse(index.read(*resource));
    return &textCache.emplace(key, std::move(parsed)).first->second;
}

// An empty list can mean a missing table or one without strings for the chosen language.
std::vector<std::string> UiData::texts(std::uint32_t group, std::uint32_t instance, std::uint8_t language) {
    std::vector<std::string> out;
    const str::StringTable* found = table(group, instance);
    if (!found) return out;
    for (const str::Entry* entry : found->forLanguage(chosenLanguage(*found, language)))
        out.push_back(asUtf8(entry->text));
    return out;
}

// List n - 1 holds the strings of language n: entries in languages 1, 3 and 3 give lists of one,
// none and two. The strings keep their stored bytes and aren't passed through asUtf8.
std::vector<std::vector<std::string>> UiData::languageTexts(std::uint32_t group, std::uint32_t instance) {
    std::vector<std::vector<std::string>> out;
    const str::StringTable* found = table(group, instance);
    if (!found) return out;
    for (const str::Entry& entry : found->entries) {
        // Language 0 has no list, and subtracting 1 from it would index far outside.
        if (entry.language == 0) continue;
        if (out.size() < entry.language) out.resize(entry.language);
        out[entry.language - 1].push_back(entry.text);
    }
    return out;
}

// The upper 16 bits of textId are the table's instance and the lower 16 a number counted from 1:
// 0x00050002 is the second string of table 5. Number 0 gives an empty text.
std::string UiData::text(std::uint32_t group, std::uint32_t textId, std::uint8_t language) {
    std::uint32_t number = textId & 0xFFFF;
    if (number == 0) return {};
    const str::StringTable* found = table(group, textId >> 16);
    if (!found) return {};
    std::vector<const str::Entry*> chosen = found->forLanguage(chosenLanguage(*found, language));
    // The fallback to language 1 is made for the table, not for a single string: if the chosen
    // language has three strings, number 4 is empty even when language 1 has it.
    return number <= chosen.size() ? asUtf8(chosen[number - 1]->text) : std::string();
}

} // namespace wrn::content
