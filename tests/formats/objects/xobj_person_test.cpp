/*
 * Checks how the person part of a saved object is read across versions. The tests turn a sample
 * object into bytes with buildSavedObject and parse them as RecordKind::Person. The version is
 * passed to parse separately and decides how many person data values and which state members are
 * expected. When the person state cannot be read, the values and data before it are still kept,
 * and the state's bytes go whole into trailing.
 */
#include "formats/objects/xobj.h"

#include "support/xobj_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::buildSavedObject;
using test::sampleSavedObject;
using test::XobjLayout;
using xobj::RecordKind;

// The layout changes how the same object is spelled in bytes, not what it should read back as.
Bytes personBytes(const xobj::SavedObject& object, const XobjLayout& layout = {}) {
    return buildSavedObject(object, RecordKind::Person, layout);
}

xobj::SavedObject readPerson(const Bytes& bytes, std::uint32_t version) {
    return xobj::parse(bytes, version, RecordKind::Person);
}

TEST(XobjPerson, personDataCountsFollowTheVersionTable) {
    // Pairs of version and count, placed at the edges where the count changes: 110 and 114 both
    // give 89, then 115 gives 91. Version 400 shows that the last count, 231, holds beyond 216.
    const std::pair<std::uint32_t, std::size_t> kEdges[] = {
        {0, 64},    {40, 64},   {41, 80},   {105, 80},  {106, 81},  {107, 81},  {108, 83},  {109, 88},  {110, 89},
        {114, 89},  {115, 91},  {116, 91},  {117, 92},  {118, 92},  {119, 102}, {120, 104}, {122, 104}, {123, 107},
        {124, 111}, {125, 112}, {126, 112}, {127, 118}, {128, 119}, {129, 119}, {130, 121}, {131, 122}, {132, 122},
        {133, 123}, {135, 123}, {136, 124}, {137, 124}, {138, 144}, {139, 157}, {150, 157}, {151, 158}, {152, 158},
        {153, 161}, {154, 162}, {155, 162}, {156, 163}, {158, 163}, {159, 165}, {160, 166}, {161, 166}, {162, 167},
        {167, 167}, {168, 170}, {173, 170}, {174, 178}, {175, 178}, {176, 179}, {178, 179}, {179, 180}, {182, 180},
        {183, 186}, {184, 189}, {185, 192}, {186, 193}, {187, 193}, {188, 194}, {189, 195}, {194, 195}, {195, 199},
        {198, 199}, {199, 200}, {203, 200}, {204, 201}, {205, 201}, {206, 204}, {207, 216}, {208, 219}, {209, 226},
        {210, 228}, {211, 229}, {212, 229}, {213, 230}, {215, 230}, {216, 231}, {400, 231}};
    for (auto [version, count] : kEdges)
        EXPECT_EQ(xobj::personDataCountForVersion(version), count) << version;
}

TEST(XobjPerson, version180HasWordDButNoThirdQueue) {
    xobj::SavedObject sample = sampleSavedObject(180, RecordKind::Person);
    sample.person->state.queueC = {sample.person->state.interactionA}; // not stored at 180
    xobj::SavedObject read = readPerson(personBytes(sample), 180);
    EXPECT_EQ(read.person->state.wordD, 0x44444444u);
    EXPECT_TRUE(read.person->state.queueC.empty());
    // Leftover bytes here would mean that the reader and the builder disagree about what version
    // 180 stores.
    EXPECT_TRUE(read.trailing.empty());
    EXPECT_EQ(readPerson(personBytes(sampleSavedObject(181, RecordKind::Person)), 181).person->state.queueC.size(), 1u);
}

