/*
 * Holds the steps shared by readers and writers of framed records: the prefix, class id and
 * version, then the class name, then counts or cells. The calls must follow that order, because
 * each one moves the same reader or writer forward.
 */
#include "formats/lot/build_record_frame.h"

#include <stdexcept>
#include <string>

namespace wrn::buildframe {

Head readHead(BinaryReader& reader) {
    reader.skipNameHeader();
    Head head;
    head.classId = reader.u32();
    head.version = reader.u32();
    return head;
}

void readClassName(BinaryReader& reader, std::string_view expected, NameLength form) {
    std::string name = form == NameLength::SevenBit ? reader.varString() : reader.text(reader.u8());
    if (name != expected) throw std::runtime_error(std::string(expected) + ": unexpected class name");
}

std::size_t readSignedCount(BinaryReader& reader, std::size_t elementSize) {
    return reader.checkedCount(reader.i32(), elementSize);
}

std::uint32_t readEntryCount(BinaryReader& reader, std::size_t entryBytes, const char* tooMany) {
    std::uint32_t count = reader.u32();
    // Dividing the bytes left, rather than multiplying the count, can't overflow: 40 bytes left
    // with 16-byte entries allow a count of 2.
    if (reader.left() / entryBytes < count) throw std::runtime_error(tooMany);
    return count;
}

std::size_t takeEvenCells(BinaryReader& reader, std::size_t cellCount, std::vector<std::uint8_t>& cells,
                          const char* uneven) {
    std::size_t left = reader.left();
    // cellCount must not be zero here. For 6 cells, 12 bytes give 2 a cell and 13 bytes throw.
    if (left == 0 || left % cellCount != 0) throw std::runtime_error(uneven);
    auto rest = reader.bytes(left);
    cells.assign(rest.begin(), rest.end());
    return left / cellCount;
}

void writeHead(BinaryWriter& writer, std::uint32_t classId, std::uint32_t version, std::string_view className) {
    // Adds the zero prefix after whatever the writer already holds.
    writer.bytes.resize(writer.bytes.size() + kNameHeaderSize, 0);
    writer.u32(classId);
    writer.u32(version);
    if (!className.empty()) writer.className(className);
}

void writeCount(BinaryWriter& writer, std::size_t count) {
    if (count > 0x7FFFFFFF) throw std::runtime_error("a list is too long to write");
    writer.u32(static_cast<std::uint32_t>(count));
}

} // namespace wrn::buildframe
