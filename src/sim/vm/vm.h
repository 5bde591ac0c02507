#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/code/bhav.h"
#include "formats/code/ttab.h"
#include "sim/core/queued_interaction.h"
#include "sim/core/thread_state.h"
#include "sim/neighborhood/genome.h"
#include "sim/placement/snap_target.h"
#include "sim/routing/model_bone.h"
#include "sim/routing/zora_rings.h"
#include "sim/vm/hook.h"
#include "sim/vm/offered_action.h"
#include "sim/vm/run_result.h"
#include "sim/vm/sim_random.h"
#include "sim/walking/sweep_contact.h"
#include "sim/walking/walk_plan.h"
#include "sim/walking/walk_records.h"
#include "sim/walking/walk_set.h"

namespace wrn::content {
struct Lot;
} // namespace wrn::content

namespace wrn::slot {
struct Entry;
} // namespace wrn::slot

namespace wrn::ttab {
struct Interaction;
struct MotiveEffect;
} // namespace wrn::ttab

namespace wrn::sim {

class CodeSource;
class NeighborhoodQueries;
class RouteGrid;
class RouteWorld;
class Vm;
class WalkRules;
class World;
struct MaterialChange;
struct VmHooks;
struct ObjectType;
struct RouteModel;
struct SimObject;

namespace vm_detail {

// What the primitives of one run act on.
class Execution {
public:
    // A tree call a primitive prepares.
    struct NamedCall {
        std::uint32_t group = 0; // the group the tree is read from
        std::uint16_t treeId = 0;
        std::shared_ptr<const bhav::Behavior> tree;
        std::uint32_t codeGroup = 0; // the private code group it runs with
        std::vector<std::int16_t> args;
        std::optional<std::int16_t> stackObject; // of the new frame; else the caller's
        std::optional<std::int16_t> interactionObject;
        bool atOnce = false;                          // run to the end now on a fresh thread instead of pushing a frame
        bool asStackObject = false;                   // with atOnce: run as the stack object instead of as me
        std::optional<QueuedInteraction> interaction; // the interaction a found action starts
    };

    // What a walking primitive answers. Kind 1 waits a tick and asks again; 2 and 3 push `tree` with me as stack
    // object and my own code group; 4 to 7 push it with `stackObject` and `codeGroup`; any other: done, follow
    // `branch`.
    struct WalkStep {
        std::uint32_t kind = 0;
        bool branch = false;
        std::uint32_t group = 0; // of the tree to push
        std::uint16_t tree = 0;
        std::shared_ptr<const bhav::Behavior> behavior;
        std::array<std::int16_t, 9> arguments{};
        std::int16_t stackObject = 0;
        std::uint32_t codeGroup = 0;
    };

    // What Turn Body Towards and a route tree lookup answer: the first five fields of a WalkStep.
    struct TurnStep {
        std::uint32_t kind = 0;
        bool branch = false;
        std::uint32_t group = 0;
        std::uint16_t tree = 0;
        std::shared_ptr<const bhav::Behavior> behavior;
    };

    // What the blocked-route handling answers: plan the route again, or a step to hand back.
    struct BlockedStep {
        std::optional<WalkStep> step; // none: plan the route again
        bool planAgain() const { return !step; }
    };

    // One run of a routing instruction: a given slot entry replaces the slot the operands name. Planning notes
    // whether a failed route runs the failure tree.
    struct SlotRouteCall {
        const bhav::Instruction& instruction;
        Frame& frame;
        const slot::Entry* entry = nullptr;
        std::uint64_t frameIndex = 0; // the frame's place in the stack
        bool failureTree = false;     // the failing slot's failure-tree bit
        bool failureNoted = false;
    };

    // A planned route to a slot: the goal, the slot number as behaviour names it (plus 1000 for a global slot) and
    // its index in its list.
    struct SlotPlan {
        SlotRoute route;
        std::int16_t goal = 0;
        std::int16_t slotNumber = 0;
        std::uint16_t slotIndex = 0;
        bool globalSlot = false;
        bool failureTree = false;
    };

    // What Idle for Input answers: nothing to do, wait, or start an interaction taken off the queue.
    struct IdleAnswer {
        enum class Kind { nothingToDo, wait, start };
        Kind kind = Kind::nothingToDo;
        QueuedInteraction interaction;
        bool continues = false; // it continues the running interaction
    };

    // Where Create Object puts a new object: a point in 16.16 tiles with its level, the tile it stands on, and the
    // facing it takes there.
    struct CreateSpot {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t level = 1;
        std::uint8_t tileX = 0;
        std::uint8_t tileY = 0;
        std::uint8_t tileLevel = 0;
        bool hasTile = false;
        std::optional<std::int16_t> facing;
        bool found = false;
    };

    // What a text is about: a neighbor's portrait or an object type's picture; both 0 for none.
    struct TokenPicture {
        std::int16_t neighbor = 0;
        std::uint32_t objectGuid = 0;
        bool operator==(const TokenPicture&) const = default;
    };

    Execution(Vm& vm, ThreadState& thread, SimObject* me);

    // Stop the run with "run has no world" and "run has no 'me' object" when there is none.
    World& world();
    SimObject& me();
    // The top frame's stack object; stops with "stack object does not exist" when it names none.
    SimObject& stack();

    // An operand's value by its data owner, and a store into its cell; both stop as unsupported until the operand
    // model fills its hooks.
    std::int16_t read(std::uint8_t owner, std::uint16_t index, Frame& frame);
    void write(std::uint8_t owner, std::uint16_t index, Frame& frame, std::int16_t value);
    // The eight arguments of a tree call to a tree of `argumentCount` arguments; the rest are 0.
    std::array<std::int16_t, 8> callArgs(const bhav::Instruction& instruction, Frame& caller,
                                         std::size_t argumentCount);
    // The call a Run Tree by Name instruction makes; none when it names no tree that can be found.
    std::optional<NamedCall> namedTree(const bhav::Instruction& instruction, Frame& frame);

