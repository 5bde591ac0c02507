/*
 * Turns texts, scripts and pictures into package entries and writes them out as packages. Each
 * entry function pairs a resource type with its bytes; the two write functions gather entries in a
 * RawPackageBuilder and write what it builds to the path.
 */
#include "support/ui_package.h"

#include "support/byte_builder.h"
#include "support/temp_folder.h"

namespace wrn::test {

std::vector<std::uint8_t> stringTable(const std::vector<Text>& texts) {
    ByteBuilder table;
    table.bytes.resize(64, 0); // name
    // The count is kept in 16 bits, so it can stand for at most 65535 texts.
    table.u16(0xFFFD).u16(static_cast<std::uint16_t>(texts.size()));
    for (const Text& entry : texts) {
        table.u8(entry.language);
        table.bytes.insert(table.bytes.end(), entry.text.begin(), entry.text.end());
        // An entry of language 1 and text "ab" is 01 61 62 00 00.
        table.u8(0).u8(0); // end of text, empty description
    }
    return table.bytes;
}

RawEntry tableEntry(std::uint32_t group, std::uint32_t instance, const std::vector<Text>& texts) {
    return {kStringTableResource, group, instance, 0, stringTable(texts), {}, {}};
}

RawEntry scriptEntry(std::uint32_t group, std::uint32_t instance, std::string_view script) {
    return {kUiScriptResource, group, instance, 0, bytesOf(script), {}, {}};
}

RawEntry pictureEntry(std::uint32_t group, std::uint32_t instance, std::vector<std::uint8_t> tga) {
    return {kUiPictureResource, group, instance, 0, std::move(tga), {}, {}};
}

void writeTexts(const std::filesystem::path& path,
                const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>& tables) {
    RawPackageBuilder builder;
    for (const auto& [group, instance, text] : tables)
        builder.add(tableEntry(group, instance, {{1, text}}));
    writeFile(path, builder.build());
}

void writePackage(const std::filesystem::path& path, std::vector<RawEntry> entries) {
    RawPackageBuilder builder;
    // The vector came by value, so its entries can be moved from without touching the caller's.
    for (RawEntry& entry : entries)
        builder.add(std::move(entry));
    writeFile(path, builder.build());
}

} // namespace wrn::test
