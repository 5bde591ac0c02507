/*
 * Lays out package bytes for tests from plain fields. The add methods queue entries, and build
 * writes a zeroed header, the entries' bytes and the index, then fills in the header words once
 * the places are known. Overrides change only the numbers written, never the layout, which is how
 * a test gets an index that disagrees with the bytes.
 */
#include "support/raw_package.h"

#include <algorithm>

namespace wrn::test {

namespace {

void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    // Lowest byte first: 0x286B1F03 is appended as 03 1F 6B 28.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

RawPackageBuilder& RawPackageBuilder::add(RawEntry entry) {
    entries.push_back(std::move(entry));
    return *this;
}

RawPackageBuilder& RawPackageBuilder::add(std::uint32_t type, std::uint32_t group, std::uint32_t instance,
                                          std::vector<std::uint8_t> bytes) {
    // Offset and size are left unset, so build fills in the real ones.
    return add(RawEntry{type, group, instance, 0, std::move(bytes), {}, {}});
}

RawPackageBuilder& RawPackageBuilder::addCompressionDirectory(const std::vector<RawCompressionRecord>& records) {
    std::vector<std::uint8_t> bytes;
    for (const RawCompressionRecord& record : records) {
        appendU32(bytes, record.type);
        appendU32(bytes, record.group);
        appendU32(bytes, record.instance);
        // The version is read now, while build reads it again for the index; set indexMinorVersion
        // before adding the directory so that both use the same key width.
        if (indexMinorVersion == 2) appendU32(bytes, record.instanceHigh);
        appendU32(bytes, record.decompressedSize);
    }
    return add(kCompressionDirectoryType, 0xE86B1EEF, 0x286B1F03, std::move(bytes));
}

std::vector<std::uint8_t> RawPackageBuilder::build() const {
    std::vector<std::uint8_t> out(96, 0);
    // At most four characters are copied, and a shorter magic leaves zeros behind it.
    std::copy_n(magic.begin(), std::min<std::size_t>(magic.size(), 4), out.begin());

    std::vector<std::uint32_t> offsets;
    for (const RawEntry& entry : entries) {
        // Offsets count from the start of the file: entries of 10 and 5 bytes land at 96 and 106,
        // and the index starts at 111.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }

    std::uint32_t placedIndexOffset = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RawEntry& entry = entries[i];
        appendU32(out, entry.type);
        appendU32(out, entry.group);
        appendU32(out, entry.instance);
        if (entrySize() == 24) appendU32(out, entry.instanceHigh);
        appendU32(out, entry.offset.value_or(offsets[i]));
        appendU32(out, entry.size.value_or(static_cast<std::uint32_t>(entry.bytes.size())));
    }
    out.insert(out.end(), indexPadding, 0);
    // Measured after the padding, so two 20-byte entries with 3 bytes of padding give 43.
    std::uint32_t placedIndexSize = static_cast<std::uint32_t>(out.size() - placedIndexOffset);

    putU32(out, 4, majorVersion);
    putU32(out, 8, minorVersion);
    putU32(out, 32, indexMajorVersion);
    putU32(out, 36, indexCount.value_or(static_cast<std::uint32_t>(entries.size())));
    putU32(out, 40, indexOffset.value_or(placedIndexOffset));
    putU32(out, 44, indexSize.value_or(placedIndexSize));
    putU32(out, 48, holeCount);
    putU32(out, 52, holeOffset);
    putU32(out, 56, holeSize);
    putU32(out, 60, indexMinorVersion);
    return out;
}

void putU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    // Writing past the end grows the buffer with zeros, so a patch at a wrong offset lengthens the
    // data instead of failing.
    if (bytes.size() < offset + 4) bytes.resize(offset + 4, 0);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t getU32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    // Unlike putU32, reading past the end throws std::out_of_range through at().
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(bytes.at(offset + i)) << (8 * i);
    return value;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return std::vector<std::uint8_t>(text.begin(), text.end()); }

} // namespace wrn::test
