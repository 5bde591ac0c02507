#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace wrn::test {

// The sample install's object types: each lives in a group of its own in the base pack's objects package.
namespace sample {
inline constexpr std::uint32_t kTemplateGuid = 0x5A000001; // the person template whose group holds the Zora' code
inline constexpr std::uint32_t kFridgeGuid = 0x5A000010;
inline constexpr std::uint32_t kBedGuid = 0x5A000011;
inline constexpr std::uint32_t kTvGuid = 0x5A000012;
inline constexpr std::uint32_t kPhoneGuid = 0x5A000013;
inline constexpr std::uint32_t kLampGuid = 0x5A000014;
inline constexpr std::uint32_t kMailboxGuid = 0x5A000015;
inline constexpr std::uint32_t kPlanterGuid = 0x5A000016;
inline constexpr std::uint32_t kFlowerGuid = 0x5A000017; // only ever made by the planter
inline constexpr std::uint32_t kDoorGuid = 0x5A000018;
inline constexpr std::uint32_t kStairGuid = 0x5A000019;     // the staircase's foot, on the ground storey
inline constexpr std::uint32_t kStairTopGuid = 0x5A00001A;  // its head, on the upper storey, led by the foot
inline constexpr std::uint32_t kSignGuid = 0x5A00001C;      // "sample-sign": its one interaction asks a message
inline constexpr std::uint32_t kFaultGuid = 0x5A00001D;     // "sample-fault": its one interaction fails
inline constexpr std::uint32_t kFirstZoraGuid = 0x5A001000; // Zora n has GUID kFirstZoraGuid + n

inline constexpr std::uint32_t kFamily = 3;
// The household's name (its string table's first language-1 text) and funds.
inline constexpr const char* kHouseholdName = "Pleasant";
inline constexpr std::int32_t kHouseholdFunds = 20000;
inline constexpr std::uint32_t kLotNumber = 1;
// The neighborhood's name and story, as its names table gives them to the menu.
inline constexpr const char* kHoodName = "Sample Bay";
inline constexpr const char* kHoodStory = "A quiet bay with one family and one lot for sale.";
// The neighborhood: a flat terrain of 40 x 24 cells (ten world units each) below which the sea lies, the household's
// lot at cell (4, 4), and the lot for sale, one cell of 10 x 10 tiles with a one-room house, at cell (3, 4): next to
// the household's lot on its west, where the played lot's view sees it among the ground around the lot.
inline constexpr std::uint32_t kForSaleLot = 2;
inline constexpr std::uint32_t kForSaleSide = 1; // cells
inline constexpr std::array<std::uint32_t, 2> kHoodCells{40, 24};
inline constexpr std::array<std::uint32_t, 2> kLotCell{4, 4};
inline constexpr std::array<std::uint32_t, 2> kForSaleCell{3, 4};
// A fountain in the neighborhood's middle, its slot playing a bright sparkle; the fountain's model is no more than
// its slot, so only the sparkle shows.
inline constexpr std::uint32_t kFountainGuid = 0x5A3F0F01;
inline constexpr const char* kFountainModel = "samplefountain";
inline constexpr const char* kSparkleEffect = "samplesparkle";
inline constexpr std::array<float, 3> kFountainPlace{200, 120, 0};
inline constexpr float kSeaLevel = -5;
inline constexpr std::int16_t kFirstNeighbor = 21; // Zora n is neighbor kFirstNeighbor + n
inline constexpr std::int16_t kWage = 25;          // what one shift at the mailbox earns
inline constexpr const char* kWageNote = "The letters went out, and the wage came in."; // the notification after it
// The lot fills the whole cells of its footprint, as the game's lots do; its house keeps to the lot's low corner,
// walled from tile 1 to kHouseSide - 1, with lawn beyond.
inline constexpr int kLotSide = 20;   // tiles
inline constexpr int kHouseSide = 16; // tiles
inline constexpr int kStoreys = 2;
inline constexpr const char* kWatchClip = "a2o-watch-tv"; // the clip the TV plays on its watcher
inline constexpr float kWatchClipMs = 4000.0f;
inline constexpr std::int16_t kPhoneTakenTick = 5;
inline constexpr std::int16_t kPhonePutDownTicks = 10;
inline constexpr std::int16_t kZoraAge = 30; // every Zora of the sample is a grown-up of this age
// The upstairs bed's tile, on storey 2: on the upper floor whichever of the floor grid's two axes is taken first.
inline constexpr std::array<int, 2> kUpstairsBed{4, 4};
// The sign's message, from its group's dialog texts: a title, the text and two buttons, the first answering true.
inline constexpr const char* kSignTitle = "Sample sign";
inline constexpr const char* kSignText = "Welcome to Sample Bay.";
inline constexpr std::array<const char*, 2> kSignButtons{"Thanks", "Go away"};
inline constexpr const char* kSignInteraction = "Read";
// The fault's interaction divides by zero in its one tree, which bears this name.
inline constexpr const char* kFaultInteraction = "Break";
inline constexpr const char* kFaultTree = "sample-fault: Break";

// What the buy and build catalogs list of the sample's types: the buy types' room and function bits, the build
// types' category bits, the price, the catalog texts (id 1 of the type's group: its name and description) and a
// plain picture of its own colour, instance 1 of its group; the lamp alone has none, so the game draws its picture
// from its model. Types left out are never listed.
struct CatalogFacts {
    std::uint32_t guid;
    std::uint16_t rooms;
    std::uint16_t functions;
    std::uint16_t buildCategories;
    std::uint16_t buildSubcategories;
    std::uint16_t price;
    const char* name;
    const char* description;
    std::array<std::uint8_t, 3> colour;
};
inline constexpr std::uint16_t kCatalogTexts = 1;
inline constexpr std::uint16_t kCatalogPictureSide = 32;
inline constexpr CatalogFacts kCatalog[] = {
    {kFridgeGuid, 0x1, 0x4, 0, 0, 600, "Sample fridge", "Keeps the household's food cold.", {230, 240, 250}},
    {kBedGuid, 0x2, 0x1, 0, 0, 300, "Sample bed", "A bed for a night's sleep.", {40, 60, 200}},
    {kTvGuid, 0x4, 0x8, 0, 0, 500, "Sample TV", "Shows what the stations send.", {60, 200, 220}},
    {kPhoneGuid, 0x4, 0x8, 0, 0, 50, "Sample phone", "Calls a friend.", {200, 30, 30}},
    {kLampGuid, 0x4, 0x80, 0, 0, 40, "Sample lamp", "Lights a room.", {250, 220, 60}},
    {kMailboxGuid, 0x40, 0x40, 0, 0, 25, "Sample mailbox", "Letters come and go.", {90, 90, 160}},
    // Also among the seats, so that the first category lists two, the planter before the dearer bed.
    {kPlanterGuid, 0x40, 0x21, 0, 0, 120, "Sample planter", "Grows a flower.", {60, 160, 60}},
    {kDoorGuid, 0, 0, 0x8, 0x1, 200, "Sample door", "Lets the Zora through a wall.", {150, 100, 50}},
    {kStairGuid, 0, 0, 0x1, 0x20, 900, "Sample staircase", "Climbs to the next storey.", {120, 80, 40}},
};

// The models the door and the staircase are drawn with, named by their scene records, and the joints of each that
// their routing slots stand at: (x, y) in the object's own frame, tiles, in the resting pose. A door's wall runs
// half a tile from its place towards door_s, whose side lies 0.75 tiles beyond the wall and door_n's 0.75 before
// it; the flight of stairs runs from a tile behind its foot part to a tile ahead of its head part.
inline constexpr const char* kDoorModel = "sample-door";
inline constexpr const char* kStairModel = "sample-stair";
inline constexpr const char* kStairLandingModel = "sample-stair-landing"; // the catalog staircase's pieces
inline constexpr const char* kStairStepModel = "sample-stair-step";
// The model a flower is drawn with: its type's model-name list names it, as a made object's model comes from there.
inline constexpr const char* kFlowerModel = "sample-flower";
struct ModelJoint {
    const char* model;
    const char* joint;
    float x;
    float y;
};
inline constexpr ModelJoint kModelJoints[] = {{kDoorModel, "door_n", 0.0f, -0.25f},
                                              {kDoorModel, "door_s", 0.0f, 1.25f},
                                              {kStairModel, "stair_bottom", 0.0f, 1.0f},
                                              {kStairModel, "stair_top", 0.0f, -1.0f}};

// The group of a type's code.
constexpr std::uint32_t groupOf(std::uint32_t guid) { return 0x7F000000u | (guid & 0x00FFFFFFu); }
} // namespace sample

