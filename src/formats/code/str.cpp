/*
 * Reads string tables in several formats and writes one of them, the format with a language for
 * each entry. parse takes the fixed-size name field, then lets the next word decide how the
 * entries are stored. readRecord builds on parse but returns a record only if writeRecord turns it
 * back into the same bytes, so whatever it returns can be saved without loss.
 */
#include "formats/code/str.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace wrn::str {
namespace {

// The three formats past the old counted one: texts only, texts with descriptions (0xFFFE, read as any format
// but texts only), and texts with descriptions and a language each.
constexpr std::uint16_t kTextsOnly = 0xFFFF;
constexpr std::uint16_t kWithLanguages = 0xFFFD;

[[noreturn]] void fail(std::string_view message) { throw std::runtime_error("STR#: " + std::string(message)); }

void checkCount(const BinaryReader& reader, std::size_t count) {
    // Every entry takes at least one byte, so a larger count cannot be true. Checking it first
    // keeps the reserve in parse small.
    if (count > reader.left()) fail("entry count larger than the data");
}

Entry readEntry(BinaryReader& reader, std::uint16_t format) {
    Entry entry;
    if (format == kWithLanguages) entry.language = reader.u8();
    entry.text = reader.cString();
    if (format != kTextsOnly) entry.description = reader.cString();
    return entry;
}

// Languages rank by (code − 1) as a signed byte: 1 to 128 ascending, then 0 below 1, and 129 to 255 below 0.
int languageOrder(std::uint8_t language) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(language - 1)); }

void appendText(std::vector<std::uint8_t>& out, const std::string& text) {
    // Texts end at their first zero byte, so one inside a text would cut it short on reading.
    if (text.find('\0') != std::string::npos) fail("a text with a zero byte cannot be written");
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

} // namespace

// The pointers lead into entries and become invalid when the table goes away or its entries are
// reallocated.
std::vector<const Entry*> StringTable::forLanguage(std::uint8_t language) const {
    std::vector<const Entry*> chosen;
    for (const Entry& entry : entries)
        if (entry.language == language) chosen.push_back(&entry);
    return chosen;
}

std::vector<std::string> StringTable::textsFor(std::uint8_t language) const {
    std::vector<std::string> texts;
    for (const Entry& entry : entries)
        if (entry.language == language) texts.push_back(entry.text);
    return texts;
}

StringTable parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    StringTable table;
    std::string field = reader.text(kNameHeaderSize);
    // The name ends at the first zero byte, or fills the whole field if there is none.
    table.name = field.substr(0, field.find('\0'));
    // A table that stops after its name is valid and has no entries.
    if (reader.left() < 2) return table;

    std::uint16_t word = reader.u16();
    if (word >= kWithLanguages) {
        table.format = word;
        std::uint16_t count = reader.u16();
        checkCount(reader, count);
        table.entries.reserve(count);
        for (std::uint16_t index = 0; index < count; ++index)
            table.entries.push_back(readEntry(reader, word));
    } else if ((word & 0xFF) == 0) {
        // In the old format the low byte is zero and the high byte is the count, so 0x0300 means 3
        // entries. Each is a length byte and a text, and is given language 1.
        std::size_t count = word >> 8;
        checkCount(reader, count);
        table.entries.reserve(count);
        for (std::size_t index = 0; index < count; ++index)
            table.entries.push_back({1, reader.text(reader.u8()), ""});
    } else {
        table.format = word;
        // An unrecognised format is no error: the table keeps its name and is marked, with no
        // entries.
        table.known = false;
    }
    return table;
}

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) {
    try {
        StringTable table = parse(bytes);
        if (table.format != kWithLanguages) return std::nullopt;
        Record record{std::move(table.name), std::move(table.entries)};
        std::vector<std::uint8_t> again = writeRecord(record);
        // Refuses what the record cannot hold, such as bytes after the last entry or nonzero bytes
        // behind the name's end.
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) return std::nullopt;
        return record;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> writeRecord(const Record& record) {
    // A name may fill the field exactly, in which case no zero byte follows it.
    if (record.name.size() > kNameHeaderSize || record.name.find('\0') != std::string::npos)
        fail("a name the game cannot write");
    if (record.entries.size() > 0xFFFF) fail("too many entries to write");
    BinaryWriter writer;
    writer.bytes.assign(record.name.begin(), record.name.end());
    writer.bytes.resize(kNameHeaderSize, 0);
    writer.u16(kWithLanguages);
    writer.u16(static_cast<std::uint16_t>(record.entries.size()));
    for (std::size_t index = 0; index < record.entries.size(); ++index) {
        const Entry& entry = record.entries[index];
        // Neighbours may share a language but not step down in rank: 129 to 255 come first, then
        // 0, then 1 to 128. Entries are refused, not sorted, so the caller must order them.
        if (index > 0 && languageOrder(entry.language) < languageOrder(record.entries[index - 1].language))
            fail("entries out of the game's language order");
        writer.bytes.push_back(entry.language);
        appendText(writer.bytes, entry.text);
        appendText(writer.bytes, entry.description);
    }
    return std::move(writer.bytes);
}

} // namespace wrn::str
