/*
 * Reads and writes several keyed lot records so that a record that was accepted can be written
 * back from its fields. The Reader methods throw NotWritten for encodings the writers here
 * wouldn't produce, and the read functions run their field-by-field lambdas through keep. The
 * writers start from startRecord, which lays down the zero name header, and then repeat the fields
 * in the reader's order. Fixed words checked on reading are not stored in the structs but written
 * again from the same constants.
 */
#include "formats/lot/lot_records.h"

#include "formats/lot/build_record_frame.h"
#include "formats/lot/lot_records_reader.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::lotrecords {

namespace {

constexpr std::uint32_t kHouseWord = 0x484F5553;
constexpr std::uint32_t kHouseVersion = 85;
constexpr std::uint32_t kPairTableWord = 0xACE46235;
constexpr std::uint32_t kKeyedListsWord = 0x54415454;
constexpr std::uint32_t kKeyedListsVersion = 85;
constexpr std::uint32_t kFlagRecordWord = 3;

// Bytes needed for a length stored seven bits to a byte: 127 takes 1, 128 takes 2 and 16384 takes
// 3. Zero still takes 1.
std::size_t shortestPrefixBytes(std::size_t length) {
    std::size_t bytes = 1;
    while (length >>= 7)
        ++bytes;
    return bytes;
}

} // namespace

Reader::Reader(std::span<const std::uint8_t> bytes, NameHeader nameHeader) : in_{bytes} {
    if (nameHeader == NameHeader::None) return;
    auto header = in_.bytes(kNameHeaderSize);
    // startRecord writes zeros here, so a header with any other byte couldn't be given back.
    if (std::any_of(header.begin(), header.end(), [](std::uint8_t byte) { return byte != 0; })) throw NotWritten{};
}

std::string Reader::text() {
    std::size_t start = in_.pos;
    std::string value = in_.varString();
    // A length can be stored in more bytes than it needs. A 5-character text behind a two-byte
    // prefix uses 7 bytes where the writer would use 1 + 5 = 6, so it is refused.
    if (in_.pos - start != shortestPrefixBytes(value.size()) + value.size()) throw NotWritten{};
    return value;
}

// Unlike text(), the length is a plain 32-bit word, so it has a single encoding and needs no check
// for the shortest form.
std::string Reader::fullText() {
    std::size_t length = in_.checkedCount(in_.u32(), 1);
    return in_.text(length);
}

std::size_t Reader::count(std::size_t elementSize) { return in_.checkedCount(in_.u32(), elementSize); }

bool Reader::flag() {
    std::uint32_t word = in_.u32();
    // A flag fills a whole word but is kept as a bool; a 2 would come back as 1, so it is refused.
    if (word > 1) throw NotWritten{};
    return word == 1;
}

BinaryWriter startRecord() {
    BinaryWriter writer;
    // Assigned, not grown from empty: gcc 12 reads the growth's move of no bytes as a copy past the new buffer.
    writer.bytes.assign(kNameHeaderSize, 0);
    return writer;
}

void putFullText(BinaryWriter& writer, std::string_view text, const char* tooLong) {
    // Checked before the cast below, which would otherwise cut the length down to its low 32 bits.
    if (text.size() > 0xFFFFFFFFu) throw std::runtime_error(tooLong);
    writer.u32(static_cast<std::uint32_t>(text.size()));
    writer.bytes.insert(writer.bytes.end(), text.begin(), text.end());
}

std::optional<House> readHouse(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        in.expect(kHouseWord);
        in.expect(kHouseVersion);
        House house;
        house.value = in.u32();
        house.text = in.text();
        return house;
    });
}

Bytes writeHouse(const House& house) {
    BinaryWriter out = startRecord();
    out.u32(kHouseWord);
    out.u32(kHouseVersion);
    out.u32(house.value);
    out.text(house.text);
    return std::move(out.bytes);
}

// The caller has to say which form the pairs take; it is not read from the record, and both forms
// start with the same two words.
std::optional<PairTable> readPairTable(std::span<const std::uint8_t> bytes, bool texts) {
    return keep(bytes, [texts](Reader& in) {
        in.expect(kPairTableWord);
        in.expect(1);
        PairTable table;
        table.texts = texts;
        table.value = in.u32();
        // The least a pair can take: two empty texts are one prefix byte each, and two numbers are
        // 4 bytes each.
        std::size_t count = in.count(texts ? 2 : 8);
        for (std::size_t i = 0; i < count; ++i) {
            if (texts) {
                // The first half is read in its own statement because the order in which function
                // arguments are evaluated isn't specified; two reads in one call could swap the
                // halves.
                std::string first = in.text();
                table.textPairs.emplace_back(std::move(first), in.text());
            } else {
                std::uint32_t first = in.u32();
                table.numberPairs.emplace_back(first, in.u32());
            }
        }
        return table;
    });
}

