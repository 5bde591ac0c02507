/*
 * Feeds arbitrary bytes to the scene builder as a material definition and checks what comes out.
 * The bytes are installed beside a plain and a six-faced texture, and one builder is asked for the
 * material plain and as hair, then again for both. The materials gathered in the builder's scene
 * are checked one by one against their clamps, and last the scene as a whole.
 */
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "support/scene_check.h"
#include "support/scene_install.h"

#include "fuzz_target.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using wrn::scene::Material;

// NaN fails both comparisons, so it counts as outside the range.
bool within(float value, float low, float high) { return value >= low && value <= high; }

// What the reading clamps stays within its clamps, however wild the definition.
void requireClamped(const Material& m) {
    wrn::fuzz::require(within(m.floorScaleU, 0.125f, 64) && within(m.floorScaleV, 0.125f, 64), "a floor scale");
    for (float e : m.emissive)
        wrn::fuzz::require(within(e, 0, 4), "an emitted colour");
    // Zero passes without a look at the speed; any other count must lie in 2 to 64, so 1 fails.
    wrn::fuzz::require(m.tileCount == 0 || (m.tileCount >= 2 && m.tileCount <= 64), "a tile count");
    wrn::fuzz::require(m.tileCount == 0 || (std::isfinite(m.tileSpeed) && m.tileSpeed > 0), "a tile speed");
    if (m.unlit)
        for (std::size_t i = 0; i < 3; ++i)
            wrn::fuzz::require(within(m.color[i], 0, 1), "an unlit colour");
    if (!m.takesShapeColor && !m.mirror)
        wrn::fuzz::require(within(m.color[3], 0, 1), "a texture-alpha material's alpha");
    // The bound comes to 19017 and holds for either sign.
    wrn::fuzz::require(std::abs(m.layer) <= 18 * 1000 + 1000 + 17, "a layer");
    const int mode = static_cast<int>(m.alphaMode);
    wrn::fuzz::require(mode >= 0 && mode <= 6, "an alpha mode");
}

} // namespace

// The input is one definition, "m", beside a texture "t" and a cube "c" it may name; it is asked for plain and as
// hair, and whatever is made names only pictures and cubes of its scene.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::test::SceneResources resources{
        {wrn::test::sceneKey(wrn::test::scenetype::kTxmt, "m_txmt"), {data, data + size}}};
    for (wrn::test::SceneResource& picture : wrn::test::textureResources({.name = "t_txtr"}))
        resources.push_back(std::move(picture));
    for (wrn::test::SceneResource& cube : wrn::test::textureResources({.name = "c_txtr", .faces = 6}))
        resources.push_back(std::move(cube));
    wrn::test::SceneInstall install;
    install.scenePackage("The Zora 2", "m.package", resources);
    install.loadDownloads();
    wrn::scene::Assets assets(install.install());
    wrn::scene::SceneBuilder builder{.assets = assets};

    // The two names differ in case and the repeats below use only the small letter, so the lookup
    // has to ignore case.
    const int plain = builder.material("m", false);
    const int hair = builder.material("M", true);
    wrn::fuzz::require(builder.material("m", false) == plain && builder.material("m", true) == hair,
                       "a material made twice");
    // Either both indices are negative or neither is: a definition refused as plain must be
    // refused as hair too.
    wrn::fuzz::require(plain < 0 ? hair < 0 : hair >= 0, "hair without its plain material");
    for (const Material& material : builder.scene.materials)
        requireClamped(material);
    wrn::fuzz::require(wrn::test::checkScene(builder.scene).empty(), "a material names what its scene lacks");
    return 0;
}
