/*
 * Writes sound packages into a synthetic game install, loads a Bank from it and checks what the
 * bank answers. The helpers build raw package entries from keys and text, packageOf joins them in
 * the order given, and loaded runs the load that the queries depend on. One rule recurs: packages
 * of EP1 are read before those of the base pack, and the earlier package wins. Cases about
 * warnings capture stderr around the call that prints them. The SongTitles cases need no install
 * and add parsed string tables directly.
 */
#include "audio/bank/bank.h"

#include "formats/hash.h"
#include "support/byte_builder.h"
#include "support/sound_install.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wrn::audio {
namespace {

namespace fs = std::filesystem;
using test::soundEntry;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::string_view kGame1 = "EP1"; // read before the base game

constexpr SampleKey kSample = 0x0000ABCDFF000010;
// The low half, 0xFF000001, is the instance: cast to 32 bits, the key picks the lookup by instance
// instead of by whole key.
constexpr SoundKey kTrack = 0x12345678FF000001;

std::string textOf(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

test::RawPackageBuilder packageOf(std::vector<test::RawEntry> entries) {
    test::RawPackageBuilder package = test::soundPackage();
    for (test::RawEntry& entry : entries)
        package.add(std::move(entry));
    return package;
}

// A sample whose group is the low half of a genre's sound key is a song of that genre; group 0
// leaves it a plain sample.
test::RawEntry sample(SampleKey key, std::string_view bytes, std::uint32_t group = 0) {
    return soundEntry(test::kSoundSampleType, key, test::bytesOf(bytes), group);
}

test::RawEntry hitList(SoundKey key, const std::vector<SampleKey>& samples) {
    return soundEntry(test::kSoundHitListType, key, test::hitListBytes(samples));
}

test::RawEntry settings(SoundKey key, std::vector<std::pair<std::string, std::string>> values) {
    return soundEntry(test::kSoundTrackSettingsType, key, test::soundSetBytes(values));
}

test::RawEntry soundSet(SoundKey key, std::vector<std::pair<std::string, std::string>> values,
                        std::uint32_t group = 0) {
    return soundEntry(test::kSoundPropertySetType, key, test::soundSetBytes(values), group);
}

// The cast has to come before the shift, since shifting a 32-bit value by 32 bits is undefined.
constexpr SoundKey kCategoriesKey = SoundKey(kMusicCategoriesInstanceHigh) << 32 | kMusicCategoriesInstance;

// A binary property set whose count promises more than it holds.
std::vector<std::uint8_t> damagedSet() { return test::ByteBuilder{}.u32(propset::kBinaryMagic).u16(2).u32(5).bytes; }

// The 24-bit checksum fills the low three bytes under a top byte of 0xFF. The text is hashed as
// written, so the caller chooses the letter case.
std::uint32_t titleId(std::string_view text) { return 0xFF000000 + hash::crc24(text); }

// Write the install's files before calling this. The install must also outlive the bank, because
// sample bytes are still read after load returns.
Bank loaded(const test::SyntheticInstall& install) {
    Bank bank;
    bank.load(install.install());
    return bank;
}

// How many of this process's open files lie below the folder.
int filesOpenBelow(const fs::path& folder) {
    int count = 0;
    // Link targets under /proc are resolved absolute paths. Without resolving the folder too, one
    // reached through a symlink would match none of them and the count would be a false 0.
    std::string prefix = fs::weakly_canonical(folder).string();
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // A descriptor may close between the listing and this read; the error_code overload then
        // skips it instead of throwing.
        fs::path target = fs::read_symlink(fd.path(), error);
        if (!error && target.string().starts_with(prefix)) ++count;
    }
    return count;
}

// The pack exists but holds no sound, so each query has to give its own form of nothing: null, an
// empty list, 0 or the default Tuning.
TEST(BankLoad, GivesAnEmptyBankForAnInstallWithoutSoundPackages) {
    test::SyntheticInstall install;
    install.addPack(kBase);
    Bank bank = loaded(install);
    EXPECT_EQ(bank.track(kTrack), nullptr);
    EXPECT_EQ(bank.track(static_cast<std::uint32_t>(kTrack)), nullptr);
    EXPECT_TRUE(bank.readSample(kSample).empty());
    EXPECT_TRUE(bank.songs("Rock").empty());
    EXPECT_EQ(bank.songCount(), 0u);
    EXPECT_TRUE(bank.musicCategories().empty());
    EXPECT_TRUE(bank.aliases().empty());
    EXPECT_EQ(bank.tuning(), Tuning{});
    EXPECT_EQ(bank.listedMask("walk"), 0u);
}

// Priority runs in opposite directions at the two levels. Across packages the first one read wins,
// so kSample gives "game 1". Inside one package the last entry wins, so kTwice gives "later", and
// "b0" from the base pack loses to both.
TEST(BankLoad, ReadsTheEarlierPackagesCopyAndTheLaterEntryWithinOnePackage) {
    test::SyntheticInstall install;
    constexpr SampleKey kTwice = 0x0000ABCDFF000020;
    test::writeSoundPackage(install, kBase, "a.package", packageOf({sample(kSample, "base"), sample(kTwice, "b0")}));
    test::writeSoundPackage(install, kGame1, "a.package",
                            packageOf({sample(kSample, "game 1"), sample(kTwice, "first"), sample(kTwice, "later")}));
    Bank bank = loaded(install);
    EXPECT_EQ(textOf(bank.readSample(kSample)), "game 1");
    EXPECT_EQ(textOf(bank.readSample(kTwice)), "later");
    EXPECT_TRUE(bank.readSample(kSample + 1).empty());
}

TEST(BankLoad, WarnsOnceOfADamagedPackageAndSkipsAppleDoubleFilesSilently) {
    test::SyntheticInstall install;
    fs::path sound = install.addRes(kBase) / "Sound";
    test::writeFile(sound / "a.package", "not a package at all, but long enough to be read as one............"
                                         "..........................................................");
    test::writeFile(sound / "._b.package",
                    test::ByteBuilder{}.u8(0x00).u8(0x05).u8(0x16).u8(0x07).raw(std::vector<std::uint8_t>(200)).bytes);
    test::writeSoundPackage(install, kBase, "c.package", packageOf({sample(kSample, "kept")}));
    testing::internal::CaptureStderr();
    Bank bank = loaded(install);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(textOf(bank.readSample(kSample)), "kept");
    // Searching again from first + 1 passes over the warning already found, so another hit would
    // be a second one. With no warning at all, first + 1 wraps to 0 and that search also finds
    // nothing, so only the check on first proves there was one.
    std::size_t first = log.find("sound package a.package: ");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("sound package", first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("._b"), std::string::npos) << log;
}

TEST(BankLoad, ReadsEmptyBytesWithAWarningForAnEntryPastItsFile) {
    test::SyntheticInstall install;
    test::RawEntry outside = sample(kSample, "lost");
    // The index stays readable and only the entry's bytes lie out of reach, so load accepts it.
    // Capture starts after load, which ties the warning to readSample.
    outside.offset = 1000000;
    test::writeSoundPackage(install, kBase, "a.package", packageOf({std::move(outside)}));
    Bank bank = loaded(install);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(bank.readSample(kSample).empty());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("sound resource: "), std::string::npos) << log;
}

