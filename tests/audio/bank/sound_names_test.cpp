/*
 * Checks how a sound event's name becomes the key of a track. Modifier words and event names turn
 * into bit masks, the mask chooses which parts trackName appends, and an alias may then replace
 * the result. The last cases read the sample keys from a hit list's bytes.
 */
#include "audio/bank/sound_names.h"

#include "formats/hash.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

namespace wrn::audio {
namespace {

constexpr std::uint32_t bit(int n) { return 1u << n; }

TEST(SoundKey, IsTheCrcPairOfTheLowerCasedName) {
    SoundKey key = soundKey("Foo");
    EXPECT_EQ(key, soundKey("foo"));
    EXPECT_EQ(static_cast<std::uint32_t>(key), 0xFF000000u + hash::crc24("foo"));
    EXPECT_EQ(static_cast<std::uint32_t>(key >> 32), hash::crc32("foo"));
}

// Words are split at commas alone, so "vox dest" is one unknown word and gives 0. They must match
// whole: objectqualityeffect does not set bit 14 of objectquality.
TEST(ModifierMask, SetsTheBitsOfTrimmedLowerCasedWords) {
    EXPECT_EQ(modifierMask(" DestSurfaceType ,vox,,other"), bit(1) | bit(18));
    EXPECT_EQ(modifierMask("\tobjectquality\r\n, ALIAS"), bit(14) | bit(20));
    EXPECT_EQ(modifierMask("objectqualityeffect,cleaningskill,logicskill"), bit(15) | bit(3) | bit(12));
    EXPECT_EQ(modifierMask(""), 0u);
    EXPECT_EQ(modifierMask("vox dest"), 0u);
}

// The vox test respects letter case, so "Voxhi" gets the alias bit alone. Bits passed in are kept.
TEST(EventMask, AddsTheAliasBitAndTheVoxBitForVoxNames) {
    EXPECT_EQ(eventMask("voxhi", 0), bit(18) | bit(20));
    EXPECT_EQ(eventMask("Voxhi", 0), bit(20));
    EXPECT_EQ(eventMask("vo", bit(3)), bit(3) | bit(20));
}

// The suffix depends on more than one field at a time. Age 2 gives "p" whatever else is set,
// children get no sex letter, and a species other than 0 replaces age and sex. Voice 3 leaves
// remainder 1 and gives b; -1 keeps its sign and gives the character before a.
struct SuffixCase {
    const char* name;
    Speaker speaker;
    const char* suffix;
};

// Fields: age, sex, flags, voice, young, species.
const SuffixCase kSuffixCases[] = {
    {"woman of 30, voice 3", {30, 1, 0, 3, 0, 0}, "afb"},
    {"toddler whatever else", {2, 1, 1, 5, 1, 0}, "p"},
    {"baby", {1, 0, 0, 0, 0, 0}, "b"},
    {"child with flag", {10, 0, 1, 0, 0, 0}, "cg"},
    {"child without flag", {10, 0, 0, 0, 0, 0}, "ca"},
    {"kind 1 of 20", {20, 0, 0, 1, 0, 1}, "nda"},
    {"kind 3 of 60", {60, 1, 0, 1, 0, 3}, "nka"},
    {"young boy of 16", {16, 0, 0, 1, 1, 0}, "tma"},
    {"young adult speaks as a teen", {30, 1, 0, 1, 1, 0}, "tfa"},
    {"elder has one voice", {60, 0, 0, 3, 0, 0}, "ema"},
    {"teen has one voice", {17, 1, 0, 1, 0, 0}, "tfa"},
    {"unknown sex", {25, 7, 0, 0, 0, 0}, "a?a"},
    {"unknown species", {25, 0, 0, 0, 0, 9}, "n?a"},
    {"flag gives g", {40, 0, 1, 1, 0, 0}, "amg"},
    {"negative voice keeps the signed remainder", {40, 0, 0, -1, 0, 0}, "am`"},
};

TEST(VoxSuffix, LettersAgeKindAndVoice) {
    for (const SuffixCase& row : kSuffixCases)
        EXPECT_EQ(voxSuffix(row.speaker), row.suffix) << row.name;
}

// Parts follow in a fixed order: destination, source, quality, speaker. A bit whose input is empty
// adds nothing, not even an underscore.
TEST(TrackName, AppendsThePartsOfTheMaskThatArePresent) {
    NameInputs speakerOnly;
    speakerOnly.speaker = Speaker{30, 1, 0, 3, 0, 0};
    EXPECT_EQ(trackName("vox_hello", bit(1) | bit(18), speakerOnly, {}), "vox_hello_afb");

    NameInputs all;
    all.destSurface = "Wood";
    all.sourceSurface = "carpet";
    all.objectQuality = "high";
    all.speaker = Speaker{10, 0, 1, 0, 0, 0};
    EXPECT_EQ(trackName("Step", bit(1) | bit(2) | bit(14) | bit(18), all, {}), "Step_Wood_carpet_high_cg");
    // Bits that name no part leave the name alone.
    EXPECT_EQ(trackName("Step", bit(3) | bit(16) | bit(31), all, {}), "Step");
}

// "step_wood" matches "STEP_wood" in any letter case and gives "Other_Name". That result is not
// looked up again, or it would end as "third".
TEST(TrackName, SendsTheSuffixedNameThroughTheAliasesOnce) {
    propset::Map aliases{{"STEP_wood", "Other_Name"}, {"other_name", "third"}};
    AliasMap map = aliasMap(aliases);
    NameInputs inputs;
    inputs.destSurface = "wood";
    EXPECT_EQ(trackName("step", bit(1) | bit(20), inputs, map), "Other_Name");
    EXPECT_EQ(trackName("step", bit(20), inputs, map), "step");
    // Without the alias bit the map is not consulted.
    EXPECT_EQ(trackName("step", bit(1), inputs, map), "step_wood");
}

// Both names share the checksum of "hit", and "Hit" sorts first because capitals precede small
// letters.
TEST(AliasMap, KeepsTheFirstNameInKeyOrderOfOneCrc) {
    AliasMap map = aliasMap({{"Hit", "upper"}, {"hit", "lower"}});
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.at(hash::crc32("hit")), "upper");
}

// The count is separate from the number of entries written, so the two can disagree. Each entry
// holds the low half of its key before the high half.
std::vector<std::uint8_t> hitList(std::uint32_t count, std::uint32_t entries) {
    test::ByteBuilder bytes;
    bytes.u32(0xDEAD).u32(count);
    for (std::uint32_t n = 0; n < entries; ++n)
        bytes.u32(0x100 + n).u32(0xAB000000 + n);
    return bytes.bytes;
}

TEST(HitListSamples, ReadsTheEntriesTheCountNames) {
    std::vector<SampleKey> keys = hitListSamples(hitList(2, 3));
    EXPECT_EQ(keys, (std::vector<SampleKey>{0xAB00000000000100, 0xAB00000100000101}));
    EXPECT_EQ(hitListSamples(hitList(5000, 5000)).size(), 4096u);
    // The last entry kept is number 4095, or 0xFFF: 0x100 + 0xFFF = 0x10FF in the low half.
    EXPECT_EQ(hitListSamples(hitList(5000, 5000)).back(), SampleKey(0xAB000FFF) << 32 | 0x10FF);
}

// A count beyond the entries gives nothing, not the nine that are there. The last list has 7
// bytes, one less than the two header numbers need.
TEST(HitListSamples, GivesNoneForShortOrInconsistentLists) {
    EXPECT_TRUE(hitListSamples(hitList(10, 9)).empty());
    EXPECT_TRUE(hitListSamples(hitList(0, 2)).empty());
    std::vector<std::uint8_t> seven = hitList(1, 0);
    seven.pop_back();
    EXPECT_TRUE(hitListSamples(seven).empty());
}

} // namespace
} // namespace wrn::audio