struct SampleInstallOptions {
    // The small lot has 3 Zora and a dozen objects; the furnished one 8 Zora and about a hundred.
    bool furnished = false;
    // A house of 64 x 64 tiles (on a lot of 70) and six storeys, each walled in two rooms with a door between them and
    // a staircase up from its west room, furnished on every storey (the furnished lot's 8 Zora and about a hundred
    // objects).
    bool tower = false;
    // The lamps' start function asks, through a script, the first Zora's outfit answer to question 7 of outfit 1;
    // the install then holds an object scripts package (empty: the script's text is the behaviour's own).
    bool lampsAskAnOutfit = false;
    // The lamps' timer, when it first runs out, puts the fridge's colour material on the whole lamp.
    bool lampsRecolour = false;
    // The phone's own thread snaps the phone into the first Zora's slot 0 after kPhoneTakenTick ticks and puts it
    // down in the fridge's slot 0, the counter, `phoneHeldTicks` later; the fridge and the Zora' template then have
    // one container slot each.
    bool phoneCarriedToTheFridge = false;
    std::int16_t phoneHeldTicks = sample::kPhonePutDownTicks;
    // The staircase's head has a container slot on its stair_top joint, which its foot's model draws.
    bool stairHeadShelf = false;
    // The hour the lot was saved at, which picks its first lighting state.
    std::int16_t hour = 8;
    // The household's Zora carry the selection flag (person data 158, bit 0) that the game's own households carry,
    // so the first of them, which the lot's globals name, stays selected: the lot then opens in live mode and the
    // player's choices reach that Zora. Without it no Zora can be selected and the lot opens in buy mode.
    bool selectableHousehold = false;
    // The east room holds a "sample-sign" and a "sample-fault" (placed before the Zora), each offering the player
    // one interaction: the sign's asks a two-button message of the Zora running it, the fault's fails.
    bool signAndFault = false;
    // The ground storey has no floor covering: the rooms and the lawn around them stand on bare ground, which the
    // terrain tools may move.
    bool bareGround = false;
    // The wall between the ground rooms and the one upstairs beside it stand open from lot y 3 to 7 (north of the
    // inner door), so that a staircase from the upper floor's east edge may go down into the east room.
    bool openStairwell = false;
    // A window (`sample_window.h`) stands in the east room's far wall, its model's wall mask cutting the wall there.
    bool window = false;
};

