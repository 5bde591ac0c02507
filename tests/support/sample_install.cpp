#include "support/sample_install.h"

#include "formats/code/objd.h"
#include "formats/code/str.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/nhood_objects.h"
#include "formats/nhood/nhood_terrain.h"
#include "formats/nhood/nhoodid.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/simi.h"
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "formats/package/dbpf_package.h"
#include "formats/scene/cobject.h"
#include "sim/placement/ground_destination.h"
#include "support/byte_builder.h"
#include "support/code_package_builder.h"
#include "support/ground_destination_type.h"
#include "support/lot_package_builder.h"
#include "support/panel_scripts.h"
#include "support/raw_package.h"
#include "support/route_lot_builder.h"
#include "support/sample_build_catalog.h"
#include "support/sample_pictures.h"
#include "support/sample_window.h"
#include "support/talking_zora.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;
using namespace sample;

constexpr std::uint32_t kGlobalGroup = 0x7FD46CD0;
constexpr std::uint32_t kLocalGroup = 0xFFFFFFFF;
constexpr std::uint32_t kDefinitionInstance = 0x80; // of every definition and function table
constexpr std::size_t kDefinitionWords = 80;
constexpr std::size_t kFunctionCount = 44;
constexpr std::uint16_t kInteractionTable = 0x81; // definition word 7 names it
constexpr std::uint16_t kSlotTable = 0x82;        // definition word 20 names it
// The sample wall's style blocks placement, light and locomotion, bears loads and is drawn floor to floor, so every
// wall stands in each graph that style routes to, as the game's wall model writes them.
constexpr std::array<std::uint32_t, 5> kSampleWallGraphs{
    0x18, // every wall and fence: its ids key the wall layer
    0x05, // placement, the main graph the lot scene draws
    0x06, // loads
    0x07, // light
    0x16, // drawn walls of a storey's height
};
constexpr std::uint32_t kWallStyles = 4;  // the wall layer of the 0x18 graph's walls: their styles and coverings
constexpr std::size_t kNextPointWord = 6; // of a wall graph's header: the ids its next point and wall get
constexpr std::size_t kNextWallWord = 7;
constexpr std::uint32_t kPlatformGrid = 20;
constexpr std::uint32_t kPlatformCellSize = 16; // four signed 32-bit ids

// Tree numbers within each type's group.
constexpr std::uint16_t kInitTree = 0x1000;       // function 0
constexpr std::uint16_t kMainTree = 0x1001;       // function 1, the tree each object's thread runs
constexpr std::uint16_t kStartTree = 0x1002;      // function 2, run once as the lot starts
constexpr std::uint16_t kRestartTree = 0x1003;    // function 3
constexpr std::uint16_t kAfterResetTree = 0x1043; // function 43
constexpr std::uint16_t kActionTree = 0x1010;     // the interaction's action
constexpr std::uint16_t kPassTree = 0x1015;       // function 15's action: a door or staircase carries a Zora
constexpr std::uint16_t kMayPassTree = 0x1016;    // function 15's check: whether a door lets a Zora through

constexpr std::uint16_t kReturnTrue = 0xFFFD;
constexpr std::uint16_t kReturnFalse = 0xFFFE;

// Opcodes.
constexpr std::uint16_t kSleep = 0;
constexpr std::uint16_t kExpression = 2;
constexpr std::uint16_t kFindBestInteraction = 3;
constexpr std::uint16_t kAlterBudget = 25;
constexpr std::uint16_t kDialog = 36;
constexpr std::uint16_t kGoToRelativePosition = 27;
constexpr std::uint16_t kGosubFoundAction = 30;
constexpr std::uint16_t kCreateObject = 42;
constexpr std::uint16_t kIdleForInput = 17;
constexpr std::uint16_t kPushInteraction = 13;
constexpr std::uint16_t kSetToNext = 31;
constexpr std::uint16_t kGoToRoutingSlot = 45;
constexpr std::uint16_t kAnimateZora = 106;
constexpr std::uint16_t kLuaScript = 126;
constexpr std::uint16_t kScriptTexts = 0x91; // a text list whose entries name scripts and hold their source
constexpr std::uint16_t kSnap = 46;
constexpr std::uint8_t kAnimationList = 130; // a text list of clip names in the object's group
constexpr std::uint16_t kDialogTexts = 301;  // the texts a dialog's text number points into
constexpr std::uint16_t kChangeMaterial = 109;
constexpr std::uint16_t kSnapInto = 113;
constexpr std::uint16_t kMaterialNames = 136; // a text list of material names in the object's group
constexpr std::uint16_t kModelNames = 133;    // a text list of model names in the object's group
constexpr std::uint8_t kInFront = 3;          // Create Object's placement: the tile in front of the stack object
constexpr std::uint8_t kRefuseTaken = 0x08;   // and refused where any object stands
constexpr const char* kFridgeColour = "sample-fridge-colour";

// Expression owners and operators.
constexpr std::uint8_t kMyAttribute = 0;
constexpr std::uint8_t kLiteral = 7;
constexpr std::uint8_t kParam = 9;
constexpr std::uint8_t kMyObjectData = 3;
constexpr std::uint8_t kStackObjectId = 10;
constexpr std::uint8_t kMyMotive = 14;
constexpr std::uint8_t kMyPersonData = 18;
constexpr std::uint8_t kAdd = 3;
constexpr std::uint8_t kDivide = 7;
constexpr std::uint8_t kAssign = 5;

constexpr std::int16_t kOwnIdData = 11;      // object data
constexpr std::uint16_t kHeightsData = 4;    // the heights it may stand at: bit 0 the floor's
constexpr std::uint16_t kPlacementData = 42; // where it may stand: bit 0 on floors, bit 1 on bare ground
constexpr std::uint16_t kHandFlagsData = 43; // bit 1: the hand may pick it up
constexpr std::uint16_t kValueData = 41;     // what it is worth
constexpr std::int16_t kFloorHeight = 0x1;
constexpr std::int16_t kOnFloorOrGround = 0x3;
constexpr std::int16_t kMayPickUp = 0x2;
constexpr const char* kLampModel = "sample-lamp"; // its look's model, which the scene side writes
constexpr std::int16_t kPlanterFacing = 2;
constexpr std::size_t kDirectionData = 1;
constexpr std::size_t kLeadData = 19;

// Definition words and what doors and staircases are made of.
constexpr std::size_t kKindWord = 9;
constexpr std::size_t kGraphicWord = 72;
constexpr std::uint16_t kDoorKind = 8;
constexpr std::uint16_t kStairKind = 10;
constexpr std::uint16_t kWindowKind = 9;
constexpr std::uint16_t kWallFlagsData = 13; // the walls it needs around it: bit 0 the one in front
constexpr std::int16_t kWallInFront = 0x1;
constexpr std::size_t kPortalFunction = 15;
constexpr std::uint16_t kJointNames = 144; // the text list a bone slot's joint text is in
constexpr std::uint16_t kRoutingSlot = 3;
constexpr std::uint32_t kBoneSlotFlag = 0x20000;
constexpr std::uint32_t kNoRoomCheck = 0x800; // a staircase's ends lie in rooms of two storeys
// A stair piece's definition: a plain object, not a part of another, placed by the words that follow.
constexpr std::uint16_t kPieceKind = 4;
constexpr std::size_t kPartIndexWord = 11;
constexpr std::uint16_t kNoPart = 0xFFFF;
constexpr std::size_t kPlacementFromWords = 12; // the placement data come from the definition's words
constexpr std::size_t kClearTilesWord = 6;      // it stands where nothing is in its way
constexpr std::size_t kStandsWord = 106;
constexpr std::size_t kStandsAlsoWord = 107;
constexpr std::uint16_t kOnFloorGroundAndSlopes = 0x0103;
constexpr std::uint16_t kOnShoreOrInTheAir = 0x01C4; // beach and shore, and no floor asked for underneath
constexpr std::uint16_t kObjectFlagsData = 8;
constexpr std::int16_t kLetsOthersThrough = 0x4;

