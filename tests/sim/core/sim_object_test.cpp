/*
 * Pins down the shape and value semantics of SimObject: field types at compile time, then
 * declaration order, creation values, copying and assignment at run time. The copy and assignment
 * tests draw on one table, ownedParts, whose entries set a part to 5 and overwrite it with 99, so
 * a part shared by two objects would show 99 in the original. The ClipHolders tests use objects
 * made by a World, because they watch both the due moment each clip holder keeps and the World's
 * clipChanges counter. Their setup order matters, since filling a holder is itself a change.
 */
#include "sim/core/sim_object.h"

#include "sim/core/world.h"

#include "support/record_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace wrn::sim {
namespace {

using test::expectDeclaredInOrder;
using test::memberAt;

// The widths the interpreter, the save and the live lot rely on.
static_assert(std::is_same_v<decltype(SimObject::id), std::int16_t>);
static_assert(std::is_same_v<decltype(SimObject::serialNumber), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::lightLevel), float>);
static_assert(std::is_same_v<decltype(SimObject::materialVersion), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::group), std::uint32_t>);
static_assert(std::is_same_v<decltype(SimObject::attributes), std::vector<std::int16_t>>);
static_assert(std::is_same_v<decltype(SimObject::semiAttributes), std::array<std::int16_t, 64>>);
static_assert(std::is_same_v<decltype(SimObject::objectData), std::array<std::int16_t, 128>>);
// Unlike objectData, the 256 words of person data sit in a Boxed holder that can be empty, so code
// has to check for presence, or call ensurePersonData, before it dereferences them.
static_assert(std::is_same_v<decltype(SimObject::personData), Boxed<std::array<std::int16_t, 256>>>);
static_assert(std::is_same_v<decltype(SimObject::motives), std::array<float, 16>>);
static_assert(std::is_same_v<decltype(SimObject::relationshipTable), std::vector<std::uint32_t>>);
static_assert(std::is_same_v<decltype(SimObject::lastMotiveUpdate), std::int64_t>);
static_assert(std::is_same_v<decltype(SimObject::interactionTarget), std::int16_t>);
static_assert(std::is_same_v<decltype(SimObject::ActionIcon::guid), std::uint32_t>);
static_assert(std::is_same_v<decltype(SimObject::ActionIcon::object), std::int16_t>);
static_assert(std::is_same_v<decltype(SimObject::queuedCount), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::depthMarks), std::vector<std::uint64_t>>);
static_assert(std::is_same_v<decltype(SimObject::interactionState), std::uint8_t>);
static_assert(std::is_same_v<decltype(SimObject::interactionStamp), std::uint16_t>);
static_assert(std::is_same_v<decltype(SimObject::chosenArguments), std::array<std::int16_t, 4>>);
static_assert(std::is_same_v<decltype(SimObject::arrayIterators), std::vector<std::int16_t>>);
// The optional keeps an absent search time apart from a search at time 0, which a plain 64-bit
// number could not do.
static_assert(std::is_same_v<decltype(SimObject::lastAutonomySearch), std::optional<std::int64_t>>);
static_assert(std::is_same_v<decltype(SimObject::dataTables), std::map<std::uint32_t, DataTable>>);
// Only the total size is fixed here, not the element type, so another layout of 16 bytes would
// still compile.
static_assert(sizeof(SimObject::tokenContext) == 16);
// One byte each is the whole demand: a change between one-byte types passes, while widening to a
// 16-bit number stops the build.
static_assert(sizeof(SimObject::tileX) == 1 && sizeof(SimObject::onGrid) == 1);
static_assert(std::is_same_v<decltype(SimObject::x), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::level), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::elevationIndex), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::elevation), float>);
static_assert(std::is_same_v<decltype(SimObject::OutfitChange::category), std::uint16_t>);
// The three added sizes are those of the SlotAttachment fields checked just below. With a double
// of 8 bytes they make 4 + 4 + 8 = 16, so out of the 40 bytes slotPlacementValues must take up
// exactly 24.
static_assert(sizeof(SimObject::slotPlacementValues) + sizeof(std::int32_t) + sizeof(std::uint32_t) + sizeof(double) ==
              5 * 8);