    // The switch of the primitives the run loop's step does not handle itself; answers the branch to follow.
    bool primitive(const bhav::Instruction& instruction, Frame& frame);

    // The members the step handles. Each stops as not implemented while its hook is empty.
    std::int32_t sleepTicks(const bhav::Instruction& instruction, Frame& frame);
    // Bit 8 set: decided, bit 0 the branch. Clear: wait a tick and ask again.
    std::uint16_t loadCharacter(Frame& frame);
    std::uint16_t makeNewCharacter(const bhav::Instruction& instruction, Frame& frame);
    std::uint16_t cameraControl(const bhav::Instruction& instruction, Frame& frame);
    std::uint16_t dialog(const bhav::Instruction& instruction, Frame& frame);
    std::uint16_t animateZora(const bhav::Instruction& instruction, Frame& frame);
    // A first value of 1: wait a tick and ask again; otherwise the second is the branch.
    std::pair<std::int32_t, bool> reachPut(const bhav::Instruction& instruction, Frame& frame);
    IdleAnswer idleForInput(const bhav::Instruction& instruction, Frame& frame);
    std::optional<NamedCall> functionalTree(const bhav::Instruction& instruction, Frame& frame);
    std::optional<NamedCall> foundAction(const bhav::Instruction& instruction);
    TurnStep turnBodyTowards(const bhav::Instruction& instruction, Frame& frame);
    WalkStep goToRelativePosition(const bhav::Instruction& instruction, Frame& frame);
    WalkStep goToRoutingSlot(const bhav::Instruction& instruction, Frame& frame, const slot::Entry* slot);
    void routeEnded(const SimObject& zora);
    // Makes the interaction the Zora's running one.
    void startRunning(SimObject& zora, const QueuedInteraction& interaction);
    // Drops the links an interaction holds to other Zora' interactions; nothing to do while its hook is empty.
    void dropLinked(QueuedInteraction& interaction, const SimObject* zora);

    // The operand model's lookups (operands.cpp, operand_lookups.cpp); each stops on a bad object or index.
    // The stack object, removed ones included.
    SimObject& stackData();
    float& motive(SimObject& object, std::int64_t index);
    std::int16_t& personData(SimObject& object, std::int64_t index);
    const std::vector<std::uint16_t>& stackMasterDefinition();
    std::int16_t constant(std::uint16_t index, Frame& frame);
    std::int16_t constantByTemp(std::uint16_t index, Frame& frame);
    const std::vector<std::int16_t>& constantTable(std::uint32_t tableNumber, std::uint32_t scopeSize, Frame& frame);
    std::int16_t neighborField(std::int16_t neighbor, std::uint16_t field);
    std::int16_t& neighborPersonData(std::int64_t index);
    std::int16_t neighborDefinitionField(std::uint16_t index);
    std::int16_t& temporaryTokenField(std::uint16_t index);
    std::int16_t& slotValue(SimObject& object, std::int64_t index);
    // The advertisement entry of the tested interaction for one motive of me, made on first use.
    ttab::MotiveEffect& testedAd(std::uint16_t motive);
    static void personalityType(std::int16_t value);
    bool hasFunction(const SimObject& object, std::uint16_t index);
    std::vector<std::int16_t>& objectArray(SimObject& object, std::int64_t array);
    // The array's iterator, or with `atIterator` the element it names.
    std::int16_t& arrayValue(SimObject& object, std::int64_t array, bool atIterator);
    std::int16_t& arrayElement(SimObject& object, std::int64_t array, std::int64_t element);

    // Animation names (vm_animation.cpp). Categories follow the text's final word; entries the live lot does not
    // know are refused unless `acceptUnknown`.
    std::optional<std::string> animationEntry(const Frame& frame, std::uint16_t list, std::uint16_t id,
                                              bool acceptUnknown, std::uint8_t* category);
    // List 128, read by the Zora's age.
    std::optional<std::string> specialAnimationName(const SimObject& zora, std::uint16_t id, std::uint8_t* category);
    // List 131, prefixed by the two ages of the Zora and the partner of its running interaction.
    std::optional<std::string> socialAnimation(const Frame& frame, const SimObject& zora, std::uint16_t id);
    // The text of an object animation by the Zora's species and age; empty when none.
    std::string objectAnimationText(std::uint32_t group, const SimObject* zora, std::uint16_t id);
    // An adult's object clip turned into the child's one when the Zora is a child and the lot knows it.
    std::string childClip(const SimObject& zora, const std::string& name);
    // Category 1 resolved through the live lot's target-type answer.
    std::uint8_t entryCategory(const std::string& name, std::uint8_t category);
    bool clipKnown(const std::string& name);

    // Overlays, object clips and stopping them (animate_overlay.cpp, animate_object.cpp, animate_stop.cpp), and
    // Look At (look_at.cpp); each answers true unless it stops.
    bool animateOverlay(const bhav::Instruction& instruction, Frame& frame);
    bool animateObject(const bhav::Instruction& instruction, Frame& frame);
    bool animateStop(const bhav::Instruction& instruction, Frame& frame);
    bool lookAt(const bhav::Instruction& instruction, Frame& frame);
    // Puts an object that is not a person into its neutral pose, when the lot knows that clip.
    void resetObjectPose(SimObject& object);

