#include "formats/package/package_image.h"
#include "sim/core/world.h"
#include "sim/saving/lot/type_table.h"
#include "support/memory_code_source.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>
#include <unordered_set>

// A lot package's type table as a save reads it and gives new types their entries. The lot holds two objects of
// a type the table may lack; their entry ids stay above the table's and within 32767, and the table the save
// writes reads back as it was made.
namespace {

constexpr std::uint32_t kNewGuid = 0x00010001;

wrn::sim::ObjectType newType() {
    wrn::sim::ObjectType type;
    type.group = 0x7F000001;
    type.definition.words.assign(80, 0);
    type.definition.words[wrn::sim::kGuidLowWord] = 1;
    type.definition.words[wrn::sim::kGuidHighWord] = 1;
    return type;
}

struct Lot {
    wrn::test::MemoryCodeSource code;
    wrn::sim::World world;

    Lot() {
        const wrn::sim::ObjectType& type = code.addType(newType());
        world.create(type.group, type.definition, 0);
        world.create(type.group, type.definition, 0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Lot lot;
    std::optional<wrn::dbpf::PackageImage> image;
    std::optional<wrn::objt::ObjectTypeTable> table;
    try {
        image.emplace(wrn::dbpf::readImage(wrn::fuzz::bytesOf(data, size)));
        table = wrn::sim::lot_save_detail::typesOf(*image);
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::sim::TypeOwners owners;
    wrn::sim::addNewTypes(*image, lot.world, lot.code, owners);
    if (!table) {
        wrn::fuzz::require(owners.newTypes.empty(), "a new type without a type table");
        return 0;
    }

    std::uint16_t highest = 0;
    bool known = false;
    for (const wrn::objt::Entry& entry : table->entries) {
        highest = std::max(highest, entry.id);
        known = known || entry.guid == kNewGuid;
    }
    bool expected = !known && highest < 32767;
    wrn::fuzz::require(owners.newTypes.size() == (expected ? 1u : 0u), "not one entry for the new type");
    if (expected) wrn::fuzz::require(owners.newTypes[0].id == highest + 1, "a new type id not after the highest");

    table->entries.insert(table->entries.end(), owners.newTypes.begin(), owners.newTypes.end());
    wrn::objt::ObjectTypeTable written = wrn::sim::lot_save_detail::typeTableRecord(*table, owners, {});
    wrn::objt::ObjectTypeTable read = wrn::objt::parse(wrn::objt::write(written));
    wrn::fuzz::require(read.header1 == written.header1 && read.entries == written.entries,
                       "a written type table that reads back otherwise");
    return 0;
}
