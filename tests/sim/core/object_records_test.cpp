/*
 * Checks the plain records of the simulation: the values a new one starts with, the order and
 * exact types of its fields, and how it copies. Two small helpers build object definitions of
 * varying length for the first tests; tables of rows then drive the outfit flag and the icon
 * lookups of a queued interaction. Field order is checked at run time through memberAt and
 * expectDeclaredInOrder, field types at compile time through static_assert, so a wrong type stops
 * the build. The tests share no state.
 */
#include "sim/core/boxed.h"
#include "sim/core/clip_records.h"
#include "sim/core/object_type.h"
#include "sim/core/queued_interaction.h"
#include "sim/core/sim_object.h"
#include "sim/core/thread_state.h"
#include "sim/looks/look_records.h"
#include "support/record_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace wrn::sim {
namespace {

using test::expectDeclaredInOrder;
using test::memberAt;

objd::ObjectDefinition definitionOfWords(std::size_t wordCount) {
    objd::ObjectDefinition definition;
    definition.name = "fixture";
    definition.words.assign(wordCount, 0);
    return definition;
}

// Words 9, 14 and 15 set where the definition has them: a person with GUID 0xBEEF1234.
objd::ObjectDefinition personWith(std::size_t wordCount) {
    objd::ObjectDefinition definition = definitionOfWords(wordCount);
    // Index 9 holds the kind, 2 for a person; index 14 holds the low half of the GUID and index 15
    // the high half, so 0xBEEF1234 is (0xBEEF << 16) | 0x1234.
    std::uint16_t values[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0x1234, 0xBEEF};
    // Both bounds are needed: a definition of 9 words has no index 9 to write to, and one longer
    // than the 16 values keeps zeros from word 16 on.
    for (std::size_t i = 0; i < wordCount && i < std::size(values); ++i)
        definition.words[i] = values[i];
    return definition;
}

// A word past the end of a short definition reads as 0. Nine words end at index 8, so the kind is
// absent and nobody is a person; with 15 words just the low GUID half is there, giving 0x1234, and
// 16 words make it whole.
TEST(ObjectDefinitionWords, guidAndPersonByWordCount) {
    struct Row {
        std::size_t words;
        std::uint32_t guid;
        bool person;
    };
    const Row rows[] = {
        {9, 0, false}, {10, 0, true}, {14, 0, true}, {15, 0x1234, true}, {16, 0xBEEF1234, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.words);
        objd::ObjectDefinition definition = personWith(row.words);
        EXPECT_EQ(guidOf(definition), row.guid);
        EXPECT_EQ(isPerson(definition), row.person);
        EXPECT_EQ(definitionWord(definition, row.words), 0);
    }
}

TEST(ObjectDefinitionWords, onlyKindTwoIsAPerson) {
    objd::ObjectDefinition definition = personWith(16);
    definition.words[9] = 3;
    EXPECT_FALSE(isPerson(definition));
    // Positional values follow the declared field order: group 7, the definition, instance 0x80, a
    // container slot count of 0, then three empty slot lists. guidOf must look through the type
    // into its definition.
    ObjectType type{7, personWith(16), 0x80, 0, {}, {}, {}};
    EXPECT_EQ(guidOf(type), 0xBEEF1234u);
}

TEST(OutfitChange, categoryFlags) {
    // Every flag is a single bit, but no formula links it to the category: 1 gives 128, which is 1
    // << 7, while 13 gives 4096, 1 << 12. Values outside 1 to 13, here 0, 14 and 65535, fall back
    // to 1, the flag that 7 and 12 also give.
    const std::pair<std::uint16_t, std::uint32_t> rows[] = {
        {1, 128}, {2, 8},  {3, 512}, {4, 32}, {5, 16},    {6, 1024}, {7, 1},  {8, 256},
        {9, 2},   {10, 4}, {11, 64}, {12, 1}, {13, 4096}, {0, 1},    {14, 1}, {65535, 1},
    };
    for (auto [category, flag] : rows) {
        SimObject::OutfitChange change;
        change.category = category;
        EXPECT_EQ(change.categoryFlag(), flag) << "category " << category;
    }
}

TEST(QueuedInteraction, iconObject) {
    struct Row {
        const char* name;
        std::int16_t iconKind;
        bool iconMissing;
        std::int16_t iconObject;
        std::optional<std::int16_t> expected;
    };
    // The first match decides: a nonzero iconKind, then iconMissing, then a nonzero iconObject,
    // and last the target, 44. So kind 12 beats the missing mark, while kind 0 does not count and
    // lets the mark give nullopt although object 30 is set. The kind is tested for nonzero, not
    // for positive, hence -2.
    const Row rows[] = {
        {"icon kind first", 12, true, 30, 12},
        {"missing without a kind", 0, true, 30, std::nullopt},
        {"icon object", 0, false, 30, 30},
        {"else the target", 0, false, 0, 44},
        {"a negative kind still counts", -2, false, 30, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QueuedInteraction entry;
        entry.target = 44;
        entry.iconKind = row.iconKind;
        entry.iconMissing = row.iconMissing;
        entry.iconObject = row.iconObject;
        EXPECT_EQ(iconObjectOf(entry), row.expected);
    }
}

TEST(QueuedInteraction, iconPictureGuidReadsTheFirstFourBytes) {
    struct Row {
        std::array<std::uint8_t, 8> bytes;
        std::optional<std::uint32_t> expected;
    };
    // The bytes are little-endian: 78 56 34 12 reads as 0x12345678. Two values mean no picture, 0
    // and 0xFFFFFFFF, whatever the last four bytes hold; 0xFFFFFFFE next to them is an ordinary
    // GUID.
    const Row rows[] = {
        {{0, 0, 0, 0, 9, 9, 9, 9}, std::nullopt},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, std::nullopt},
        {{0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0}, 0x12345678},
        {{0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, 0xFFFFFFFE},
    };
    for (const Row& row : rows) {
        QueuedInteraction entry;
        entry.iconData = row.bytes;
        EXPECT_EQ(iconPictureGuid(entry), row.expected);
    }
}

// Default construction has to leave defined values. A plain integer member without an initializer
// would be indeterminate here, so a field added to these records needs one too.
TEST(ThreadRecords, startAllZero) {
    ThreadState thread;
    EXPECT_EQ(thread.temps, (std::array<std::int16_t, 8>{}));
    EXPECT_EQ(thread.stackObject, 0);
    EXPECT_TRUE(thread.frames.empty());
    EXPECT_EQ(thread.codeGroup, 0u);
    EXPECT_FALSE(thread.pendingBranch || thread.branchPending);
    EXPECT_EQ(thread.waitTicks, 0);
    EXPECT_EQ(thread.raisedFrom, 0u);

    Frame frame;
    EXPECT_EQ(frame.tree, nullptr);
    // An OR is 0 exactly when all its operands are 0, so one check covers several fields. On
    // failure it shows the combined bits, not which field was set.
    EXPECT_EQ(frame.group | frame.codeGroup | frame.interactionId, 0u);
    EXPECT_EQ(frame.treeId | frame.node, 0);
    EXPECT_TRUE(frame.params.empty() && frame.locals.empty());
    EXPECT_EQ(frame.stackObject | frame.interactionObject, 0);
    EXPECT_FALSE(frame.falseCountsTrue || frame.callerReruns || frame.ranInteraction || frame.answersWaiting ||
                 frame.holdsInteraction);

    InteractionIcon icon;
    EXPECT_EQ(icon.object, 0);
    EXPECT_EQ(icon.guid | icon.value, 0u);
}

TEST(ThreadRecords, queuedInteractionStartsAllZero) {
    QueuedInteraction entry;
    EXPECT_EQ(entry.target | entry.index | entry.actionTree | entry.priority | entry.iconObject | entry.pusher |
                  entry.startValue | entry.iconKind | entry.origin,
              0);
    EXPECT_EQ(entry.targetCodeGroup | entry.startBits | entry.tableFlags | entry.tableValue | entry.id, 0u);
    EXPECT_EQ(entry.tableWeight, 0.0f);
    EXPECT_EQ(entry.args, (std::array<std::int16_t, 4>{}));
    EXPECT_EQ(entry.iconData, (std::array<std::uint8_t, 8>{}));
    EXPECT_FALSE(entry.runFlag || entry.atHead || entry.skipped || entry.nameShown || entry.startChecked ||
                 entry.iconGone || entry.carriedFlag || entry.iconMissing || entry.sub || entry.negativeIndex ||
                 entry.savedFlag || entry.link.flag);
    EXPECT_EQ(entry.link.values, (std::array<std::int16_t, 3>{}));
    EXPECT_TRUE(entry.name.empty());
}

// The lists name the members in the order the structs must declare them. Positional initialization
// depends on that order, as with ObjectType and InventoryToken in this file: two swapped fields of
// like type would still compile and take each other's values.
TEST(ThreadRecords, fieldsInOrder) {
    Frame frame;
    expectDeclaredInOrder(frame,
                          {memberAt(frame, frame.tree), memberAt(frame, frame.group), memberAt(frame, frame.codeGroup),
                           memberAt(frame, frame.treeId), memberAt(frame, frame.node), memberAt(frame, frame.params),
                           memberAt(frame, frame.locals), memberAt(frame, frame.stackObject),
                           memberAt(frame, frame.interactionObject), memberAt(frame, frame.falseCountsTrue),
                           memberAt(frame, frame.callerReruns), memberAt(frame, frame.ranInteraction),
                           memberAt(frame, frame.answersWaiting), memberAt(frame, frame.holdsInteraction),
                           memberAt(frame, frame.interactionId)});
    ThreadState thread;
    expectDeclaredInOrder(thread, {memberAt(thread, thread.temps), memberAt(thread, thread.stackObject),
                                   memberAt(thread, thread.frames), memberAt(thread, thread.codeGroup),
                                   memberAt(thread, thread.pendingBranch), memberAt(thread, thread.branchPending),
                                   memberAt(thread, thread.waitTicks), memberAt(thread, thread.raisedFrom)});
    QueuedInteraction q;
    expectDeclaredInOrder(q, {memberAt(q, q.target),       memberAt(q, q.targetCodeGroup),
                              memberAt(q, q.index),        memberAt(q, q.actionTree),
                              memberAt(q, q.priority),     memberAt(q, q.args),
                              memberAt(q, q.iconObject),   memberAt(q, q.origin),
                              memberAt(q, q.runFlag),      memberAt(q, q.atHead),
                              memberAt(q, q.skipped),      memberAt(q, q.pusher),
                              memberAt(q, q.nameShown),    memberAt(q, q.startBits),
                              memberAt(q, q.startChecked), memberAt(q, q.startValue),
                              memberAt(q, q.iconGone),     memberAt(q, q.carriedFlag),
                              memberAt(q, q.tableFlags),   memberAt(q, q.tableValue),
                              memberAt(q, q.tableWeight),  memberAt(q, q.iconData),
                              memberAt(q, q.iconKind),     memberAt(q, q.iconMissing),
                              memberAt(q, q.sub),          memberAt(q, q.negativeIndex),
                              memberAt(q, q.savedFlag),    memberAt(q, q.id),
                              memberAt(q, q.link),         memberAt(q, q.name)});
    InteractionIcon icon;
    expectDeclaredInOrder(icon, {memberAt(icon, icon.object), memberAt(icon, icon.guid), memberAt(icon, icon.value)});
}

// The widths the interpreter and the save rely on.
static_assert(std::is_same_v<decltype(Frame::tree), std::shared_ptr<const bhav::Behavior>>);
// is_same_v accepts the exact type alone, so a change of sign at the same width fails as well. In
// a signed 16-bit field a tree id above 32767 would turn negative.
static_assert(std::is_same_v<decltype(Frame::treeId), std::uint16_t>);
static_assert(std::is_same_v<decltype(Frame::interactionId), std::uint32_t>);
static_assert(std::is_same_v<decltype(ThreadState::temps), std::array<std::int16_t, 8>>);
static_assert(std::is_same_v<decltype(ThreadState::waitTicks), std::int32_t>);
static_assert(std::is_same_v<decltype(ThreadState::raisedFrom), std::uint64_t>);
static_assert(std::is_same_v<decltype(QueuedInteraction::index), std::uint16_t>);
static_assert(std::is_same_v<decltype(QueuedInteraction::priority), std::int16_t>);
static_assert(std::is_same_v<decltype(QueuedInteraction::origin), std::uint8_t>);
static_assert(std::is_same_v<decltype(QueuedInteraction::tableWeight), float>);
static_assert(std::is_same_v<decltype(QueuedInteraction::id), std::uint32_t>);
static_assert(std::is_same_v<decltype(InteractionIcon::object), std::int16_t>);

// A copied frame goes on using the same tree object, which is const and held by shared_ptr, while
// its params and locals are vectors of its own. Copying a thread copies its frames by the same
// rule, so node 3 in one leaves 0 in the other.
TEST(ThreadRecords, frameCopySharesItsTreeAndOwnsItsValues) {
    Frame frame;
    frame.tree = std::make_shared<const bhav::Behavior>();
    frame.params = {1, 2, 3, 4};
    frame.locals = {9};
    Frame copy = frame;
    copy.params[0] = 50;
    copy.locals[0] = 51;
    EXPECT_EQ(copy.tree.get(), frame.tree.get());
    EXPECT_EQ(frame.params[0], 1);
    EXPECT_EQ(frame.locals[0], 9);

    ThreadState thread;
    thread.frames = {frame};
    ThreadState threadCopy = thread;
    threadCopy.frames[0].node = 3;
    EXPECT_EQ(thread.frames[0].node, 0);
    EXPECT_EQ(threadCopy.frames[0].tree.get(), frame.tree.get());
}

// Not all look defaults are zero: the state, the weight, the two scales and rampTime, among
// others, need their own initializers, so zeroing the memory of a record is no substitute for
// constructing it.
TEST(LookRecords, newRequestAndController) {
    LookRequest request;
    EXPECT_EQ(request.state, 9900);
    EXPECT_EQ(request.weight, 1.0f);
    EXPECT_EQ(request.id, 0u);
    EXPECT_EQ(request.startTime, 0.0);
    EXPECT_EQ(request.turnSpeed + request.returnSpeed + request.duration, 0.0f);
    EXPECT_FALSE(request.forever || request.holdsForever || request.keepOutsideLimits || request.envelopeActive);
    EXPECT_EQ(request.envelope.from + request.envelope.to + request.envelope.hold + request.envelope.fade, 0.0f);

    LookController look;
    EXPECT_FALSE(look.current || look.next || look.lastTime);
    EXPECT_TRUE(look.changes.empty());
    EXPECT_FALSE(look.captured || look.limitsApply);
    // (0, 0, 0, 1) is the identity quaternion, no rotation at all; four zeros would not describe a
    // rotation. A new controller therefore starts with all three orientations at rest.
    for (const Quaternion& q : {look.head, look.turnStart, look.neutral}) {
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
        EXPECT_EQ(q.w, 1.0f);
    }
    EXPECT_EQ(look.pitch + look.yaw + look.roll + look.speed + look.rampAngle, 0.0f);
    // 2147483648 is 2 to the power 31. A float holds it exactly, so plain equality works, but it
    // is one more than the largest int32_t and must not be converted to that type.
    EXPECT_EQ(look.remainingTime, 2147483648.0f);
    EXPECT_EQ(look.turnScale, 1.0f);
    EXPECT_EQ(look.returnScale, 1.0f);
    EXPECT_EQ(look.rampTime, 25.0f);
    EXPECT_EQ(look.lookPoint, (std::array<float, 3>{}));
    EXPECT_EQ(look.upPoint, (std::array<float, 3>{}));
}

TEST(LookRecords, fieldsInOrder) {
    LookRequest r;
    expectDeclaredInOrder(r, {memberAt(r, r.id), memberAt(r, r.startTime), memberAt(r, r.turnSpeed),
                              memberAt(r, r.returnSpeed), memberAt(r, r.forever), memberAt(r, r.holdsForever),
                              memberAt(r, r.duration), memberAt(r, r.keepOutsideLimits), memberAt(r, r.state),
                              memberAt(r, r.envelope), memberAt(r, r.envelopeActive), memberAt(r, r.weight)});
    LookController c;
    expectDeclaredInOrder(c, {memberAt(c, c.current),       memberAt(c, c.next),     memberAt(c, c.changes),
                              memberAt(c, c.captured),      memberAt(c, c.lastTime), memberAt(c, c.head),
                              memberAt(c, c.turnStart),     memberAt(c, c.neutral),  memberAt(c, c.pitch),
                              memberAt(c, c.yaw),           memberAt(c, c.roll),     memberAt(c, c.limitsApply),
                              memberAt(c, c.remainingTime), memberAt(c, c.speed),    memberAt(c, c.turnScale),
                              memberAt(c, c.returnScale),   memberAt(c, c.rampTime), memberAt(c, c.rampAngle),
                              memberAt(c, c.lookPoint),     memberAt(c, c.upPoint)});
    LookController::Change change;
    expectDeclaredInOrder(change,
                          {memberAt(change, change.id), memberAt(change, change.state), memberAt(change, change.time),
                           memberAt(change, change.percent), memberAt(change, change.remaining)});
    static_assert(std::is_same_v<decltype(LookRequest::startTime), double>);
    static_assert(std::is_same_v<decltype(LookRequest::state), std::int32_t>);
    static_assert(std::is_same_v<decltype(LookController::Change::time), double>);
}

TEST(ClipRecords, newOverlayAndAnimation) {
    PlayingOverlay overlay;
    EXPECT_EQ(overlay.lengthMs, 0.0f);
    EXPECT_EQ(overlay.weight, 1.0f);
    EXPECT_EQ(overlay.playCount, 1);
    EXPECT_EQ(overlay.category, 1);
    EXPECT_TRUE(overlay.blendIn && overlay.blendOut);
    EXPECT_EQ(overlay.startMs, 0.0);
    EXPECT_EQ(overlay.layer, 0);
    // The two fades and updatedAtMs are optionals, so this asks whether a value is present, not
    // whether it is zero: a fade set to 0.0 would fail here. startMs above is a plain double and
    // does start at 0.
    EXPECT_FALSE(overlay.fadeInMs || overlay.fadeOutMs || overlay.extra || overlay.updatedAtMs);
    EXPECT_FALSE(overlay.mirrored || overlay.stopping);
    EXPECT_EQ(overlay.eventGroup, 0u);
    EXPECT_EQ(overlay.eventTree | overlay.eventStackObject | overlay.endValue, 0);

    PlayingAnimation animation;
    EXPECT_EQ(animation.speed, 1.0f);
    EXPECT_EQ(animation.category, 1);
    EXPECT_TRUE(animation.blendIn && animation.blendOut);
    EXPECT_EQ(animation.lengthMs + animation.fadeInMs + animation.fadeOutMs, 0.0f);
    EXPECT_FALSE(animation.mirrored || animation.looped || animation.fadesSet || animation.updatedAtMs);
    // A float counts whole milliseconds exactly up to 16777216, about 4.7 hours; past that a start
    // time would be rounded, while a double stays exact far beyond.
    static_assert(std::is_same_v<decltype(PlayingOverlay::startMs), double>);
    static_assert(std::is_same_v<decltype(PlayingOverlay::playCount), std::int16_t>);
    static_assert(std::is_same_v<decltype(PlayingOverlay::layer), std::uint8_t>);
    static_assert(std::is_same_v<decltype(PlayingOverlay::fadeInMs), std::optional<float>>);
    static_assert(std::is_same_v<decltype(PlayingOverlay::eventGroup), std::uint32_t>);
    static_assert(std::is_same_v<decltype(PlayingOverlay::updatedAtMs), std::optional<double>>);
    static_assert(std::is_same_v<decltype(PlayingAnimation::category), std::uint8_t>);
}

// SavedEffect shows why order is checked apart from type: value and secondValue are both uint32_t
// and stand side by side, so swapping them would pass the type checks below.
TEST(SmallRecords, fieldsInOrder) {
    ObjectTimer t;
    expectDeclaredInOrder(t, {memberAt(t, t.ticksRemaining), memberAt(t, t.interval), memberAt(t, t.treeId),
                              memberAt(t, t.repeats), memberAt(t, t.timerId), memberAt(t, t.stackObject),
                              memberAt(t, t.arguments)});
    MotiveChange m;
    expectDeclaredInOrder(m, {memberAt(m, m.motive), memberAt(m, m.perTick), memberAt(m, m.limit)});
    AutonomyMemory a;
    expectDeclaredInOrder(a, {memberAt(a, a.objectKey), memberAt(a, a.interaction), memberAt(a, a.untilTick)});
    ChosenRecolour r;
    expectDeclaredInOrder(r, {memberAt(r, r.model), memberAt(r, r.subset), memberAt(r, r.material)});
    SimObject::SavedEffect e;
    expectDeclaredInOrder(e, {memberAt(e, e.firstText), memberAt(e, e.secondText), memberAt(e, e.value),
                              memberAt(e, e.secondValue), memberAt(e, e.flag)});
    InventoryToken k;
    expectDeclaredInOrder(k, {memberAt(k, k.guid), memberAt(k, k.flags), memberAt(k, k.storedValue),
                              memberAt(k, k.archive), memberAt(k, k.category), memberAt(k, k.properties)});
    ObjectType o;
    expectDeclaredInOrder(o, {memberAt(o, o.group), memberAt(o, o.definition), memberAt(o, o.instance),
                              memberAt(o, o.containerSlotCount), memberAt(o, o.routingSlots),
                              memberAt(o, o.containerSlots), memberAt(o, o.targetSlots)});

    static_assert(std::is_same_v<decltype(ObjectTimer::ticksRemaining), std::int32_t>);
    static_assert(std::is_same_v<decltype(ObjectTimer::treeId), std::uint16_t>);
    static_assert(std::is_same_v<decltype(ObjectTimer::repeats), std::uint8_t>);
    static_assert(std::is_same_v<decltype(ObjectTimer::stackObject), std::int16_t>);
    static_assert(std::is_same_v<decltype(ObjectTimer::arguments), std::array<std::int16_t, 8>>);
    static_assert(std::is_same_v<decltype(MotiveChange::motive), std::uint8_t>);
    static_assert(std::is_same_v<decltype(AutonomyMemory::untilTick), std::int64_t>);
    static_assert(std::is_same_v<decltype(SimObject::SavedEffect::value), std::uint32_t>);
    static_assert(std::is_same_v<decltype(SimObject::SavedEffect::secondValue), std::uint32_t>);
    static_assert(std::is_same_v<decltype(InventoryToken::storedValue), std::uint16_t>);
    static_assert(std::is_same_v<decltype(InventoryToken::archive), std::uint32_t>);
    static_assert(std::is_same_v<decltype(ObjectType::instance), std::uint16_t>);
    static_assert(std::is_same_v<decltype(ObjectType::routingSlots), std::vector<slot::Entry>>);
}

// Every field of the target starts with a value other than the source's, so a field left out of
// the assignment would keep its old value and fail.
TEST(SmallRecords, tokenAssignmentCopiesEveryField) {
    // 0x8001 and 0xFFFF have their top bit set: read back from signed 16-bit fields they would be
    // -32767 and -1 and no longer equal the literals. The property -4 checks the opposite, that
    // properties keep their sign.
    InventoryToken source{0xCAFEF00D, 0x8001, 0xFFFF, 77, 12, {3, -4, 5}};
    InventoryToken target{1, 2, 3, 4, 5, {6}};
    target = source;
    EXPECT_EQ(target.guid, 0xCAFEF00Du);
    EXPECT_EQ(target.flags, 0x8001);
    EXPECT_EQ(target.storedValue, 0xFFFF);
    EXPECT_EQ(target.archive, 77u);
    EXPECT_EQ(target.category, 12);
    EXPECT_EQ(target.properties, (std::vector<std::int16_t>{3, -4, 5}));
    target.properties[0] = 100;
    EXPECT_EQ(source.properties[0], 3);
}

// A box holds one value or none and copies like a value: a copy gets its own string at its own
// address, so writing run into it leaves walk in the original.
TEST(BoxedValue, copiesItsValueAndMayBeEmpty) {
    Boxed<std::string> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
    Boxed<std::string> copyOfEmpty = empty;
    EXPECT_FALSE(copyOfEmpty);

    Boxed<std::string> full(std::string("walk"));
    Boxed<std::string> copy = full;
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), full.get());
    *copy = "run";
    EXPECT_EQ(*full, "walk");

    // Assigning an empty box clears the target. Assigning a full one to that now empty box has to
    // create a string first, since there is none to write into.
    copy = empty;
    EXPECT_FALSE(copy);
    copy = full;
    EXPECT_EQ(*copy, "walk");
    // An assignment that dropped the old value before reading the source would lose the string
    // here, because both names stand for the same box.
    Boxed<std::string>& same = copy;
    copy = same; // assigning a box to itself keeps its value
    EXPECT_EQ(*copy, "walk");

    Boxed<std::string> moved = std::move(full);
    EXPECT_EQ(*moved, "walk");
    moved.reset();
    EXPECT_TRUE(moved.empty());
    // emplace refills a box that was just emptied: it passes 3 and 'x' on to the string
    // constructor and answers the new value.
    EXPECT_EQ(moved.emplace(3, 'x'), "xxx");
}

} // namespace
} // namespace wrn::sim