    // Expression (opcode 2) and Array Operation (opcode 118): the branch to follow.
    bool expression(const bhav::Instruction& instruction, Frame& frame);
    void assign32(const bhav::ExpressionOperands& operands, Frame& frame);
    void showGraphic(SimObject& object);
    bool arrayOperation(const bhav::Instruction& instruction, Frame& frame);
    // Object primitives (object_primitives.cpp): each answers the branch to follow.
    bool removeObject(const bhav::Instruction& instruction);
    bool refresh(const bhav::Instruction& instruction, Frame& frame);
    bool randomNumber(const bhav::Instruction& instruction, Frame& frame);
    bool breakPoint(const bhav::Instruction& instruction, Frame& frame);
    bool testObjectType(const bhav::Instruction& instruction, Frame& frame);
    bool notifyOutOfIdle();
    bool onTimer(const bhav::Instruction& instruction, Frame& frame);
    // Change Light, Change Material and the cinematic primitive (object_looks.cpp); Sound Event and Effect Stop/Start
    // (sound_effects.cpp). Each answers the branch to follow.
    bool changeLight(const bhav::Instruction& instruction, Frame& frame);
    bool changeMaterial(const bhav::Instruction& instruction, Frame& frame);
    // Puts the material over the object's others unless it repeats the last override.
    static void setMaterial(SimObject& object, MaterialChange change);
    bool cinematic(const bhav::Instruction& instruction, Frame& frame);
    bool soundEvent(const bhav::Instruction& instruction, Frame& frame);
    bool effectStopStart(const bhav::Instruction& instruction, Frame& frame);

    // Ray Trace, Get Distance To and Get Direction To (sight_primitives.cpp): the branch to follow.
    bool rayTrace(const bhav::Instruction& instruction, Frame& frame);
    bool getDistanceTo(const bhav::Instruction& instruction, Frame& frame);
    bool getDirectionTo(const bhav::Instruction& instruction, Frame& frame);
    // The rooms the Zora can reach from its own, through portals whose check tree lets it pass (accessible_rooms.cpp);
    // empty for a missing Zora.
    std::set<std::int16_t> accessibleRooms(std::int16_t zora);

    // The script primitive (opcode 126, script_primitive.cpp) and the trees its scripts run by name: 1 when the
    // tree returned true, 0 when it returned false, failed or was not found.
    bool luaScript(const bhav::Instruction& instruction, Frame& frame);
    int scriptRunTree(const std::string& name, std::int16_t object, std::span<const std::int16_t> arguments,
                      std::uint32_t guid);
    // Object messages (opcode 119, object_messages.cpp): true when at least one object got the message.
    bool message(const bhav::Instruction& instruction, Frame& frame);

    // Set to Next (set_to_next.cpp): the next object, neighbor, lot or type of a search.
    bool setToNext(const bhav::Instruction& instruction, Frame& frame);

    // Create Object (create_object_primitive.cpp) and the places it finds (create_spots.cpp).
    bool createObject(const bhav::Instruction& instruction, Frame& frame);
    bool createParts(const ObjectType& type, std::uint8_t placement, std::uint8_t flags);
    // Hands the creator's values to the new object's running frame.
    void passToMain(SimObject& object, std::uint8_t flags);
    // The tile beside the object in a direction turned by its facing, facing back toward it.
    CreateSpot tileBeside(const SimObject& object, std::int16_t direction);
    CreateSpot tileInFront(const SimObject* object);
    // Whether objects already on the spot's tile keep a new object of that GUID off it.
    bool tileRefuses(const CreateSpot& spot, std::uint8_t flags, std::uint32_t guid);
    // With the run's simulator globals.
    void stampBirth(SimObject& object);

    // Objects off the lot for inventories (archive_restore.cpp): an archive's objects back with their saved state
    // under new ids, its function 2 trees run with the arguments, or a fresh object of a type; the lead's id, or 0.
    std::int16_t restoreArchive(std::uint32_t archive, std::span<const std::int16_t> arguments);
    std::int16_t createOutOfWorld(std::uint32_t guid);
    // Manage Inventory (opcode 51; manage_inventory.cpp, counted_tokens.cpp): the branch to follow.
    bool manageInventory(const bhav::Instruction& instruction, Frame& frame);

    // Nested runs and new objects, through the interpreter's entry points. Given temporaries start the blank
    // thread of runNow and take what it left in them.
    RunResult runNow(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                     std::span<const std::int16_t> args, Temps* temps = nullptr);
    // On this run's thread and me; a given group reads the tree from that group whatever its id.
    RunResult runOnTop(std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                       std::span<const std::int16_t> args, std::optional<std::uint32_t> group = std::nullopt);
    // On the object's own thread, as the object.
    RunResult runOnTopOf(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                         std::span<const std::int16_t> args);
    void startCreated(SimObject& object, const ObjectType& type);
    void startCreatedParts(std::span<SimObject* const> parts);
    void tellZoraObjectGoes(std::int16_t id);

    // Moving objects, with the object functions behaviour code expects on placing (9) and picking up (10)
    // (move_helpers.cpp). A multi-tile part leaves and is placed without them.
    // Runs the object function's action tree now on the object; only an unsupported end stops this run.
    void runObjectFunction(SimObject& object, std::uint16_t function, std::int16_t stackObject,
                           std::span<const std::int16_t> params);
    void runPlacement(SimObject& object);
    // Picks the object up (after placing it first, with `placementFirst`) and takes it out of its container.
    void leaveSpot(SimObject& object, bool placementFirst);
    void takeOutOfWorld(SimObject& object);
    void putAtSpot(SimObject& object, const SnapTarget& target);
    void turnTo(SimObject& object, std::int16_t facing);
    void putIntoSlot(SimObject& object, SimObject& container, short slot);
    // The bare moves, without object functions.
    void putInSlot(SimObject& object, SimObject& container, short slot);
    void takeOutOfSlot(SimObject& object);
    // Leaves the container's slot while it holds the object; else only forgets the container.
    void leaveContainer(SimObject& object);
    std::vector<std::optional<ModelBone>> slotJoints(const SimObject& object, const slot::Entry& entry,
                                                     std::uint32_t group);
    std::optional<ModelBone> modelJoint(const SimObject& object, const std::string& name);
    // The joint a slot names on the object's model: the type's joint names, the global group's without a type.
    std::optional<ModelBone> slotBone(const SimObject& object, const ObjectType* type, const slot::Entry& entry);
    // The facing of the first joint whose routing target lies within 0.001 tile of the point.
    std::optional<std::int16_t> jointFacing(const SimObject& object, const slot::Entry& entry,
                                            const std::vector<std::optional<ModelBone>>& joints, float first,
                                            float second);

