/*
 * Checks what resetting a Zora does to its place and to its running state, in three stages. The
 * slot check is tried alone, then the placement runs against fakes that write down each request as
 * text, so that order and arguments can be compared, and at last the whole reset runs with a main
 * tree held in memory. The tests share a scene of one Zora and one table, and each row of a table
 * of cases builds its own scene because the setups change it.
 */
#include "sim/primitives/zora/zora_reset.h"

#include "support/memory_code_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using zora_reset_detail::fitsSlot;
using zora_reset_detail::PlacementCalls;

constexpr std::uint32_t kOwnGroup = 0x7F000010;
// Positions count 65536 to a unit, so this is 10.5.
constexpr std::int32_t kX = 10 * 65536 + 32768;
constexpr std::int32_t kY = 12 * 65536 + 32768;
// The size is read from the object to be seated and the room from its container; the object fits
// while its size is at most the room.
constexpr std::size_t kSize = 27;
constexpr std::size_t kRoom = 28;

objd::ObjectDefinition definitionOfKind(std::uint16_t kind) {
    objd::ObjectDefinition definition;
    // The words have to exist before the kind is written; the others stay 0.
    definition.words.assign(20, 0);
    definition.words[kKindWord] = kind;
    return definition;
}

// A Zora standing by a table of two slots, on level 2, facing 3.
struct Scene {
    World world;
    SimObject* zora = nullptr;
    SimObject* table = nullptr;

    Scene() {
        // The last argument is the number of slots: none for the Zora, two for the table, which
        // makes 0 and 1 the table's valid slots.
        zora = world.create(kOwnGroup, definitionOfKind(kPersonKind), 0);
        table = world.create(kOwnGroup, definitionOfKind(4), 2);
        for (SimObject* object : {zora, table}) {
            object->x = kX;
            object->y = kY;
            object->level = 2;
        }
        zora->objectData[object_data::kDirection] = 3;
        // Container 0 with slot -1 means being in no container. Placement has to leave this same
        // pair whenever the Zora does not keep its slot.
        zora->objectData[object_data::kContainer] = 0;
        zora->objectData[object_data::kContainerSlot] = -1;
        // Size 3 against room 5 fits, so a row that wants a refusal has to change something.
        zora->objectData[kSize] = 3;
        table->objectData[kRoom] = 5;
    }

    SimObject& make() { return *world.create(kOwnGroup, definitionOfKind(4), 2); }

    // Links both sides: the object names holder and slot, and the slot holds the object's id. The
    // slot must be one the holder has, as it is used as an index unchecked. Rows that need a link
    // known to one side only write the object data themselves.
    void seat(SimObject& object, SimObject& holder, short slot) {
        object.objectData[object_data::kContainer] = holder.id;
        object.objectData[object_data::kContainerSlot] = slot;
        holder.slotContents[static_cast<std::size_t>(slot)] = object.id;
    }

    // Puts the table at the foot of a chain of holders with the Zora `steps` holders above the table.
    void heldFrom(int steps) {
        SimObject* below = table;
        // Makes one holder fewer than `steps`, since the Zora itself is the last: with 1 the table
        // is held by the Zora directly, with 15 there are fourteen holders between them.
        for (int i = 1; i < steps; ++i) {
            SimObject& holder = make();
            seat(*below, holder, 0);
            below = &holder;
        }
        // Only this side of the link is set, because the Zora was made without slots. A climb
        // through the containers needs no more.
        below->objectData[object_data::kContainer] = zora->id;
    }
};

struct FitCase {
    const char* name;
    std::function<void(Scene&)> setup;
    short slot;
    bool fits;
};