TEST(BankLoad, ClosesThePackagesAndStillReadsSamplesAfterwards) {
    test::SyntheticInstall install;
    test::writeSoundPackage(install, kBase, "a.package", packageOf({sample(kSample, "one")}));
    test::writeSoundPackage(install, kBase, "b.package", packageOf({sample(kSample + 1, "two")}));
    Bank bank = loaded(install);
    // Reading has to work without a package left open by load, and in another order than the
    // packages were loaded.
    EXPECT_EQ(filesOpenBelow(install.install()), 0);
    EXPECT_EQ(textOf(bank.readSample(kSample + 1)), "two");
    EXPECT_EQ(textOf(bank.readSample(kSample)), "one");
}

TEST(BankTracks, GivesAHitListOnlyTrackTheDefaultsAndASettingsOnlyTrackNoSamples) {
    test::SyntheticInstall install;
    constexpr SoundKey kOnlySettings = kTrack + 1;
    constexpr SoundKey kBadSettings = kTrack + 2;
    test::RawEntry damaged = soundEntry(test::kSoundTrackSettingsType, kBadSettings, damagedSet());
    // kTrack has samples but no settings, kOnlySettings the reverse. kBadSettings has both, but
    // its settings cannot be read: it must fall back to the defaults and still keep its one
    // sample.
    test::writeSoundPackage(install, kBase, "a.package",
                            packageOf({hitList(kTrack, {kSample, kSample + 1}),
                                       settings(kOnlySettings, {{"0xFF050A94", "7"}, {"0xfff7b8df", "1"}}),
                                       std::move(damaged), hitList(kBadSettings, {kSample})}));
    Bank bank = loaded(install);

    const Bank::Track* listed = bank.track(kTrack);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->settings, TrackSettings{});
    std::span<const SampleKey> samples = bank.samples(*listed);
    EXPECT_EQ(std::vector<SampleKey>(samples.begin(), samples.end()), (std::vector<SampleKey>{kSample, kSample + 1}));

    const Bank::Track* set = bank.track(kOnlySettings);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->settings.priority, 7.0f);
    EXPECT_TRUE(set->settings.loops);
    EXPECT_TRUE(bank.samples(*set).empty());

    const Bank::Track* bad = bank.track(kBadSettings);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->settings, TrackSettings{});
    EXPECT_EQ(bank.samples(*bad).size(), 1u);
}