Bytes writePairTable(const PairTable& table) {
    BinaryWriter out = startRecord();
    out.u32(kPairTableWord);
    out.u32(1);
    out.u32(table.value);
    // texts alone picks the list to write; entries in the other list are ignored.
    if (table.texts) {
        buildframe::writeCount(out, table.textPairs.size());
        for (const auto& [first, second] : table.textPairs) {
            out.text(first);
            out.text(second);
        }
    } else {
        buildframe::writeCount(out, table.numberPairs.size());
        for (const auto& [first, second] : table.numberPairs) {
            out.u32(first);
            out.u32(second);
        }
    }
    return std::move(out.bytes);
}

// Words in one entry of each known kind. Zero means the kind is unknown, and both the reader and
// the writer refuse it. A new kind needs a case here before either accepts it.
std::size_t entryWords(std::uint32_t kind) {
    switch (kind) {
    case 0x0C900FDB:
        return 9;
    case kPoolCornersKind:
        return 4;
    default:
        return 0;
    }
}

std::optional<WordTable> readWordTable(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        WordTable table;
        table.kind = in.u32();
        std::size_t words = entryWords(table.kind);
        if (words == 0) throw NotWritten{};
        in.expect(1);
        // The stored count is in entries, while table.words is flat: 2 entries of 9 words take 72
        // bytes and become 18 words.
        std::size_t entries = in.count(4 * words);
        table.words.resize(entries * words);
        for (std::uint32_t& word : table.words)
            word = in.u32();
        return table;
    });
}

Bytes writeWordTable(const WordTable& table) {
    std::size_t words = entryWords(table.kind);
    // The zero test must come first, as it also keeps the remainder from dividing by zero.
    if (words == 0 || table.words.size() % words != 0)
        throw std::runtime_error("lot record: not a table of whole entries");
    BinaryWriter out = startRecord();
    out.u32(table.kind);
    out.u32(1);
    buildframe::writeCount(out, table.words.size() / words);
    for (std::uint32_t word : table.words)
        out.u32(word);
    return std::move(out.bytes);
}

std::optional<KeyedLists> readKeyedLists(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        in.expect(kKeyedListsWord);
        in.expect(kKeyedListsVersion);
        in.expect(0);
        KeyedLists record;
        // Even an empty list takes 8 bytes, its key and its value count.
        record.lists.resize(in.count(8));
        for (KeyedList& list : record.lists) {
            list.key = in.u32();
            // Values are 16 bits wide, hence 2 bytes each.
            list.values.resize(in.count(2));
            for (std::int16_t& value : list.values)
                value = in.i16();
        }
        return record;
    });
}

Bytes writeKeyedLists(const KeyedLists& record) {
    BinaryWriter out = startRecord();
    out.u32(kKeyedListsWord);
    out.u32(kKeyedListsVersion);
    out.u32(0);
    // Counts are written through writeCount, which throws past 0x7FFFFFFF.
    buildframe::writeCount(out, record.lists.size());
    for (const KeyedList& list : record.lists) {
        out.u32(list.key);
        buildframe::writeCount(out, list.values.size());
        for (std::int16_t value : list.values)
            out.i16(value);
    }
    return std::move(out.bytes);
}

std::optional<FlagRecord> readFlagRecord(std::span<const std::uint8_t> bytes) {
    return keep(bytes, [](Reader& in) {
        in.expect(kFlagRecordWord);
        FlagRecord record;
        record.flag = in.flag();
        record.first = in.u32();
        record.second = in.u32();
        return record;
    });
}

Bytes writeFlagRecord(const FlagRecord& record) {
    BinaryWriter out = startRecord();
    out.u32(kFlagRecordWord);
    // Writes exactly 1 or 0, the two words Reader::flag accepts.
    out.u32(record.flag ? 1 : 0);
    out.u32(record.first);
    out.u32(record.second);
    return std::move(out.bytes);
}

} // namespace wrn::lotrecords