    // The placement primitives (find_location_for.cpp, snap_primitives.cpp): Find Location For (opcode 16) with its
    // slot forms, Snap (46) and Snap Into (113). A refusal answers false with its reason + 2 in me's object data 52.
    bool findLocationFor(const bhav::Instruction& instruction, Frame& frame);
    bool placeBySlot(const std::array<std::uint8_t, 16>& operand, short slot, SimObject& object,
                     const SimObject& reference);
    bool snap(const bhav::Instruction& instruction, Frame& frame);
    bool snapInto(const bhav::Instruction& instruction, Frame& frame);

    RunResult checkFromTree(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                            std::span<const std::int16_t> args, const ttab::Interaction& interaction,
                            ttab::Interaction& edited, InteractionIcon* icon, std::vector<OfferedAction>* offered);

    // The Zora primitives (vm_zora.cpp): Relationship (opcode 26), Change Outfit (121), Age (117), Set Motive
    // Change (29), Find 5 Worst Motives (33), Test Zora Interacting With (37) and Follow Zora (125); each answers
    // the branch to follow.
    bool relationship(const bhav::Instruction& instruction, Frame& frame);
    bool changeOutfit(const bhav::Instruction& instruction, Frame& frame);
    bool age(const bhav::Instruction& instruction);
    bool setMotiveChange(const bhav::Instruction& instruction, Frame& frame);
    bool findWorstMotives(const bhav::Instruction& instruction);
    bool testZoraInteractingWith();
    bool followZora();

    // Generic Zora Call (opcode 1, generic_zora_call.cpp, zora_family_calls.cpp): the sub-call of operand byte 0,
    // with the thread's temps as inputs and outputs; each answers the branch to follow.
    bool genericZoraCall(const bhav::Instruction& instruction);
    bool addToFamily();
    bool removeFromFamily();
    bool familyTie(bool set);
    bool setSelectedZora();
    bool familyFunds();
    bool unlinkCharacter();
    bool wantRefill();
    bool remappedNeighborId();
    bool lotDistance();
    bool outfitsInformation();
    bool fitsWithFootprint();

    // Make New Character (opcode 19; new_characters.cpp, births.cpp): grown characters from a template type, and
    // children of two neighbors over two runs of the node. Each new character is a neighbor with a type of its own.
    std::uint16_t makeChildren(const bhav::Instruction& instruction, Frame& frame, SimObject& stack,
                               std::optional<std::uint32_t> templateGuid);
    std::optional<std::int16_t> makeChild(std::int16_t first, std::int16_t second,
                                          std::optional<std::uint32_t> templateGuid);
    // The GUID of a copy of the template made a person's type; `top` gives the GUID's top three bits.
    std::uint32_t madeCharacterType(const ObjectType& model, std::uint32_t top);
    void nameNewCharacter(std::int16_t neighbor, const ObjectType& model, std::uint16_t species, std::uint32_t sex);
    // 1, 2, 4 or 8 by the neighbor's species; 1 for a neighbor without one.
    std::uint16_t speciesFlag(std::int16_t neighbor);
    // The life stage person data 58 takes for an age code.
    static std::int16_t newCharacterAge(std::uint32_t ageCode);
    std::optional<Genome> parentGenes(std::int16_t neighbor);
    std::string neighborSurname(std::int16_t neighbor);

    // Names of objects and neighbors (object_names.cpp); empty texts where the code has none.
    std::string catalogName(std::uint32_t guid);
    std::string objectName(const SimObject& object);
    std::optional<std::pair<std::string, std::string>> neighborNames(std::int16_t neighbor);

    // Texts with their $-tokens filled in for the frame (text_tokens.cpp); tokens may set the picture.
    std::string expandTokens(std::string text, Frame& frame, TokenPicture& picture);
    // One token by its name as the token table writes it, with its numbers (-1 when absent); none leaves it.
    std::optional<std::string> expandToken(std::string_view name, int a, int b, Frame& frame, TokenPicture& picture);
    TokenPicture pictureOf(const SimObject& object);
    // The stack object id of the thread's top frame, as tokens and dialogs read it.
    std::int16_t stackValue(const Frame& frame) const;

    // Walk sets and the legs of a walk (assign_locomotion.cpp, walk_lines.cpp, walk_planning.cpp, walk_moves.cpp).
    // Times are the World's simulation time in ms. The rules stop the run as unsupported while the lot has none.
    const WalkRules& walkRules();
    bool assignLocomotion(const bhav::Instruction& instruction, Frame& frame);
    // The top pushed walk set's lines, else the World's shared ones (read on first need); null for none.
    const WalkSetLines* walkLines(const SimObject& zora);
    std::vector<LocoClip> pushedWalkSet(const SimObject& zora);
    std::string walkPoseFor(const SimObject& zora);
    std::optional<LocoClip> locoClip(const std::string& name);
    std::optional<LocoPair> locoPair(const std::optional<WalkTurnClips>& choice);
    std::optional<TurnClip> turnClipFor(const SimObject& zora, float from, float to);
    // The walk set's loop speed, or the plain walk's: 0.00175 when neither clip has one.
    float loopSpeed(const SimObject& zora, const std::vector<LocoClip>& set);
    void planWalkFor(SimObject& zora, Walking& walking);
    // True when the end of the plan was reached; a step the lot refuses leaves the Zora where it is with the
    // blocking object's id in `blocker`.
    bool walkTo(SimObject& zora, Walking& walking, double now, std::int16_t& blocker);
    void followWalk(SimObject& zora, Walking& walking, float walked, double now);
    void endWalk(SimObject& zora, Walking& walking, double now);
    void standAfterWalk(SimObject& zora, double now);
    bool turnOnTheSpot(SimObject& zora, Walking& walking, double now); // true when the turn is finished
    void interruptWalk(SimObject& zora, Walking& walking, double now);
    void stopWalk(SimObject& zora, Walking& walking, double now);
    bool settleAfterStop(SimObject& zora, Walking& walking, double now);