// One placed object of the sample lot.
struct SampleObject {
    std::int16_t id = 0;
    std::uint32_t guid = 0;
    int x = 0; // tile
    int y = 0;
    int level = 1;           // storey, from 1 at the ground
    std::int16_t facing = 0; // 0 to 7
    std::int16_t lead = 0;   // the part leading its group (object data 19), 0 for none
};

// A small install and save folder below `root`, written with the project's own writers: the base pack "Base"
// (its objects package holding the global group's score curves and mood weights and every object type's
// definition, functions, interaction table, interaction names and behaviour trees), and the save folder "Save"
// with the neighborhood "N001": its package (its terrain, the household living on lot 1, and lot 2 for sale), a
// character file per Zora, the lot package "Lots/N001_Lot1.package" of a walled two-storey house: two ground
// rooms with a door between them and a front door in the south wall, and an upper floor over the west room reached
// by a staircase, and lot 2's package "Lots/N001_Lot2.package" of an empty one-room house.
class SampleInstall {
public:
    SampleInstall(const std::filesystem::path& root, const SampleInstallOptions& options = {});

    std::filesystem::path install() const { return root_ / "Install"; }
    std::filesystem::path save() const { return root_ / "Save"; }
    std::filesystem::path neighborhoodFolder() const { return save() / "Neighborhoods" / "N001"; }
    std::filesystem::path neighborhoodPackage() const { return neighborhoodFolder() / "N001_Neighborhood.package"; }
    std::filesystem::path lotPackage() const { return neighborhoodFolder() / "Lots" / "N001_Lot1.package"; }
    std::filesystem::path forSalePackage() const { return neighborhoodFolder() / "Lots" / "N001_Lot2.package"; }
    std::filesystem::path characterFile(std::size_t zora) const;

    // The lot's objects, Zora last, in id order.
    const std::vector<SampleObject>& objects() const { return objects_; }
    const std::vector<std::int16_t>& zora() const { return zora_; }
    int side() const { return side_; }           // tiles along each edge
    int houseSide() const { return houseSide_; } // the house's walls stand from tile 1 to houseSide() - 1
    int storeys() const { return storeys_; }
    bool bareGround() const { return bareGround_; }
    // The door in the south wall, the door between the ground rooms, and the lowest staircase's foot and head.
    std::int16_t frontDoor() const { return frontDoor_; }
    std::int16_t innerDoor() const { return innerDoor_; }
    std::int16_t stairFoot() const { return stairFoot_; }
    std::int16_t stairHead() const { return stairHead_; }
    static std::uint32_t zoraGuid(std::size_t n) { return sample::kFirstZoraGuid + static_cast<std::uint32_t>(n); }
    // The id of the lot's first object of the type.
    std::int16_t firstOf(std::uint32_t guid) const;

private:
    void placeObjects(const SampleInstallOptions& options);
    void writeInstall(const SampleInstallOptions& options) const;
    void writeCharacters() const;
    void writeLot() const;
    void writeForSaleLot() const;
    void writeNeighborhood() const;

    std::filesystem::path root_;
    std::vector<SampleObject> objects_;
    std::vector<std::int16_t> zora_;
    int side_ = sample::kLotSide;
    int houseSide_ = sample::kHouseSide;
    int storeys_ = sample::kStoreys;
    std::int16_t hour_ = 8;
    bool selectable_ = false;
    bool bareGround_ = false;
    bool openStairwell_ = false;
    std::int16_t frontDoor_ = 0;
    std::int16_t innerDoor_ = 0;
    std::int16_t stairFoot_ = 0;
    std::int16_t stairHead_ = 0;
};

// Copies the save folder's neighborhoods below the base pack's "UserData", as the ones the install ships, so that a
// new save folder filled from the install gets them. Call it after the scene side is written.
void shipSampleNeighborhoods(const SampleInstall& sample);

} // namespace wrn::test
