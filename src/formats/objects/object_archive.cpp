/*
 * Reads and writes an archive of saved objects: a list of keys, a list of object ids, then the
 * objects in the order of those ids, each with its parts and a scene record. Reading builds a
 * Record, writes it out again and returns it only when the bytes agree, so reader and writer must
 * change together. Inside the reader, failures appear as an empty optional or as a runtime_error,
 * and readRecord turns both into an empty result. Writing reports failure by throwing.
 */
#include "formats/objects/object_archive.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::archive {
namespace {

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("object archive: ") + what); }

constexpr std::uint8_t kNested = 5;

// The minimum is the smallest number of bytes one element can take.
std::size_t count(BinaryReader& reader, std::size_t minimum) { return reader.checkedCount(reader.u32(), minimum); }

std::string readText(BinaryReader& reader) { return reader.text(reader.u32()); }

void readPairs(BinaryReader& reader, std::vector<Value>& values, int depth);

// Types 0 to 3 hold one word, 4 a text with its length in front, and 5 a further list of pairs one
// level deeper.
Value readValue(BinaryReader& reader, int depth) {
    Value value;
    value.type = reader.u8();
    if (value.type <= 3)
        value.number = reader.u32();
    else if (value.type == 4)
        value.text = readText(reader);
    else if (value.type == kNested)
        readPairs(reader, value.pairs, depth + 1);
    else
        fail("a value type the game does not write");
    return value;
}

void readPairs(BinaryReader& reader, std::vector<Value>& values, int depth) {
    if (depth > kMaxDepth) fail("values nested too deep");
    // A pair is two values of at least 5 bytes, a type byte and a word, hence 10. Keys and values
    // lie flat in one vector, keys at even positions: 3 pairs give 6 entries.
    std::size_t pairs = count(reader, 10);
    values.reserve(2 * pairs);
    for (std::size_t at = 0; at < 2 * pairs; ++at)
        values.push_back(readValue(reader, depth));
}

// The id is stored twice, in the list at the front and here, and the two must agree.
std::optional<Object> readObject(BinaryReader& reader, std::uint32_t listedId) {
    Object object;
    object.id = reader.u32();
    if (object.id != listedId) return std::nullopt;
    object.value = reader.u32();
    // A part starts with its saved object's first word, which is 0; anything else starts the scene record.
    while (reader.left() >= 4 && BinaryReader{reader.data, reader.pos}.u32() == 0) {
        std::size_t used = 0;
        Part& part = object.parts.emplace_back();
        // The nested parser reports in `used` how many bytes it took, and the outer reader has to
        // step over them before it reads on.
        part.object = xobj::parseArchived(reader.data.subspan(reader.pos), xobj::RecordKind::Object, used);
        reader.skip(used);
        if (reader.u32() != 1) return std::nullopt;
        // A group takes at least 12 bytes: its value, the length of its name and its pair count.
        part.groups.resize(count(reader, 12));
        for (NamedValues& group : part.groups) {
            group.value = reader.u32();
            group.name = readText(reader);
            readPairs(reader, group.values, 1);
        }
    }
    if (object.parts.empty()) return std::nullopt;
    std::size_t used = 0;
    std::optional<cobject::Record> scene = cobject::readArchived(reader.data.subspan(reader.pos), used);
    if (!scene) return std::nullopt;
    reader.skip(used);
    object.sceneRecord = std::move(*scene);
    return object;
}

std::optional<Record> readArchive(BinaryReader& reader) {
    if (reader.u32() != kLayout || reader.u32() != kVersion) return std::nullopt;
    Record record;
    record.keys.resize(count(reader, 12));
    for (Key& key : record.keys)
        for (std::uint32_t& word : key)
            word = reader.u32();
    // An object takes four bytes in this list and at least four more later, where its id is
    // repeated.
    std::vector<std::uint32_t> ids(count(reader, 8));
    for (std::uint32_t& id : ids)
        id = reader.u32();
    for (std::uint32_t id : ids) {
        std::optional<Object> object = readObject(reader, id);
        if (!object) return std::nullopt;
        record.objects.push_back(std::move(*object));
    }
    if (reader.left() != 0) return std::nullopt;
    return record;
}

