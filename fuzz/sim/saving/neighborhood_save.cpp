#include "sim/saving/neighborhood/neighborhood_save.h"

#include "formats/lot/lot_counters.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/srel.h"
#include "formats/nhood/swaf.h"
#include "formats/package/package_image.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"

#include "fuzz_target.h"

#include <optional>
#include <stdexcept>
#include <vector>

// A neighborhood package filled from a small World: Zora 3 on the lot in family 5, Zora 4 made this run, with
// relationships, funds, ties, wants and room lights. Whatever the package holds, the fill either passes an error out
// or leaves an image whose other resources are as they were and that writes as a package reading back the same.
namespace {

using namespace wrn::sim::hoodfixture;

constexpr std::uint32_t kLot = 2;

struct Hood : HoodWorld {
    wrn::dbpf::PackageImage lotImage;
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(256, 7);

    Hood() {
        hood.neighbor(3, 0x30, wrn::test::personDataOf(231, {{9, 1}})).relationshipTable = {4, 8};
        hood.neighbor(4, 0x40).genes = {{1, {"a", "b"}}, {6, {"c", "c"}}};
        hood.saved.familyLots[5] = kLot;
        hood.saved.familyMembers[5] = {0x30, 0x40};
        hood.saved.relationships[{3, 4}] = {1, 2};
        hood.saved.relationships[{3, 8}] = {3};
        hood.saved.familyTies = {{3, {{1, 4}}}, {4, {{2, 3}}}};
        start().currentLot = kLot;
        world.addedNeighbors = {4};
        world.neighborCounter = 9;
        world.neighborRelationship(4, 3) = {5};
        world.liveFamilyFunds[6] = 40;
        world.roomLights = {{{2, 50}, {1, 20}}};
        world.wantsState.histories[3].lastStamp = 6;
        world.create(0x7F100000, wrn::test::personWithGuid(0x30), 0)->ensurePersonData()[9] = 2;
        wrn::nhood::LotInfoRecord info;
        info.name = "lot";
        lotImage = imageOf({{{wrn::nhood::kLotInfoType, 1, 1, 0}, wrn::nhood::writeLotInfo(info)}});
    }
};

bool written(std::uint32_t type) {
    for (std::uint32_t named :
         {wrn::famt::kResourceType, wrn::ngbh::kResourceType, wrn::lotrecords::kNeighborCounterType,
          wrn::swaf::kResourceType, wrn::lotrecords::kDnaIndexType, wrn::fami::kResourceType, wrn::sdsc::kResourceType,
          wrn::srel::kResourceType, wrn::nhood::kLotDescriptionType})
        if (type == named) return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Hood hood;
    std::optional<wrn::dbpf::PackageImage> image;
    try {
        image.emplace(wrn::dbpf::readImage(wrn::fuzz::bytesOf(data, size)));
    } catch (const std::runtime_error&) {
        return 0;
    }
    const wrn::dbpf::PackageImage before = *image;
    const auto newNeighbors = size % 2 ? wrn::sim::NewNeighbors::save : wrn::sim::NewNeighbors::leaveOut;
    try {
        wrn::sim::fillNeighborhoodPackage(*image, hood.lotImage, kLot, hood.world, hood.globals, newNeighbors);
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::fuzz::require(image->resources.size() >= before.resources.size(), "a resource went missing");
    for (std::size_t place = 0; place < before.resources.size(); ++place) {
        const wrn::dbpf::StoredResource& was = before.resources[place];
        // A wants record may be replaced under its own key; every other record keeps its slot's key.
        if (was.key.type != wrn::swaf::kResourceType)
            wrn::fuzz::require(image->resources[place].key == was.key, "a resource moved");
        if (!written(was.key.type))
            wrn::fuzz::require(image->resources[place].bytes == was.bytes, "a resource no writer names changed");
    }
    std::vector<std::uint8_t> bytes = wrn::dbpf::writeImage(*image);
    wrn::fuzz::require(wrn::dbpf::writeImage(wrn::dbpf::readImage(bytes)) == bytes,
                       "a written image that reads back otherwise");
    return 0;
}
