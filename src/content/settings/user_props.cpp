/*
 * Reads and edits key/value options in an XML-like text by plain string search, without building a
 * document tree. Reading caps the file size, loads the bytes and scans them into a map, from which
 * typed lookups such as the pagoda numbers are taken. Editing works on the raw text instead: a
 * setter checks key and value first, then either overwrites the bytes of the existing value or
 * inserts a new line before the closing root tag. Both directions search for the same key
 * attribute prefix.
 */
#include "content/settings/user_props.h"

#include "diag/log.h"
#include "formats/leading_number.h"

#include <cmath>
#include <fstream>
#include <system_error>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;

// The leading space makes this match a whole attribute name, so an attribute that merely ends in
// "key" is not taken for it.
constexpr std::string_view kKeyAttribute = " key=\"";
constexpr std::string_view kRootClose = "</cGZPropertySetString>";

using user_props_detail::isNegativeNumber;
using user_props_detail::isOptionText;

// A pagoda number counts only when it is the whole text and at most 64 in magnitude.
std::optional<float> tuningNumber(const UserProps& props, const std::string& key) {
    auto found = props.values.find(key);
    if (found == props.values.end()) return std::nullopt;
    std::size_t used = 0;
    // The count of used characters exposes trailing text: "12px" parses as 12 but uses 2 of 4
    // characters, so it is refused.
    std::optional<float> value = detail::parseLeading<float>(found->second, &used);
    // The range test is negated so that a NaN, which fails every comparison, is refused as well.
    if (!value || used != found->second.size() || !(std::fabs(*value) <= 64.0f)) return std::nullopt;
    return value;
}

bool insertOption(std::string& text, std::string_view key, std::string_view value, std::string_view element,
                  std::string_view type) {
    // The last closing tag is taken, and the new line goes directly in front of it, so added
    // options land at the end of the list.
    std::size_t close = text.rfind(kRootClose);
    if (close == std::string::npos) return false;
    // One CRLF anywhere makes the new line end in CRLF, so an added option matches a file that
    // uses such line ends.
    std::string_view lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string line = "  <";
    // Nothing is escaped here. The setters let through only letters, digits, points and a leading
    // minus, so no quote or angle bracket can break the markup.
    line.append(element).append(" key=\"").append(key).append("\" type=\"").append(type).append("\">");
    line.append(value).append("</").append(element).append(">").append(lineEnd);
    text.insert(close, line);
    return true;
}

bool changeOrAdd(std::string& text, std::string_view key, std::string_view value, std::string_view element,
                 std::string_view type) {
    if (auto range = user_props_detail::findSetting(text, key)) {
        // Only the value's bytes change; an existing element keeps its own name and type, even
        // where they differ from the ones passed in.
        text.replace(range->first, range->second - range->first, value);
        return true;
    }
    return insertOption(text, key, value, element, type);
}

} // namespace

std::optional<bool> UserProps::flag(const std::string& key) const {
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    if (found->second == "true") return true;
    if (found->second == "false") return false;
    return std::nullopt;
}

UserProps readPropsFile(const fs::path& file) {
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error) return {};
    if (size > kMaxPropsFileSize) {
        WRN_WARN_ONCE("user options: " + diag::utf8(file.filename()) + " is larger than 1 MB and is left out");
        return {};
    }
    std::optional<std::string> text = user_props_detail::readBytes(file, size);
    return text ? parseUserProps(*text) : UserProps{};
}

UserProps parseUserProps(std::string_view text) {
    UserProps props;
    std::size_t p = 0;
    // The limit counts distinct keys, since a repeated key replaces its earlier value and does not
    // grow the map.
    while (props.values.size() < kMaxPropKeys) {
        std::size_t open = text.find("<Any", p);
        if (open == std::string_view::npos) return props;
        std::size_t close = text.find('>', open);
        if (close == std::string_view::npos) return props;
        std::string_view tag = text.substr(open, close - open + 1);
        // Moving past the tag before the checks lets every "continue" below make progress instead
        // of finding the same tag again.
        p = close + 1;

        std::size_t keyAt = tag.find(kKeyAttribute);
        if (keyAt == std::string_view::npos || tag.ends_with("/>")) continue;
        std::size_t keyStart = keyAt + kKeyAttribute.size();
        std::size_t keyEnd = tag.find('"', keyStart);
        if (keyEnd == std::string_view::npos) continue;
        std::string_view key = tag.substr(keyStart, keyEnd - keyStart);

        std::size_t valueEnd = text.find('<', p);
        // A value has to run straight into a closing tag. When another element starts first, this
        // one is skipped, but the scan resumes inside it, so a nested option is still found.
        if (valueEnd == std::string_view::npos || text.substr(valueEnd, 2) != "</") continue;
        std::string_view value = text.substr(p, valueEnd - p);
        // An empty value is stored, while an empty key or an overlong key or value is dropped
        // without ending the scan.
        if (!key.empty() && key.size() <= kMaxPropText && value.size() <= kMaxPropText)
            props.values.insert_or_assign(std::string(key), std::string(value));
        p = valueEnd;
    }
    return props;
}

