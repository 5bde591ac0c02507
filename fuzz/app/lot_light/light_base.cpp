#include "app/lot_light/lot_light_base.h"
#include "content/lot/lot_reader.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"
#include "support/sample_lot_scene.h"
#include "support/temp_folder.h"

#include "fuzz_target.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

// The input as the sample lot's package: whatever `loadLot` accepts is built into a scene with the sample's assets
// and given its light base, which is a base or none and reads inside every grid it keeps.
namespace {

// The sample install of this process, removed at exit; its lot file takes each input.
struct LightBaseProcess {
    wrn::test::DrawnSample drawn;
    wrn::scene::Assets assets{drawn.sample.install()};
};

LightBaseProcess& process() {
    static LightBaseProcess made;
    return made;
}

// What the relight passes read of a base: the open ground flags and the terrain colours their sizes promise.
void check(const app::LotLightBase& base) {
    const std::size_t tiles = static_cast<std::size_t>(base.shadowInputs.width) * base.shadowInputs.height;
    if (!base.openGround.empty() && base.openGround.size() != tiles) throw std::logic_error("open ground size");
    if (base.terrainColoursWidth > 0 && base.terrainColours.size() % std::size_t(base.terrainColoursWidth) != 0)
        throw std::logic_error("terrain colours size");
    for (const int image : app::lightMapImages(*base.lightMapScene.lightMaps))
        if (image >= static_cast<int>(base.lightMapScene.images.size())) throw std::logic_error("light map image");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LightBaseProcess& p = process();
    const std::filesystem::path lotFile = p.drawn.sample.lotPackage();
    wrn::test::writeFile(lotFile, std::span(data, size));
    try {
        const wrn::content::Lot lot = wrn::content::loadLot(lotFile);
        wrn::scene::SceneBuilder builder{.assets = p.assets};
        wrn::scene::addLot(builder, lot, lotFile, false);
        const std::shared_ptr<app::LotLightBase> base =
            app::makeLotLightBase(p.assets, builder.scene, lot, lotFile, nullptr);
        if (base) check(*base);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
