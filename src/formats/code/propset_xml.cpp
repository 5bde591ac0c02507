/*
 * Writes property lists as XML with a fixed layout and reads back only documents in that same
 * layout. The reader steps a Cursor over the literal pieces the writer emits and builds typed
 * properties from the parts between them. readXml then writes the result again and compares it
 * with the input byte by byte. That last comparison is what guarantees exactness, so the reading
 * steps may let small differences through, but a change to the written layout has to be made in
 * the reader too.
 */
#include "formats/code/propset.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

namespace wrn::propset {
namespace {

// Stops before the root tag is closed, because "/>" follows for an empty list and ">" for any
// other.
constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<cGZPropertySetString";
constexpr std::string_view kRootEnd = "\n</cGZPropertySetString>";
// The line breaks and indents in these pieces are part of the format. Writer and reader share
// them, so other spacing makes a document unreadable.
constexpr std::string_view kSetEntryStart = "\n    <Element>";
constexpr std::string_view kSetEnd = "\n  </AnyStringSet>";

// The counterpart of decodeEntities. As quotes and angle brackets never appear raw in the output,
// the reader can end a key at the next '"' and a value at the next '<'.
void appendEscaped(std::string& out, const std::string& text) {
    detail::checkNoZero(text);
    for (char c : text) {
        switch (c) {
        case '"':
            out += "&quot;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out.push_back(c);
            break;
        }
    }
}

// The game's digits: the integer part, then at most ten further significant digits cut off, not rounded.
std::string floatDigits(float value) {
    // Refuses NaN, infinities, magnitudes from ten million up and negative zero. The limit also
    // keeps the integer part to seven digits.
    if (!std::isfinite(value) || std::fabs(value) >= 10'000'000.0f || (value == 0 && std::signbit(value)))
        throw std::runtime_error("property set: a float the game's digits are not known for");
    std::string out;
    if (value < 0) out.push_back('-');
    double magnitude = std::fabs(double(value));
    if (magnitude < 1) out.push_back('0');
    // Zero is finished as "0" here, so the digits below always hold a nonzero one.
    if (magnitude == 0) return out;

    // Gives 64 significant digits, far more than the 17 that can be used, so that cutting below
    // really truncates. The float nearest 0.1 is 0.10000000149..., which comes out as
    // "0.1000000014", where rounding to the same length would end in 5.
    std::string scientific = fmt::format("{:.63e}", magnitude);
    std::size_t exponentAt = scientific.find('e');
    int exponent = std::stoi(scientific.substr(exponentAt + 1));
    // Joins the leading digit and the fraction without the point: 12.5 is "1.25...e+01" and
    // becomes "125" followed by zeros, with exponent 1.
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, exponentAt - 2);
    std::size_t written = 0;
    if (exponent >= 0) {
        written = static_cast<std::size_t>(exponent) + 1;
        // The integer part must be taken before trailing zeros are erased. For 100 the digits
        // shrink to "1" afterwards, fewer than the 3 already written, so no point is added.
        out += digits.substr(0, written);
    }
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.size() > written) {
        out.push_back('.');
        // Zeros between the point and the first significant digit do not count towards the ten:
        // the float nearest 0.05 has exponent -2, gets one zero here and becomes "0.05000000074".
        if (exponent < 0) out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits.substr(written, 10);
    }
    return out;
}

std::string valueText(const Property& property) {
    switch (property.type) {
    case AnyUint32:
        return std::to_string(property.word);
    case AnySint32:
        // The word holds the signed number's bits, so 0xFFFFFFFF is written as "-1".
        return std::to_string(static_cast<std::int32_t>(property.word));
    case AnyBoolean:
        return property.word ? "true" : "false";
    case AnyFloat32:
        return floatDigits(std::bit_cast<float>(property.word));
    default:
        return property.text;
    }
}

void appendElement(std::string& out, const Property& property) {
    // Must come before the name is used, since a string_view cannot be made from the null that
    // elementName gives for an unknown type.
    detail::checkType(property.type);
    std::string_view name = detail::elementName(property.type);
    out += "\n  <";
    out += name;
    out += " key=\"";
    appendEscaped(out, property.key);
    // Eight lowercase digits with leading zeros kept, so AnySint32 is written as 0x0c264712.
    out += fmt::format("\" type=\"0x{:08x}\"", property.type);
    if (property.type == AnyStringSet) {
        // Only an empty set closes itself; an empty string still gets an opening and a closing
        // tag.
        if (property.texts.empty()) {
            out += "/>";
            return;
        }
        out += ">";
        for (const std::string& entry : property.texts) {
            out += kSetEntryStart;
            appendEscaped(out, entry);
            out += "</Element>";
        }
        out += kSetEnd;
        return;
    }
    out += ">";
    appendEscaped(out, valueText(property));
    out += "</";
    out += name;
    out += ">";
}

