/*
 * Draws a small lot's floors from above with a software rasteriser and checks the colour at chosen
 * points. The lot goes through rebuildLotFloors into the builder's scene, every triangle of that
 * scene is projected straight down, and the picture is saved as a PNG before any pixel is
 * compared, so a failing check still leaves it to look at.
 */
#include "scene/lot/lot_scene.h"

#include "scene/builder/material_fixture.h"
#include "support/cpu_raster.h"
#include "support/fake_lot_makers.h"
#include "support/lot_builder.h"
#include "support/stb_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace wrn::test {
namespace {

constexpr int kPixelsPerTile = 16;

// The ground storey of a 3 by 3 lot seen from above, each mesh's primitives in a colour of their material, higher
// floors in front; the picture is left as floors_from_above.png in the test's temporary folder.
TEST(FloorsPicture, StagesStandOverFloorsAndUnflooredGroundStaysBare) {
    LotBuilder lot{3, 3, 1, 0};
    lot.floorPattern(1, "wood").floorPattern(2, "stone");
    for (int quarter = 0; quarter < 4; ++quarter)
        lot.floor(0, 0, 0, quarter, 1).floor(0, 1, 0, quarter, 2);
    // Kind 4 makes the quarter a stage. It keeps its stone covering, so the picture has to tell it
    // apart by the instance's name and not by its material.
    lot.quarterKind(0, 1, 0, 1, 4);                // the quarter against the tile's side y + 1 is a stage
    // Quarter 0 lies against the tile's side x and quarter 3 against its side y, so the other two
    // triangles show the background.
    lot.floor(0, 2, 1, 0, 1).floor(0, 2, 1, 3, 1); // half a tile
    SceneInstall install;
    install.scenePackage("The Zora 2", "scene.package",
                         {definition("floor_wood", "StandardMaterial"), definition("floor_stone", "StandardMaterial")});
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    scene::SceneBuilder builder{.assets = *assets};
    FakeLotMakers fakes;
    scene::rebuildLotFloors(builder, lot.lot(), scene::LightMaps{}, {}, fakes.makers());

    // Asking for the coverings by name gives the material numbers that the floor primitives carry,
    // which serve as keys for the colours.
    const int wood = builder.material("floor_wood", false);
    const int stone = builder.material("floor_stone", false);
    const std::map<int, CpuRaster::Colour> colours{{wood, {0.6f, 0.4f, 0.2f, 1}}, {stone, {0.5f, 0.5f, 0.5f, 1}}};
    const CpuRaster::Colour stageColour{1, 0.9f, 0.2f, 1};
    CpuRaster raster(3 * kPixelsPerTile, 3 * kPixelsPerTile, {0, 0, 0.3f, 1});
    for (const scene::Instance& instance : builder.scene.instances) {
        const scene::Mesh& mesh = builder.scene.meshes.at(std::size_t(instance.mesh));
        for (const scene::Primitive& primitive : mesh.primitives)
            for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
                std::array<CpuRaster::Clip, 3> clip{};
                for (std::size_t c = 0; c < 3; ++c) {
                    const float* p = &primitive.positions[3 * primitive.indices[i + c]];
                    // Lot coordinates 0 to 3 map to clip coordinates −1 to 1; for example 1.5
                    // lands at 0. The height goes into depth, so a stage at about 0.75 gets 0.175
                    // against 0.1 for the ground.
                    clip[c] = {p[0] / 1.5f - 1, p[1] / 1.5f - 1, 0.1f + 0.1f * p[2], 1};
                }
                const bool stage = instance.name == "stage floors";
                // The lookup by at throws for a material that is neither wood nor stone, so an
                // unexpected floor fails the test and is not painted over.
                raster.triangle(clip, stage ? stageColour : colours.at(primitive.material), 0, true);
            }
    }

    tga::Pixels picture{
        .width = std::uint32_t(3 * kPixelsPerTile), .height = std::uint32_t(3 * kPixelsPerTile), .rgba = {}};
    for (int y = 0; y < int(picture.height); ++y)
        for (int x = 0; x < int(picture.width); ++x) {
            const std::array<std::uint8_t, 4> pixel = raster.at(x, y);
            picture.rgba.insert(picture.rgba.end(), pixel.begin(), pixel.end());
        }
    const std::vector<std::uint8_t> png = stbPng(picture);
    std::ofstream(std::filesystem::path(testing::TempDir()) / "floors_from_above.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    // Lot point (x, y) lies at pixel column x * 16 and row (3 - y) * 16.
    auto at = [&](float x, float y) { return raster.at(int(x * kPixelsPerTile), int((3 - y) * kPixelsPerTile)); };
    using Bytes = std::array<std::uint8_t, 4>;
    // Channels come back as bytes rounded to the nearest: 0.6 × 255 = 153, and 0.5 × 255 = 127.5
    // becomes 128. The sample points lie inside their triangles, away from the shared edges.
    EXPECT_EQ(at(0.5f, 0.2f), (Bytes{153, 102, 51, 255})) << "wood";
    EXPECT_EQ(at(1.5f, 0.2f), (Bytes{128, 128, 128, 255})) << "stone";
    EXPECT_EQ(at(1.5f, 0.85f), (Bytes{255, 230, 51, 255})) << "the stage quarter";
    EXPECT_EQ(at(1.5f, 1.5f), (Bytes{0, 0, 77, 255})) << "no floor";
    EXPECT_EQ(at(2.5f, 1.2f), (Bytes{153, 102, 51, 255})) << "the floored half, against side y";
    EXPECT_EQ(at(2.5f, 1.8f), (Bytes{0, 0, 77, 255})) << "the bare half, against side y + 1";
}

} // namespace
} // namespace wrn::test
