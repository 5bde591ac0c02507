#pragma once

#include "app/live_lot/lot_life.h"
#include "scene/assets/assets.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"
#include "support/catalog_package.h"
#include "support/mini_install.h"
#include "support/probe_primitive.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wrn::test {

namespace hand_lot {
inline constexpr std::uint32_t kGroup = 0x7F00E001;          // the code group of most of the lot's types
inline constexpr std::uint32_t kFireplaceGroup = 0x7F00E002; // whose group holds the link data tree
inline constexpr std::uint16_t kRecording = 0x90;            // function table: 9, 10, 11, 12 and 50 record their runs
inline constexpr std::uint16_t kRefusingSlots = 0x91;        // the same, with a slot test that refuses every object
inline constexpr std::uint32_t kMasterGuid = 0x0000E100;     // a multi-tile master of two parts, price 900
inline constexpr std::uint32_t kLeadPartGuid = 0x0000E101;
inline constexpr std::uint32_t kOtherPartGuid = 0x0000E102;
inline constexpr std::uint32_t kPlainGuid = 0x0000E200; // a one-tile object of the recording functions
inline constexpr std::int16_t kMasterPrice = 900;
inline constexpr std::uint16_t kSecondSound = 0x0004; // the master's word 69
inline constexpr std::size_t kHandFlags = 43;         // object data: bit 0x02 may be picked up
} // namespace hand_lot

// Definition words by which an object made by the simulation stands on any open tile of the lot: its placement
// data come from the words (word 12), it may stand where nothing is in its way (word 6, which also gives it slot
// height 1), and its placement flags (words 106 and 107) take floors, the bare ground, its slopes and the beach
// band along the lot's low-x side.
std::vector<std::pair<std::size_t, std::uint16_t>> standingWords();

// A material override of the recolour catalog, sold with the object of `guid` (0 for any).
CatalogEntry recolourMaterial(std::uint32_t instance, const std::string& model, const std::string& subset,
                              const std::string& name, const std::string& family, std::uint32_t guid = 0,
                              bool isDefault = false);

// The id the hand addresses an object by.
inline std::uint32_t idOf(const sim::SimObject& object) { return static_cast<std::uint32_t>(object.id); }

struct HandLotOptions {
    bool household = true;                 // a family lives on the lot
    bool globalFireplace = false;          // the global group holds a link data tree too
    std::vector<CatalogEntry> materials{}; // the recolour catalog's material overrides
};

// A live lot, made as the viewer makes one, over the mini install (its lamps and one Zora) whose objects package
// also holds the hand's code: object functions 9 (placement), 10, 11, 12 and 50 whose trees record "run N ID
// (x,y)" with the object's tile, a "Slot Redirection" tree answering `redirection`, a link data tree leaving
// `link` in temporary 2, and a multi-tile master with two parts (drawn with "Chair_cres" and "table"). The code
// group's model names table (133) holds "Chair_cres", "table", "", "Lamp_CRES" and "lamp", its material table
// (136) the one row "Chair_cres". Tests make further types and objects at will.
class HandLot {
public:
    explicit HandLot(const HandLotOptions& options = {});

    // A type made now, in the lot's code group (or the fireplace's), with the given definition words and
    // container slots of the given kinds.
    const sim::ObjectType& addType(std::uint32_t guid,
                                   std::initializer_list<std::pair<std::size_t, std::uint16_t>> words,
                                   const std::vector<std::uint32_t>& slotKinds = {},
                                   std::uint16_t functions = hand_lot::kRecording,
                                   std::uint32_t group = hand_lot::kGroup, std::size_t wordCount = 110);
    // A type as `addType` makes it, with `standingWords` under the words given.
    const sim::ObjectType& addStandingType(std::uint32_t guid,
                                           std::initializer_list<std::pair<std::size_t, std::uint16_t>> words = {},
                                           const std::vector<std::uint32_t>& slotKinds = {},
                                           std::uint32_t group = hand_lot::kGroup);
    // An object of the type made as the simulation makes one (its reset and init run), standing at the tile point
    // and free to be picked up.
    sim::SimObject& made(std::uint32_t guid, float x, float y, int level = 1);
    // An object of the type, standing at the tile point (off the tiles at x = -1).
    sim::SimObject& make(const sim::ObjectType& type, float x = 2.5f, float y = 2.5f, int level = 1);
    sim::SimObject& make(std::uint32_t guid, float x = 2.5f, float y = 2.5f, int level = 1);
    // Moves the object (with its parts) to the tile point, as the simulation snaps it.
    void place(sim::SimObject& object, float x, float y, int level = 1);
    // Puts the object into the container's slot as the simulation does.
    void putIn(sim::SimObject& object, sim::SimObject& container, short slot);
    // The lead part of a multi-tile group made now, with its parts, standing at the lot's usual spot.
    sim::SimObject& makeGroup();

    // Gives the placement rules the ground room's four walls (round tiles 0 to 7 on both axes) as plain walls: the
    // saved lot keeps them without the coverings that make them count, so that nothing needs a wall to stand.
    void wallTheRoom();

    sim::World& world() { return life->simulation->world(); }
    std::int16_t zora() const { return install.zoraId(0); }
    std::int32_t funds() const;
    std::array<std::int16_t, 2> fundsGlobals() const;
    void setFunds(std::int64_t amount);

    MiniInstall install;
    std::unique_ptr<scene::Assets> assets;
    std::unique_ptr<app::LotLife> life;
    ProbePrimitive probe;
    std::vector<std::string> calls;                               // each recorded run, in order
    std::optional<std::array<std::int16_t, 2>> redirection{};     // the redirection tree's container and offset
    std::vector<std::array<std::int16_t, 3>> redirectionsAsked{}; // its arguments, each time it runs
    std::int16_t link = 4;

private:
    const sim::ObjectType& addTypeWith(std::uint32_t guid,
                                       const std::vector<std::pair<std::size_t, std::uint16_t>>& words,
                                       const std::vector<std::uint32_t>& slotKinds, std::uint16_t functions,
                                       std::uint32_t group, std::size_t wordCount);
};

} // namespace wrn::test
