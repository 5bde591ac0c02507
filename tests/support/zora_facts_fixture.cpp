/*
 * Puts test facts straight into a running lot's simulation. A type has to be registered with
 * addType before addObject can make an object of it, since addObject finds the type by GUID and
 * throws std::logic_error when there is none. Catalog texts are gathered in a package builder by
 * addTexts and reach the lot when addPackage writes that builder to disk and indexes the file. The
 * token and picture helpers touch no lot and just return values.
 */
#include "support/zora_facts_fixture.h"

#include "sim/core/world.h"
#include "support/tga_builder.h"

#include <stdexcept>
#include <utility>

namespace wrn::test::zora_facts {

const sim::ObjectType& addType(app::LotLife& life, std::uint32_t guid, std::uint32_t group, std::uint16_t kind,
                               std::uint16_t texts) {
    sim::ObjectType type;
    type.group = group;
    type.definition.name = "facts type";
    type.definition.words = definitionWords(guid, 64, {{sim::kKindWord, kind}, {kCatalogTextsWord, texts}});
    const sim::ObjectType* added = life.simulation->code().addMadeObjectType(std::move(type));
    // A null answer stops the test during setup, before it could go on with a type that was not
    // added.
    if (!added) throw std::logic_error("zora facts: a type's GUID is taken");
    return *added;
}

sim::SimObject& addObject(app::LotLife& life, std::uint32_t guid) {
    const sim::ObjectType* type = life.simulation->code().objectType(guid);
    if (!type) throw std::logic_error("zora facts: no type of that GUID");
    sim::SimObject* object = life.simulation->world().create(type->group, type->definition, 0);
    object->ensurePersonData();
    return *object;
}

void addNeighbor(app::LotLife& life, std::int16_t id, std::uint32_t guid, std::vector<std::int16_t> personData) {
    sim::SavedNeighborhood& hood = life.simulation->world().ownNeighborhood();
    hood.neighborIds.insert(id);
    // operator[] makes the entry on first use, so a second call with the same id overwrites that
    // neighbor's GUID and data.
    sim::SavedNeighbor& neighbor = hood.neighbors[id];
    neighbor.guid = guid;
    neighbor.personData = std::move(personData);
}

void addPackage(app::LotLife& life, const CodePackageBuilder& package, const std::filesystem::path& file, bool assets) {
    package.write(file);
    // The write comes first because the index is handed a path, not the builder.
    life.simulation->index().addPackage(file);
    if (assets) life.assets.objectIndex.addPackage(file);
}

void addTexts(CodePackageBuilder& package, std::uint32_t group, std::uint16_t set,
              const std::vector<std::string>& texts) {
    std::vector<str::Entry> entries;
    for (const std::string& text : texts)
        entries.push_back({1, text, ""});
    package.strings(codetype::kCtss, group, set, entries);
}

std::shared_ptr<sim::InventoryToken> token(std::uint32_t guid, std::uint16_t flags, std::vector<std::int16_t> values) {
    auto made = std::make_shared<sim::InventoryToken>();
    made->guid = guid;
    made->flags = flags;
    made->properties = std::move(values);
    return made;
}

std::shared_ptr<sim::InventoryToken> memoryToken(std::uint32_t guid, std::uint32_t subject, std::int16_t first,
                                                 std::size_t count) {
    std::vector<std::int16_t> values(count, 0);
    if (count > 0) values[0] = first;
    // The subject takes two 16-bit values, low half first: 0x5A0A0001 is stored as 1 and 0x5A0A.
    // With six values or fewer it is left out, as index 6 would lie past the end.
    if (count > 6) {
        values[5] = static_cast<std::int16_t>(subject & 0xFFFF);
        values[6] = static_cast<std::int16_t>(subject >> 16);
    }
    return token(guid, 0x3, std::move(values));
}

std::vector<std::uint8_t> picture(std::uint16_t width, std::uint16_t height) {
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4, 0);
    // Four bytes a pixel: red 200, green and blue 0, alpha 255.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    return rgbaTgaFile(width, height, rgba);
}

} // namespace wrn::test::zora_facts