constexpr std::pair<std::uint16_t, std::int16_t> kWindowPlacement[] = {{kPlacementData, kOnFloorOrGround},
                                                                       {kHeightsData, kFloorHeight},
                                                                       {kWallFlagsData, kWallInFront},
                                                                       {kHandFlagsData, kMayPickUp}};

// Person data.
constexpr std::uint16_t kPriorityData = 33; // of the running interaction
constexpr std::size_t kAutonomyLevelData = 36;
constexpr std::size_t kLifeStageData = 58;
constexpr std::size_t kSelectionFlagsData = 158; // bit 0: the player may select the Zora
constexpr std::int16_t kAdult = sample::kZoraAge;
constexpr std::uint32_t kAdultFlag = 1u << 6; // an interaction grown-up persons may run
constexpr std::size_t kFreeWillGlobal = 30;
constexpr std::size_t kSelectedZoraGlobal = 3;
constexpr std::size_t kFundsLowGlobal = 13;  // the household's funds mod 10000
constexpr std::size_t kFundsHighGlobal = 14; // and / 10000

// The motives the sample's objects refill, and the person data rate each falls by.
struct MotiveRate {
    std::size_t motive;
    std::size_t rateData;
};
constexpr MotiveRate kFallingMotives[] = {{0, 100}, {5, 96}, {6, 94}, {7, 93}, {8, 97}, {9, 95}};
constexpr std::uint16_t kChosenMotives = 0x03E1; // motives 0 and 5 to 9

BhavNode node(std::uint16_t opcode, std::uint16_t onTrue, std::uint16_t onFalse,
              std::initializer_list<std::uint8_t> operands = {}) {
    BhavNode made{opcode, onTrue, onFalse};
    std::copy(operands.begin(), operands.end(), made.operands.begin());
    return made;
}

BhavNode expression(std::uint8_t leftOwner, std::uint16_t left, std::uint8_t op, std::uint8_t rightOwner,
                    std::int16_t right, std::uint16_t next) {
    const auto value = static_cast<std::uint16_t>(right);
    return node(kExpression, next, next,
                {static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(left >> 8),
                 static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), 0, op, leftOwner,
                 rightOwner});
}

// Sets parameter 0 to the ticks and sleeps them: two nodes, the second at `at` + 1.
void sleepFor(BhavSpec& tree, std::int16_t ticks, std::uint16_t next) {
    const auto at = static_cast<std::uint16_t>(tree.nodes.size());
    tree.nodes.push_back(expression(kParam, 0, kAssign, kLiteral, ticks, static_cast<std::uint16_t>(at + 1)));
    tree.nodes.push_back(node(kSleep, next, next, {0, 0}));
}

BhavSpec answerTrue(std::string name) {
    BhavSpec tree;
    tree.name = std::move(name);
    tree.nodes.push_back(expression(kParam, 0, kAssign, kLiteral, 0, kReturnTrue));
    return tree;
}

// The Zora' life: ask autonomy for the best interaction on the lot for the falling motives, run it, then idle a
// few ticks, running whatever was pushed onto the queue meanwhile, and ask again. A search that finds nothing just
// idles.
BhavSpec zoraMainTree() {
    BhavSpec tree;
    tree.name = "zora: live";
    tree.nodes.push_back(
        node(kFindBestInteraction, 1, 2,
             {static_cast<std::uint8_t>(kChosenMotives), static_cast<std::uint8_t>(kChosenMotives >> 8), 0, 0}));
    tree.nodes.push_back(node(kGosubFoundAction, 2, 2));
    // Done with it: nothing runs now, so anything queued outranks it.
    tree.nodes.push_back(expression(kMyPersonData, kPriorityData, kAssign, kLiteral, 0, 3));
    tree.nodes.push_back(expression(kParam, 0, kAssign, kLiteral, 5, 4));
    // Counts parameter 0 down; bytes 2 and 3 let it start queued interactions.
    tree.nodes.push_back(node(kIdleForInput, 0, 0, {0, 0, 1, 0, 0}));
    return tree;
}

// The lamp's start when it asks: the script of the first entry of its script texts, from its own group.
BhavSpec askOutfitTree() {
    BhavSpec tree;
    tree.name = "lamp: ask an outfit";
    tree.nodes.push_back(
        node(kLuaScript, kReturnTrue, kReturnTrue,
             {static_cast<std::uint8_t>(kScriptTexts), static_cast<std::uint8_t>(kScriptTexts >> 8), 1, 0, 0x02}));
    return tree;
}

// A lamp's start when it is made during play, as the game's own lamps start: it may stand on floors and on bare
// ground, at floor height, and the hand may pick it up again. The lot's own lamps keep what they were saved with.
BhavSpec lampInitTree() {
    BhavSpec tree;
    tree.name = "lamp: init";
    tree.nodes.push_back(expression(kMyObjectData, kPlacementData, kAssign, kLiteral, kOnFloorOrGround, 1));
    tree.nodes.push_back(expression(kMyObjectData, kHeightsData, kAssign, kLiteral, kFloorHeight, 2));
    tree.nodes.push_back(expression(kMyObjectData, kHandFlagsData, kAssign, kLiteral, kMayPickUp, kReturnTrue));
    return tree;
}

// The lamp's timer: every 90 ticks it switches (attribute 0 counts the switches, odd while lit).
BhavSpec lampMainTree(bool recolour) {
    BhavSpec tree;
    tree.name = "lamp: timer";
    sleepFor(tree, 90, 2);
    if (recolour) {
        // Material 0 of the lamp's own list on every part (subset 0 has no name) of the lamp itself (its own id).
        tree.nodes.push_back(
            node(kChangeMaterial, 3, 3, {0, 0, 0, 0, 0, kMyObjectData, static_cast<std::uint8_t>(kOwnIdData), 0}));
    }
    tree.nodes.push_back(expression(kMyAttribute, 0, kAdd, kLiteral, 1, 0));
    return tree;
}

// What one interaction does once the Zora stands beside its object: how long it takes, the motive it raises by
// how much, and what else it does.
enum class Extra : std::uint8_t { None, Wage, Flower, PushWatch };
struct Activity {
    std::uint32_t guid;
    const char* objectName;
    const char* interactionName;
    std::size_t motive;
    std::int16_t ticks;
    std::int16_t raise;
    Extra extra;
};

constexpr Activity kActivities[] = {
    {kFridgeGuid, "fridge", "Eat", 7, 20, 60, Extra::None},
    {kBedGuid, "bed", "Sleep", 0, 60, 90, Extra::None},
    {kTvGuid, "TV", "Watch", 8, 30, 50, Extra::None},
    {kPhoneGuid, "phone", "Call a Friend", 9, 15, 50, Extra::PushWatch},
    {kMailboxGuid, "mailbox", "Deliver Letters", 5, 25, 40, Extra::Wage},
    {kPlanterGuid, "planter", "Plant a Flower", 6, 25, 40, Extra::Flower},
};