    // Turn Body Towards (turn_body_towards.cpp): the heading the instruction's mode aims the Zora at from its
    // heading, with the direction modes 25 and 26 worked out; none when the target has no place.
    std::optional<float> turnTarget(const bhav::Instruction& instruction, Frame& frame, const SimObject& zora,
                                    std::uint8_t direction, float heading);
    // Modes 19 to 24: toward, or away from, a slot of the operand object.
    std::optional<float> slotTurnTarget(const bhav::Instruction& instruction, Frame& frame, const SimObject& zora);

    // Other Zora in a walk's way (blocker_sweep.cpp, route_blocked.cpp, make_way_asks.cpp). The Zora is the
    // walker; a blocked step that drops the walk leaves `walking` destroyed when it was the Zora's own.
    SweepPlace sweepPlace(const SimObject& zora, double time);
    // The first other Zora the walk would touch in its next steps; 0 for none.
    std::int16_t sweepBlocker(SimObject& zora, Walking& walking, double now);
    BlockedStep routeBlocked(SimObject& zora, Walking& walking, std::int16_t blocker, int depth);
    BlockedStep blockedTreeReturned(SimObject& zora, Walking& walking);
    BlockedStep routeFailed(SimObject& zora, Walking& walking, std::int16_t result, std::int16_t blocker);
    BlockedStep lastResort(SimObject& zora, Walking& walking);
    BlockedStep blockedAnimation(SimObject& zora, Walking& walking);
    bool askedToMove(SimObject& zora, Walking& walking, SimObject& blocker);
    BlockedStep askToMove(SimObject& zora, Walking& walking, int depth);
    bool stepAside(SimObject& zora, Walking& walking, SimObject& blocker);
    void endAside(Walking& walking);
    // A destination object for the Zora to make way from the other to; null when none can be made.
    SimObject* makeDestination(SimObject& zora, const SimObject& other, int kind);
    std::optional<SlotRoute> stepAsideRoute(SimObject& zora, Walking& walking);
    // Pushes a global or named blocked tree with me's code group and marks the walk awaiting it; none when the
    // tree can't be read.
    std::optional<WalkStep> blockedTree(Walking& walking, RouteBlock::Step step, std::uint32_t group,
                                        std::uint16_t tree, std::int16_t stackObject,
                                        std::initializer_list<std::int16_t> arguments);
    void dropWalk(SimObject& zora);
    void releaseWait(RouteBlock& block);
    // Where every other Zora on the lot stands now, for telling later whether one moved.
    void rememberZora(Walking& walking);

    // Go To Routing Slot's parts (go_to_routing_slot.cpp, slot_route_plans.cpp, route_walking.cpp,
    // route_stairs.cpp). A step that drops the walk leaves `walking` destroyed.
    // The instruction's final branch once its arrival or failure tree has returned.
    std::optional<WalkStep> postRouteReturned(SimObject& zora, const Frame& frame, std::uint64_t index);
    std::optional<WalkStep> startSlotRoute(SimObject& zora, SlotRouteCall& call, bool nested);
    WalkStep setOffOnRoute(SimObject& zora, SlotRouteCall& call);
    std::optional<SlotPlan> planSlotRoute(SimObject& zora, SlotRouteCall& call, const Walking* walking);
    WalkStep arriveOnRoute(SimObject& zora, Walking& walking, const Frame& frame, std::uint64_t index);
    WalkStep slotRouteMissing(SimObject& zora, Walking& walking, SlotRouteCall& call);
    WalkStep routeInterrupted(SimObject& zora);
    WalkStep nextAfterBlock(SimObject& zora, Walking& walking, SlotRouteCall& call, BlockedStep blocked, double now);
    // The object function's tree as a push of kind 2; none when the object's type names none.
    std::optional<TurnStep> routeTree(const SimObject& object, std::uint16_t function);
    std::optional<WalkStep> goalCheck(SimObject& zora, const Frame& frame, float remaining);
    // Whether the player or a more urgent interaction cuts the Zora's walk off.
    bool walkInterrupted(const SimObject& zora);
    // One walking step; none when the Zora has arrived at the route's end.
    std::optional<WalkStep> walkRouteStep(SimObject& zora, Walking& walking, SlotRouteCall& call, double now);
    WalkStep climbStair(SimObject& zora, Walking& walking);
    std::optional<WalkStep> afterStair(SimObject& zora, Walking& walking, SlotRouteCall& call, double now);
    std::optional<WalkStep> doorPortal(const DoorPassage& door);
    WalkStep planRouteAgain(SimObject& zora, Walking& walking, SlotRouteCall& call, double now);
    WalkStep setOffAgain(SimObject& zora, Walking& walking, double now);

    // Dialog kinds of opcode 36 (text_notifications.cpp, dialogs.cpp, dialog_pickers.cpp); each answers as
    // `dialog` does. `id` is the id temp the instruction chooses.
    bool textNotification(const bhav::Instruction& instruction, Frame& frame, std::int16_t& id);
    std::uint16_t messageDialog(const bhav::Instruction& instruction, Frame& frame, std::int16_t& id);
    std::uint16_t phoneBookDialog(const bhav::Instruction& instruction, Frame& frame);
    std::uint16_t typePickerDialog(const bhav::Instruction& instruction, Frame& frame);
    std::uint16_t changeAppearanceDialog(Frame& frame);
    std::uint16_t babyNameDialog(Frame& frame);

