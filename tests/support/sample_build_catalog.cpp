/*
 * Writes a small build-mode catalog into an install folder: text scripts for the build tools, a
 * terrain package with the raise brush's profile, and a package of covering property sets. The
 * matching catalog texts and the wall tool's picture are returned as package entries for the
 * caller to place. The two halves meet only through shared names and numbers: the scripts name a
 * text resource, a table and an index, and the entries must be stored under the same resource and
 * table, in the order the indices assume.
 */
#include "support/sample_build_catalog.h"

#include "formats/code/propset.h"
#include "formats/hash.h"
#include "support/sample_scene.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include "content/catalog/covering_catalog.h"
#include "content/terrain/terrain_brushes.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace wrn::test::sample {
namespace {

// Used both in the thumbnail line of walls.txt and as the key of the picture entry, which must
// agree for the picture to be found.
constexpr std::uint32_t kLotUiPictures = 0x499DB772;
constexpr std::uint32_t kCoveringSet = 0xCCA8E925;

// Each value is stored as a string, the guid and cost included, and the material name goes under
// both "filename" and "material". The covering's instance number is the caller's to keep distinct,
// since the type and group are the same for each set.
RawEntry coveringSet(std::uint32_t instance, const SampleCovering& covering) {
    const auto text = [](const char* key, std::string value) {
        return propset::Property{propset::AnyString, key, 0, std::move(value), {}};
    };
    const std::vector<propset::Property> properties{text("type", covering.kind),
                                                    text("guid", std::to_string(covering.guid)),
                                                    text("filename", covering.material),
                                                    text("material", covering.material),
                                                    text("subsort", covering.subsort),
                                                    text("name", covering.name),
                                                    text("cost", std::to_string(covering.cost)),
                                                    text("description", "")};
    return {kCoveringSet, 1, instance, 0, propset::writeBinary(properties), {}, {}};
}

// The raise brush's profile: full weight in the middle, falling off to nothing at the picture's edge.
std::vector<std::uint8_t> raiseProfile() {
    std::vector<std::uint8_t> rgba;
    // The centre in pixel coordinates, which falls between two pixels when the side is even.
    const double middle = (kRaiseProfileSide - 1) / 2.0;
    for (int row = 0; row < kRaiseProfileSide; ++row)
        for (int column = 0; column < kRaiseProfileSide; ++column) {
            // Distance from the centre as a share of half the side. With a side of 5, the centre
            // pixel has reach 0 and weight 255, the middle of an edge has 2 / 2.5 = 0.8 and weight
            // 51, and a corner has about 1.13.
            const double reach = std::hypot(row - middle, column - middle) / (kRaiseProfileSide / 2.0);
            // Corners reach past 1, so the clamp to 0 is needed: a negative weight would wrap to a
            // bright value in the cast to a byte.
            const auto weight = static_cast<std::uint8_t>(std::lround(255 * std::max(0.0, 1 - reach)));
            rgba.insert(rgba.end(), {weight, weight, weight, 255});
        }
    return rgbaTgaFile(kRaiseProfileSide, kRaiseProfileSide, rgba);
}

} // namespace