// Walk beside the object (failing when the walk does), take the activity's ticks, raise its motive, and for the
// mailbox earn the wage and say so in a notification, for the planter make a flower, for the phone queue watching the
// first TV (the friend tipped a show).
BhavSpec actionTree(const Activity& activity) {
    BhavSpec tree;
    tree.name = std::string(activity.objectName) + ": " + activity.interactionName;
    // The node after the one about to be added.
    auto next = [&tree] { return static_cast<std::uint16_t>(tree.nodes.size() + 1); };
    if (activity.guid == kBedGuid) {
        // Routing slot 0, a literal number: the bedside the bed's slot table gives.
        tree.nodes.push_back(node(kGoToRoutingSlot, next(), kReturnFalse, {0, 0, 1, 0, 0}));
    } else {
        tree.nodes.push_back(node(kGoToRelativePosition, next(), kReturnFalse, {0, 0, 8, 255, 0, 0, 0x02, 0}));
    }
    if (activity.guid == kTvGuid) {
        // The show lasts as long as the clip: entry 0 of the TV's animation list, at speed 1 (32 thirty-seconds).
        tree.nodes.push_back(
            node(kAnimateZora, next(), next(), {0, 0, 0, 32, 0, 0, kAnimationList, 0, 0, 0, 0, 0, 0, 0}));
    } else {
        sleepFor(tree, activity.ticks, static_cast<std::uint16_t>(tree.nodes.size() + 2));
    }
    const std::uint16_t afterRaise = activity.extra == Extra::None ? kReturnTrue : next();
    tree.nodes.push_back(
        expression(kMyMotive, static_cast<std::uint16_t>(activity.motive), kAdd, kLiteral, activity.raise, afterRaise));
    if (activity.extra == Extra::Wage) {
        // The amount is a literal, counted as income.
        tree.nodes.push_back(
            node(kAlterBudget, next(), kReturnFalse, {0, 0, static_cast<std::uint8_t>(kWage), 0, 0x02, 0, 0}));
        // Notification kind 1 (byte 12) showing text 1 (bytes 13-14) of the mailbox's dialog texts, without a picture
        // (flags 0x06), priority and time-out 0 (bytes 9-10), its id kept in temp 0. Node version 1: a reader moves
        // a version-0 node's text number in from byte 2.
        BhavNode notification =
            node(kDialog, kReturnTrue, kReturnTrue, {0, 0, 0, 0, 0, 8, 0, 0x06, 0, 0, 0, 0, 1, 1, 0});
        notification.nodeVersion = 1;
        tree.nodes.push_back(notification);
    } else if (activity.extra == Extra::Flower) {
        // On the tile in front of the planter (the stack object), unless something stands there already, such as
        // the flower planted before.
        tree.nodes.push_back(node(kCreateObject, kReturnTrue, kReturnTrue,
                                  {static_cast<std::uint8_t>(kFlowerGuid), static_cast<std::uint8_t>(kFlowerGuid >> 8),
                                   static_cast<std::uint8_t>(kFlowerGuid >> 16),
                                   static_cast<std::uint8_t>(kFlowerGuid >> 24), kInFront, kRefuseTaken}));
    } else if (activity.extra == Extra::PushWatch) {
        tree.nodes.push_back(expression(kStackObjectId, 0, kAssign, kLiteral, 0, next()));
        // The next object with the TV's GUID after none: the first TV, as the stack object.
        tree.nodes.push_back(
            node(kSetToNext, next(), kReturnTrue,
                 {static_cast<std::uint8_t>(kTvGuid), static_cast<std::uint8_t>(kTvGuid >> 8),
                  static_cast<std::uint8_t>(kTvGuid >> 16), static_cast<std::uint8_t>(kTvGuid >> 24), 4}));
        tree.nodes.push_back(expression(kParam, 1, kAssign, kStackObjectId, 0, next()));
        // Interaction 0 of the object in parameter 1, at priority 100, onto the stack object's queue: my own.
        tree.nodes.push_back(expression(kStackObjectId, 0, kAssign, kMyObjectData, kOwnIdData, next()));
        tree.nodes.push_back(node(kPushInteraction, kReturnTrue, kReturnTrue, {0, 1, 1, 0}));
    }
    return tree;
}

// What a type's function 15 does: nothing, carry a Zora up or down a staircase, or let one through a door.
enum class Portal : std::uint8_t { None, Stairs, Door };

ObjfSpec functions(bool zora, Portal portal) {
    ObjfSpec spec;
    spec.functions.resize(kFunctionCount);
    spec.functions[0].actionTree = kInitTree;
    spec.functions[1].actionTree = kMainTree;
    spec.functions[2].actionTree = kStartTree;
    if (zora) spec.functions[3].actionTree = kRestartTree;
    if (portal != Portal::None) spec.functions[kPortalFunction].actionTree = kPassTree;
    if (portal == Portal::Door) spec.functions[kPortalFunction].checkTree = kMayPassTree;
    spec.functions[43].actionTree = kAfterResetTree;
    return spec;
}

const CatalogFacts* catalogFacts(std::uint32_t guid) {
    if (guid == kFireplaceGuid) return &kFireplaceFacts;
    if (guid == kWindowGuid) return &kWindowFacts;
    const auto facts = std::find_if(std::begin(kCatalog), std::end(kCatalog),
                                    [&](const CatalogFacts& listed) { return listed.guid == guid; });
    return facts == std::end(kCatalog) ? nullptr : facts;
}

// The type's catalog facts put into its definition words, with its catalog texts and picture beside its code.
void addCatalogFacts(CodePackageBuilder& code, std::uint32_t guid, std::vector<std::uint16_t>& words) {
    const CatalogFacts* facts = catalogFacts(guid);
    if (!facts) return;
    for (const auto& [index, value] : {std::pair<std::size_t, std::uint16_t>{18, facts->price},
                                       {39, facts->rooms},
                                       {40, facts->functions},
                                       {41, kCatalogTexts},
                                       {69, facts->buildCategories},
                                       {74, facts->buildSubcategories}})
        words.at(index) = value;
    const std::uint32_t group = groupOf(guid);
    code.strings(codetype::kCtss, group, kCatalogTexts, {{1, facts->name, ""}, {1, facts->description, ""}});
    // The lamp's picture isn't among the game's files: the game draws it from the lamp's model.
    if (guid == kLampGuid) return;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < kCatalogPictureSide * kCatalogPictureSide; ++i)
        rgba.insert(rgba.end(), {facts->colour[0], facts->colour[1], facts->colour[2], 255});
    code.picture(group, 1, rgbaTgaFile(kCatalogPictureSide, kCatalogPictureSide, rgba));
}

// A type's definition, function table and start trees in its own group, with `main` as its main tree.
void addType(CodePackageBuilder& code, std::uint32_t guid, const char* name, std::vector<std::uint16_t> words,
             const BhavSpec& main, bool zora, Portal portal = Portal::None, const BhavSpec& start = answerTrue("start"),
             const BhavSpec& init = answerTrue("init")) {
    addCatalogFacts(code, guid, words);
    const std::uint32_t group = groupOf(guid);
    code.objd(group, kDefinitionInstance, words, name)
        .objf(group, kDefinitionInstance, functions(zora, portal))
        .bhav(group, kInitTree, init)
        .bhav(group, kMainTree, main)
        .bhav(group, kStartTree, start)
        .bhav(group, kAfterResetTree, answerTrue("after reset"));
    if (zora) code.bhav(group, kRestartTree, answerTrue("restart"));
}

// Snap Into of me into the literal container's slot, then on to `next` whatever it answered.
BhavNode snapMeInto(std::int16_t container, std::uint8_t slot, std::uint16_t next) {
    const auto id = static_cast<std::uint16_t>(container);
    return node(kSnapInto, next, next,
                {kMyObjectData, static_cast<std::uint8_t>(kOwnIdData), 0, kLiteral, static_cast<std::uint8_t>(id),
                 static_cast<std::uint8_t>(id >> 8), slot, 0, 0, 0, 0, 0});
}

// The phone's thread when a Zora carries it to the fridge: into the Zora's hand, then down on the counter.
BhavSpec carriedPhoneTree(std::int16_t zora, std::int16_t fridge, std::int16_t heldTicks) {
    BhavSpec tree;
    tree.name = "phone: carried to the fridge";
    sleepFor(tree, kPhoneTakenTick, 2);
    tree.nodes.push_back(snapMeInto(zora, 0, 3));
    sleepFor(tree, heldTicks, 5);
    tree.nodes.push_back(snapMeInto(fridge, 0, kReturnTrue));
    return tree;
}

// One container slot, of the kind objects are put into.
SlotSpec oneContainerSlot() {
    SlotEntrySpec slot;
    slot.type = 0;
    slot.bone = 0xFFFFFFFF; // no bone: the slot stands where its container stands
    return {.entries = {slot}};
}

