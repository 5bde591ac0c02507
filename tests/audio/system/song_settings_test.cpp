/*
 * Pins down the byte layout of a settings file, the hash of song names and the order in which a
 * playlist hands out songs. The settings tests build their input with settingsFile instead of
 * writeSongSettings, so reader and writer are checked apart before a round trip joins them. The
 * playlist tests draw from seeded playlists, which makes every run repeatable.
 */
#include "audio/system/song_settings.h"

#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace wrn::audio {
namespace {

// A settings file of the entries (id, flag byte), with the header fields given.
std::vector<std::uint8_t> settingsFile(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& entries,
                                       std::uint8_t version = 2, std::uint32_t marker = kSongEntryMarker) {
    test::ByteBuilder file;
    // The header takes 4 + 1 + 1 + 4 = 10 bytes and each entry 4 + 4 + 1 = 9. The reserved byte is
    // 0x5A here although the writer puts 0, so the files that parse also show that the reader does
    // not insist on 0.
    file.u32(kSongSettingsMagic).u8(version).u8(0x5A).u32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [id, flag] : entries)
        file.u32(marker).u32(id).u8(flag);
    return file.bytes;
}

TEST(SongSettingsFile, anEmptyFileOfTenBytesParsesToNoEntries) {
    const std::vector<std::uint8_t> empty = settingsFile({});
    ASSERT_EQ(empty.size(), 10u);
    const std::optional<SongSettings> parsed = parseSongSettings(empty);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->empty());
}

TEST(SongSettingsFile, refusesEveryFileThatIsNotExactlyASettingsFile) {
    const std::vector<std::uint8_t> good = settingsFile({{5, 1}, {9, 0}});
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    std::vector<std::uint8_t> badMagic = good;
    badMagic[0] = 0x63;
    std::vector<std::uint8_t> secondMarker = good;
    // Offset 19 is the 10-byte header plus one 9-byte entry: the low byte of the second entry's
    // marker. A reader that checked just the first marker would let this file through.
    secondMarker[19] = 0xE2;
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases{
        {"nine bytes", std::vector<std::uint8_t>(good.begin(), good.begin() + 9)},
        {"version 1", settingsFile({{5, 1}}, 1)},
        {"one byte long", longer},
        {"one byte short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)},
        {"wrong magic", badMagic},
        {"wrong first marker", settingsFile({{5, 1}}, 2, 0xCBA908E0)},
        {"wrong second marker", secondMarker},
    };
    ASSERT_TRUE(parseSongSettings(good));
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(parseSongSettings(bytes)) << name;
}

TEST(SongSettingsFile, aRepeatedIdKeepsItsLastEntryAndAnyNonZeroFlagIsOn) {
    // Id 7 comes first as off and later as on, and must end up on; id 3 has flag 2, which counts
    // as on.
    const std::optional<SongSettings> parsed = parseSongSettings(settingsFile({{7, 0}, {3, 2}, {7, 1}, {4, 0}}));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, (SongSettings{{3, true}, {4, false}, {7, true}}));
}

TEST(SongSettingsFile, writesEntriesInAscendingIdOrder) {
    const SongSettings settings{{0xFF000003, true}, {0xFF000001, true}, {0xFF000002, false}};
    const std::vector<std::uint8_t> expected{
        0x62, 0x48, 0xEA, 0x2B, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00, // magic, version, reserved, N
        0xE1, 0x08, 0xA9, 0xCB, 0x01, 0x00, 0x00, 0xFF, 0x01,       // song 1, on
        0xE1, 0x08, 0xA9, 0xCB, 0x02, 0x00, 0x00, 0xFF, 0x00,       // song 2, off
        0xE1, 0x08, 0xA9, 0xCB, 0x03, 0x00, 0x00, 0xFF, 0x01,       // song 3, on
    };
    const std::vector<std::uint8_t> written = writeSongSettings(settings);
    EXPECT_EQ(written.size(), 37u);
    EXPECT_EQ(written, expected);
    EXPECT_EQ(parseSongSettings(written), settings);
}

TEST(SongNameHash, isSixtyFourBitFnv1aOfTheBytes) {
    EXPECT_EQ(nameHash(""), 0xCBF29CE484222325u);
    EXPECT_EQ(nameHash("a"), 0xAF63DC4C8601EC8Cu);
    EXPECT_EQ(nameHash("foobar"), 0x85944171F73967E8u);
}

// The keys are consecutive and ascending, so a sorted round can be compared with this list
// directly, and none is 0, which the round test uses for "no song yet".
std::vector<SampleKey> songKeys(std::size_t count) {
    std::vector<SampleKey> songs(count);
    std::iota(songs.begin(), songs.end(), SampleKey{0x4D555349FE000000});
    return songs;
}

TEST(SongPlaylist, theFirstRoundIsTheShuffleOfTheSeededGenerator) {
    const std::vector<SampleKey> songs = songKeys(7);
    Playlist playlist(songs, 1234);
    std::mt19937 random(1234);
    std::vector<std::size_t> order(songs.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Fisher-Yates from the back: with 7 songs the first draw is taken modulo 7 for slot 6, the
    // last modulo 2 for slot 1. The playlist must make the same draws in the same order to match.
    for (std::size_t i = order.size() - 1; i >= 1; --i)
        std::swap(order[i], order[random() % (i + 1)]);
    for (std::size_t index : order) {
        EXPECT_EQ(playlist.upcoming(), songs[index]);
        EXPECT_EQ(playlist.take(), songs[index]);
    }
}

TEST(SongPlaylist, eachRoundPlaysEverySongAndNoSongTwiceInARow) {
    // With 2 songs the two rules leave only strict alternation: a round A, B must be followed by
    // A, B again, as starting with B would repeat it.
    for (std::size_t count : {2u, 3u, 5u}) {
        const std::vector<SampleKey> songs = songKeys(count);
        for (std::uint32_t seed : {0u, 1u, 77u, 0xDEADBEEFu}) {
            Playlist playlist(songs, seed);
            SampleKey last = 0;
            for (int round = 0; round < 100; ++round) {
                std::vector<SampleKey> played;
                for (std::size_t i = 0; i < count; ++i) {
                    played.push_back(playlist.take());
                    EXPECT_NE(played.back(), last) << count << " songs, seed " << seed << ", round " << round;
                    last = played.back();
                }
                std::sort(played.begin(), played.end());
                EXPECT_EQ(played, songs);
            }
        }
    }
}

TEST(SongPlaylist, oneSongPlaysOnAndTheSameSeedGivesTheSameOrder) {
    Playlist single(songKeys(1), 9);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(single.take(), songKeys(1)[0]);
    Playlist a(songKeys(6), 42);
    Playlist b(songKeys(6), 42);
    Playlist other(songKeys(6), 43);
    std::vector<SampleKey> takenA, takenB, takenOther;
    // 30 takes are five rounds of 6 songs, so later shuffles are compared as well as the first.
    for (int i = 0; i < 30; ++i) {
        takenA.push_back(a.take());
        takenB.push_back(b.take());
        takenOther.push_back(other.take());
    }
    EXPECT_EQ(takenA, takenB);
    EXPECT_NE(takenA, takenOther);
}

} // namespace
} // namespace wrn::audio
