/*
 * Splits the input into a LIFO and a TXTR, installs both as a package and puts each kind of
 * texture question to the assets. The install is built anew for each input, in a fixed order:
 * package, downloads, then the assets that read them. A question may give nothing, but a picture
 * it does give must have 4 bytes for each pixel.
 */
#include "scene/assets/textures.h"
#include "formats/picture/texture.h"
#include "scene/assets/assets.h"
#include "support/scene_install.h"

#include "fuzz_target.h"

#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

void requireWhole(const wrn::scene::Image& picture) {
    wrn::fuzz::require(picture.pixels.size() == std::size_t(picture.width) * picture.height * 4,
                       "a picture's pixels don't fill its size");
}

// The input: a 32-bit length, that many bytes of a LIFO, then the TXTR. The LIFO is stored under every name the
// TXTR's levels give.
wrn::test::SceneResources resourcesOf(const std::uint8_t* data, std::size_t size) {
    // Copied in the host's byte order, which matches the seeds' low byte first on a little-endian
    // machine.
    std::uint32_t lifoSize = 0;
    if (size >= 4) std::memcpy(&lifoSize, data, 4);
    // A length past the end takes all that is left: with 10 bytes and a length of 100 the LIFO
    // ends at 10 and the TXTR is empty. Under 4 bytes, both are empty.
    const std::size_t lifoEnd = size >= 4 ? 4 + std::min<std::size_t>(lifoSize, size - 4) : size;
    const Bytes lifo(data + std::min<std::size_t>(4, size), data + lifoEnd);
    const Bytes txtr(data + lifoEnd, data + size);
    wrn::test::SceneResources resources{{wrn::test::sceneKey(wrn::test::scenetype::kTxtr, "t_txtr"), txtr}};
    // A set, so a name used by several levels is stored once.
    std::set<std::string> names;
    // A TXTR that doesn't parse is still installed, only without LIFOs, so the assets have to cope
    // with it.
    try {
        for (const auto& face : wrn::scenegraph::parseImage(txtr).textures)
            for (const wrn::scenegraph::MipLevel& level : face)
                if (!level.lifo.empty()) names.insert(level.lifo);
    } catch (const std::exception&) {
    }
    for (const std::string& name : names)
        resources.push_back({wrn::test::sceneKey(wrn::test::scenetype::kLifo, name), lifo});
    return resources;
}

// Only a LIFO that can't be parsed and the float reading of a level may reach the caller.
template <typename Call> void guarded(Call call) {
    try {
        call();
    } catch (const std::runtime_error&) {
    }
}

} // namespace

// Every texture question over the input as a texture gives nothing or whole pictures.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::test::SceneInstall install;
    install.scenePackage("The Zora 2", "t.package", resourcesOf(data, size));
    install.loadDownloads();
    wrn::scene::Assets assets(install.install());

    // Stands outside the guard, so an exception from this question isn't swallowed.
    if (const auto picture = assets.texture("t")) requireWhole(*picture);
    guarded([&] {
        if (const auto stored = assets.textureAsStored("t")) {
            requireWhole(*stored);
            wrn::fuzz::require(stored->stored.empty() || stored->format != 0, "a stored chain without its format");
        }
    });
    if (const auto largest = assets.textureSize("t")) {
        // The full size, half of it rounded up so that a side of 5 gives 3 and 1 stays 1, then two
        // small sizes that needn't fit the texture's shape.
        const std::pair<unsigned, unsigned> targets[] = {
            *largest, {(largest->first + 1) / 2, (largest->second + 1) / 2}, {1, 1}, {3, 3}};
        for (const auto& target : targets)
            guarded([&] {
                const unsigned w = target.first, h = target.second;
                if (const auto composed = assets.texture("t", w, h)) {
                    requireWhole(*composed);
                    wrn::fuzz::require(composed->width == w && composed->height == h, "a composed layer's size");
                }
            });
    }
    if (const auto normals = assets.normalMap("t")) requireWhole(*normals);
    // Set last, so that only the faces are read with it on.
    assets.realisticSky = true;
    for (const wrn::scene::Image& face : assets.textureFaces("t"))
        requireWhole(face);
    return 0;
}