// An object offering one interaction: its table, the table's names and the action tree.
void addActivity(CodePackageBuilder& code, const Activity& activity, const BhavSpec& main = answerTrue("main")) {
    addType(code, activity.guid, activity.objectName,
            definitionWords(activity.guid, kDefinitionWords, {{7, kInteractionTable}, {20, kSlotTable}}), main, false);
    const std::uint32_t group = groupOf(activity.guid);
    if (activity.guid == kTvGuid) code.strings(codetype::kStr, group, kAnimationList, {{1, sample::kWatchClip, ""}});
    if (activity.extra == Extra::Wage) code.strings(codetype::kStr, group, kDialogTexts, {{1, sample::kWageNote, ""}});
    if (activity.guid == kBedGuid) {
        SlotEntrySpec bedside;
        bedside.type = 3; // a routing slot
        bedside.y = 1.0f;
        code.slot(group, kSlotTable, {.entries = {bedside}});
    }
    TtabInteractionSpec interaction;
    interaction.actionTree = kActionTree;
    interaction.storedFlags = kAdultFlag;
    interaction.attenuationCode = 1; // distance doesn't count
    interaction.groups.assign(1, TtabGroup(activity.motive + 1));
    interaction.groups[0][activity.motive].minimum = static_cast<std::int16_t>(activity.raise * 100);
    TtabSpec table;
    table.name = activity.objectName;
    table.interactions.push_back(interaction);
    code.ttab(group, kInteractionTable, table)
        .strings(codetype::kTtas, group, kInteractionTable, {{1, activity.interactionName, ""}})
        .bhav(group, kActionTree, actionTree(activity));
}

// The sign's interaction: a two-button message (kind 1) asked of the Zora running it, its title, text and buttons
// numbered into the sign's dialog texts (bytes 6, 13-14, 3 and 4), without a picture (flags 0x02), its answer
// taken either way.
BhavSpec signTree() {
    BhavSpec tree;
    tree.name = "sample-sign: Read";
    BhavNode message = node(kDialog, kReturnTrue, kReturnTrue, {0, 0, 0, 3, 4, 1, 1, 0x02, 0, 0, 0, 0, 0, 2, 0});
    message.nodeVersion = 1;
    tree.nodes.push_back(message);
    return tree;
}

// The fault's interaction: parameter 0 divided by a literal 0, which stops its tree with an error.
BhavSpec faultTree() {
    BhavSpec tree;
    tree.name = kFaultTree;
    tree.nodes.push_back(expression(kParam, 0, kDivide, kLiteral, 0, kReturnTrue));
    return tree;
}

// An object offering the player one interaction that no motive advertises, so that autonomy leaves it alone.
void addQuestion(CodePackageBuilder& code, std::uint32_t guid, const char* name, const char* interactionName,
                 const BhavSpec& action) {
    addType(code, guid, name, definitionWords(guid, kDefinitionWords, {{7, kInteractionTable}}), answerTrue("main"),
            false);
    TtabInteractionSpec interaction;
    interaction.actionTree = kActionTree;
    interaction.storedFlags = kAdultFlag;
    interaction.attenuationCode = 1;
    TtabSpec table;
    table.name = name;
    table.interactions.push_back(interaction);
    const std::uint32_t group = groupOf(guid);
    code.ttab(group, kInteractionTable, table)
        .strings(codetype::kTtas, group, kInteractionTable, {{1, interactionName, ""}})
        .bhav(group, kActionTree, action);
}

void addSignAndFault(CodePackageBuilder& code) {
    addQuestion(code, kSignGuid, "sample-sign", kSignInteraction, signTree());
    code.strings(codetype::kStr, groupOf(kSignGuid), kDialogTexts,
                 {{1, kSignTitle, ""}, {1, kSignText, ""}, {1, kSignButtons[0], ""}, {1, kSignButtons[1], ""}});
    addQuestion(code, kFaultGuid, "sample-fault", kFaultInteraction, faultTree());
}

// The staircase's climb, run on the Zora's thread when its walk reaches one end: parameters 4 and 5 are the near
// and the far part, 6 and 7 the slots of their ends. The Zora is snapped to the far end's slot, on the far part's
// storey, and walks on from there; a snap that is refused fails the walk.
BhavSpec climbTree() {
    BhavSpec tree;
    tree.name = "staircase: climb";
    tree.argumentCount = 9;
    tree.nodes.push_back(expression(kStackObjectId, 0, kAssign, kParam, 5, 1));
    // The slot number is parameter 7 (mode 0: from a parameter).
    tree.nodes.push_back(node(kSnap, kReturnTrue, kReturnFalse, {7, 0, 0, 0, 0}));
    return tree;
}

// Routing slots at bone joints, the joint of slot n named by text n of the joint list.
void addBoneSlots(CodePackageBuilder& code, std::uint32_t group, const std::vector<std::string>& joints,
                  std::uint32_t routeFlags, bool shelf = false) {
    SlotSpec slots;
    std::vector<str::Entry> names;
    for (std::size_t index = 0; index < joints.size(); ++index) {
        SlotEntrySpec entry;
        entry.type = kRoutingSlot;
        entry.targetFlags = kBoneSlotFlag;
        entry.bone = static_cast<std::uint32_t>(index);
        entry.routeFlags = routeFlags;
        slots.entries.push_back(entry);
        names.push_back({1, joints[index], ""});
    }
    if (shelf) {
        // A container slot on the first joint.
        SlotEntrySpec held;
        held.bone = 0;
        slots.entries.push_back(held);
    }
    code.slot(group, kSlotTable, slots).strings(codetype::kStr, group, kJointNames, names);
}

// A door: its two sides' slots pair by name, so routing takes it as a way through its wall. Its check lets every
// Zora through, and passing it takes nothing more.
void addDoor(CodePackageBuilder& code) {
    addType(code, kDoorGuid, "door",
            definitionWords(kDoorGuid, kDefinitionWords, {{kKindWord, kDoorKind}, {20, kSlotTable}}),
            answerTrue("main"), false, Portal::Door);
    const std::uint32_t group = groupOf(kDoorGuid);
    addBoneSlots(code, group, {"door_n", "door_s"}, 0);
    code.bhav(group, kPassTree, answerTrue("door: open for the Zora passing"))
        .bhav(group, kMayPassTree, answerTrue("door: unlocked to everyone"));
}

// A window's init sets its object data so: it stands on a floor or the ground against a wall on its front side
// (wall flags bit 0), and the hand may take it. The lot's window is saved with them.
BhavSpec windowInitTree() {
    BhavSpec tree;
    tree.name = "window: init";
    for (const auto& [data, value] : kWindowPlacement) {
        const auto next = static_cast<std::uint16_t>(tree.nodes.size() + 1);
        tree.nodes.push_back(expression(kMyObjectData, data, kAssign, kLiteral, value,
                                        next == std::size(kWindowPlacement) ? kReturnTrue : next));
    }
    return tree;
}

// A window bought is drawn with the model its graphic number picks from its model-name list.
void addWindow(CodePackageBuilder& code) {
    addType(code, kWindowGuid, "window",
            definitionWords(kWindowGuid, kDefinitionWords, {{kKindWord, kWindowKind}, {kGraphicWord, 1}}),
            answerTrue("main"), false, Portal::None, answerTrue("start"), windowInitTree());
    code.strings(codetype::kStr, groupOf(kWindowGuid), kModelNames, {{1, "", ""}, {1, kWindowModel, ""}});
}

// A staircase of two parts: its foot on the ground storey and its head above, in the foot's group. Each part's
// end slot pairs with the other's by name, and either part's function 15 climbs.
void addStaircase(CodePackageBuilder& code, bool headShelf) {
    const struct {
        std::uint32_t guid;
        const char* name;
        const char* joint;
    } parts[] = {{kStairGuid, "staircase foot", "stair_bottom"}, {kStairTopGuid, "staircase head", "stair_top"}};
    for (const auto& part : parts) {
        addType(code, part.guid, part.name,
                definitionWords(part.guid, kDefinitionWords, {{kKindWord, kStairKind}, {20, kSlotTable}}),
                answerTrue("main"), false, Portal::Stairs);
        addBoneSlots(code, groupOf(part.guid), {part.joint}, kNoRoomCheck, headShelf && part.guid == kStairTopGuid);
        code.bhav(groupOf(part.guid), kPassTree, climbTree());
    }
}