// Several whole keys can share an instance, so the lookup by instance needs a tie rule. The
// segment decides first: kShared gives 2 from game 1, although the base key with high half 0x01 is
// smaller than 0x90. Within a segment the smallest key wins: kOther gives 4 from 0x20, although
// 0x30 was added first.
TEST(BankTracks, FindsATrackByInstanceWhereTheEarliestSegmentThenTheSmallestKeyHoldsIt) {
    test::SyntheticInstall install;
    constexpr std::uint32_t kShared = 0xFF000001;
    constexpr std::uint32_t kOther = 0xFF000002;
    auto key = [](std::uint32_t high, std::uint32_t instance) { return SoundKey(high) << 32 | instance; };
    // Segment 0 is the game-1 package.
    test::writeSoundPackage(install, kBase, "a.package",
                            packageOf({settings(key(0x01, kShared), {{"0xFF050A94", "1"}})}));
    test::writeSoundPackage(install, kGame1, "a.package",
                            packageOf({settings(key(0x90, kShared), {{"0xFF050A94", "2"}}),
                                       settings(key(0x30, kOther), {{"0xFF050A94", "3"}}),
                                       settings(key(0x20, kOther), {{"0xFF050A94", "4"}})}));
    Bank bank = loaded(install);
    ASSERT_NE(bank.track(kShared), nullptr);
    EXPECT_EQ(bank.track(kShared)->settings.priority, 2.0f);
    ASSERT_NE(bank.track(kOther), nullptr);
    EXPECT_EQ(bank.track(kOther)->settings.priority, 4.0f);
    ASSERT_NE(bank.track(key(0x01, kShared)), nullptr);
    EXPECT_EQ(bank.track(key(0x01, kShared))->settings.priority, 1.0f);
    // A whole key is looked up once.
    EXPECT_EQ(bank.track(key(0x02, kShared)), nullptr);
}

// The hit lists share one array, and firstSample is where a track's slice starts. Segment 0 goes
// first in key order: kSmall fills places 0 to 2, kLarge 3 and 4. The base package follows, so
// kSmall - 1 starts at 5 although its key is the smallest.
TEST(BankTracks, SlicesOneSampleListFilledBySegmentThenKey) {
    test::SyntheticInstall install;
    constexpr SoundKey kSmall = 0x0000000100000001;
    constexpr SoundKey kLarge = 0x0000000900000001;
    test::writeSoundPackage(install, kBase, "a.package", packageOf({hitList(kSmall - 1, {1})}));
    test::writeSoundPackage(install, kGame1, "a.package",
                            packageOf({hitList(kLarge, {2, 3}), hitList(kSmall, {4, 5, 6})}));
    Bank bank = loaded(install);
    struct Slice {
        SoundKey key;
        std::uint32_t first;
        std::vector<SampleKey> samples;
    };
    for (const Slice& slice : {Slice{kSmall, 0, {4, 5, 6}}, Slice{kLarge, 3, {2, 3}}, Slice{kSmall - 1, 5, {1}}}) {
        const Bank::Track* track = bank.track(slice.key);
        ASSERT_NE(track, nullptr) << slice.key;
        EXPECT_EQ(track->firstSample, slice.first) << slice.key;
        std::span<const SampleKey> samples = bank.samples(*track);
        EXPECT_EQ(std::vector<SampleKey>(samples.begin(), samples.end()), slice.samples) << slice.key;
    }
}

TEST(BankPropertySets, ReadsEventMasksAndAliases) {
    test::SyntheticInstall install;
    test::writeSoundPackage(
        install, kBase, "a.package",
        packageOf({soundSet(soundKey("events"), {{"step", "vox"}, {"step", "alias"}, {"door", "vox"}}),
                   soundSet(soundKey("aliases"), {{"old_door", "new_door"}})}));
    Bank bank = loaded(install);
    // For a name given twice the later value replaces the earlier one; the masks are not merged,
    // so the vox bit of step is gone.
    EXPECT_EQ(bank.listedMask("step"), 1u << kAliasBit);
    EXPECT_EQ(bank.listedMask("DOOR"), 1u << kVoxBit);
    EXPECT_EQ(bank.listedMask("window"), 0u);
    EXPECT_EQ(bank.aliases(), aliasMap({{"old_door", "new_door"}}));
    EXPECT_FALSE(bank.aliases().empty());
    EXPECT_EQ(bank.propertySet(soundKey("aliases")), (propset::Map{{"old_door", "new_door"}}));
    EXPECT_TRUE(bank.propertySet(soundKey("nothing")).empty());
}