// A slot counts as free when it is empty or already holds the object itself. Putting an object
// into something it holds would close a loop, so the containers above are climbed in search of it.
// The climb ends after fifteen holders: the Zora is found at the fifteenth and refused, but at the
// sixteenth it goes unseen and the slot fits.
TEST(FitsSlot, takesAnObjectBackOnlyIntoAFreeSlotOfAContainerItDoesNotHold) {
    for (const FitCase& c : {
             FitCase{"an empty slot with room", [](Scene&) {}, 1, true},
             FitCase{"the slot holds the object", [](Scene& s) { s.seat(*s.zora, *s.table, 1); }, 1, true},
             FitCase{"room just enough", [](Scene& s) { s.table->objectData[kRoom] = 3; }, 0, true},
             FitCase{"too little room", [](Scene& s) { s.table->objectData[kRoom] = 2; }, 0, false},
             FitCase{"room compared signed",
                     [](Scene& s) {
                         s.table->objectData[kRoom] = -1;
                         s.zora->objectData[kSize] = -2;
                     },
                     0, true},
             FitCase{"slot -1", [](Scene&) {}, -1, false},
             FitCase{"a slot past the container's", [](Scene&) {}, 2, false},
             FitCase{"another object in the slot", [](Scene& s) { s.seat(s.make(), *s.table, 1); }, 1, false},
             FitCase{"the container held by the object",
                     [](Scene& s) { s.table->objectData[object_data::kContainer] = s.zora->id; }, 0, false},
             FitCase{"the object fifteen holders above the container", [](Scene& s) { s.heldFrom(15); }, 1, false},
             FitCase{"sixteen holders above is past the climb", [](Scene& s) { s.heldFrom(16); }, 1, true},
         }) {
        Scene scene;
        c.setup(scene);
        EXPECT_EQ(fitsSlot(scene.world, *scene.zora, *scene.table, c.slot), c.fits) << c.name;
    }
    Scene scene;
    // The table would otherwise pass, with slot 0 empty and room to spare, so this refusal comes
    // from object and container being the same.
    EXPECT_FALSE(fitsSlot(scene.world, *scene.table, *scene.table, 0)) << "the object as the container";
}

// Fakes of the placement calls that write each call down and answer as told.
struct RecordingPlacement {
    std::vector<std::string> calls;
    unsigned placement = 0;
    // Taken from the front, one per search. Once the list is used up a search finds nothing.
    std::vector<std::optional<FoundLocation>> found; // one answer per search, in order

    // The fakes hold a pointer to this recorder, so it has to outlive the calls made through them.
    PlacementCalls fakes() {
        return PlacementCalls{
            [this](const World&, const SimObject&, const SnapTarget& target, bool force) {
                calls.push_back("code " + place(target) + " force " + std::to_string(force));
                return placement;
            },
            [this](const World&, const SimObject&, const LocationSearch& search, SimRandom& random) {
                // One draw for each search lets a test tell from the generator's state how many
                // searches ran and that they got the right generator.
                random.next();
                calls.push_back(
                    "find " + std::to_string(search.start[0]) + " " + std::to_string(search.start[1]) + " " +
                    std::to_string(search.level) + " facing " + std::to_string(search.referenceFacing) + " of " +
                    std::to_string(search.allowedFacings) + " free " + std::to_string(search.freeTilesOnly) + " room " +
                    std::to_string(search.sameRoom) + " order " + std::to_string(search.spiralDirection) + " " +
                    std::to_string(search.lineDirection));
                std::optional<FoundLocation> answer;
                if (!found.empty()) {
                    answer = found.front();
                    found.erase(found.begin());
                }
                return answer;
            },
            [this](World&, SimObject&, const SnapTarget& target) { calls.push_back("snap " + place(target)); }};
    }

    // The two checks are written as digits side by side, so "checks 11" means room and walls are
    // both checked.
    static std::string place(const SnapTarget& target) {
        return std::to_string(target.first) + " " + std::to_string(target.second) + " " + std::to_string(target.level) +
               " facing " + (target.facing ? std::to_string(*target.facing) : std::string("none")) + " checks " +
               std::to_string(target.checkRoom) + std::to_string(target.checkWalls);
    }
};