// A stair piece's start when the stairs tool makes it: the pieces of a run overlap, so each lets the others through.
BhavSpec stairPieceInitTree() {
    BhavSpec tree;
    tree.name = "stair piece: init";
    tree.nodes.push_back(
        expression(kMyObjectData, kObjectFlagsData, kAssign, kLiteral, kLetsOthersThrough, kReturnTrue));
    return tree;
}

// The catalog staircase's pieces, which the stairs tool makes: they stand on floors, on the ground and over the open
// air between the storeys, and the landings and steps are drawn with the model their graphic number picks.
void addStairPieces(CodePackageBuilder& code) {
    constexpr std::size_t kPieceWords = 110; // up to the placement words
    const struct {
        std::uint32_t guid;
        const char* name;
        const char* model; // null: not drawn
    } pieces[] = {{sample::kStairLandingGuid, "stair landing", kStairLandingModel},
                  {sample::kStairPlaceholderGuid, "stair placeholder", nullptr},
                  {sample::kStairStepGuid, "stair step", kStairStepModel}};
    for (const auto& piece : pieces) {
        addType(code, piece.guid, piece.name,
                definitionWords(piece.guid, kPieceWords,
                                {{kKindWord, kPieceKind},
                                 {kPartIndexWord, kNoPart},
                                 {kPlacementFromWords, 1},
                                 {kClearTilesWord, 1},
                                 {kGraphicWord, static_cast<std::uint16_t>(piece.model ? 1 : 0)},
                                 {kStandsWord, kOnFloorGroundAndSlopes},
                                 {kStandsAlsoWord, kOnShoreOrInTheAir}}),
                answerTrue("main"), false, Portal::None, answerTrue("start"), stairPieceInitTree());
        if (piece.model)
            code.strings(codetype::kStr, groupOf(piece.guid), kModelNames, {{1, "", ""}, {1, piece.model, ""}});
    }
}

// Score curves that score a motive as it is, and mood weights that weigh every motive alike.
void addGlobalTables(CodePackageBuilder& code) {
    for (std::uint16_t table = 650; table <= 664; ++table)
        code.strings(codetype::kStr, kGlobalGroup, table,
                     std::vector<str::Entry>(16, str::Entry{1, "(-100;-100)(100;100)", ""}));
    for (std::uint16_t table = 550; table <= 555; ++table)
        code.strings(codetype::kStr, kGlobalGroup, table,
                     std::vector<str::Entry>(16, str::Entry{1, "(-100;1)(100;1)", ""}));
}

std::vector<std::uint16_t> zoraWords(std::uint32_t guid) {
    return definitionWords(guid, kDefinitionWords,
                           {{9, 2}, {70, static_cast<std::uint16_t>(kTemplateGuid)}, {71, kTemplateGuid >> 16}});
}

constexpr int kTowerSide = 64;
constexpr int kTowerStoreys = 6;

int houseSideOf(const SampleInstallOptions& options) {
    if (options.tower) return kTowerSide;
    return options.furnished ? 2 * kHouseSide : kHouseSide;
}

// The lot takes the whole neighborhood cells the house needs, so that its ground reaches its footprint's edges.
constexpr int wholeCells(int tiles) { return (tiles + 9) / 10 * 10; }
static_assert(wholeCells(kHouseSide) == kLotSide);

// The rooms the walls part: the outside is room 0 on every storey.
constexpr std::int32_t kOutside = 0;
constexpr std::int32_t kWestRoom = 1;
constexpr std::int32_t kEastRoom = 2;
constexpr std::int32_t kUpperRoom = 3;

// On a lot of `side` tiles, closed outer walls from tile 1 to house - 1, and a wall splitting the ground in a west
// and an east room; the doors stand in them. Above the west room the upper storey has a floor and walls of its own.
// A tower walls and floors every storey as the ground, its rooms numbered on from storey to storey.
// The stairwell's opening in the middle wall, in lot y.
constexpr float kStairwellFrom = 3;
constexpr float kStairwellTo = 7;

