#pragma once

#include "formats/code/str.h"
#include "formats/nhood/nhoodid.h"
#include "support/byte_builder.h"
#include "support/lot_package_builder.h"
#include "support/temp_folder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::content::nhoodfixture {

using Bytes = std::vector<std::uint8_t>;

// A version-3 neighborhood id record: the name and the id, nothing after them.
inline Bytes idRecord(std::uint32_t id, std::string_view name = "Hood") {
    return test::ByteBuilder{}.u32(3).text32(name).u32(id).bytes;
}

// A name table of (language, text) entries.
inline Bytes nameTable(const std::vector<std::pair<std::uint8_t, std::string>>& texts) {
    str::Record table;
    table.name = "names";
    for (const auto& [language, text] : texts)
        table.entries.push_back({language, text, ""});
    return str::writeRecord(table);
}

inline std::filesystem::path write(const test::LotPackageBuilder& package, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    package.write(path);
    return path;
}

// A package holding only the id record.
inline std::filesystem::path writeWithId(const std::filesystem::path& path, std::uint32_t id,
                                         std::string_view name = "Hood") {
    return write(test::LotPackageBuilder{}.raw(nhoodid::kResourceType, 1, idRecord(id, name)), path);
}

inline const Bytes kAppleDouble = {0x00, 0x05, 0x16, 0x07, 0, 2, 0, 0};

} // namespace wrn::content::nhoodfixture