    // What world(), me(), read and write stop with.
    [[noreturn]] static void stopNoWorld();
    [[noreturn]] static void stopNoMe();
    [[noreturn]] static void stopNoOperands(const char* what, std::uint8_t owner);

    Vm& vm;
    CodeSource& code;
    ThreadState& thread;
    World* worldOrNull;
    SimObject* meOrNull;
    SimRandom& random;
    ttab::Interaction* testedInteraction = nullptr; // whose advertisement a check run computes
    // The check run now active: where offered actions go (none outside one, or without an icon) and its icon.
    std::vector<OfferedAction>* offeredActions;
    InteractionIcon* icon;
};

// Places each door crossing's mark: the walked distance, `speed` tiles per ms before the door, at which its tree
// starts.
void doorsAlong(const WalkRules& rules, Walking& walking, float speed);

// Fills the hook of Go To Routing Slot.
void installGoToRoutingSlot(VmHooks& hooks);

} // namespace vm_detail

// Splits the route at its first stair: the route ends where the stair begins and the rest waits beyond it.
void cutAtStair(Walking& walking);

// The services of the primitives and routing the run loop calls. Each subsystem fills its own entries; an empty
// primitive stops its run as an unknown opcode does.
struct VmHooks {
    // Out of line: the hooks are some three hundred functions, and every unit that made or dropped a set would
    // compile each one's code.
    VmHooks();
    VmHooks(const VmHooks&);
    VmHooks(VmHooks&&) noexcept;
    VmHooks& operator=(const VmHooks&);
    VmHooks& operator=(VmHooks&&) noexcept;
    ~VmHooks();

    using Execution = vm_detail::Execution;
    template <typename Answer> using Member = std::function<Answer(Execution&, const bhav::Instruction&, Frame&)>;
    using Primitive = Hook<bool(Execution&, const bhav::Instruction&, Frame&)>;
    using Deciding = Member<std::uint16_t>; // bit 8 set: decided, bit 0 the branch; clear: wait a tick

    // The switch's members by opcode; only the opcodes the switch handles are ever called.
    std::array<Primitive, 256> primitives;
    // The members the step handles.
    Member<std::int32_t> sleepTicks;
    std::function<std::uint16_t(Execution&, Frame&)> loadCharacter;
    Deciding makeNewCharacter;
    Deciding cameraControl;
    Deciding dialog;
    Deciding animateZora;
    Member<std::pair<std::int32_t, bool>> reachPut;
    Member<Execution::IdleAnswer> idleForInput;
    Member<std::optional<Execution::NamedCall>> functionalTree;
    std::function<std::optional<Execution::NamedCall>(Execution&, const bhav::Instruction&)> foundAction;
    Member<Execution::TurnStep> turnBodyTowards;
    Member<Execution::WalkStep> goToRelativePosition;
    std::function<Execution::WalkStep(Execution&, const bhav::Instruction&, Frame&, const slot::Entry*)>
        goToRoutingSlot;
    std::function<void(Execution&, const SimObject&)> routeEnded;
    std::function<void(Execution&, SimObject&, const QueuedInteraction&, std::span<std::int16_t> globals)> startRunning;
    Hook<std::int16_t(vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, Frame&)> read;
    Hook<void(vm_detail::Execution&, std::uint8_t owner, std::uint16_t index, Frame&, std::int16_t)> write;
    // A room's field (room, field) for data owner 23; reads stop as an unknown owner while it is empty.
    std::function<std::int16_t(vm_detail::Execution&, std::int16_t room, std::uint16_t field)> roomField;
    // The saved neighborhood's answers for the neighbor owners; null for a lot without a neighborhood.
    NeighborhoodQueries* neighborhood = nullptr;
    // Drops the links an interaction holds to other Zora' interactions; nothing to do when empty.
    std::function<void(vm_detail::Execution&, QueuedInteraction&, const SimObject* zora)> dropLinked;

    // Object reset, creation and interaction links, which the entry points call. While one is empty, what needs it
    // stops the calling run as not implemented with the service's name; outside any run creating answers null.
    std::function<void(SimObject&, const ObjectType&, CodeSource&)> resetObject;
    std::function<void(SimObject&, const ObjectType&, CodeSource&)> restartMain;
    std::function<void(World&, SimObject& zora, const ObjectType&, CodeSource&, SimRandom&)> resetZora;
    std::function<void(SimObject&, const ObjectType&)> finishSingleTileReset;
    std::function<bool(const ObjectType&)> isMultiTilePart;
    std::function<void(SimObject&, std::span<const std::int16_t> globals)> stampBirth;
    std::function<void(SimObject&)> giveValue;
    // The lead and the parts of a multi-tile object made in the World, lead first; empty when it can't.
    std::function<std::vector<SimObject*>(World&, CodeSource&, const ObjectType&, std::span<const std::int16_t>)>
        makeParts;
    // True when the Zora's stack used the object, which then needs the Zora reset.
    std::function<bool(SimObject& zora, std::int16_t id)> forgetObject;