RouteLotBuilder routeLot(int side, int house, int storeys, bool tower, bool openStairwell) {
    RouteLotBuilder lot(side, side, storeys);
    const auto low = 1.0f;
    const auto high = static_cast<float>(house - 1);
    const auto middle = static_cast<float>(house / 2);
    const auto roomAt = [&](int storey, float x, float y) {
        if (x < low || x > high || y < low || y > high) return kOutside;
        if (tower) return (x < middle ? kWestRoom : kEastRoom) + 2 * storey;
        if (storey == 1) return x < middle ? kUpperRoom : kOutside;
        return x < middle ? kWestRoom : kEastRoom;
    };
    std::uint32_t id = 1;
    // Each wall names the rooms on its sides; the graph's first side lies toward (-dy, dx) in route axes, as its
    // points hold route y before route x.
    auto piece = [&](int storey, RoutePoint from, RoutePoint to) {
        const bool inStairwell = from.x == middle && to.x == middle && std::min(from.y, to.y) >= kStairwellFrom &&
                                 std::max(from.y, to.y) <= kStairwellTo;
        if (openStairwell && inStairwell) return;
        lot.wall(id++, storey, from, to, kWallStyle);
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float length = std::hypot(dx, dy);
        const RoutePoint middlePoint{(from.x + to.x) / 2, (from.y + to.y) / 2};
        wallgraph::Wall& made = lot.lot().wallGraph->walls.back();
        made.fromValue = roomAt(storey, middlePoint.x - dy / length / 2, middlePoint.y + dx / length / 2);
        made.toValue = roomAt(storey, middlePoint.x + dy / length / 2, middlePoint.y - dx / length / 2);
    };
    // As the game's own lots hold them, a straight wall is a row of walls a tile long each.
    auto wall = [&](int storey, RoutePoint from, RoutePoint to) {
        const int steps = static_cast<int>(std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
        const float sx = to.x > from.x ? 1.0f : (to.x < from.x ? -1.0f : 0.0f);
        const float sy = to.y > from.y ? 1.0f : (to.y < from.y ? -1.0f : 0.0f);
        for (int step = 0; step < steps; ++step) {
            const auto at = static_cast<float>(step);
            piece(storey, {from.x + at * sx, from.y + at * sy}, {from.x + (at + 1) * sx, from.y + (at + 1) * sy});
        }
    };
    // Upstairs only the west wing is walled, but for a tower.
    for (int storey = 0; storey < storeys; ++storey) {
        wall(storey, {low, low}, {middle, low});
        if (storey == 0 || tower) {
            wall(storey, {middle, low}, {high, low});
            wall(storey, {high, low}, {high, high});
            wall(storey, {high, high}, {middle, high});
        }
        wall(storey, {middle, high}, {low, high});
        wall(storey, {low, high}, {low, low});
        wall(storey, {middle, low}, {middle, high});
    }
    const int floorEnd = tower ? house - 1 : house / 2;
    for (int storey = 1; storey < storeys; ++storey)
        for (int x = 1; x < floorEnd; ++x)
            for (int y = 1; y < house - 1; ++y)
                lot.floor(storey, x, y);
    return lot;
}

// Lot 2's house: one room on the ground, walled from tile 1 to side - 1.
RouteLotBuilder forSaleRoute(int side) {
    RouteLotBuilder lot(side, side, 1);
    const auto high = static_cast<float>(side - 1);
    // Counter-clockwise, so that each wall's first side, towards (-dy, dx), is the room's.
    const RoutePoint corners[] = {{1, 1}, {high, 1}, {high, high}, {1, high}};
    std::uint32_t id = 1;
    for (std::size_t c = 0; c < std::size(corners); ++c) {
        const RoutePoint from = corners[c];
        const RoutePoint to = corners[(c + 1) % std::size(corners)];
        const float sx = to.x > from.x ? 1.0f : (to.x < from.x ? -1.0f : 0.0f);
        const float sy = to.y > from.y ? 1.0f : (to.y < from.y ? -1.0f : 0.0f);
        for (int step = 0; step < side - 2; ++step) {
            const auto at = static_cast<float>(step);
            lot.wall(id++, 0, {from.x + at * sx, from.y + at * sy}, {from.x + (at + 1) * sx, from.y + (at + 1) * sy},
                     kWallStyle);
            wallgraph::Wall& made = lot.lot().wallGraph->walls.back();
            made.fromValue = kWestRoom;
            made.toValue = kOutside;
        }
    }
    return lot;
}

// The graph's point and wall ids to come after the highest, as the game's graphs say, and the rooms its walls part,
// the outside among them, in ascending order: a wall edit keeps only the rooms listed.
void numberWallGraph(wallgraph::WallGraph& walls) {
    for (const wallgraph::Point& point : walls.points)
        walls.header[kNextPointWord] = std::max(walls.header[kNextPointWord], static_cast<std::uint32_t>(point.id) + 1);
    for (const wallgraph::Wall& wall : walls.walls)
        walls.header[kNextWallWord] = std::max(walls.header[kNextWallWord], wall.id + 1);
    std::set<std::int32_t> rooms{kOutside};
    for (const wallgraph::Wall& wall : walls.walls)
        rooms.insert({wall.fromValue, wall.toValue});
    walls.values.assign(rooms.begin(), rooms.end());
}

// The lot's extent, floors and walls, as both sample lots hold them.
void addWalledLot(LotPackageBuilder& lot, const RouteLotBuilder& route, int side, int storeys) {
    wallgraph::WallGraph walls = route.walls();
    numberWallGraph(walls);
    lot.worldBounds({0, 0, 0, side - 1, side - 1, storeys - 1}).grid(RouteLotBuilder::kFloorGrid, route.floors());
    for (std::uint32_t instance : kSampleWallGraphs)
        lot.wallGraph(instance, walls);
    lot.wallLayer(kWallStyles, route.wallStyles());
}

// The grid of platforms the build tools lay, as the game's lots carry it: a platform script id per tile quarter, all
// -1 (none), over the floors' tiles and storeys.
array3d::Array3D emptyPlatformGrid(const array3d::Array3D& floors) {
    array3d::Array3D grid;
    grid.sizeX = floors.sizeX;
    grid.sizeY = floors.sizeY;
    grid.levels = floors.levels;
    grid.cellSize = kPlatformCellSize;
    grid.cells.assign(std::size_t{grid.sizeX} * grid.sizeY * grid.levels * kPlatformCellSize, 0xFF);
    return grid;
}

const char* modelOf(std::uint32_t guid) {
    if (guid == kDoorGuid) return kDoorModel;
    if (guid == kStairGuid || guid == kStairTopGuid) return kStairModel;
    return nullptr;
}

std::uint32_t floatBits(float value) { return std::bit_cast<std::uint32_t>(value); }

xobj::SavedObject savedObject(const SampleObject& object, std::uint16_t typeId, bool person, std::size_t zoraIndex,
                              bool selectable) {
    xobj::SavedObject saved;
    saved.version = xobj::kWrittenVersion;
    saved.data[0x0B] = object.id;
    saved.floats[4] = static_cast<float>(object.x) + 0.5f;
    saved.floats[5] = static_cast<float>(object.y) + 0.5f;
    saved.data[kDirectionData] = object.facing;
    saved.data[kLeadData] = object.lead;
    saved.valueA = static_cast<std::uint32_t>(object.level);
    if (object.guid == kWindowGuid) {
        for (const auto& [data, value] : kWindowPlacement)
            saved.data[data] = value;
        // The value a window bought keeps, which its sale refunds.
        saved.data[kValueData] = static_cast<std::int16_t>(kWindowFacts.price);
    }
    saved.attributes.assign(8, 0);
    saved.semiAttributes.assign(8, 0);
    xobj::Tail& tail = saved.tail.emplace();
    // Its thread stands at the start of its type's main tree.
    xobj::StackFrame main;
    main.head[1] = static_cast<std::int16_t>(kMainTree);
    main.arguments.assign(4, 0);
    main.extra = static_cast<std::int16_t>(typeId);
    tail.stack.push_back(main);
    if (!person) return saved;
    xobj::PersonPart& part = saved.person.emplace();
    part.data.assign(xobj::personDataCountForVersion(xobj::kWrittenVersion), 0);
    part.data[kLifeStageData] = kAdult;
    part.data[kAutonomyLevelData] = 100;
    if (selectable) part.data[kSelectionFlagsData] = 1;
    // Each Zora starts with other motives low, so the household spreads over the lot.
    for (std::size_t k = 0; k < std::size(kFallingMotives); ++k) {
        const MotiveRate& rate = kFallingMotives[k];
        part.data[rate.rateData] = static_cast<std::int16_t>(-1500 - 200 * static_cast<int>(k));
        const int start = 60 - static_cast<int>((k + 2 * zoraIndex) % std::size(kFallingMotives)) * 20;
        part.values[rate.motive] = floatBits(static_cast<float>(start));
        part.values[16 + rate.motive] = floatBits(static_cast<float>(start));
    }
    return saved;
}

objt::Entry typeEntry(std::uint16_t id, std::uint32_t guid, bool person) {
    objt::Entry entry;
    entry.id = id;
    entry.guid = guid;
    entry.kind = person ? objt::kPersonKind : 0;
    entry.name = "type " + std::to_string(id);
    return entry;
}

// The base pack's one UI package, which every screen's scripts and pictures join; two of them naming one key would
// leave one unseen, so that stops the writer.
void writeUiPackage(const fs::path& path) {
    std::vector<RawEntry> entries = panels::resources();
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> keys;
    for (const RawEntry& entry : entries) {
        if (!keys.emplace(entry.type, entry.group, entry.instance).second)
            throw std::logic_error("sample install: a UI resource is written twice");
    }
    writePackage(path, std::move(entries));
}

} // namespace

SampleInstall::SampleInstall(const fs::path& root, const SampleInstallOptions& options)
    : root_(root), hour_(options.hour), selectable_(options.selectableHousehold), bareGround_(options.bareGround),
      openStairwell_(options.openStairwell) {
    placeObjects(options);
    writeInstall(options);
    writeCharacters();
    writeLot();
    writeForSaleLot();
    writeNeighborhood();
}

std::int16_t SampleInstall::firstOf(std::uint32_t guid) const {
    for (const SampleObject& object : objects_)
        if (object.guid == guid) return object.id;
    throw std::logic_error("the sample has no object of that type");
}

fs::path SampleInstall::characterFile(std::size_t zora) const {
    char name[32];
    std::snprintf(name, sizeof name, "N001_User%05zu.package", zora);
    return neighborhoodFolder() / "Characters" / name;
}