const std::string kStood = std::to_string(kX) + " " + std::to_string(kY) + " 2";
// The place where the Zora stands is asked about with its own facing, 3, while the snaps below
// give none.
const std::string kAsked = "code " + kStood + " facing 3 checks 11 force 1";
// The two searches differ in the room flag alone: first the Zora's room, then anywhere. Both start
// from where it stood.
const std::string kInRoom = "find " + kStood + " facing 0 of 255 free 0 room 1 order -1 -1";
const std::string kAnyRoom = "find " + kStood + " facing 0 of 255 free 0 room 0 order -1 -1";
// The 5 shows up in no expected call. The snap takes the two coordinates found but stays on the
// Zora's level 2 and sets no facing.
constexpr FoundLocation kFound{20 * 65536, 30 * 65536, 5};
const std::string kSnapFound =
    "snap " + std::to_string(kFound.first) + " " + std::to_string(kFound.second) + " 2 facing none checks 11";
// The last resort when neither search finds a place: back to where it stood.
const std::string kSnapBack = "snap " + kStood + " facing none checks 11";

struct PlaceCase {
    const char* name;
    std::function<void(Scene&)> setup;
    // In these rows 0 and 0xFFFF let the Zora stand, while 0x10000 and 0x10002 refuse, so a value
    // within the low 16 bits is no refusal.
    unsigned placement;
    std::vector<std::optional<FoundLocation>> found;
    std::vector<std::string> calls;
    // Kept apart from the next flag because the Zora's own link and the table's slot can disagree,
    // as in the row where it names a slot that doesn't hold it.
    bool inSlot;        // the Zora names table slot 1 afterwards
    bool slotHoldsZora; // table slot 1 holds it afterwards
};

void seatAtTable(Scene& s) { s.seat(*s.zora, *s.table, 1); }

// The order is fixed: keep a slot that fits, else ask whether the Zora may stand where it is, else
// search its room, then search anywhere, then snap back. A Zora whose container exists but can't
// keep it skips the question and goes straight to the search.
TEST(PlaceAfterReset, putsTheZoraBackInItsSlotLeavesItStandingOrSearchesNearIt) {
    for (const PlaceCase& c : {
             PlaceCase{"in a table's slot that still fits", seatAtTable, 0, {}, {}, true, true},
             PlaceCase{"naming a fitting slot it was not in",
                       [](Scene& s) {
                           // Written on the Zora's side only. Placement accepts the slot because
                           // it fits but does not enter the Zora into it, so the table's slot
                           // stays 0.
                           s.zora->objectData[object_data::kContainer] = s.table->id;
                           s.zora->objectData[object_data::kContainerSlot] = 1;
                       },
                       0,
                       {},
                       {},
                       true,
                       false},
             PlaceCase{"in a slot with too little room",
                       [](Scene& s) {
                           seatAtTable(s);
                           // Room 2 is less than size 3. The link must then be undone on both
                           // sides, or the table would go on holding a Zora that stands elsewhere.
                           s.table->objectData[kRoom] = 2;
                       },
                       0,
                       {kFound},
                       {kInRoom, kSnapFound},
                       false,
                       false},
             PlaceCase{"in a table held by a shelf the Zora holds",
                       [](Scene& s) {
                           seatAtTable(s);
                           SimObject& shelf = s.make();
                           s.seat(*s.table, shelf, 0);
                           // Climbing from the table leads to the shelf and then to the Zora, so
                           // keeping the slot would leave the three holding one another in a
                           // circle.
                           shelf.objectData[object_data::kContainer] = s.zora->id;
                       },
                       0,
                       {kFound},
                       {kInRoom, kSnapFound},
                       false,
                       false},
             PlaceCase{"person data 0 set",
                       [](Scene& s) {
                           seatAtTable(s);
                           // The slot itself would fit. This value alone makes the Zora leave it,
                           // just as -1 in person data 64 does in the next row.
                           s.zora->ensurePersonData()[0] = 1;
                       },
                       0,
                       {kFound},
                       {kInRoom, kSnapFound},
                       false,
                       false},
             PlaceCase{"person data 64 set",
                       [](Scene& s) {
                           seatAtTable(s);
                           s.zora->ensurePersonData()[64] = -1;
                       },
                       0,
                       {kFound},
                       {kInRoom, kSnapFound},
                       false,
                       false},
             PlaceCase{"standing where it may", [](Scene&) {}, 0xFFFF, {}, {kAsked}, false, false},
             PlaceCase{"with a holder that is gone",
                       [](Scene& s) {
                           seatAtTable(s);
                           // The Zora still names the table's id, but that holder no longer
                           // counts, so it is treated as standing free and is asked about, not
                           // searched for. The checks below still read the table, so the object
                           // has to outlast its removal.
                           s.world.remove(*s.table);
                       },
                       0,
                       {},
                       {kAsked},
                       false,
                       false},
             PlaceCase{"refused, found in its room",
                       [](Scene&) {},
                       0x10000,
                       {kFound},
                       {kAsked, kInRoom, kSnapFound},
                       false,
                       false},
             PlaceCase{"refused, found only outside its room",
                       [](Scene&) {},
                       0x10002,
                       {std::nullopt, kFound},
                       {kAsked, kInRoom, kAnyRoom, kSnapFound},
                       false,
                       false},
             PlaceCase{"refused, found nowhere",
                       [](Scene&) {},
                       0x10002,
                       {std::nullopt, std::nullopt},
                       {kAsked, kInRoom, kAnyRoom, kSnapBack},
                       false,
                       false},
         }) {
        SCOPED_TRACE(c.name);
        Scene scene;
        c.setup(scene);
        RecordingPlacement recorder;
        recorder.placement = c.placement;
        recorder.found = c.found;
        SimRandom random;
        zora_reset_detail::placeAfterReset(scene.world, *scene.zora, random, recorder.fakes());

        EXPECT_EQ(recorder.calls, c.calls);
        const SimObject& zora = *scene.zora;
        EXPECT_EQ(zora.objectData[object_data::kContainer], c.inSlot ? scene.table->id : 0);
        EXPECT_EQ(zora.objectData[object_data::kContainerSlot], c.inSlot ? 1 : -1);
        EXPECT_EQ(scene.table->slotContents[1], c.slotHoldsZora ? zora.id : 0);
        // Most rows give the Zora no person data, so placement itself must have made it.
        EXPECT_TRUE(zora.personData);
        // Each search draws from the generator it is given.
        SimRandom expected;
        for (const std::string& call : c.calls)
            if (call.rfind("find", 0) == 0) expected.next();
        // A row with two searches must be two draws on and a row with none still at the starting
        // state, so asking and snapping take no draws.
        EXPECT_EQ(random.state, expected.state);
    }
}