    // The lot's route world, which the simulation builds, keeps current and rings Zora in (`installRouteWorld`
    // fills them): made from a lot with the fence-blocks and post-shape callbacks, given the objects with their
    // route-model names, updated for changed ids and ringed; the level answers a route level's grid or null.
    using RouteModelOf = std::function<const RouteModel*(const std::string&)>;
    std::function<std::unique_ptr<RouteWorld>(const content::Lot&, const std::function<bool(unsigned)>& fenceBlocks,
                                              const std::function<std::optional<RouteRect>(unsigned)>& postShape)>
        makeRouteWorld;
    std::function<void(RouteWorld&, const World&, CodeSource&, const std::map<unsigned, std::string>& modelNames,
                       const RouteModelOf&)>
        addRouteObjects;
    std::function<std::vector<int>(RouteWorld&, const World&, CodeSource&, const RouteModelOf&,
                                   const std::set<short>& changed)>
        updateRouteObjects;
    std::function<std::vector<int>(RouteWorld&, short zora, const std::optional<ZoraRings>&)> ringZora;
    std::function<const RouteGrid*(const RouteWorld&, int routeLevel)> routeLevel;
};

// The behaviour interpreter of one lot. Runs step the trees of a thread until its bottom frame returns, a
// primitive waits for a later tick or something stops the run; every run answers a RunResult and never throws.
class Vm {
public:
    // Memory that popped frames and emptied threads leave for the next ones, taken back newest first.
    struct Spares {
        static constexpr std::size_t kMaxHeld = 64;

        std::vector<std::vector<std::int16_t>> buffers;
        std::vector<std::vector<Frame>> stacks;

        Spares();
        void keepBuffer(std::vector<std::int16_t>& buffer);
        std::vector<std::int16_t> takeBuffer();
        // Takes an empty stack that has storage, while fewer than kMaxHeld are held.
        void push(std::vector<Frame>& stack);
    };

    class RunState;

    // Package code can reach nested runs through callbacks without end; past this many active runs a run stops.
    static constexpr std::int32_t kMaxActiveRuns = 32;
    // Nested runs the guarded entry points may hold open at once.
    static constexpr std::int32_t kMaxNesting = 8;

    Vm(CodeSource& code, Limits limits, World* world);
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    // Starts `*tree` on an idle thread, or resumes a sleeping one when `tree` is null. A given group reads the tree
    // from that group whatever its id.
    RunResult execute(ThreadState& thread, std::uint32_t codeGroup, SimObject* me, const std::uint16_t* tree,
                      std::span<const std::int16_t> args, std::optional<std::uint32_t> group = std::nullopt);

    // Entry points: which thread a tree runs on, as which me, with which temporaries, and what stays afterwards.
    RunResult run(ThreadState& thread, std::uint32_t codeGroup, std::uint16_t tree, std::span<const std::int16_t> args);
    // On the object's own thread, as the object; in its private group unless a group is given.
    RunResult run(SimObject& object, std::uint16_t tree, std::span<const std::int16_t> args);
    RunResult run(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::span<const std::int16_t> args);
    RunResult resume(SimObject& object);
    RunResult resume(ThreadState& thread, std::uint32_t codeGroup);
    // A blank thread: zero temporaries, no stack object.
    RunResult runOnce(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree,
                      std::span<const std::int16_t> args);
    // On the object's temporaries, with a step budget of its own; they take the tree's values unless `leaveTemps`.
    RunResult runEvent(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                       std::span<const std::int16_t> args, bool leaveTemps);
    // A check tree on the object's temporaries over a copy of the interaction, collecting offered actions when an
    // icon is given.
    RunResult runCheck(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                       std::span<const std::int16_t> args, const ttab::Interaction& interaction,
                       std::vector<OfferedAction>& offered, InteractionIcon* icon);
    // A check tree from inside a run: the outer check interaction stays; the edited one comes back in `edited`.
    RunResult checkFromTree(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                            std::span<const std::int16_t> args, const ttab::Interaction& interaction,
                            ttab::Interaction& edited, InteractionIcon* icon, std::vector<OfferedAction>* offered);
    // On the temporaries of the given thread. Past the nesting limit it stops the calling run.
    RunResult runOnTop(ThreadState& thread, SimObject* object, std::uint32_t codeGroup, std::uint16_t tree,
                       std::int16_t stackObject, std::span<const std::int16_t> args,
                       std::optional<std::uint32_t> group = std::nullopt);
    RunResult runNow(SimObject& object, std::uint32_t codeGroup, std::uint16_t tree, std::int16_t stackObject,
                     std::span<const std::int16_t> args, Temps* temps = nullptr);
    // Releases the uses the thread's frames hold and destroys them.
    void releaseWaiting(ThreadState& thread);
    // The group chosen by the tree id as a call resolves it.
    bool hasTree(std::uint32_t codeGroup, std::uint16_t tree);

    // New objects: started with their init trees; their failures are recorded on them, not on the creator.
    SimObject* create(std::uint32_t guid);
    // The lead of the new object.
    SimObject* createMultiTile(std::uint32_t guid);
    void startCreated(SimObject& object, const ObjectType& type);
    void startCreatedParts(std::span<SimObject* const> parts);
    void markVisitor(SimObject& zora);
    // Every other Zora forgets the object; one whose stack used it is reset.
    void tellZoraObjectGoes(std::int16_t id);

    CodeSource& code() { return code_; }
    World* world() { return world_; }
    const Limits& limits() const { return limits_; }

    std::array<std::int16_t, 256> globals{};
    std::function<void(const StepInfo&)> onStep;
    std::function<void(const SimObject&, const QueuedInteraction&)> onInteractionStarted;
    std::function<void(SimObject&)> resetZora;
    SimRandom random;
    VmHooks hooks;
    std::int32_t nesting = 0;                                    // nested runs the guarded entry points started
    std::int32_t executeDepth = 0;                               // runs now active
    std::uint64_t stepCount = 0;                                 // steps of the outermost run, nested runs included
    std::uint64_t stepLimit = 0;                                 // the limit in force; follows global 51 at every step
    std::vector<std::pair<ThreadState*, SimObject*>> activeRuns; // innermost last
    // The check run now active: its offered actions and icon, and the interaction its tree reads and edits.
    std::vector<OfferedAction>* offeredActions = nullptr;
    InteractionIcon* icon = nullptr;
    std::optional<ttab::Interaction> checkInteraction{std::in_place};
    Spares spares;

private:
    CodeSource& code_;
    Limits limits_;
    World* world_;
};

// One run: the thread it steps, the frames it pushes and pops, and the result it fills.
class Vm::RunState {
public:
    RunState(Vm& vm, ThreadState& thread, SimObject* me, RunResult& result);