UserProps readUserProps(const fs::path& saveFolder) { return readPropsFile(saveFolder / "Config" / "userProps.xml"); }

UserProps readZelProps(const fs::path& saveFolder) {
    return readPropsFile(saveFolder / "Config" / "wrenholdProps.xml");
}

PagodaTuning pagodaTuning(const UserProps& props) {
    PagodaTuning tuning;
    // Only the slope has a default; the other four stay empty, so a caller can tell an absent or
    // refused number from a chosen one.
    tuning.slopeControlY = tuningNumber(props, "pagodaSlopeControlY").value_or(1.0f);
    tuning.eaveX = tuningNumber(props, "pagodaEaveX");
    tuning.eaveY = tuningNumber(props, "pagodaEaveY");
    tuning.diagonalEaveX = tuningNumber(props, "diagonalPagodaEaveX");
    tuning.diagonalEaveY = tuningNumber(props, "diagonalPagodaEaveY");
    return tuning;
}

bool setUserProp(std::string& text, std::string_view key, std::string_view value, bool isBoolean) {
    // Both checks come before any edit, which keeps the text unchanged on refusal. "12" and "-5"
    // pass, "1.5" does not, because points are allowed only in setUserString.
    if (!isOptionText(key) || !(isOptionText(value) || isNegativeNumber(value))) return false;
    return isBoolean ? changeOrAdd(text, key, value, "AnyBoolean", "0xcba908e1")
                     : changeOrAdd(text, key, value, "AnyUint32", "0xeb61e4f7");
}

bool setUserString(std::string& text, std::string_view key, std::string_view value) {
    if (!isOptionText(key) || !isOptionText(value, true)) return false;
    return changeOrAdd(text, key, value, "AnyString", "0x0b8bea18");
}

namespace user_props_detail {

bool isOptionText(std::string_view text, bool allowPoint) {
    if (text.empty() || text.size() > kMaxPropText) return false;
    for (unsigned char c : text) {
        bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum && !(allowPoint && c == '.')) return false;
    }
    return true;
}

bool isNegativeNumber(std::string_view text) {
    // The length test comes first, so front() is not called on an empty view and a lone "-" is
    // refused.
    if (text.size() < 2 || text.size() > kMaxPropText || text.front() != '-') return false;
    for (const unsigned char c : text.substr(1))
        if (c < '0' || c > '9') return false;
    return true;
}

std::optional<std::string> readBytes(const fs::path& file, std::uintmax_t size) {
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A failed open leaves the stream in a failed state, so this one test covers both that and a
    // file that has become shorter than the size measured earlier.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return text;
}

std::optional<std::pair<std::size_t, std::size_t>> findSetting(std::string_view text, std::string_view key) {
    std::string needle(kKeyAttribute);
    // The closing quote ends the needle, so a search for "eave" does not stop at "eaveX".
    needle.append(key).push_back('"');
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) {
        std::size_t open = text.rfind('<', at);
        std::size_t close = text.find('>', at);
        if (open == std::string_view::npos || close == std::string_view::npos) continue;
        // A match outside an option element, or in a self-closing one that has no value to
        // replace, is passed over and the search goes on.
        if (text.substr(open, 4) != "<Any" || text[close - 1] == '/') continue;
        std::size_t end = text.find("</", close + 1);
        if (end == std::string_view::npos) return std::nullopt;
        // In <AnyUint32 key="a" type="t">5</AnyUint32> the tag closes at offset 27, so the result
        // is 28 and 29: the end is exclusive, and an empty value gives two equal offsets.
        return std::pair{close + 1, end};
    }
    return std::nullopt;
}

} // namespace user_props_detail

} // namespace wrn::content
