/*
 * Cuts the input into fixed-size roof entries, runs them through the lot builder's shaping and
 * placing steps, and checks the scene that comes out. The assets are shared by every input of the
 * process, while the lot, the builder and its scene are made anew for each, so no roof carries
 * over to the next input.
 */
#include "scene/assets/assets.h"
#include "scene/builder/scene_builder.h"
#include "scene/lot/lot_scene.h"

#include "fuzz_target.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

// Up to 16 roof entries of any bits, shaped and placed on a lot without grids or walls: no crash, and every placed
// mesh in range with finite vertices and triangles that name its own vertices.
namespace {

using wrn::fuzz::require;

// Eleven words of four bytes, the same size as the array entryAt fills.
constexpr std::size_t kEntryBytes = 44;
constexpr std::size_t kMostEntries = 16;
constexpr std::uint32_t kKinds = 24; // every kind the roof code knows, and a few past them

// Opened on the first call and kept for the life of the process, so later inputs don't open the
// install again. The folder has to exist before the assets are made from it.
wrn::scene::Assets& emptyAssets() {
    static const std::unique_ptr<wrn::scene::Assets> assets = [] {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wrn_fuzz_lot_roofs_install";
        std::filesystem::create_directories(folder);
        return std::make_unique<wrn::scene::Assets>(folder);
    }();
    return *assets;
}

// The bytes are copied out because an entry may start at any address. Floats keep their exact
// bits, so NaN, infinities and huge values reach the roof code.
wrn::roofs::Roof entryAt(const std::uint8_t* data) {
    std::uint32_t words[11];
    std::memcpy(words, data, sizeof words);
    const auto real = [&](int i) {
        float value;
        std::memcpy(&value, &words[i], sizeof value);
        return value;
    };
    wrn::roofs::Roof roof;
    roof.id = words[0];
    roof.x1 = real(1), roof.y1 = real(2), roof.x2 = real(4), roof.y2 = real(5);
    // The remainder is taken while the word is unsigned, so the level is 0 to 3 and never
    // negative: 0xFFFFFFFF gives 3.
    roof.level = std::int32_t(words[3] % 4);
    roof.word6 = words[6];
    roof.shape = words[7] % kKinds;
    roof.word8 = words[8];
    roof.slope = real(9);
    roof.word10 = words[10];
    return roof;
}

void checkScene(const wrn::scene::Scene& scene) {
    for (const wrn::scene::Instance& instance : scene.instances) {
        // The sign is tested before the cast, as a negative index would turn into a huge unsigned
        // one.
        require(instance.mesh >= 0 && std::size_t(instance.mesh) < scene.meshes.size(), "a roof mesh out of range");
        for (const wrn::scene::Primitive& primitive : scene.meshes[std::size_t(instance.mesh)].primitives) {
            require(primitive.material >= 0 && std::size_t(primitive.material) < scene.materials.size(),
                    "a roof material out of range");
            for (float value : primitive.positions)
                require(std::isfinite(value), "a roof vertex not finite");
            // Positions hold three floats a vertex: with 12 floats, index 3 passes (9 < 12) and
            // index 4 fails (12 < 12). Widening first keeps a large index from wrapping round into
            // range.
            for (std::uint32_t index : primitive.indices)
                require(std::size_t(index) * 3 < primitive.positions.size(), "a roof index past its vertices");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wrn::content::Lot lot;
    // Only whole entries are read: 100 bytes give two roofs and the last 12 are ignored. An input
    // under 44 bytes still runs, with no roofs.
    for (std::size_t at = 0; at + kEntryBytes <= size && lot.roofs.size() < kMostEntries; at += kEntryBytes)
        lot.roofs.push_back(entryAt(data + at));
    wrn::scene::SceneBuilder builder{.assets = emptyAssets()};
    wrn::scene::lotscene::LotSceneBuilder roofs(builder, lot, "", false);
    roofs.shapeRoofs();
    roofs.placeRoofs();
    require(roofs.stats.roofs == lot.roofs.size(), "a roof entry not counted");
    checkScene(builder.scene);
    return 0;
}