static_assert(std::is_same_v<decltype(SimObject::SlotAttachment::container), std::int32_t>);
static_assert(std::is_same_v<decltype(SimObject::SlotAttachment::anchorHash), std::uint32_t>);
static_assert(std::is_same_v<decltype(SimObject::SlotAttachment::attachedAt), double>);
static_assert(std::is_same_v<decltype(SimObject::ResumedClip::elapsedMs), double>);
// A missing heading differs from a heading of 0.0, so readers must test for presence and not for
// zero.
static_assert(std::is_same_v<decltype(SimObject::heading), std::optional<float>>);
static_assert(std::is_same_v<decltype(SimObject::walkSets),
                             std::vector<std::pair<std::array<std::string, 3>, std::array<std::string, 3>>>>);
static_assert(std::is_same_v<decltype(SimObject::destinations), std::vector<std::int16_t>>);
static_assert(std::is_same_v<decltype(SimObject::ownRoutingSlot), std::optional<slot::Entry>>);
static_assert(std::is_same_v<decltype(SimObject::portalRooms), std::pair<std::uint16_t, std::uint16_t>>);
static_assert(std::is_same_v<decltype(SimObject::routeValue), std::int32_t>);

// The order of this list is the expectation: it names the fields as SimObject must declare them,
// so moving a field there means moving its line here as well. Declaration order also decides the
// order in which C++ constructs the members and, in reverse, destroys them.
TEST(SimObject, membersInOrder) {
    SimObject o;
    expectDeclaredInOrder(o, {memberAt(o, o.id),
                              memberAt(o, o.serialNumber),
                              memberAt(o, o.lightLevel),
                              memberAt(o, o.materialChanges),
                              memberAt(o, o.materialVersion),
                              memberAt(o, o.chosenRecolours),
                              memberAt(o, o.materialNames),
                              memberAt(o, o.savedMaterialNames),
                              memberAt(o, o.modelName),
                              memberAt(o, o.group),
                              memberAt(o, o.definition),
                              memberAt(o, o.attributes),
                              memberAt(o, o.semiAttributes),
                              memberAt(o, o.objectData),
                              memberAt(o, o.personData),
                              memberAt(o, o.motives),
                              memberAt(o, o.relationshipTable),
                              memberAt(o, o.motivesBeforeUpdate),
                              memberAt(o, o.motiveChanges),
                              memberAt(o, o.lastMotiveUpdate),
                              memberAt(o, o.queue),
                              memberAt(o, o.actionText),
                              memberAt(o, o.interactionTarget),
                              memberAt(o, o.shiftClickShown),
                              memberAt(o, o.actionIcon),
                              memberAt(o, o.running),
                              memberAt(o, o.continued),
                              memberAt(o, o.queuedCount),
                              memberAt(o, o.depthMarks),
                              memberAt(o, o.interactionState),
                              memberAt(o, o.interactionStamp),
                              memberAt(o, o.interactionExtra),
                              memberAt(o, o.chosenIcon),
                              memberAt(o, o.chosenName),
                              memberAt(o, o.chosenArguments),
                              memberAt(o, o.objectArrays),
                              memberAt(o, o.arrayIterators),
                              memberAt(o, o.slotContents),
                              memberAt(o, o.inView),
                              memberAt(o, o.inViewStale),
                              memberAt(o, o.lastAutonomySearch),
                              memberAt(o, o.autonomyMemory),
                              memberAt(o, o.dataTables),
                              memberAt(o, o.currentToken),
                              memberAt(o, o.tokenContext),
                              memberAt(o, o.tileX),
                              memberAt(o, o.tileY),
                              memberAt(o, o.tileLevel),
                              memberAt(o, o.onGrid),
                              memberAt(o, o.x),
                              memberAt(o, o.y),
                              memberAt(o, o.level),
                              memberAt(o, o.elevationIndex),
                              memberAt(o, o.elevation),
                              memberAt(o, o.thread),
                              memberAt(o, o.outfitChange),
                              memberAt(o, o.outfitPending),
                              memberAt(o, o.pendingAge),
                              memberAt(o, o.outfitExtra),
                              memberAt(o, o.animation),
                              memberAt(o, o.resumedClip),
                              memberAt(o, o.slotPlacementValues),
                              memberAt(o, o.slotAttachment),
                              memberAt(o, o.secondAnimation),
                              memberAt(o, o.overlays),
                              memberAt(o, o.look),
                              memberAt(o, o.lookTargets),
                              memberAt(o, o.lookCount),
                              memberAt(o, o.heading),
                              memberAt(o, o.turnRecord),
                              memberAt(o, o.walking),
                              memberAt(o, o.walkSets),
                              memberAt(o, o.walkContinuation),
                              memberAt(o, o.walkTail),
                              memberAt(o, o.lastWalkEnd),
                              memberAt(o, o.lastWalkEnded),
                              memberAt(o, o.destinations),
                              memberAt(o, o.ownRoutingSlot),
                              memberAt(o, o.portalRooms),
                              memberAt(o, o.routeEndRecord),
                              memberAt(o, o.reaching),
                              memberAt(o, o.timers),
                              memberAt(o, o.savedEffects),
                              memberAt(o, o.error),
                              memberAt(o, o.unsupported),
                              memberAt(o, o.runsWhilePaused),
                              memberAt(o, o.removed),
                              memberAt(o, o.kept),
                              memberAt(o, o.collectibleMasks),
                              memberAt(o, o.routeValue)});
}