// A coordinate of -65536 puts the Zora off the lot. Being removed or off the lot has to be noticed
// before anything else: the slot that is too small is kept, no call is made, and not even person
// data is created.
TEST(PlaceAfterReset, leavesARemovedZoraAndOneOffTheLotAlone) {
    for (const char* which : {"removed", "x", "y"}) {
        SCOPED_TRACE(which);
        Scene scene;
        scene.seat(*scene.zora, *scene.table, 1);
        scene.table->objectData[kRoom] = 0; // would not fit
        if (std::string(which) == "removed") scene.zora->removed = true;
        if (std::string(which) == "x") scene.zora->x = -65536;
        if (std::string(which) == "y") scene.zora->y = -65536;
        RecordingPlacement recorder;
        SimRandom random;
        zora_reset_detail::placeAfterReset(scene.world, *scene.zora, random, recorder.fakes());
        EXPECT_TRUE(recorder.calls.empty());
        EXPECT_EQ(scene.zora->objectData[object_data::kContainer], scene.table->id);
        EXPECT_EQ(scene.table->slotContents[1], scene.zora->id);
        EXPECT_FALSE(scene.zora->personData);
    }
}

// One instruction is enough, since the tests look at which tree the new frame names and not at
// what it does.
bhav::Behavior mainTree() {
    bhav::Behavior behavior;
    behavior.instructions.push_back(bhav::Instruction{2, 0, 0, 0, {}});
    return behavior;
}

struct ZoraFixture {
    Scene scene;
    test::MemoryCodeSource code;
    ObjectType type;
    SimRandom random;

    ZoraFixture() {
        type.group = kOwnGroup;
        type.definition = scene.zora->definition;
        // The key has to be made from the same group and instance as the type, or the reset would
        // not find the functions. The second entry names tree 4101, which the next line adds under
        // the same group.
        code.functions[codeKey(type.group, type.instance)] = {{0, 0}, {0, 4101}};
        code.addBehavior(kOwnGroup, 4101, mainTree());
    }
};

