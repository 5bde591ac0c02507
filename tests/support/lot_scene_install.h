#pragma once

#include "scene/assets/assets.h"
#include "support/lot_builder.h"
#include "support/scene_install.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {

// An install holding everything a whole lot build draws: wall coverings and floor patterns, a door and a window
// whose wall masks cut their walls, a table with a slot, a plate, a lamp and ten props, a roof pattern with its four
// textures and the greenhouse glass models, the ground's, pool's and pond's textures and models, and the object
// definitions of every type below. Opening it also enters the catalog's roof pattern, the wall styles (floor-to-roof
// among them) and the wall masks' names into the assets.
class LotSceneInstall {
public:
    // Lot object type ids, also the instances of their definitions.
    enum Type : std::uint16_t { kDoor = 1, kWindow, kTable, kPlate, kLamp, kProp, kZora };
    static constexpr std::uint32_t kZoraGuid = 0x00020001;
    static constexpr int kProps = 10; // models "prop0" to "prop9", all of type kProp

    static constexpr std::uint32_t kRoofPattern = 0x7007;
    static constexpr std::uint32_t kPlainStyle = 1;
    static constexpr std::uint32_t kRoofStyle = 4; // from the floor to the roof, never cut away
    static constexpr std::uint32_t kPoolStyle = 29;
    // Wall coverings 1 to 4 and floor patterns 1 and 2.
    static constexpr std::array<const char*, 4> kCoverings{"brick", "tiles", "boards", "stucco"};
    static constexpr std::array<const char*, 2> kFloors{"wood", "stone"};
    static constexpr std::array<const char*, 4> kPaints{"lottexture-grass", "lottexture-sand", "lottexture-dirt",
                                                        "lottexture-moss"};
    static constexpr const char* kDoorMask = "door_0_0_0_n_wallmask";     // cuts the wall south of the door
    static constexpr const char* kWindowMask = "window_0_0_0_w_wallmask"; // cuts the wall east of the window
    // Both masks are 8 x 8: the door opens columns 3 to 5 from row 1 to the floor, the window rows 2 to 5.
    static constexpr int kMaskSide = 8;

    LotSceneInstall();

    // The assets over the install, with the catalog entries the files don't hold.
    std::unique_ptr<scene::Assets> open() const;

    // The install's object types, coverings and floor patterns entered into the lot.
    static void addTypes(LotBuilder& lot);
    // An object of the install's types on the storey (1 the ground), at (x, y) turned by `direction` eighths
    // (2 unturned), drawn with the model when one is given, held by nothing.
    static void addObject(LotBuilder& lot, std::uint16_t id, Type type, float x, float y, std::int32_t storey = 1,
                          std::int16_t direction = 2, const std::string& model = {});
    // Puts the object into the container's slot.
    static void hold(LotBuilder& lot, std::uint16_t container, std::int16_t slot, std::uint16_t object);
    // A character file for the lot's Zora type in the neighborhood folder's "Characters".
    static std::filesystem::path addCharacter(const std::filesystem::path& neighborhood);

    SceneInstall install;
};

} // namespace wrn::test