// Works on whatever a range-for can walk and whose elements compare with 0, so the same helper
// serves the integer arrays and the float motives. An empty container counts as zero. For floats,
// -0.0 passes because it equals 0, and a NaN fails because it is unequal to everything.
template <typename Container> bool allZero(const Container& values) {
    for (auto value : values)
        if (value != 0) return false;
    return true;
}

// Checks a default-constructed object that no World has touched. The values that are not zero come
// first, and the rest must be zero, empty or absent. A field given a new starting value has to
// move from the second group to the first.
TEST(SimObject, startsWithItsCreationValues) {
    SimObject o;
    EXPECT_EQ(o.x, -65536);
    EXPECT_EQ(o.y, -65536);
    EXPECT_EQ(o.level, 1);
    EXPECT_EQ(o.elevationIndex, -1);
    EXPECT_EQ(o.lightLevel, 1.0f);
    EXPECT_EQ(o.routeValue, -1);
    EXPECT_TRUE(o.inViewStale);
    EXPECT_EQ(o.semiAttributes.size(), 64u);
    EXPECT_EQ(o.objectData.size(), 128u);
    EXPECT_EQ(o.motives.size(), 16u);
    EXPECT_TRUE(allZero(o.semiAttributes) && allZero(o.objectData) && allZero(o.motives) &&
                allZero(o.motivesBeforeUpdate));
    // Person data does not come with the object; it appears when ensurePersonData is first called
    // or when the holder is filled by assignment.
    EXPECT_FALSE(o.personData);
    EXPECT_EQ(o.look.rampTime, 25.0f);
    // 2147483648 is 2 to the 31st power, which a float holds exactly, so the comparison needs no
    // tolerance.
    EXPECT_EQ(o.look.remainingTime, 2147483648.0f);
    EXPECT_EQ(o.look.head.w, 1.0f);

    // Everything else zero, empty or absent.
    EXPECT_EQ(o.id | o.interactionTarget | o.actionIcon.object | o.chosenIcon.object, 0);
    // Joining the fields with | lets one expectation cover them all: the result is 0 only if every
    // operand is 0, and unlike in a sum a negative value cannot cancel a positive one. A failure
    // shows the merged bits and not the field: a materialVersion of 2 with a queuedCount of 1
    // would print 3.
    EXPECT_EQ(o.serialNumber | o.materialVersion | o.queuedCount, 0);
    EXPECT_EQ(o.elevation, 0.0f);
    EXPECT_EQ(o.group | o.actionIcon.guid | o.actionIcon.value | o.chosenIcon.guid | o.lookCount, 0u);
    EXPECT_TRUE(o.materialChanges.empty() && o.chosenRecolours.empty() && o.materialNames.empty() &&
                o.modelName.empty() && o.definition.words.empty() && o.definition.name.empty());
    EXPECT_FALSE(o.savedMaterialNames);
    EXPECT_TRUE(o.attributes.empty() && o.relationshipTable.empty() && o.motiveChanges.empty());
    EXPECT_EQ(o.lastMotiveUpdate, 0);
    EXPECT_TRUE(o.queue.empty() && o.actionText.empty() && o.depthMarks.empty() && o.chosenName.empty());
    EXPECT_FALSE(o.shiftClickShown || o.running || o.continued);
    EXPECT_EQ(o.interactionState | o.interactionStamp, 0);
    EXPECT_TRUE(allZero(o.interactionExtra) && allZero(o.chosenArguments) && allZero(o.tokenContext));
    EXPECT_TRUE(o.objectArrays.empty() && o.arrayIterators.empty() && o.slotContents.empty() && o.inView.empty());
    // The holder is asked for presence, not for its value, so even a stored time of 0 would fail.
    EXPECT_FALSE(o.lastAutonomySearch);
    EXPECT_TRUE(o.autonomyMemory.empty() && o.dataTables.empty());
    EXPECT_EQ(o.currentToken.guid | o.currentToken.archive, 0u);
    EXPECT_EQ(o.currentToken.flags | o.currentToken.storedValue | o.currentToken.category, 0);
    EXPECT_TRUE(o.currentToken.properties.empty());
    EXPECT_EQ(o.tileX | o.tileY | o.tileLevel, 0);
    EXPECT_FALSE(o.onGrid);
    EXPECT_TRUE(o.thread.frames.empty());
    EXPECT_EQ(o.outfitChange.category, 0);
    EXPECT_FALSE(o.outfitChange.sourceGuid || o.outfitPending || o.pendingAge);
    EXPECT_TRUE(allZero(o.outfitExtra) && allZero(o.slotPlacementValues));
    // These four are tested for being present. A heading that held 0.0 would therefore fail here,
    // although its value is zero.
    EXPECT_FALSE(o.animation || o.resumedClip || o.secondAnimation || o.heading);
    EXPECT_EQ(o.slotAttachment.container, 0);
    EXPECT_EQ(o.slotAttachment.anchorHash, 0u);
    EXPECT_EQ(o.slotAttachment.attachedAt, 0.0);
    EXPECT_TRUE(o.overlays.empty() && o.lookTargets.empty() && o.walkSets.empty() && o.destinations.empty());
    // The extra parentheses keep the commas of the pair type and its braces from being read as
    // separators between macro arguments.
    EXPECT_EQ(o.portalRooms, (std::pair<std::uint16_t, std::uint16_t>{0, 0}));
    EXPECT_FALSE(o.turnRecord || o.walking || o.walkTail || o.routeEndRecord || o.reaching || o.ownRoutingSlot);
    EXPECT_EQ(o.walkContinuation.endMs, 0.0);
    EXPECT_FALSE(o.walkContinuation.continues || o.walkContinuation.phaseGiven);
    EXPECT_EQ(o.lastWalkEnd, 0.0);
    EXPECT_EQ(o.lastWalkEnded, 0);
    EXPECT_TRUE(o.timers.empty() && o.savedEffects.empty());
    EXPECT_FALSE(o.error || o.unsupported || o.runsWhilePaused || o.removed || o.kept);
    EXPECT_TRUE(allZero(o.collectibleMasks));
}