// Each piece of state gets a value other than its default first, so one that the reset forgets
// shows up. The reset is selective: person data 0 and 59 are cleared while 60 keeps its 6.
TEST(ResetZora, dropsTheRunningActionAndStartsTheMainThreadAfresh) {
    ZoraFixture fixture;
    SimObject& zora = *fixture.scene.zora;
    zora.x = -65536; // off the lot: nothing to place
    zora.queue.resize(2);
    zora.actionText = "Eat";
    zora.actionIcon.guid = 5;
    zora.actionIcon.object = 3;
    zora.running.emplace();
    zora.continued.emplace();
    zora.animation.emplace();
    zora.secondAnimation.emplace();
    zora.overlays.resize(3);
    zora.turnRecord.emplace();
    zora.walking.emplace();
    zora.walkTail.emplace();
    zora.routeEndRecord.emplace();
    zora.reaching.emplace();
    zora.objectData[34] = 0x21;
    // The reset sets the Zora's own flag from this value. The flag is not set here and must come
    // out true; the next test sets it, leaves this value alone and expects false.
    zora.objectData[object_data::kRunsWhilePaused] = 1;
    PersonData& person = zora.ensurePersonData();
    person[0] = 4;
    person[59] = 5;
    person[60] = 6;
    // Two frames, a depth mark and a wait must give way to a single frame of tree 4101 that can
    // run at once.
    zora.thread.frames.resize(2);
    zora.depthMarks = {1};
    zora.thread.waitTicks = 8;

    resetZora(fixture.scene.world, zora, fixture.type, fixture.code, fixture.random);

    EXPECT_TRUE(zora.queue.empty());
    EXPECT_TRUE(zora.actionText.empty());
    EXPECT_EQ(zora.actionIcon.guid, 0u);
    EXPECT_EQ(zora.actionIcon.object, 0);
    for (bool dropped : {zora.running.empty(), zora.continued.empty(), !zora.animation, !zora.secondAnimation,
                         zora.overlays.empty(), zora.turnRecord.empty(), zora.walking.empty(), zora.walkTail.empty(),
                         zora.routeEndRecord.empty(), zora.reaching.empty()})
        EXPECT_TRUE(dropped);
    EXPECT_EQ(zora.objectData[34], 0);
    EXPECT_EQ((*zora.personData)[0], 0);
    EXPECT_EQ((*zora.personData)[59], 0);
    EXPECT_EQ((*zora.personData)[60], 6);
    ASSERT_EQ(zora.thread.frames.size(), 1u);
    EXPECT_EQ(zora.thread.frames.front().treeId, 4101);
    EXPECT_TRUE(zora.depthMarks.empty());
    EXPECT_EQ(zora.thread.waitTicks, 0);
    EXPECT_TRUE(zora.runsWhilePaused);
}

// The whole reset takes no fakes, so both tests use a case that needs no search: a Zora off the
// lot, and here one whose slot still fits.
TEST(ResetZora, putsTheZoraBackIntoTheSlotItSatInAndMakesItsPersonData) {
    ZoraFixture fixture;
    Scene& scene = fixture.scene;
    scene.seat(*scene.zora, *scene.table, 1);
    scene.zora->runsWhilePaused = true;

    resetZora(scene.world, *scene.zora, fixture.type, fixture.code, fixture.random);

    EXPECT_EQ(scene.zora->objectData[object_data::kContainer], scene.table->id);
    EXPECT_EQ(scene.zora->objectData[object_data::kContainerSlot], 1);
    EXPECT_EQ(scene.table->slotContents[1], scene.zora->id);
    ASSERT_TRUE(scene.zora->personData);
    // The generator is still at its starting state, so going back into the slot ran no search.
    EXPECT_EQ(fixture.random.state, SimRandom{}.state);
    EXPECT_FALSE(scene.zora->runsWhilePaused);
}

} // namespace
} // namespace wrn::sim