std::uint32_t listSize(std::size_t size) {
    if (size > 0x7FFFFFFF) throw std::runtime_error("a list is too long to write");
    return static_cast<std::uint32_t>(size);
}

void writeText(BinaryWriter& writer, const std::string& text) {
    if (text.size() > 0xFFFFFFFFu) throw std::runtime_error("a text is too long to write");
    writer.u32(static_cast<std::uint32_t>(text.size()));
    writer.bytes.insert(writer.bytes.end(), text.begin(), text.end());
}

void writePairs(BinaryWriter& writer, const std::vector<Value>& values, int depth) {
    if (depth > kMaxDepth) fail("values nested too deep");
    // The count written is half the size, so an odd list would lose its last entry.
    if (values.size() % 2 != 0) fail("a key without a value");
    if (values.size() >= 0xFFFFFFFFu) throw std::runtime_error("a list is too long to write");
    writer.u32(static_cast<std::uint32_t>(values.size() / 2));
    for (const Value& value : values) {
        if (value.type > kNested) fail("a value type the game does not write");
        writer.bytes.push_back(value.type);
        // Type 3 is written as 0 or 1. A stored 2 is accepted by readValue but comes out as 1, so
        // the comparison in readRecord rejects that archive.
        if (value.type <= 2)
            writer.u32(value.number);
        else if (value.type == 3)
            writer.u32(value.number != 0 ? 1 : 0);
        else if (value.type == 4)
            writeText(writer, value.text);
        else
            writePairs(writer, value.pairs, depth + 1);
    }
}

void writePart(BinaryWriter& writer, const Part& part) {
    // Written to a buffer of its own first, so that its first word can be checked before anything
    // is appended.
    std::vector<std::uint8_t> object = xobj::writeArchived(part.object, xobj::RecordKind::Object);
    // The reader takes a part only where a zero word starts it; anything else would be read as the scene record.
    if (object.size() < 4 || std::any_of(object.begin(), object.begin() + 4, [](std::uint8_t b) { return b != 0; }))
        fail("a part whose saved object does not start with a zero word cannot be written");
    writer.bytes.insert(writer.bytes.end(), object.begin(), object.end());
    writer.u32(1);
    writer.u32(listSize(part.groups.size()));
    for (const NamedValues& group : part.groups) {
        writer.u32(group.value);
        writeText(writer, group.name);
        writePairs(writer, group.values, 1);
    }
}

} // namespace

std::optional<Record> readRecord(std::span<const std::uint8_t> bytes) {
    try {
        BinaryReader reader{bytes};
        std::optional<Record> record = readArchive(reader);
        if (!record) return std::nullopt;
        // Catches what the Record cannot represent exactly. A runtime_error from writing also ends
        // as an empty result.
        std::vector<std::uint8_t> again = writeRecord(*record);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) return std::nullopt;
        return record;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

std::vector<std::uint8_t> writeRecord(const Record& record) {
    BinaryWriter writer;
    writer.u32(kLayout);
    writer.u32(kVersion);
    writer.u32(listSize(record.keys.size()));
    for (const Key& key : record.keys)
        for (std::uint32_t word : key)
            writer.u32(word);
    writer.u32(listSize(record.objects.size()));
    // All ids come first, and each is repeated at the head of its object, as readObject expects.
    for (const Object& object : record.objects)
        writer.u32(object.id);
    for (const Object& object : record.objects) {
        // readObject refuses an object without parts, so writing one would give an archive that
        // cannot be read back.
        if (object.parts.empty()) fail("an object without parts cannot be written");
        writer.u32(object.id);
        writer.u32(object.value);
        for (const Part& part : object.parts)
            writePart(writer, part);
        std::vector<std::uint8_t> scene = cobject::writeArchived(object.sceneRecord);
        writer.bytes.insert(writer.bytes.end(), scene.begin(), scene.end());
    }
    return std::move(writer.bytes);
}

} // namespace wrn::archive