// The first call makes the block and later calls must hand back the same one. Word 186 is set to 2
// between the calls, so a second call that cleared the block or built a new one would read 0
// there.
TEST(SimObject, personDataIsMadeZeroFilledOnce) {
    SimObject o;
    PersonData& made = o.ensurePersonData();
    ASSERT_TRUE(o.personData);
    EXPECT_EQ(made.size(), 256u);
    EXPECT_TRUE(allZero(made));
    made[186] = 2;
    // Comparing addresses shows more than comparing contents: a reference taken from an earlier
    // call still points at the object's live data after a later one.
    EXPECT_EQ(&o.ensurePersonData(), &made);
    EXPECT_EQ(o.ensurePersonData()[186], 2);
}

// One owned part: how to give an object that part, write it on a copy, and read it back.
struct OwnedPart {
    const char* name;
    // Creates the part with the marker value 5, which the copy test expects to read back.
    std::function<void(SimObject&)> give;
    std::function<bool(const SimObject&)> present;
    // Overwrites the marker with 99. It dereferences the part, so the part must already be
    // present.
    std::function<void(SimObject&)> write;
    // Returns the marker as an int and dereferences too, so a test has to confirm presence before
    // calling it.
    std::function<int(const SimObject&)> read;
};

// Every entry keeps to the same two numbers, 5 from give and 99 from write, because the copy test
// compares against them without knowing the part. The three walk entries all live inside the one
// walking member, so giving one of them makes all three count as present. A new owned part of
// SimObject needs an entry here to be covered by the three tests that loop over this table.
std::vector<OwnedPart> ownedParts() {
    auto interaction = [](std::int16_t target) {
        QueuedInteraction entry;
        entry.target = target;
        entry.name = "Chat";
        return entry;
    };
    return {
        {"person data", [](SimObject& o) { o.ensurePersonData()[31] = 5; },
         [](const SimObject& o) { return bool(o.personData); }, [](SimObject& o) { (*o.personData)[31] = 99; },
         [](const SimObject& o) { return int((*o.personData)[31]); }},
        {"running interaction", [&](SimObject& o) { o.running = interaction(5); },
         [](const SimObject& o) { return bool(o.running); }, [](SimObject& o) { o.running->target = 99; },
         [](const SimObject& o) { return int(o.running->target); }},
        {"continued interaction", [&](SimObject& o) { o.continued = interaction(5); },
         [](const SimObject& o) { return bool(o.continued); }, [](SimObject& o) { o.continued->target = 99; },
         [](const SimObject& o) { return int(o.continued->target); }},
        {"walk's route",
         [](SimObject& o) {
             // The marker is a float coordinate here. 5 and 99 are exact as floats, so the cast to
             // int in the read step loses nothing.
             o.walking.emplace().route.points = {{5.0f, 1.0f}};
         },
         [](const SimObject& o) { return bool(o.walking); },
         [](SimObject& o) { o.walking->route.points[0].first = 99; },
         [](const SimObject& o) { return int(o.walking->route.points[0].first); }},
        {"walk's plan", [](SimObject& o) { o.walking.emplace().plan.segments.resize(5); },
         [](const SimObject& o) { return bool(o.walking); }, [](SimObject& o) { o.walking->plan.segments.resize(99); },
         [](const SimObject& o) { return int(o.walking->plan.segments.size()); }},
        {"walk's saved block", [](SimObject& o) { o.walking.emplace().savedBlock.emplace().zora.resize(5); },
         [](const SimObject& o) { return bool(o.walking); },
         [](SimObject& o) { o.walking->savedBlock->zora.resize(99); },
         [](const SimObject& o) { return int(o.walking->savedBlock->zora.size()); }},
        {"walk tail",
         [](SimObject& o) {
             // The marker is the length of the controls vector, 5 and later 99, as it is for the
             // walk's plan and saved block. A copy must therefore own the vector inside the part
             // and not merely the part's outer record.
             o.walkTail = SimObject::WalkTail{};
             o.walkTail->path.controls.resize(5);
         },
         [](const SimObject& o) { return bool(o.walkTail); },
         [](SimObject& o) { o.walkTail->path.controls.resize(99); },
         [](const SimObject& o) { return int(o.walkTail->path.controls.size()); }},
        {"reach",
         [](SimObject& o) {
             // The reach has to exist before its object field can be set, so emplace comes first.
             o.reaching.emplace();
             o.reaching->object = 5;
         },
         [](const SimObject& o) { return bool(o.reaching); }, [](SimObject& o) { o.reaching->object = 99; },
         [](const SimObject& o) { return int(o.reaching->object); }},
        {"resumed clip",
         [](SimObject& o) {
             // The values are matched by position, and the 5.0 in third place is the elapsedMs
             // that the read step returns. Reordering the fields of ResumedClip would break this
             // entry.
             o.resumedClip = SimObject::ResumedClip{"a2o-sit", 1.0f, 5.0, {}};
         },
         [](const SimObject& o) { return bool(o.resumedClip); }, [](SimObject& o) { o.resumedClip->elapsedMs = 99; },
         [](const SimObject& o) { return int(o.resumedClip->elapsedMs); }},
        {"turn record", [](SimObject& o) { o.turnRecord = TurnRecord{.frameIndex = 5}; },
         [](const SimObject& o) { return bool(o.turnRecord); }, [](SimObject& o) { o.turnRecord->frameIndex = 99; },
         [](const SimObject& o) { return int(o.turnRecord->frameIndex); }},
        {"route-end record", [](SimObject& o) { o.routeEndRecord = RouteEndRecord{5, 0, 0, 0, true, true, false}; },
         [](const SimObject& o) { return bool(o.routeEndRecord); },
         [](SimObject& o) { o.routeEndRecord->frameIndex = 99; },
         [](const SimObject& o) { return int(o.routeEndRecord->frameIndex); }},
    };
}