void SampleInstall::placeObjects(const SampleInstallOptions& options) {
    houseSide_ = houseSideOf(options);
    side_ = wholeCells(houseSide_);
    storeys_ = options.tower ? kTowerStoreys : kStoreys;
    const int side = houseSide_; // the furniture's places follow the house
    auto add = [this](std::uint32_t guid, int x, int y, int level = 1, std::int16_t facing = 0, std::int16_t lead = 0) {
        objects_.push_back({static_cast<std::int16_t>(objects_.size() + 1), guid, x, y, level, facing, lead});
        return objects_.back().id;
    };
    // The mailbox and the planter stand outside, south of the front door, the planter facing along the south edge
    // so that the flower it grows stands on the lot; one bed is upstairs, on the upper floor, the rest stand in the
    // two rooms.
    const int middle = side / 2;
    add(kMailboxGuid, middle - 2, 0);
    add(kPlanterGuid, middle + 2, 0, 1, kPlanterFacing);
    add(kFridgeGuid, 2, 3);
    add(kBedGuid, 3, side - 4);
    add(kBedGuid, kUpstairsBed[0], kUpstairsBed[1], 2);
    add(kTvGuid, 3, middle - 1);
    add(kLampGuid, middle - 2, middle + 2);
    add(kTvGuid, side - 4, side - 4);
    add(kPhoneGuid, side - 3, 3);
    add(kLampGuid, middle + 2, middle + 2);
    // The front door's wall is the south wall; the inner door, turned a quarter, stands in the wall between the
    // rooms. The staircase rises northwards in the west room.
    frontDoor_ = add(kDoorGuid, middle - 1, 1);
    innerDoor_ = add(kDoorGuid, middle - 1, middle - 1, 1, 2);
    stairFoot_ = add(kStairGuid, 6, 7);
    stairHead_ = add(kStairTopGuid, 6, 8, 2, 0, stairFoot_);
    const std::uint32_t kinds[] = {kFridgeGuid, kBedGuid, kTvGuid, kPhoneGuid, kLampGuid, kMailboxGuid, kPlanterGuid};
    std::size_t next = 0;
    if (options.tower) {
        // Each storey above the ground has its door between the rooms and its staircase up beside the one below;
        // the furniture spreads over the storeys, a coarser lattice on each.
        for (int level = 2; level <= storeys_; ++level) {
            add(kDoorGuid, middle - 1, middle - 1, level, 2);
            if (level == storeys_) continue;
            const int x = 6 + 4 * (level - 1);
            const std::int16_t foot = add(kStairGuid, x, 7, level);
            add(kStairTopGuid, x, 8, level + 1, 0, foot);
        }
        for (int y = 3; y < side - 5 && objects_.size() < 100; y += 12)
            for (int x = 3; x < side - 2 && objects_.size() < 100; x += 10)
                for (int level = 1; level <= storeys_ && objects_.size() < 100; ++level)
                    add(kinds[next++ % std::size(kinds)], x, y, level);
    } else if (options.furnished) {
        // A lattice of every other tile along every third row in each room, clear of the walls and the doorways.
        for (int y = 3; y < side - 5 && objects_.size() < 100; y += 3)
            for (int x = 3; x < side - 2 && objects_.size() < 100; x += 2) {
                if (x == middle || x == middle - 1 || y == middle || y == middle - 1) continue;
                add(kinds[next++ % std::size(kinds)], x, y);
            }
    }
    if (options.signAndFault) {
        add(kSignGuid, middle + 3, 3);
        add(kFaultGuid, middle + 3, 5);
    }
    // The window keeps its place from the house's far corner in a larger house.
    if (options.window) {
        const int grown = houseSide_ - kHouseSide;
        add(kWindowGuid, kWindowTile[0] + grown, kWindowTile[1] + grown, 1, kWindowFacing);
    }
    const std::size_t zoraCount = options.furnished || options.tower ? 8 : 3;
    for (std::size_t n = 0; n < zoraCount; ++n) {
        add(zoraGuid(n), 3 + static_cast<int>(n), middle - 3);
        zora_.push_back(objects_.back().id);
    }
}

void SampleInstall::writeInstall(const SampleInstallOptions& options) const {
    CodePackageBuilder base;
    addGlobalTables(base);
    const bool carried = options.phoneCarriedToTheFridge;
    addType(base, kTemplateGuid, "person",
            definitionWords(kTemplateGuid, kDefinitionWords, {{9, 2}, {20, carried ? kSlotTable : 0}}), zoraMainTree(),
            true);
    for (const Activity& activity : kActivities) {
        if (carried && activity.guid == kPhoneGuid)
            addActivity(base, activity, carriedPhoneTree(zora_.front(), firstOf(kFridgeGuid), options.phoneHeldTicks));
        else
            addActivity(base, activity);
    }
    if (carried) {
        base.slot(groupOf(kTemplateGuid), kSlotTable, oneContainerSlot());
        base.slot(groupOf(kFridgeGuid), kSlotTable, oneContainerSlot());
    }
    if (options.lampsRecolour)
        base.strings(codetype::kStr, groupOf(kLampGuid), kMaterialNames, {{1, kFridgeColour, ""}});
    // A lamp is drawn, when made during play, with the model its graphic number picks from its model-name list.
    addType(base, kLampGuid, "lamp", definitionWords(kLampGuid, kDefinitionWords, {{kGraphicWord, 1}}),
            lampMainTree(options.lampsRecolour), false, Portal::None,
            options.lampsAskAnOutfit ? askOutfitTree() : answerTrue("start"), lampInitTree());
    base.strings(codetype::kStr, groupOf(kLampGuid), kModelNames, {{1, "", ""}, {1, kLampModel, ""}});
    if (options.lampsAskAnOutfit) {
        const std::string source =
            "Asked = CachedNeighbor.new(" + std::to_string(kFirstNeighbor) + "):getOutfitProperty(1, 7)";
        base.strings(codetype::kStr, groupOf(kLampGuid), kScriptTexts, {{1, "lamp asks an outfit", source}});
        writeFile(install() / "Base/TZData/Res/ObjectScripts/objectscripts.package", RawPackageBuilder{}.build());
    }
    // A flower is drawn with the model its definition's graphic number picks from its model-name list.
    addType(base, kFlowerGuid, "flower", definitionWords(kFlowerGuid, kDefinitionWords, {{kGraphicWord, 1}}),
            answerTrue("main"), false);
    base.strings(codetype::kStr, groupOf(kFlowerGuid), kModelNames, {{1, "", ""}, {1, kFlowerModel, ""}});
    addType(base, kFireplaceGuid, kFireplaceObject, definitionWords(kFireplaceGuid, kDefinitionWords),
            answerTrue("main"), false);
    addDoor(base);
    addStaircase(base, options.stairHeadShelf);
    addStairPieces(base);
    if (options.signAndFault) addSignAndFault(base);
    if (options.window) addWindow(base);
    writeFile(install() / "Base/TZData/Res/Objects/objects.package", base.build());
    writeUiPackage(install() / "Base/TZData/Res/UI/ui.package");
    sample::writeBuildCatalog(install());
}

void SampleInstall::writeCharacters() const {
    for (std::size_t n = 0; n < zora_.size(); ++n)
        writeFile(characterFile(n),
                  CodePackageBuilder{}.objd(kLocalGroup, kDefinitionInstance, zoraWords(zoraGuid(n)), "Zora").build());
}

void SampleInstall::writeLot() const {
    LotPackageBuilder lot;
    const RouteLotBuilder route = routeLot(side_, houseSide_, storeys_, storeys_ > kStoreys, openStairwell_);
    addWalledLot(lot, route, side_, storeys_);
    lot.grid(kPlatformGrid, emptyPlatformGrid(route.floors()));

    objt::ObjectTypeTable types{85, 0, {}};
    std::vector<std::uint32_t> guids;
    auto typeId = [&](std::uint32_t guid) {
        for (std::size_t k = 0; k < guids.size(); ++k)
            if (guids[k] == guid) return static_cast<std::uint16_t>(k + 1);
        guids.push_back(guid);
        const auto id = static_cast<std::uint16_t>(guids.size());
        types.entries.push_back(typeEntry(id, guid, guid >= kFirstZoraGuid));
        return id;
    };
    objm::MapRecord map;
    map.version = objm::kWrittenVersion;
    std::size_t zoraIndex = 0;
    for (const SampleObject& object : objects_) {
        const bool person = object.guid >= kFirstZoraGuid;
        const std::uint16_t type = typeId(object.guid);
        map.objects.emplace_back(static_cast<std::uint32_t>(object.id), type);
        map.waits.push_back(0);
        lot.savedObject(static_cast<std::uint32_t>(object.id),
                        savedObject(object, type, person, zoraIndex, selectable_),
                        person ? xobj::RecordKind::Person : xobj::RecordKind::Object);
        // Doors and staircases route by their models' joints, which their scene records name.
        if (const char* model = modelOf(object.guid)) {
            cobject::Record scene;
            scene.object.name = model;
            lot.sceneObject(static_cast<std::uint32_t>(object.id), scene);
        }
        if (person) ++zoraIndex;
    }
    simi::Record simulator;
    simulator.globals[kFreeWillGlobal] = 1;
    simulator.globals[0] = hour_; // eight in the morning unless the options say otherwise
    // The first Zora is selected, as the game leaves a lot it saved with that Zora chosen.
    if (!zora_.empty()) simulator.globals[kSelectedZoraGlobal] = zora_.front();
    // The game keeps the played household's funds in the lot's globals as well as in its family record.
    simulator.globals[kFundsLowGlobal] = static_cast<std::int16_t>(kHouseholdFunds % 10000);
    simulator.globals[kFundsHighGlobal] = static_cast<std::int16_t>(kHouseholdFunds / 10000);
    simulator.simulatorValue = 0x5A17;
    lot.objectTypes(types).objectMap(map).simulator(simulator);
    fs::create_directories(lotPackage().parent_path());
    lot.write(lotPackage());
}