TEST(BankPropertySets, AppliesTheFourTuningSets) {
    test::SyntheticInstall install;
    test::writeSoundPackage(
        install, kBase, "a.package",
        packageOf({soundSet(kListenerTuningKey, {{"rolloff", "2.5"}}),
                   soundSet(kManagerTuningKey, {{"MaxPlayingSoundsPerPerformanceLevel", "8,12,16"}}),
                   soundSet(kDippingTuningKey, {{"sfxdippingvolume", "0.25"}}),
                   soundSet(kMusicTuningKey, {{"trackfadeouttime", "2"}})}));
    // Using the readers themselves lets the last comparison cover every field, also those that
    // must keep their defaults. The two checks against plain numbers would catch readers that
    // change nothing.
    Tuning expected;
    readListenerTuning({{"rolloff", "2.5"}}, expected);
    readManagerTuning({{"MaxPlayingSoundsPerPerformanceLevel", "8,12,16"}}, expected);
    readDippingTuning({{"sfxdippingvolume", "0.25"}}, expected);
    readMusicTuning({{"trackfadeouttime", "2"}}, expected);
    Tuning tuning = loaded(install).tuning();
    EXPECT_EQ(tuning.rolloff, 2.5f);
    EXPECT_EQ(tuning.maxPlaying, (std::array<int, 3>{8, 12, 16}));
    EXPECT_EQ(tuning, expected);
}

TEST(BankSongs, CountsASongOfTwoPacksOnceWithTheFirstPacksData) {
    test::SyntheticInstall install;
    std::uint32_t rock = static_cast<std::uint32_t>(soundKey("rock"));
    constexpr SampleKey kSong = 0x0000022200000111;
    test::writeSoundPackage(install, kGame1, "a.package",
                            packageOf({sample(kSong, "game 1 song", rock), sample(kSong + 2, "second", rock),
                                       sample(kSong + 4, "not a song", 0x7F000000)}));
    test::writeSoundPackage(install, kBase, "a.package",
                            packageOf({sample(kSong, "base song", rock), sample(kSong + 6, "third", rock)}));
    Bank bank = loaded(install);
    // Four entries carry the rock group, but kSong is in both packs and counts once: 4 - 1 = 3.
    // Group 0x7F000000 makes no song.
    EXPECT_EQ(bank.songCount(), 3u);
    // Songs get new keys, counted up from kFirstSongKey in reading order, so kSong + 6 of the base
    // pack becomes kFirstSongKey + 2.
    EXPECT_EQ(bank.songs("Rock"), (std::vector<SampleKey>{kFirstSongKey, kFirstSongKey + 1, kFirstSongKey + 2}));
    EXPECT_EQ(textOf(bank.readSample(kFirstSongKey)), "game 1 song");
    EXPECT_EQ(textOf(bank.readSample(kFirstSongKey + 1)), "second");
    EXPECT_EQ(textOf(bank.readSample(kFirstSongKey + 2)), "third");
    // The id is the low half of the key stored in the package: 0x111 + 6 = 0x117. It is found by
    // the new key, so kSong itself gives 0.
    EXPECT_EQ(bank.songId(kFirstSongKey), 0x111u);
    EXPECT_EQ(bank.songId(kFirstSongKey + 2), 0x117u);
    EXPECT_EQ(bank.songId(kSong), 0u);
    EXPECT_TRUE(bank.songs("Pop").empty());
}

// Unlike with samples, the first entry of a package wins here, so the set in group 2 is ignored.
// The first value of a name wins too, within a set and across packages, which drops "y" and "zzz".
// Values split at commas, losing empty parts but keeping spaces: "a,,b " gives "a" and "b ".
TEST(BankSongs, TakesMusicCategoriesFromEachPackagesFirstSet) {
    test::SyntheticInstall install;
    test::writeSoundPackage(install, kGame1, "a.package",
                            packageOf({soundSet(kCategoriesKey, {{"Rock", "a,,b "}, {"Pop", "x"}, {"Rock", "y"}}, 1),
                                       soundSet(kCategoriesKey, {{"Later", "z"}}, 2)}));
    test::writeSoundPackage(install, kBase, "a.package",
                            packageOf({soundSet(kCategoriesKey, {{"Rock", "zzz"}, {"Jazz", ",j,"}})}));
    Bank bank = loaded(install);
    Bank::MusicCategories expected{{"Rock", {"a", "b "}}, {"Pop", {"x"}}, {"Jazz", {"j"}}};
    EXPECT_EQ(bank.musicCategories(), expected);
}