// For each part the original gets 5, the copy is changed to 99, and the original must still read
// 5. Copy construction and copy assignment are separate operations in C++, so both are tried.
TEST(SimObject, copyOwnsEachPartOfItsOwn) {
    for (const OwnedPart& part : ownedParts()) {
        // Puts the part's name into each failure message, since the expectations themselves read
        // the same for every entry.
        SCOPED_TRACE(part.name);
        SimObject original;
        part.give(original);
        SimObject copy = original;
        // A fatal check, because reading an absent part would dereference an empty holder. It ends
        // the whole test, so the entries after a failing one are not tried.
        ASSERT_TRUE(part.present(copy));
        EXPECT_EQ(part.read(copy), 5);
        part.write(copy);
        EXPECT_EQ(part.read(copy), 99);
        EXPECT_EQ(part.read(original), 5);

        // The target is built first and assigned on the next line; written as a single declaration
        // this would be copy construction again.
        SimObject assigned;
        assigned = original;
        part.write(assigned);
        EXPECT_EQ(part.read(original), 5);
    }
}

// Copying makes no new identity: the copy carries the same id and serial number and also the
// removed and kept flags, so two objects with id 17 can exist at once. Code that makes a copy for
// a lot has to deal with that itself.
TEST(SimObject, absentPartsStayAbsentAndIdentityIsCopied) {
    SimObject original;
    original.id = 17;
    original.serialNumber = 40;
    original.removed = true;
    original.kept = true;
    original.queue.push_back(QueuedInteraction{});
    original.portalRooms = {3, 5};
    SimObject copy = original;
    // No part was given to the original, so each holder in the copy must be empty too; copying may
    // not create a default-made part in place of a missing one.
    for (const OwnedPart& part : ownedParts())
        EXPECT_FALSE(part.present(copy)) << part.name;
    EXPECT_EQ(copy.id, 17);
    EXPECT_EQ(copy.serialNumber, 40);
    EXPECT_TRUE(copy.removed && copy.kept);
    EXPECT_EQ(copy.queue.size(), 1u);
    EXPECT_EQ(copy.portalRooms, (std::pair<std::uint16_t, std::uint16_t>{3, 5}));
}