void SampleInstall::writeForSaleLot() const {
    constexpr int side = static_cast<int>(kForSaleSide) * 10;
    LotPackageBuilder lot;
    addWalledLot(lot, forSaleRoute(side), side, 1);
    lot.write(forSalePackage());
}

void SampleInstall::writeNeighborhood() const {
    LotPackageBuilder hood;
    hood.raw(nhoodid::kResourceType, 1, ByteBuilder{}.u32(3).text32("N001").u32(1).bytes);
    hood.raw(codetype::kCtss, 1, str::writeRecord({.name = "", .entries = {{1, kHoodName, ""}, {1, kHoodStory, ""}}}));
    fami::Family family;
    family.currentLot = kLotNumber;
    family.value5 = 1;
    family.funds = kHouseholdFunds;
    for (std::size_t n = 0; n < zora_.size(); ++n) {
        sdsc::Record zora;
        zora.neighborId = static_cast<std::int16_t>(kFirstNeighbor + static_cast<int>(n));
        zora.zoraId = zoraGuid(n);
        hood.raw(sdsc::kResourceType, static_cast<std::uint32_t>(zora.neighborId), sdsc::writeRecord(zora));
        family.members.push_back(zoraGuid(n));
    }
    hood.raw(fami::kResourceType, kFamily, fami::write(family));
    hood.raw(codetype::kStr, kFamily,
             str::writeRecord({.name = "", .entries = {{1, kHouseholdName, ""}, {1, "A family of the sample", ""}}}));
    nhood::TerrainRecord terrain;
    terrain.wordA = kHoodCells[0];
    terrain.wordB = kHoodCells[1];
    terrain.seaLevelBits = floatBits(kSeaLevel);
    terrain.typeName = "Temperate";
    terrain.width = kHoodCells[0] + 1;
    terrain.height = kHoodCells[1] + 1;
    terrain.heights.assign(std::size_t(terrain.width) * terrain.height, floatBits(0));
    hood.raw(nhood::kTerrainType, 0, nhood::writeTerrainRecord(terrain));
    nhood::LotDescriptionRecord lot;
    // A description measures the lot in neighborhood cells of ten tiles, which the lot's tiles fill.
    lot.info.width = static_cast<std::uint32_t>(side_ / 10);
    lot.info.depth = lot.info.width;
    lot.x = kLotCell[0];
    lot.y = kLotCell[1];
    lot.lotNumber = kLotNumber;
    hood.raw(nhood::kLotDescriptionType, kLotNumber, nhood::writeLotDescriptionRecord(lot));
    nhood::LotDescriptionRecord forSale;
    forSale.info.width = kForSaleSide;
    forSale.info.depth = kForSaleSide;
    forSale.x = kForSaleCell[0];
    forSale.y = kForSaleCell[1];
    forSale.lotNumber = kForSaleLot;
    hood.raw(nhood::kLotDescriptionType, kForSaleLot, nhood::writeLotDescriptionRecord(forSale));
    nhood::ObjectsRecord objects;
    objects.decorations.push_back({.position = kFountainPlace, .rotation = {1, 1, 1, 1}, .guid = kFountainGuid});
    hood.raw(nhood::kObjectsType, 0, nhood::writeObjectsRecord(objects));
    fs::create_directories(neighborhoodFolder());
    hood.write(neighborhoodPackage());
    writeSampleFamilyPictures(neighborhoodFolder());
}

void shipSampleNeighborhoods(const SampleInstall& sample) {
    const std::filesystem::path shipped = sample.install() / "Base/TZData/Res/UserData/Neighborhoods";
    std::filesystem::create_directories(shipped);
    std::filesystem::copy(sample.save() / "Neighborhoods", shipped, std::filesystem::copy_options::recursive);
}

namespace {

constexpr std::size_t kTableWord = 7; // of a definition: its interaction table

// The package's resources as they are, to be written again with more.
CodePackageBuilder packageCode(
    const std::filesystem::path& path,
    const std::function<void(CodePackageBuilder&, const dbpf::ResourceKey&, const std::vector<std::uint8_t>&)>& add) {
    CodePackageBuilder code;
    dbpf::Package package(path);
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type != dbpf::kCompressionDirectoryType) add(code, entry.key, package.read(entry));
    package.close();
    return code;
}

} // namespace

// A Zora's interactions are its character's own: each character file's definition names the table the file holds;
// the action, a tree of the Zora' code group, is their template's.
void letZoraTalk(const SampleInstall& sample) {
    TtabInteractionSpec talk;
    talk.actionTree = kActionTree;
    talk.storedFlags = kAdultFlag;
    talk.attenuationCode = 1; // distance doesn't count
    TtabSpec table;
    table.name = "person";
    table.interactions.push_back(talk);
    for (std::size_t n = 0; n < sample.zora().size(); ++n) {
        const std::filesystem::path path = sample.characterFile(n);
        CodePackageBuilder code = packageCode(
            path, [](CodePackageBuilder& code, const dbpf::ResourceKey& key, const std::vector<std::uint8_t>& bytes) {
                if (key.type != codetype::kObjd) {
                    code.raw(key, bytes);
                    return;
                }
                objd::ObjectDefinition definition = objd::parse(bytes);
                if (definition.words.size() <= kTableWord) definition.words.resize(kTableWord + 1);
                definition.words[kTableWord] = kInteractionTable;
                code.objd(key.group, key.instance, definition.words, definition.name);
            });
        code.ttab(kLocalGroup, kInteractionTable, table)
            .strings(codetype::kTtas, kLocalGroup, kInteractionTable, {{1, sample::kTalkInteraction, ""}});
        code.write(path);
    }
    const std::filesystem::path objects = sample.install() / "Base/TZData/Res/Objects/objects.package";
    CodePackageBuilder code =
        packageCode(objects, [](CodePackageBuilder& code, const dbpf::ResourceKey& key,
                                const std::vector<std::uint8_t>& bytes) { code.raw(key, bytes); });
    code.bhav(groupOf(kTemplateGuid), kActionTree, answerTrue(std::string("person: ") + sample::kTalkInteraction));
    code.write(objects);
}

void addGroundDestinationType(const SampleInstall& sample) {
    // Beside the destination, failing when the walk does.
    BhavSpec walk;
    walk.name = std::string("destination: ") + sample::kGoHereInteraction;
    walk.nodes.push_back(node(kGoToRelativePosition, kReturnTrue, kReturnFalse, {0, 0, 8, 255, 0, 0, 0x02, 0}));
    const std::filesystem::path objects = sample.install() / "Base/TZData/Res/Objects/objects.package";
    CodePackageBuilder code =
        packageCode(objects, [](CodePackageBuilder& code, const dbpf::ResourceKey& key,
                                const std::vector<std::uint8_t>& bytes) { code.raw(key, bytes); });
    addQuestion(code, sim::kDestinationGuid, "destination", sample::kGoHereInteraction, walk);
    code.write(objects);
}

} // namespace wrn::test