    // Each answers 0 to go on stepping, 1 when the run returned and 2 when the thread waits.
    int start(const std::uint16_t* tree, std::span<const std::int16_t> args, std::uint32_t codeGroup,
              std::optional<std::uint32_t> group);
    int step();
    int followBranch(bool answer);

    std::pair<std::uint32_t, std::shared_ptr<const bhav::Behavior>> resolve(std::uint16_t tree,
                                                                            std::uint32_t codeGroup);
    void push(std::uint32_t group, std::shared_ptr<const bhav::Behavior> tree, std::uint16_t id,
              std::span<const std::int16_t> args, std::uint32_t codeGroup);
    // Push after checkDepth; a tree that wasn't read stops as missing code.
    void pushCall(const vm_detail::Execution::NamedCall& call);
    void pushChecked(std::uint32_t group, std::shared_ptr<const bhav::Behavior> tree, std::uint16_t id,
                     std::span<const std::int16_t> args, std::uint32_t codeGroup);
    void checkDepth();
    void countStep();
    // Depth marks of a Zora: where its interactions started on its stacks.
    void noteRunStarted();
    void noteFrameReturned();
    // This thread's frames, and me's own thread's when this is another.
    std::uint64_t zoraStackDepth() const;

    Vm& vm;
    ThreadState& thread;
    std::vector<Frame>& frames;
    SimObject* me;
    vm_detail::Execution execution;
    RunResult& result;

    // The primitives the step handles; each answers as step does.
    int sleep(const bhav::Instruction& instruction, Frame& frame);
    int reachPut(const bhav::Instruction& instruction, Frame& frame);
    int runTreeByName(const bhav::Instruction& instruction, Frame& frame);
    // Runs a named tree to its end now; answers the branch to follow.
    bool runAtOnce(const vm_detail::Execution::NamedCall& call);
    int runFunctionalTree(const bhav::Instruction& instruction, Frame& frame);
    int gosubFoundAction(const bhav::Instruction& instruction);
    int idleForInput(const bhav::Instruction& instruction, Frame& frame);
    int walk(const vm_detail::Execution::WalkStep& step);
    int turn(const vm_detail::Execution::TurnStep& step);

private:
    int callTree(const bhav::Instruction& instruction, Frame& caller);
    int primitive(const bhav::Instruction& instruction, Frame& frame);
    // Follows a decided answer, else waits a tick to ask again.
    int followDecided(std::uint16_t answer);
    int wait();
    // Pushes a tree a walk or turn step runs for me: stack object and answer go to me's waiting records.
    void pushWalkTree(std::uint32_t group, const std::shared_ptr<const bhav::Behavior>& tree, std::uint16_t id,
                      std::span<const std::int16_t> args, std::uint32_t codeGroup, std::int16_t stackObject);
    void startInteraction(Frame& idleFrame, vm_detail::Execution::IdleAnswer& answer);
    // 1 when the bottom frame returned, 0 when the caller runs its instruction again, -1 when the caller
    // follows the result.
    int returnFrame(bool result);
    void releaseInteraction(const Frame& frame);
    void handToWaiting(bool value);
    [[noreturn]] static void stopAtErrorExit();
};

// Every step ends here, so it stays inline.
[[gnu::always_inline]] inline int Vm::RunState::followBranch(bool answer) {
    for (;;) {
        Frame& frame = frames.back();
        const bhav::Instruction& instruction = frame.tree->instructions[frame.node];
        std::uint16_t target = answer ? instruction.trueTarget : instruction.falseTarget;
        if (target == bhav::kErrorExit) [[unlikely]]
            stopAtErrorExit();
        if (target != bhav::kReturnTrue && target != bhav::kReturnFalse) {
            frame.node = target;
            return 0;
        }
        answer = target == bhav::kReturnTrue || frame.falseCountsTrue;
        if (int next = returnFrame(answer); next >= 0) return next;
    }
}

// The frames bottom first as "name at node", the middle left out past 24 frames.
std::string callPath(const std::vector<Frame>& frames);

// A primitive runs in a fresh Execution and reads its operands through these, so they stay inline.
namespace vm_detail {

inline Execution::Execution(Vm& vm, ThreadState& thread, SimObject* me)
    : vm(vm), code(vm.code()), thread(thread), worldOrNull(vm.world()), meOrNull(me), random(vm.random),
      testedInteraction(vm.checkInteraction ? &*vm.checkInteraction : nullptr), offeredActions(vm.offeredActions),
      icon(vm.icon) {}

inline World& Execution::world() {
    if (!worldOrNull) stopNoWorld();
    return *worldOrNull;
}

inline SimObject& Execution::me() {
    if (!meOrNull) stopNoMe();
    return *meOrNull;
}

inline std::int16_t Execution::read(std::uint8_t owner, std::uint16_t index, Frame& frame) {
    if (auto plain = vm.hooks.read.plain()) return plain(*this, owner, index, frame);
    if (!vm.hooks.read) stopNoOperands("operand reads not implemented", owner);
    return vm.hooks.read(*this, owner, index, frame);
}

inline void Execution::write(std::uint8_t owner, std::uint16_t index, Frame& frame, std::int16_t value) {
    if (auto plain = vm.hooks.write.plain()) return plain(*this, owner, index, frame, value);
    if (!vm.hooks.write) stopNoOperands("operand writes not implemented", owner);
    vm.hooks.write(*this, owner, index, frame, value);
}

} // namespace vm_detail

} // namespace wrn::sim