// A forward reader over the document; every step either matches or gives up.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    // Moves only on a full match, so a caller can try one piece after another at the same place.
    bool take(std::string_view expected) {
        if (!text.substr(at).starts_with(expected)) return false;
        at += expected.size();
        return true;
    }
    // Stops in front of the end character, which the caller still has to take.
    std::optional<std::string_view> upTo(char end) {
        std::size_t found = text.find(end, at);
        if (found == std::string_view::npos) return std::nullopt;
        std::string_view part = text.substr(at, found - at);
        at = found;
        return part;
    }
};

std::uint32_t typeOfName(std::string_view name) {
    for (std::uint32_t type : {AnyBoolean, AnyUint32, AnySint32, AnyFloat32, AnyString, AnyStringSet})
        if (name == detail::elementName(type)) return type;
    // None of the six ids is 0, so 0 can stand for an unknown name.
    return 0;
}

// The number must fill the text: "", "12 " and "+5" are refused. "007" passes as 7 and fails only
// in readXml's comparison, where it is written as "7".
template <typename Number> std::optional<Number> wholeInteger(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

bool convertValue(std::string_view text, Property& property) {
    switch (property.type) {
    case AnyString:
        property.text = std::string(text);
        return true;
    case AnySint32: {
        auto value = wholeInteger<std::int32_t>(text);
        if (value) property.word = static_cast<std::uint32_t>(*value);
        return value.has_value();
    }
    case AnyUint32: {
        auto value = wholeInteger<std::uint32_t>(text);
        if (value) property.word = *value;
        return value.has_value();
    }
    case AnyFloat32: {
        std::size_t used = 0;
        auto value = wrn::detail::parseLeading<float>(text, &used);
        if (!value || used != text.size()) return false;
        property.word = std::bit_cast<std::uint32_t>(*value);
        return true;
    }
    case AnyBoolean:
        if (text != "true" && text != "false") return false;
        property.word = text == "true" ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool readSetEntries(Cursor& cursor, Property& property) {
    if (cursor.take("/>")) return true;
    if (!cursor.take(">")) return false;
    // Each round takes one whole entry or gives up, so the loop ends on any input. The end piece
    // is indented by two spaces and an entry by four, so they cannot be confused.
    while (!cursor.take(kSetEnd)) {
        if (!cursor.take(kSetEntryStart)) return false;
        auto entry = cursor.upTo('<');
        if (!entry || !cursor.take("</Element>")) return false;
        property.texts.push_back(detail::decodeEntities(*entry));
    }
    return true;
}

// Expects the cursor just behind the '<' of an opening tag and leaves it behind the element's end.
std::optional<Property> readElement(Cursor& cursor) {
    Property property;
    auto name = cursor.upTo(' ');
    if (!name) return std::nullopt;
    property.type = typeOfName(detail::decodeEntities(*name));
    if (!property.type || !cursor.take(" key=\"")) return std::nullopt;
    auto key = cursor.upTo('"');
    if (!key || !cursor.take("\" type=\"")) return std::nullopt;
    property.key = detail::decodeEntities(*key);
    // The type text is checked by writing the document again.
    if (!cursor.upTo('"') || !cursor.take("\"")) return std::nullopt;
    if (property.type == AnyStringSet) {
        if (!readSetEntries(cursor, property)) return std::nullopt;
        return property;
    }
    if (!cursor.take(">")) return std::nullopt;
    auto value = cursor.upTo('<');
    if (!value || !convertValue(detail::decodeEntities(*value), property)) return std::nullopt;
    if (!cursor.take("</") || !cursor.take(detail::elementName(property.type)) || !cursor.take(">"))
        return std::nullopt;
    return property;
}

std::optional<std::vector<Property>> readElements(std::string_view text) {
    Cursor cursor{text};
    std::vector<Property> properties;
    if (!cursor.take(kHead)) return std::nullopt;
    // Anything after the self-closed root is not looked at here; the comparison in readXml refuses
    // it.
    if (cursor.take("/>")) return properties;
    if (!cursor.take(">")) return std::nullopt;
    while (!cursor.take(kRootEnd)) {
        if (!cursor.take("\n  <")) return std::nullopt;
        auto property = readElement(cursor);
        if (!property) return std::nullopt;
        properties.push_back(std::move(*property));
    }
    return properties;
}

} // namespace

// Adds no line break after the root's end. Throws runtime_error for a property that cannot be
// written, such as one with an unknown type.
std::vector<std::uint8_t> writeXml(const std::vector<Property>& properties) {
    std::string out(kHead);
    if (properties.empty()) {
        out += "/>";
    } else {
        out += ">";
        for (const Property& property : properties)
            appendElement(out, property);
        out += kRootEnd;
    }
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

std::optional<std::vector<Property>> readXml(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try {
        auto properties = readElements(text);
        if (!properties) return std::nullopt;
        std::vector<std::uint8_t> again = writeXml(*properties);
        // Given both ends of both ranges, equal compares the lengths too, so bytes left over after
        // the root's end are refused.
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) return std::nullopt;
        return properties;
    } catch (const std::runtime_error&) {
        // Also reached when a value was read but cannot be written, such as a float outside the
        // range of floatDigits.
        return std::nullopt;
    }
}

} // namespace wrn::propset
