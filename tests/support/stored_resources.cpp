/*
 * Builds resources and a package image from them, and alters written package bytes in place. The
 * edits find the index through the position and entry count stored in the package, so they need
 * bytes that already hold a written index. The overlapping package is made by writing a regular
 * image first and then enlarging one size.
 */
#include "support/stored_resources.h"

#include "formats/package/qfs.h"
#include "support/raw_package.h"

#include <vector>

namespace wrn::test {

dbpf::StoredResource plainResource(std::uint32_t instance, std::string_view text, std::uint32_t instanceHigh) {
    std::vector<std::uint8_t> bytes = bytesOf(text);
    return {{0x20, 0x30, instance, instanceHigh}, bytes, false, static_cast<std::uint32_t>(bytes.size())};
}

dbpf::StoredResource packedResource(std::uint32_t instance, std::size_t size) {
    // The last field is the size before compression, not the count of packed bytes.
    return {{0x20, 0x30, instance, 0},
            qfs::compress(std::vector<std::uint8_t>(size, 'p')),
            true,
            static_cast<std::uint32_t>(size)};
}

dbpf::PackageImage directoryBetweenImage() {
    dbpf::PackageImage image;
    image.resources = {packedResource(1, 100), plainResource(2, "four")};
    image.dataOrder = {0, 1};
    image.directoryIndexPlace = 2;
    image.directoryDataPlace = 1;
    return image;
}

void setEntryField(std::vector<std::uint8_t>& package, std::uint32_t type, EntryField field, std::uint32_t value) {
    std::uint32_t indexOffset = getU32(package, 40);
    std::uint32_t count = getU32(package, 36);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t entry = indexOffset + 20 * std::size_t(i);
        // An entry starts with its type, and the enum's value is the field's distance from there:
        // entry 2's size lies at indexOffset + 40 + 16. Without a matching entry the package stays
        // as it was.
        if (getU32(package, entry) == type) putU32(package, entry + static_cast<std::size_t>(field), value);
    }
}

std::vector<std::uint8_t> packageWithOverlappingDirectory() {
    std::vector<std::uint8_t> package = dbpf::writeImage(directoryBetweenImage());
    // Skips two 20-byte entries to reach the directory's, the third, and reads its offset field at
    // 12.
    std::uint32_t directoryOffset = getU32(package, getU32(package, 40) + 2 * 20 + 12);
    setEntryField(package, dbpf::kCompressionDirectoryType, EntryField::size,
                  static_cast<std::uint32_t>(package.size() - directoryOffset));
    return package;
}

} // namespace wrn::test
