/*
 * Turns key and text pairs into binary property sets and packs them, or bytes given as they stand,
 * into package files in memory. Every entry goes into group 0.
 */
#include "support/catalog_package.h"

#include "formats/code/propset.h"
#include "support/raw_package.h"

namespace wrn::test {

std::vector<std::uint8_t> propertySet(const TextValues& values) {
    std::vector<propset::Property> properties;
    // The pairs go into a list, not a map, so a repeated key is written twice and the order is
    // kept.
    for (const auto& [key, text] : values) {
        propset::Property property;
        property.type = propset::AnyString;
        property.key = key;
        property.text = text;
        properties.push_back(std::move(property));
    }
    return propset::writeBinary(properties);
}

std::vector<std::uint8_t> catalogPackage(const std::vector<CatalogEntry>& entries) {
    RawPackageBuilder builder;
    for (const CatalogEntry& entry : entries)
        builder.add(entry.type, 0, entry.instance, propertySet(entry.values));
    return builder.build();
}

std::vector<std::uint8_t> rawCatalogPackage(const std::vector<RawCatalogEntry>& raw) {
    RawPackageBuilder builder;
    // Raised before each use, so the first entry gets instance 1 and none gets 0.
    std::uint32_t instance = 0;
    for (const auto& [type, bytes] : raw)
        builder.add(type, 0, ++instance, bytes);
    return builder.build();
}

std::vector<std::uint8_t> cutPropertySet() {
    // 0xCBE750E0 little-endian, then version 2 with no count after it.
    return {0xE0, 0x50, 0xE7, 0xCB, 0x02, 0x00};
}

} // namespace wrn::test
