#include "sim/saving/lot/lot_save.h"

#include "formats/package/package_image.h"
#include "sim/saving/lot/lot_records_fixture.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>
#include <vector>

// A lot package filled from a small World: a chair, a Zora and a lamp that may be listed, a new chair, a new Zora
// and a multi-tile part. Whatever the package holds, the save either refuses with a sentence or leaves an image
// that writes as a package and reads back as the same image.
namespace {

using namespace wrn::sim::savefixture;

struct Lot {
    wrn::sim::World world;
    wrn::sim::TypeOwners owners;
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(256, 3);

    Lot() {
        place(3, kChairGuid, 1);
        place(kZoraPlace, kZoraGuid, 2);
        place(kLampPlace, kLampGuid, 8).relationshipTable = {3};
        world.objectRelationships[{kLampPlace, 3}] = {1, 2};
        place(9, kChairGuid, 1);
        place(10, kZoraGuid, 2);
        place(11, kSofaGuid, 4).objectData[wrn::sim::object_data::kGroup] = 9;
        world.objectGroups = {{1, {3, 9}}};
        owners.modelName = [](const wrn::sim::SimObject& object) { return object.definition.name; };
        owners.groundHeight = [](int level, float, float) { return static_cast<float>(level); };
    }

    wrn::sim::SimObject& place(int id, std::uint32_t guid, std::uint16_t kind) {
        wrn::sim::SimObject& object = *world.restore(id, kGroup, definitionFor(guid, kind));
        object.x = 0x10000 * id;
        object.y = 0x20000;
        object.onGrid = true;
        object.objectData[wrn::sim::object_data::kOwnId] = static_cast<std::int16_t>(id);
        return object;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Lot lot;
    std::optional<wrn::dbpf::PackageImage> image;
    try {
        image.emplace(wrn::dbpf::readImage(wrn::fuzz::bytesOf(data, size)));
        wrn::sim::canSaveLot(*image);
        wrn::sim::fillLotPackage(*image, lot.world, lot.globals, 1, lot.owners, nullptr);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<std::uint8_t> written = wrn::dbpf::writeImage(*image);
    wrn::dbpf::PackageImage read = wrn::dbpf::readImage(written);
    wrn::fuzz::require(wrn::dbpf::writeImage(read) == written, "a filled image that reads back otherwise");
    return 0;
}
