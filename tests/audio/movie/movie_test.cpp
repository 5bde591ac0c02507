/*
 * Builds files chunk by chunk and checks what the movie reader makes of them: picture size, the
 * list of video frames, and the audio format with its data chunks. A chunk is a four-byte tag, a
 * little-endian size that includes the eight header bytes, and a body. Frames and audio chunks are
 * recorded as offset and size of the body within the file, so the tests work out the offsets by
 * adding up chunk lengths. Damage after a good frame ends the reading quietly, while a file
 * without a usable picture throws.
 */
#include "audio/movie/movie.h"

#include "support/mad_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace wrn::movie {
namespace {

using test::audioHeaderBody;
using test::audioItem;
using test::concatenated;
using test::madChunk;

// The stream bytes are filler, since reading looks at the frame header and does not decode the
// picture.
std::vector<std::uint8_t> frameChunk(std::string_view tag, int width, int height, std::size_t streamBytes = 4) {
    return madChunk(tag, test::videoBody(width, height, 4, std::vector<std::uint8_t>(streamBytes, 0xAA)));
}

TEST(MovieRead, keepsTheFramesOfTheFirstPictureSizeInFileOrder) {
    const std::vector<std::uint8_t> file = concatenated({
        frameChunk("MADk", 320, 240),
        frameChunk("MADm", 160, 120),
        madChunk("XXXX", {1, 2, 3}),
        madChunk("MADm", std::vector<std::uint8_t>(15)), // too short to be a frame
        frameChunk("MADm", 320, 240, 10),
        frameChunk("MADe", 320, 240),
    });
    const Movie movie = read(file);
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    EXPECT_EQ(movie.frameDuration, 66);
    ASSERT_EQ(movie.frames.size(), 3u);
    // The chunk header, the frame header and four stream bytes make 28. Two such chunks, the
    // 11-byte unknown chunk, the 23-byte short one and the next chunk header put the second kept
    // frame at offset 98.
    const std::size_t chunk = 8 + 16 + 4;
    EXPECT_EQ(movie.frames[0].kind, FrameKind::key);
    EXPECT_EQ(movie.frames[0].offset, 8u);
    EXPECT_EQ(movie.frames[0].size, 20u);
    EXPECT_EQ(movie.frames[1].kind, FrameKind::predicted);
    EXPECT_EQ(movie.frames[1].offset, 2 * chunk + 11 + 23 + 8);
    EXPECT_EQ(movie.frames[1].size, 26u);
    EXPECT_EQ(movie.frames[2].kind, FrameKind::shown);
    EXPECT_EQ(movie.audioChannels, 0);
    EXPECT_TRUE(movie.audioChunks.empty());
}

TEST(MovieRead, stopsAtAChunkWhoseSizeDoesNotFit) {
    // 7 is less than the chunk's own header, and 1000 runs past the 36 bytes left in the file. The
    // frame behind the broken chunk is not reached in either case.
    for (std::uint32_t size : {7u, 1000u}) {
        std::vector<std::uint8_t> broken = madChunk("XXXX", {});
        broken[4] = static_cast<std::uint8_t>(size);
        broken[5] = static_cast<std::uint8_t>(size >> 8);
        const Movie movie = read(concatenated({frameChunk("MADk", 16, 16), broken, frameChunk("MADm", 16, 16)}));
        EXPECT_EQ(movie.frames.size(), 1u) << size;
    }
}

TEST(MovieRead, refusesFilesItCannotShow) {
    const std::vector<std::uint8_t> frame = frameChunk("MADk", 16, 16);
    // The leading frame counts as a chunk, so the file holds exactly the number asked for.
    auto manyChunks = [&](std::size_t chunks) {
        std::vector<std::uint8_t> file = frame;
        for (std::size_t i = 1; i < chunks; ++i) {
            const std::vector<std::uint8_t> empty = madChunk("XXXX", {});
            file.insert(file.end(), empty.begin(), empty.end());
        }
        return file;
    };
    // One byte over 64 MiB. The zeros after the frame read as a chunk of size 0, which ends the
    // reading, so the same buffer serves as a good file once it is cut by a byte.
    std::vector<std::uint8_t> huge(67108865, 0);
    std::copy(frame.begin(), frame.end(), huge.begin());
    // Both picture sides must be multiples of 16 from 16 to 1024. The 16 x 0 row shows that a bad
    // first frame refuses the file even when a good one follows.
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases{
        {frameChunk("MADk", 8, 8), "movie: bad picture size 8 x 8"},
        {frameChunk("MADk", 1040, 16), "movie: bad picture size 1040 x 16"},
        {frameChunk("MADk", 24, 16), "movie: bad picture size 24 x 16"},
        {concatenated({frameChunk("MADe", 16, 0), frame}), "movie: bad picture size 16 x 0"},
        {huge, "movie: file is too large"},
        {manyChunks(262145), "movie: too many chunks"},
        {madChunk("SCHl", audioHeaderBody({audioItem(0x80, 1, 1)})), "movie: no video frames"},
        {{}, "movie: no video frames"},
    };
    for (const auto& [file, message] : cases) {
        try {
            read(file);
            // Reached only when read did not throw.
            ADD_FAILURE() << "accepted, expected " << message;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    EXPECT_EQ(read(manyChunks(262144)).frames.size(), 1u);
    EXPECT_EQ(read(frameChunk("MADk", 1024, 1024)).width, 1024);
    huge.resize(67108864);
    EXPECT_EQ(read(huge).frames.size(), 1u);
}

// Zero channels mark a header that is refused; rate and samples are then expected to be 0 too.
struct AudioCase {
    std::string name;
    std::vector<std::uint8_t> header; // the "SCHl" body
    std::uint16_t channels;
    std::int32_t rate;
    std::int32_t samples;
};

TEST(MovieRead, acceptsUncompressedAudioAndCollectsItsChunksAfterTheHeader) {
    const std::vector<std::uint8_t> base{'P', 'T', 0, 0, 0xFD};
    const auto rev = audioItem(0x80, 1, 1);
    const auto two = audioItem(0x82, 2, 1);
    const auto rate = audioItem(0x84, 22050, 2);
    const auto count = audioItem(0x85, 123456, 4);
    // A refused header does not throw, it leaves the movie silent. Without a rate item the rate is
    // 22050 and without a count item the sample count is 0. The item past the body declares four
    // value bytes but carries one.
    const std::vector<AudioCase> cases{
        {"revision 1, two channels, 22050 Hz", audioHeaderBody({rev, two, rate, count}), 2, 22050, 123456},
        {"defaults", audioHeaderBody({rev}), 1, 22050, 0},
        {"a list ended early, then skipped tags", concatenated({base, rev, {0x8A, 0x10, 1, 5, 0xFD}, two, {0xFF}}), 2,
         22050, 0},
        {"compression of any value", audioHeaderBody({rev, two, rate, audioItem(0x83, 0, 0)}), 0, 0, 0},
        {"an item of five bytes", audioHeaderBody({rev, two, audioItem(0x86, 0, 5)}), 0, 0, 0},
        {"an item past the body", concatenated({base, rev, two, {0x84, 4, 0x56}}), 0, 0, 0},
        {"no revision", audioHeaderBody({two}), 0, 0, 0},
        {"revision 2", audioHeaderBody({audioItem(0x80, 2, 1)}), 0, 0, 0},
        {"three channels", audioHeaderBody({rev, audioItem(0x82, 3, 1)}), 0, 0, 0},
        {"3999 Hz", audioHeaderBody({rev, audioItem(0x84, 3999, 2)}), 0, 0, 0},
        {"48001 Hz", audioHeaderBody({rev, audioItem(0x84, 48001, 4)}), 0, 0, 0},
        {"not PT", concatenated({{'P', 'X', 0, 0, 0xFD}, rev, {0xFF}}), 0, 0, 0},
    };
    for (const AudioCase& test : cases) {
        // The same data chunk stands before and after the header, and only the later one may be
        // collected.
        const std::vector<std::uint8_t> data{1, 2, 3};
        std::vector<std::vector<std::uint8_t>> chunks{madChunk("SCDl", data), frameChunk("MADk", 16, 16),
                                                      madChunk("SCHl", test.header)};
        // Once audio is accepted a later header is not read.
        if (test.channels != 0) chunks.push_back(madChunk("SCHl", audioHeaderBody({rev, audioItem(0x84, 11025, 2)})));
        chunks.push_back(madChunk("SCDl", data));
        const std::vector<std::uint8_t> file = concatenated(chunks);
        const Movie movie = read(file);
        EXPECT_EQ(movie.audioChannels, test.channels) << test.name;
        EXPECT_EQ(movie.audioRate, test.rate) << test.name;
        EXPECT_EQ(movie.audioSamples, test.samples) << test.name;
        // The file ends with the body of the last data chunk, so its offset is the file size less
        // three.
        const std::size_t last = file.size() - data.size();
        const std::vector<AudioChunk> collected{{static_cast<std::uint32_t>(last), 3}};
        if (test.channels != 0)
            EXPECT_EQ(movie.audioChunks, collected) << test.name;
        else
            EXPECT_TRUE(movie.audioChunks.empty()) << test.name;
    }
}

} // namespace
} // namespace wrn::movie