TEST(XobjPerson, readsStoredFormsThatCarryMoreThanTheyKeep) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Person);
    sample.person->state.runs = {{1, 0x2345, true}};
    XobjLayout layout;
    // The presence byte 2 and the flag 7 count as set, just as 1 does.
    layout.presence = 2;
    layout.highBits = 0x0001; // a run's second stored as 0x00012345
    layout.trueFlag = 7;
    layout.stateWord = 0x99;
    xobj::SavedObject read = readPerson(personBytes(sample, layout), 216);
    ASSERT_TRUE(read.person);
    EXPECT_TRUE(read.person->state.extraInteraction);
    EXPECT_EQ(read.person->state.runs[0].second, 0x2345);
    EXPECT_TRUE(read.person->state.runs[0].flag);
    // None of the odd spellings may leave a trace, not even the state word 0x99.
    EXPECT_EQ(read, sample);
}

TEST(XobjPerson, keepsACutPersonStateAsTrailingBytes) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Person);
    xobj::SavedObject withoutState = sample;
    withoutState.person->stateUnreadable = true;
    // With stateUnreadable set the builder leaves the state out, so this size is the offset at
    // which the state begins.
    std::size_t stateStart = personBytes(withoutState).size();
    Bytes bytes = personBytes(sample);
    bytes.resize(bytes.size() - 3);

    xobj::SavedObject read = readPerson(bytes, 216);
    ASSERT_TRUE(read.person);
    EXPECT_TRUE(read.person->stateUnreadable);
    EXPECT_EQ(read.person->values, sample.person->values);
    EXPECT_EQ(read.person->data, sample.person->data);
    EXPECT_EQ(read.person->state, xobj::PersonState{});
    // A state is kept whole or not at all: three missing bytes cost the entire state, and trailing
    // starts at its first byte, not near the cut.
    EXPECT_EQ(read.trailing, Bytes(bytes.begin() + stateStart, bytes.end()));
}

TEST(XobjPerson, keepsAStateWithAnImpossibleQueueCountAsTrailingBytes) {
    xobj::SavedObject sample = sampleSavedObject(216, RecordKind::Person);
    // Empty names give both interactions a known size, which the offset below relies on.
    sample.person->state.interactionA.name.clear();
    sample.person->state.interactionB.name.clear();
    xobj::SavedObject withoutState = sample;
    withoutState.person->stateUnreadable = true;
    std::size_t stateStart = personBytes(withoutState).size();
    Bytes bytes = personBytes(sample);
    // A version-216 interaction with an empty name takes 63 bytes; the first queue's count follows two of them.
    std::size_t queueCount = stateStart + 4 + 2 * 63;
    // Stops the test if the offset no longer points at the first queue's count.
    ASSERT_EQ(bytes[queueCount], 2);
    // High byte of the count: 2 becomes 0x7F000002, far more entries than the bytes could hold.
    bytes[queueCount + 3] = 0x7F;

    xobj::SavedObject read = readPerson(bytes, 216);
    EXPECT_TRUE(read.person->stateUnreadable);
    EXPECT_EQ(read.trailing, Bytes(bytes.begin() + stateStart, bytes.end()));
}

TEST(XobjPerson, blankInteractionNeedsEveryEmptyMember) {
    xobj::SavedInteraction blank;
    blank.otherObject = -1;
    blank.interaction = -1;
    EXPECT_TRUE(xobj::isBlank(blank));
    blank.word0 = 99; // not looked at
    // -4 passes as an empty owner, while 5 below does not.
    blank.owner = -4;
    EXPECT_TRUE(xobj::isBlank(blank));
    // Works on a copy, so each check below differs from the blank in one member only.
    auto changed = [&](auto change) {
        xobj::SavedInteraction entry = blank;
        change(entry);
        return xobj::isBlank(entry);
    };
    EXPECT_FALSE(changed([](auto& e) { e.owner = 5; }));
    EXPECT_FALSE(changed([](auto& e) { e.word1 = 1; }));
    EXPECT_FALSE(changed([](auto& e) { e.target = 1; }));
    // 0 counts as filled in here; the empty value is -1.
    EXPECT_FALSE(changed([](auto& e) { e.otherObject = 0; }));
    EXPECT_FALSE(changed([](auto& e) { e.interaction = 0; }));
    EXPECT_FALSE(changed([](auto& e) { e.priority = 50; }));
    EXPECT_FALSE(changed([](auto& e) { e.tree = 0x1001; }));
}

} // namespace
} // namespace wrn