// An unreadable set costs only its own package's categories; the sample beside it still loads.
TEST(BankSongs, WarnsOfADamagedCategorySetAndKeepsTheOtherPackages) {
    test::SyntheticInstall install;
    test::writeSoundPackage(
        install, kGame1, "a.package",
        packageOf({soundEntry(test::kSoundPropertySetType, kCategoriesKey, damagedSet()), sample(kSample, "kept")}));
    test::writeSoundPackage(install, kBase, "a.package", packageOf({soundSet(kCategoriesKey, {{"Jazz", "j"}})}));
    testing::internal::CaptureStderr();
    Bank bank = loaded(install);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("music categories: "), std::string::npos) << log;
    EXPECT_EQ(bank.musicCategories(), (Bank::MusicCategories{{"Jazz", {"j"}}}));
    EXPECT_EQ(textOf(bank.readSample(kSample)), "kept");
}

// The number in each entry is its language, where 1 stands for English.
str::StringTable tableOf(const std::vector<std::pair<std::uint8_t, std::string>>& entries) {
    return str::parse(test::titleTableBytes(entries));
}

// Ids come from the English text, and other languages pair with it by position: Day is the second
// text of language 1, Tag the second of language 2. Language 3 has no text here and falls back to
// English.
TEST(SongTitles, FindsATitleByItsTextAsWrittenAndLowerCased) {
    SongTitles titles;
    titles.add(tableOf({{1, "Night Song"}, {1, "Day"}, {2, "Nachtlied"}, {2, "Tag"}}));
    for (std::uint32_t id : {titleId("Night Song"), titleId("night song")}) {
        ASSERT_NE(titles.title(id, 2), nullptr);
        EXPECT_EQ(*titles.title(id, 2), "Nachtlied");
        EXPECT_EQ(*titles.title(id, 3), "Night Song");
    }
    EXPECT_EQ(*titles.title(titleId("Day"), 2), "Tag");
    EXPECT_EQ(titles.title(titleId("Nachtlied"), 1), nullptr);
}

// A table without English has nothing to derive ids from. A repeated title is ignored whole, not
// merged, so language 3 still falls back to English although the last table offers "Autre".
TEST(SongTitles, AddsNothingWithoutEnglishAndKeepsTheFirstTablesTitles) {
    SongTitles titles;
    titles.add(tableOf({{2, "Solo"}}));
    EXPECT_EQ(titles.title(titleId("Solo"), 2), nullptr);
    titles.add(tableOf({{1, "Night Song"}, {2, "Nachtlied"}}));
    titles.add(tableOf({{1, "Night Song"}, {2, "Andere"}, {3, "Autre"}}));
    EXPECT_EQ(*titles.title(titleId("Night Song"), 2), "Nachtlied");
    EXPECT_EQ(*titles.title(titleId("Night Song"), 3), "Night Song");
}

// In the damaged file the first table is kept, "xx" stops the reading, and the good table behind
// it is not reached. For an unknown title the bank gives empty text where SongTitles gives null.
TEST(BankTitles, ReadsThePacksHighestGameFirstAndSkipsTheRestOfADamagedFile) {
    test::SyntheticInstall install;
    install.addPack(kBase);
    auto titles = [](std::vector<std::vector<std::uint8_t>> tables) {
        test::RawPackageBuilder package;
        for (std::vector<std::uint8_t>& table : tables)
            package.add(test::kSoundStringTableType, 0, 0, std::move(table));
        return package;
    };
    test::writeMusicTitles(install, kBase, titles({test::titleTableBytes({{1, "Night Song"}, {2, "Base"}})}));
    fs::path damaged = test::writeMusicTitles(install, kGame1,
                                              titles({test::titleTableBytes({{1, "Night Song"}, {2, "Game 1"}}),
                                                      test::bytesOf("xx"), test::titleTableBytes({{1, "Late Song"}})}));
    testing::internal::CaptureStderr();
    Bank bank = loaded(install);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bank.songTitle(titleId("Night Song"), 2), "Game 1");
    EXPECT_EQ(bank.songTitle(titleId("night song"), 1), "Night Song");
    EXPECT_EQ(bank.songTitle(titleId("Late Song"), 1), "");
    EXPECT_NE(log.find("music titles " + damaged.string() + ": "), std::string::npos) << log;
}

} // namespace
} // namespace wrn::audio