// Assignment replaces and does not merge. The target starts with every part and the source has
// person data alone, so afterwards the other parts must be gone, not left over from the target's
// earlier state.
TEST(SimObject, assigningFewerPartsLeavesExactlyTheSources) {
    SimObject full;
    for (const OwnedPart& part : ownedParts())
        part.give(full);
    SimObject sparse;
    // The target's word 31 holds 5 from the table's give step, so reading 7 after the assignment
    // proves that the source's words replaced it.
    sparse.ensurePersonData()[31] = 7;
    full = sparse;
    for (const OwnedPart& part : ownedParts()) {
        // The name is a plain character pointer, and comparing two of those with == would compare
        // addresses, hence the std::string.
        bool isPersonData = std::string(part.name) == "person data";
        EXPECT_EQ(part.present(full), isPersonData) << part.name;
    }
    EXPECT_EQ((*full.personData)[31], 7);
    // Equal contents in separate storage: if both pointers were the same, a write to one object's
    // person data would show in the other.
    EXPECT_NE(full.personData.get(), sparse.personData.get());
}

// Draws the line between what a copy shares and what it owns. The behaviour tree is const behind a
// shared pointer, so both objects may point at one instance, while a frame's locals, a table's
// name and the overlays can be changed in the copy without reaching the original.
TEST(SimObject, copyKeepsSharedTreesAndTablesButOwnsTheRest) {
    SimObject original;
    Frame frame;
    frame.tree = std::make_shared<const bhav::Behavior>();
    frame.locals = {1};
    original.thread.frames.push_back(frame);
    DataValue key;
    DataTable table;
    table.values[key] = DataValue{};
    original.dataTables[4] = table;
    original.overlays.push_back(PlayingOverlay{});

    SimObject copy = original;
    copy.thread.frames[0].locals[0] = 2;
    copy.dataTables[4].name = "changed";
    copy.overlays[0].name = "changed";
    // Compares the pointers themselves, so a copy that cloned an equal tree would fail.
    EXPECT_EQ(copy.thread.frames[0].tree.get(), original.thread.frames[0].tree.get());
    EXPECT_EQ(original.thread.frames[0].locals[0], 1);
    // Key 4 was filled above, so the lookup finds the entry; on a std::map a missing key would be
    // inserted with an empty name and pass unnoticed.
    EXPECT_TRUE(original.dataTables[4].name.empty());
    EXPECT_TRUE(original.overlays[0].name.empty());
}