void writeBuildCatalog(const std::filesystem::path& install) {
    const std::filesystem::path catalog = install / "Base/TZData/Res/Catalog";
    // The resource name and table number that open the text reference in each script below;
    // buildCatalogUiEntries() stores the table under the same pair.
    const std::string texts = fmt::format("{} {}", kBuildTextResource, kBuildTextTable);
    // The wall tool's style wears the sample's wall covering, so that the walls it builds show.
    writeFile(catalog / "Scripts/walls.txt",
              fmt::format("catalogTextResource {}\nwall {}\nthumbnailResource 0 0x{:08X} 0x{:08X}\ncatalogTextIndex 0\n"
                          "defaultPattern {}\n",
                          texts, kWallStyle, kLotUiPictures, kWallToolPicture, kWallCovering));
    writeFile(catalog / "Scripts/fireplaces.txt",
              fmt::format("catalogtextresource {}\nfireplace {}\nmantle {}\ncatalogtextindex 5\n", texts, kFireplace,
                          kFireplaceObject));
    // The object ids are written as eight hex digits without a 0x prefix, unlike the picture and
    // texture ids in the other scripts. The step and the top step share one object.
    writeFile(catalog / "Scripts/modularstairs.txt",
              fmt::format(
                  "catalogtextresource {}\nmodularstairs {}\nobjectid landing {:08X}\nobjectid placeholder {:08X}\n"
                  "objectid step {:08X}\nobjectid topstep {:08X}\ncatalogtextindex 1\n",
                  texts, kCatalogStaircase, kStairLandingGuid, kStairPlaceholderGuid, kStairStepGuid, kStairStepGuid));
    // The deck comes first, so that the platform list opens on it; it walls its sides in the sample's wall style
    // and is floored with the sample boards.
    writeFile(catalog / "Scripts/deckfoundations.txt",
              fmt::format("catalogTextResource {}\ndeck {}\nwallStyle {}\nfloorPattern {}\ncatalogTextIndices 7 7\n"
                          "foundation 1\ncatalogTextIndices 2 2\n",
                          texts, kDeck, kWallStyle, content::coveringPictureName(kWoodFloor)));
    writeFile(catalog / "Scripts/userToolProxies.txt",
              fmt::format("usertoolproxy 0xAAE62C5B\ncatalogtextresource {}\ncatalogtextindex 6\n", texts));
    writeFile(catalog / "Scripts/fences.txt",
              fmt::format("catalogTextResource {}\nfence {}\ncatalogTextIndex 4\n", texts, kFence));
    // The profile id written here is the instance under which the terrain package below stores the
    // picture, so the two must change together.
    writeFile(catalog / "Scripts/terrainSculptBrushes.txt",
              fmt::format("catalogtextresource {}\nsculptbrush {}\noperationname raise\nprofiletextureid 0x{:08X}\n"
                          "sculptbrushstrength {}\ncatalogtextindex 3\n",
                          texts, kRaiseBrushName, kRaiseProfile, kRaiseStrength));
    writeFile(
        install / "Base/TZData/Res/Terrain/terrain.package",
        RawPackageBuilder{}
            .add({content::kBrushProfileType, content::kBrushProfileGroup, kRaiseProfile, 0, raiseProfile(), {}, {}})
            .build());
    RawPackageBuilder patterns;
    // Instances run from 1 in the order of kCoverings, so reordering that list renumbers the sets.
    std::uint32_t instance = 1;
    for (const SampleCovering& covering : kCoverings)
        patterns.add(coveringSet(instance++, covering));
    writeFile(catalog / "Patterns/sample_patterns.package", patterns.build());
}

std::vector<RawEntry> buildCatalogUiEntries() {
    const std::vector<Text> texts{{1, std::to_string(kWallToolPrice)},
                                  {1, kWallToolName},
                                  {1, "Walls a room in."},
                                  {1, std::to_string(kStaircaseStepPrice)},
                                  {1, "Sample stairs"},
                                  {1, "Climbs to the next storey."},
                                  {1, "10"},
                                  {1, "Sample foundation"},
                                  {1, "Raises the floor."},
                                  {1, std::to_string(kRaiseBrushPrice)},
                                  {1, "Sample raise"},
                                  {1, "Lifts the ground."},
                                  {1, "35"},
                                  {1, "Sample fence"},
                                  {1, "Marks the yard."},
                                  {1, std::to_string(kFireplaceFacts.price)},
                                  {1, kFireplaceFacts.name},
                                  {1, kFireplaceFacts.description},
                                  {1, "1"},
                                  {1, "Level"},
                                  {1, "Flattens the ground."},
                                  {1, std::to_string(kDeckPrice)},
                                  {1, "Sample deck"},
                                  {1, "Stands over the ground."}};
    std::vector<std::uint8_t> rgba;
    // One opaque pixel of the tool's colour per step, side times side in all, to match the size
    // passed to rgbaTgaFile().
    for (int k = 0; k < kWallToolPictureSide * kWallToolPictureSide; ++k)
        rgba.insert(rgba.end(), {kWallToolColour[0], kWallToolColour[1], kWallToolColour[2], 255});
    // The table's group is the hash of the resource name that the scripts spell out, which ties
    // their text lines to this entry.
    return {
        tableEntry(hash::groupId(kBuildTextResource), kBuildTextTable, texts),
        pictureEntry(kLotUiPictures, kWallToolPicture, rgbaTgaFile(kWallToolPictureSide, kWallToolPictureSide, rgba))};
}

} // namespace wrn::test::sample
