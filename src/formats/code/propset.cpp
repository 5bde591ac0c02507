/*
 * Reads property lists from bytes and writes them in the binary form. Reading comes in two
 * strengths. parseInOrder looks at the leading magic, picks the binary or the text reader and
 * turns values into plain texts, which parse gathers into a map and number converts on demand.
 * readBinary instead keeps typed values and accepts only bytes that writeBinary would produce
 * again, so the checks of the two must change together. The detail helpers hold the type table and
 * the text rules that the XML code uses as well.
 */
#include "formats/code/propset.h"

#include "formats/binary_reader.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>

namespace wrn::propset {
namespace detail {

// This switch is the list of supported types: checkType refuses whatever gets null here, and the
// XML code takes its tag names from it.
const char* elementName(std::uint32_t type) {
    switch (type) {
    case AnyBoolean:
        return "AnyBoolean";
    case AnyUint32:
        return "AnyUint32";
    case AnySint32:
        return "AnySint32";
    case AnyFloat32:
        return "AnyFloat32";
    case AnyString:
        return "AnyString";
    case AnyStringSet:
        return "AnyStringSet";
    default:
        return nullptr;
    }
}

void checkType(std::uint32_t type) {
    if (!elementName(type)) throw std::runtime_error("property set: a type the game does not write");
}

void checkNoZero(const std::string& text) {
    if (text.find('\0') != std::string::npos)
        throw std::runtime_error("property set: a text with a zero byte cannot be written");
}

// Works in one pass from left to right and never rescans what it has put out, so "&amp;lt;"
// becomes "&lt;" and not "<". An ampersand that starts none of the five entities is copied as it
// stands.
std::string decodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        if (text[at] == '&') {
            for (auto [entity, character] : kEntities) {
                if (text.substr(at).starts_with(entity)) {
                    decoded.push_back(character);
                    at += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) decoded.push_back(text[at++]);
    }
    return decoded;
}

} // namespace detail

namespace {

std::string lengthText(BinaryReader& reader) { return reader.text(reader.u32()); }

// The size test comes first so that the four magic bytes are there to be read. Shorter input
// counts as text.
bool startsWithMagic(std::span<const std::uint8_t> bytes) {
    return bytes.size() > 3 && BinaryReader{bytes}.u32() == kBinaryMagic;
}

Pairs parseBinaryInOrder(std::span<const std::uint8_t> bytes) {
    // Starts behind the four magic bytes that startsWithMagic has already matched.
    BinaryReader reader{bytes, 4};
    reader.u16(); // any version reads
    std::uint32_t count = reader.u32();
    Pairs pairs;
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint32_t type = reader.u32();
        std::string key = lengthText(reader);
        std::string value;
        switch (type) {
        case AnyString:
            value = lengthText(reader);
            break;
        case AnySint32:
            value = std::to_string(reader.i32());
            break;
        case AnyUint32:
            value = std::to_string(reader.u32());
            break;
        case AnyFloat32:
            // Always six decimals, so 0.5 becomes "0.500000".
            value = fmt::format("{:.6f}", double(reader.f32()));
            break;
        case AnyBoolean:
            // A byte other than 0 counts as true here, while readExactProperty accepts only 0 and
            // 1.
            value = reader.u8() ? "true" : "false";
            break;
        default:
            return pairs; // string sets and unknown types end the list
        }
        pairs.emplace_back(std::move(key), std::move(value));
    }
    return pairs;
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r";
    std::size_t first = text.find_first_not_of(kBlanks);
    // Text of blanks alone ends here; without this, substr would be given npos as its start and
    // throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Searches for opening tags instead of following the XML structure. The root element does not
// begin with "<Any" and closing tags begin with "</", so neither matches. For <AnyString key="a">
// x </AnyString> the pair is "a" and "x".
Pairs parseTextInOrder(std::string_view text) {
    Pairs pairs;
    if (text.size() <= 4) return pairs;
    std::size_t at = text.find("<Any");
    while (at != std::string_view::npos) {
        std::size_t close = text.find('>', at);
        if (close == std::string_view::npos) break;
        std::string_view tag = text.substr(at, close - at);
        std::size_t next = close + 1;
        std::size_t keyAt = tag.find("key=\"");
        // A missing key attribute passes its npos on to keyEnd, so the one test below covers both
        // a missing key and an unclosed quote. The 5 is the length of key=" with its quote.
        std::size_t keyEnd = keyAt == std::string_view::npos ? keyAt : tag.find('"', keyAt + 5);
        if (tag.size() > 4 && keyEnd != std::string_view::npos) {
            std::string key(tag.substr(keyAt + 5, keyEnd - keyAt - 5));
            // The tag was cut before its '>', so a self-closing element ends in '/' here and gets
            // an empty value.
            if (tag.back() == '/') {
                pairs.emplace_back(std::move(key), std::string());
            } else {
                std::size_t end = text.find("</", next);
                // An element without a closing tag is dropped, and the pairs found before it are
                // kept.
                if (end == std::string_view::npos) break;
                pairs.emplace_back(std::move(key), detail::decodeEntities(trimmed(text.substr(next, end - next))));
                next = end;
            }
        }
        at = text.find("<Any", next);
    }
    return pairs;
}

// Stores the length in bytes and then the bytes, with no terminator, which is the layout
// lengthText reads.
void writeText(BinaryWriter& writer, const std::string& text) {
    detail::checkNoZero(text);
    if (text.size() > 0xFFFFFFFFu) throw std::runtime_error("a text is too long to write");
    writer.u32(static_cast<std::uint32_t>(text.size()));
    writer.bytes.insert(writer.bytes.end(), text.begin(), text.end());
}

void checkListSize(std::size_t size) {
    if (size > 0x7FFFFFFFu) throw std::runtime_error("a list is too long to write");
}

// One property of the binary form; false for anything writeBinary would not write back the same.
bool readExactProperty(BinaryReader& reader, Property& property) {
    // A zero byte is refused on reading because writeText would throw on the same text.
    auto exactText = [&reader](std::string& into) {
        into = lengthText(reader);
        return into.find('\0') == std::string::npos;
    };
    property.type = reader.u32();
    if (!exactText(property.key)) return false;
    switch (property.type) {
    case AnyString:
        return exactText(property.text);
    case AnySint32:
    case AnyUint32:
    case AnyFloat32:
        // The three types share one raw 32-bit word. A float is kept as bits, so even a NaN comes
        // back unchanged.
        property.word = reader.u32();
        return true;
    case AnyBoolean:
        property.word = reader.u8();
        // writeBinary stores only 0 or 1, so a byte of 2 would come back as 1 and is refused.
        return property.word <= 1;
    case AnyStringSet: {
        // 4 is the smallest size of a stored entry: the length word of an empty text.
        std::size_t count = reader.checkedCount(reader.u32(), 4);
        property.texts.resize(count);
        for (std::string& entry : property.texts)
            if (!exactText(entry)) return false;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

Pairs parseInOrder(std::span<const std::uint8_t> bytes) {
    if (startsWithMagic(bytes)) return parseBinaryInOrder(bytes);
    return parseTextInOrder(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Map parse(std::span<const std::uint8_t> bytes) {
    Map values;
    // The pairs belong to a temporary list that lives until the loop ends, so their strings can be
    // moved out.
    for (auto& [key, value] : parseInOrder(bytes))
        values.insert_or_assign(std::move(key), std::move(value));
    return values;
}

std::uint32_t number(const Map& values, const std::string& key) {
    auto found = values.find(key);
    if (found == values.end()) return 0;
    std::string_view text = found->second;
    int base = 10;
    // The prefix needs at least one character after it. "0x1F" gives 31, while a bare "0x" is read
    // as decimal and gives 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint32_t value = 0;
    // An unsigned from_chars takes no sign and reports a number past 32 bits as out of range.
    auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // "12.500000" gives 12 because reading stops at the point. "-5", "true" and "4294967296" give
    // 0.
    return result.ec == std::errc() ? value : 0;
}

std::optional<std::vector<Property>> readBinary(std::span<const std::uint8_t> bytes) {
    try {
        BinaryReader reader{bytes};
        if (reader.u32() != kBinaryMagic || reader.u16() != 2) return std::nullopt;
        // 9 bytes is the smallest property: four for the type, four for the length of an empty key
        // and one for a boolean.
        std::size_t count = reader.checkedCount(reader.u32(), 9);
        std::vector<Property> properties(count);
        for (Property& property : properties)
            if (!readExactProperty(reader, property)) return std::nullopt;
        // Bytes after the last property would be lost on writing, so they make the whole input
        // fail.
        if (reader.left() != 0) return std::nullopt;
        return properties;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

// Writes the magic, the version, the count and then type, key and value of each property. Throws
// runtime_error for an unknown type, a text with a zero byte or an oversized text or list.
std::vector<std::uint8_t> writeBinary(const std::vector<Property>& properties) {
    checkListSize(properties.size());
    BinaryWriter writer;
    writer.u32(kBinaryMagic);
    writer.u16(2);
    writer.u32(static_cast<std::uint32_t>(properties.size()));
    for (const Property& property : properties) {
        detail::checkType(property.type);
        writer.u32(property.type);
        writeText(writer, property.key);
        switch (property.type) {
        case AnyString:
            writeText(writer, property.text);
            break;
        case AnyBoolean:
            // A nonzero word is stored as 1, so a boolean holding 5 reads back as 1.
            writer.bytes.push_back(property.word ? 1 : 0);
            break;
        case AnyStringSet:
            checkListSize(property.texts.size());
            writer.u32(static_cast<std::uint32_t>(property.texts.size()));
            for (const std::string& entry : property.texts)
                writeText(writer, entry);
            break;
        default:
            // checkType has refused unknown types, so only the two integer types and the float
            // arrive here.
            writer.u32(property.word);
            break;
        }
    }
    // A member of a local is not moved implicitly on return; without the move the buffer would be
    // copied.
    return std::move(writer.bytes);
}

} // namespace wrn::propset