// The guid is put together from two 16-bit words, word 14 as the low half and word 15 as the high
// half: 0x8000 shifted up by 16 bits and joined with 0x0001 gives 0x80000001. The top bit is set,
// so the guid has to be treated as unsigned.
TEST(SimObject, guidAndPersonFollowItsDefinition) {
    SimObject o;
    o.definition.words.assign(16, 0);
    o.definition.words[9] = 2;
    o.definition.words[14] = 0x0001;
    o.definition.words[15] = 0x8000;
    EXPECT_TRUE(isPerson(o));
    EXPECT_EQ(guidOf(o), 0x80000001u);
}

// The relays pass over an object whose clip records kept the moment they noted, and over a whole lot whose count of
// clip changes stayed: every change through the holders must forget the moment and count in the World that made the
// object, and reading must do neither. A copy counts nowhere.
TEST(ClipHolders, EveryChangeForgetsTheRelaysMomentAndCountsInTheWorldAndReadingKeepsBoth) {
    // The values are single bits so that a case can name several holders at once: a move from one
    // animation to the other is 2 | 4 = 6, since it alters both its source and its target.
    enum Holder { overlays = 1, animation = 2, second = 4 };
    struct Case {
        const char* what;
        int changed; // the holders that forget
        std::function<void(SimObject&)> change;
    };
    // Each case starts with both animations set and one overlay laid, so the changes may
    // dereference them freely. Moving an animation must mark both holders, but copying it must
    // mark the second alone, because the source is merely read. Mutable access such as front, back
    // and -> has to count as well, since the holder cannot see what is written through the
    // reference it hands out.
    const std::vector<Case> cases{
        {"an animation set", animation, [](SimObject& o) { o.animation = PlayingAnimation{}; }},
        {"an animation's field", animation, [](SimObject& o) { o.animation->startMs = 5.0; }},
        {"an animation through *", animation, [](SimObject& o) { (*o.animation).speed = 2.0f; }},
        {"an animation reset", animation, [](SimObject& o) { o.animation.reset(); }},
        {"an animation made anew", animation, [](SimObject& o) { o.animation.emplace(); }},
        {"an animation moved", animation | second, [](SimObject& o) { o.secondAnimation = std::move(o.animation); }},
        {"an animation copied in", second, [](SimObject& o) { o.secondAnimation = o.animation; }},
        {"an overlay laid", overlays, [](SimObject& o) { o.overlays.push_back(PlayingOverlay{}); }},
        {"an overlay's field", overlays, [](SimObject& o) { o.overlays[0].stopping = true; }},
        {"the first overlay", overlays, [](SimObject& o) { o.overlays.front().nextEvent = 1; }},
        {"the last overlay", overlays, [](SimObject& o) { o.overlays.back().nextEvent = 1; }},
        {"overlays walked", overlays,
         [](SimObject& o) {
             // A loop over a non-const object takes the mutable iterators, and that access must
             // count even though no member function of the holder does the writing.
             for (PlayingOverlay& overlay : o.overlays)
                 overlay.serial = 3;
         }},
        {"an overlay erased", overlays, [](SimObject& o) { o.overlays.erase(o.overlays.begin()); }},
        {"overlays cleared", overlays, [](SimObject& o) { o.overlays.clear(); }},
        {"overlays laid anew", overlays, [](SimObject& o) { o.overlays.assign(2, PlayingOverlay{}); }},
        {"overlays resized", overlays, [](SimObject& o) { o.overlays.resize(3); }},
        {"overlays replaced", overlays, [](SimObject& o) { o.overlays = std::vector<PlayingOverlay>{}; }},
        {"overlays changed whole", overlays, [](SimObject& o) { o.overlays.change().pop_back(); }},
    };
    objd::ObjectDefinition definition;
    definition.words.assign(16, 0);
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // A fresh World and object for each case keep one change from affecting the counter or the
        // moments seen by the next.
        World world;
        SimObject& object = *world.create(0x7F000001, definition, 0);
        object.animation = PlayingAnimation{};
        object.secondAnimation = PlayingAnimation{};
        object.overlays.push_back(PlayingOverlay{});
        // The moments are noted only after the holders are filled, because filling them is a
        // change and would wipe a moment noted earlier. The counter is read last for the same
        // reason: the setup itself raises it.
        object.overlays.noteDue(5.0);
        object.animation.noteDue(5.0);
        object.secondAnimation.noteDue(5.0);
        const std::uint64_t changes = world.clipChanges;
        // The const reference picks the reading overloads. The same expressions through the
        // non-const object would count as changes and spoil the case.
        const SimObject& seen = object;
        double read = seen.animation->startMs + (*seen.secondAnimation).startMs + seen.overlays[0].startMs;
        for (const PlayingOverlay& overlay : seen.overlays)
            read += overlay.startMs + seen.overlays.front().startMs + seen.overlays.back().startMs;
        // Default-made clips start at 0, so the sum is 0.0; summing also puts every result of the
        // reads to use.
        EXPECT_EQ(read, 0.0);
        // The copy takes over the three noted moments, 5 + 5 + 5 = 15. That sum also shows that
        // the reads above forgot none of them.
        SimObject copy = object;
        EXPECT_EQ(copy.overlays.dueMs() + copy.animation.dueMs() + copy.secondAnimation.dueMs(), 15.0);
        each.change(copy);
        // An unchanged counter covers the reads, the making of the copy and the change to the copy
        // in one check.
        EXPECT_EQ(world.clipChanges, changes);

        each.change(object);
        const std::array<std::pair<Holder, double>, 3> due{{{overlays, object.overlays.dueMs()},
                                                            {animation, object.animation.dueMs()},
                                                            {second, object.secondAnimation.dueMs()}}};
        // For the moved animation, changed is 6: the overlays' bit 1 is not in it, so their moment
        // must still be 5.0, while bits 2 and 4 are, so both animations must report kDueUnknown.
        // Checking the untouched holders as well catches a change that forgets too much.
        for (const auto& [holder, moment] : due)
            EXPECT_EQ(moment, (each.changed & holder) != 0 ? kDueUnknown : 5.0) << holder;
        // Asks for a rise and not for an exact number, because one change may count more than
        // once, as when a move touches two holders.
        EXPECT_GT(world.clipChanges, changes);
    }
}

// The objects of a saved lot, made under their saved ids, count their changes in the World too.
TEST(ClipHolders, ObjectsMadeUnderSavedIdsCountTheirChanges) {
    objd::ObjectDefinition definition;
    definition.words.assign(16, 0);
    World world;
    SimObject& object = *world.restore(7, 0x7F000001, definition);
    // One change for each of the three holders, each made in a different way, so a holder that was
    // not tied to the World on this path shows up by its index.
    const std::array<std::function<void()>, 3> changes{[&] { object.animation = PlayingAnimation{}; },
                                                       [&] { object.secondAnimation.emplace(); },
                                                       [&] { object.overlays.push_back(PlayingOverlay{}); }};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Read again before each step, so that an earlier holder's rise cannot hide a later one
        // that does not count.
        const std::uint64_t before = world.clipChanges;
        changes[i]();
        EXPECT_GT(world.clipChanges, before) << i;
    }
}

} // namespace
} // namespace wrn::sim
