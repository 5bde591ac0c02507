/*
 * Tests the stations on their own, without a game: which movie comes next, reading files, decoding
 * against time, and the life of reads in the background. The fixture joins TvStations to a world
 * whose links say which object watches which station, a renderer that records pictures, and reads
 * held at a latch. A test tunes objects, then calls update, which starts reads, takes in finished
 * ones and plays; some tests hand a finished read straight to play instead. Movies are built in
 * memory so that each picture can be compared with one from a separate decoder.
 */
#include "app/tv_stations/tv_stations.h"

#include "app/live_lot/object_materials_fixture.h"
#include "diag/log.h"
#include "sim/core/world.h"
#include "support/mad_writer.h"
#include "support/stub_renderer.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using wrn::content::Station;
using Bytes = TvStations::Bytes;

Station station(std::string name, std::vector<fs::path> shows, std::vector<fs::path> commercials = {}) {
    Station made;
    made.name = std::move(name);
    made.movies = std::move(shows);
    made.commercials = std::move(commercials);
    return made;
}

// Stations are keyed by name, so a second one with the same name would replace the first.
std::shared_ptr<const wrn::content::Broadcasts> broadcastsOf(const std::vector<Station>& stations) {
    auto broadcasts = std::make_shared<wrn::content::Broadcasts>();
    for (const Station& known : stations)
        broadcasts->stations[known.name] = known;
    return broadcasts;
}

// The file names a station's next `count` picks give; "-" for none.
std::vector<std::string> picks(TvStations& tv, const Station& known, int count) {
    // One progress is carried through all the picks, since it is what lets each pick depend on
    // those before. The station is passed in directly, which is why the callers can build
    // TvStations over empty broadcasts.
    TvStations::Progress progress;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::optional<fs::path> next = tv.nextMovie(known, progress);
        names.push_back(next ? next->string() : "-");
    }
    return names;
}

// Shows run in order and wrap round, with a commercial after each if there are any. A station
// lacking one kind plays the other without gaps, and a games station stays on its first show, so H
// is never expected. A lone commercial may repeat, as there is no other to choose.
TEST(TvStationPicks, ShowsAndCommercialsTakeTurnsAsEachStationHasThem) {
    struct Case {
        const char* what;
        Station known;
        std::vector<std::string> expected; // "?" stands for any commercial
    };
    Station games = station("games", {"G", "H"});
    games.isGames = true;
    Station emptyGames = station("nothing", {});
    emptyGames.isGames = true;
    const std::vector<Case> cases{
        {"shows and commercials", station("news", {"A", "B"}, {"X", "Y"}), {"A", "?", "B", "?", "A", "?", "B"}},
        {"no commercials", station("news", {"A", "B"}), {"A", "B", "A", "B", "A"}},
        {"no shows", station("ads", {}, {"X", "Y", "Z"}), {"?", "?", "?", "?"}},
        {"one commercial", station("news", {"A"}, {"X"}), {"A", "X", "A", "X"}},
        {"one commercial, no shows", station("ads", {}, {"X"}), {"X", "X", "X"}},
        {"a games station", games, {"G", "G", "G"}},
        {"a games station without shows", emptyGames, {"-", "-"}},
        {"nothing to play", station("off", {}), {"-", "-"}},
    };
    for (const Case& c : cases) {
        // New stations for each case, so that the random picks of one case don't shift those of
        // the next.
        TvStations tv(broadcastsOf({}), 5);
        const std::vector<std::string> got = picks(tv, c.known, static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Which commercial comes up depends on the seed, so only membership is checked; the
            // order rule has its own test.
            if (c.expected[i] == "?")
                EXPECT_TRUE(got[i] == "X" || got[i] == "Y" || got[i] == "Z") << c.what << " pick " << i << got[i];
            else
                EXPECT_EQ(got[i], c.expected[i]) << c.what << " pick " << i;
        }
    }
}

TEST(TvStationPicks, NeverTheSameCommercialTwiceRunningAndReplayedBySeed) {
    const Station news = station("news", {"A", "B"}, {"X", "Y", "Z"});
    TvStations tv(broadcastsOf({}), 77);
    const std::vector<std::string> got = picks(tv, news, 1000);
    std::string last;
    std::set<std::string> seen;
    // Shows take the even picks and commercials the odd ones, so this walks the 500 commercials
    // alone. The first is compared with an empty name and passes.
    for (std::size_t i = 1; i < got.size(); i += 2) {
        EXPECT_NE(got[i], last) << i;
        last = got[i];
        seen.insert(got[i]);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"X", "Y", "Z"}));

    // The same seed has to repeat the whole run and a different one has to depart from it. With
    // one choice of three followed by 499 choices of two, two seeds agreeing by chance is out of
    // the question.
    TvStations again(broadcastsOf({}), 77);
    EXPECT_EQ(picks(again, news, 1000), got);
    TvStations other(broadcastsOf({}), 78);
    EXPECT_NE(picks(other, news, 1000), got);
}

TEST(TvStationFiles, AFileLargerThanTheLimitOrMissingGivesNoBytes) {
    const fs::path folder = fs::path(testing::TempDir()) / "tv-station-files";
    fs::create_directories(folder);
    const fs::path large = folder / "large.movie";
    { std::ofstream(large, std::ios::binary).put('x'); }
    // Growing the file puts it one byte over the limit without writing that much data. The stream
    // has to be closed by then, hence the braces around it.
    fs::resize_file(large, TvStations::kMaxMovieBytes + 1); // sparse
    EXPECT_TRUE(readMovieFile(large).empty());
    EXPECT_TRUE(readMovieFile(folder / "missing.movie").empty());
    const fs::path small = folder / "small.movie";
    { std::ofstream(small, std::ios::binary) << "MADk"; }
    EXPECT_EQ(readMovieFile(small), (Bytes{'M', 'A', 'D', 'k'}));
    fs::remove_all(folder);
}

// A 16 x 16 movie of `count` frames at `period` ms a frame; every `keyEvery`th frame a key frame of its own grey,
// the others each 2 brighter than the frame before.
Bytes movieBytes(int count, int keyEvery, int period) {
    // Frames between key frames build on the one before, so a picture shows whether any frame was
    // skipped: with a key every 10, frame 55 is the grey of frame 50 made brighter five times, by
    // 10 in all.
    std::vector<std::vector<std::uint8_t>> chunks;
    for (int frame = 0; frame < count; ++frame) {
        wrn::test::MadBits bits;
        const bool key = frame % keyEvery == 0;
        if (key) {
            // Key frames 0 to 199 each get a different grey, for example -100 for frame 0 and -50
            // for frame 50, so starting from the wrong key frame shows in the picture.
            const int grey = -100 + frame % 200;
            // The first four blocks carry brightness and the last two colour, which stays at 0 to
            // keep the picture grey.
            for (int block = 0; block < 6; ++block)
                bits.flatBlock(block < 4 ? grey : 0);
        } else {
            // A zero vector predicts each block from the same place in the previous frame, leaving
            // the added brightness as the only change.
            bits.allPredicted().vector(0, 0);
            for (int block = 0; block < 6; ++block)
                bits.motion(block < 4 ? 1 : 0);
        }
        chunks.push_back(
            wrn::test::madChunk(key ? "MADk" : "MADm", wrn::test::videoBody(16, 16, 4, bits.bytes(), period)));
    }
    const std::vector<std::uint8_t> file = wrn::test::concatenated(chunks);
    return Bytes(file.begin(), file.end());
}

// The RGBA picture of the frames decoded in order by a decoder of the test's own.
std::vector<unsigned char> decoded(const Bytes& file, int from, int to) {
    // The frame at from has to be a key frame, because the new decoder has no earlier picture to
    // predict from. Both ends are included.
    const wrn::movie::Movie movie = wrn::movie::read(file);
    wrn::movie::VideoDecoder decoder;
    for (int frame = from; frame <= to; ++frame)
        decoder.decode(file, movie, movie.frames[static_cast<std::size_t>(frame)]);
    std::vector<unsigned char> rgba;
    decoder.rgba(rgba);
    return rgba;
}

class PictureRenderer : public wrn::test::StubRenderer {
public:
    // Keeps pictures in the order they arrive, so tests can check how many there were, for which
    // image, and which came first.
    void setImagePixels(int image, const wrn::scene::Image& pixels) override { pictures.emplace_back(image, pixels); }
    std::vector<std::pair<int, wrn::scene::Image>> pictures;
};

// Reads that wait until the test opens the latch (or a minute passes), answering the bytes kept for the file.
struct LatchedReads {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    bool released = false;
    // Counted with atomics because the reads run on other threads while the test looks on.
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    // Read from those threads without a lock, so a test fills it before the update that starts the
    // reads.
    std::map<std::string, Bytes> files;

    TvStations::ReadFile reader() {
        // The closure refers to this object, which therefore has to outlive every read it serves.
        return [this](const fs::path& file) {
            ++started;
            opened.wait_for(std::chrono::minutes(1));
            ++finished;
            const auto found = files.find(file.string());
            // A file the test didn't prepare answers with no bytes, which the station treats as a
            // movie it can't play.
            return found == files.end() ? Bytes{} : found->second;
        };
    }
    // A promise can be set only once, so the flag lets a test release early and the fixture's
    // destructor call this again.
    void release() {
        if (!released) open.set_value();
        released = true;
    }
};

// Stations over an object materials cache of the sample install, a world whose links the test sets, and reads that
// wait for the test.
class TvStationsTest : public wrn::test::ObjectMaterialsScene {
protected:
    // The latch opens first, so that no read is left waiting out its minute while the stations are
    // taken down.
    ~TvStationsTest() override {
        reads.release();
        tv.reset();
    }

    // The reader is swapped in before any update, so no read goes to the disk unless a test sets
    // readMovieFile itself.
    void make(const std::vector<Station>& stations) {
        tv = std::make_unique<TvStations>(broadcastsOf(stations), 11);
        tv->readFile = reads.reader();
    }
    void tune(std::int16_t id, const std::string& name) { world.tvLinks.links[id] = {name, 0}; }
    void untune(std::int16_t id) { world.tvLinks.links.erase(id); }
    void update(double ms) { tv->update(world, ms, *cache, renderer); }
    // Updates until the station's movie is read and set up (or a minute passed).
    bool playingSetUp(const std::string& name) {
        // Each round passes 0 ms: it starts the read or takes in its result, but no playing time
        // goes by for this or any other tuned station. A movie that can't be played counts as
        // well, or a failed read would use up the whole wait.
        return wrn::test::waitUntil([&] {
            update(0);
            const auto found = tv->playing.find(name);
            return found != tv->playing.end() && (found->second.decoder || found->second.stopped);
        });
    }

    LatchedReads reads;
    wrn::sim::World world;
    PictureRenderer renderer;
    std::unique_ptr<TvStations> tv;
};

TEST_F(TvStationsTest, AStationLogsWhatItPlaysAndAFileItCantReadShowsNothingUntilUntuned) {
    const fs::path folder = fs::path(testing::TempDir()) / "tv-station-news";
    fs::create_directories(folder);
    const fs::path large = folder / "large.movie";
    { std::ofstream(large, std::ios::binary).put('x'); }
    fs::resize_file(large, TvStations::kMaxMovieBytes + 1); // sparse
    for (const fs::path& file : {large, folder / "missing.movie"}) {
        SCOPED_TRACE(file.string());
        make({station("news", {file})});
        tv->readFile = readMovieFile;
        // With a picture to draw on, the empty list of pictures below comes from the failed read
        // and not from a missing target.
        cache->stationPictures["news"] = 3;
        tune(1, "news");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool setUp = playingSetUp("news");
        // Five more updates with the station still tuned must neither try again nor warn again.
        for (int i = 0; i < 5; ++i)
            update(1000);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(setUp);
        EXPECT_NE(out.find("info: TV: news plays " + file.filename().string()), std::string::npos) << out;
        const std::string warning = "TV: a movie of news can't be played: ";
        const std::size_t at = err.find(warning);
        EXPECT_NE(at, std::string::npos) << err;
        EXPECT_EQ(err.find(warning, at + 1), std::string::npos) << "once: " << err;
        EXPECT_TRUE(tv->playing.at("news").stopped);
        EXPECT_TRUE(renderer.pictures.empty());
        // Untuning is what clears a stopped station; until then its entry stays in playing.
        untune(1);
        update(0);
        EXPECT_TRUE(tv->playing.empty());
        // The second file is expected to warn afresh, so the warnings given so far are forgotten
        // between rounds.
        wrn::diag::forgetWarnedSites();
    }
    fs::remove_all(folder);
}

// A read already done, handed to a playing of the station.
TvStations::Playing readyPlaying(const Station& known, Bytes file) {
    // Skips update and its background read: the value stays in the future after the promise is
    // gone, so the first call to play finds the bytes waiting.
    TvStations::Playing playing;
    playing.station = known;
    std::promise<Bytes> read;
    read.set_value(std::move(file));
    playing.read = read.get_future();
    return playing;
}

TEST_F(TvStationsTest, AFramePeriodOfZeroAdvancesAFrameEvery10Ms) {
    make({});
    const Bytes file = movieBytes(6, 100, 0);
    TvStations::Playing playing = readyPlaying(station("news", {"a"}), file);
    std::vector<std::int64_t> shown;
    // The times add up to 0, 9, 10, 20 and 45 ms, which at 10 ms a frame gives frames 0, 0, 1, 2
    // and 4. The step at 9 ms reaches no new frame and so draws nothing, leaving four pictures for
    // five calls.
    for (double ms : {0.0, 9.0, 1.0, 10.0, 25.0}) {
        ASSERT_TRUE(tv->play(playing, "news", ms, world, 4, renderer));
        shown.push_back(playing.lastDecoded);
    }
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 0, 1, 2, 4}));
    ASSERT_EQ(renderer.pictures.size(), 4u) << "a picture only for a newly decoded frame";
    EXPECT_EQ(renderer.pictures.back().first, 4);
    // Frame 3 was never shown, but frame 4 builds on it, so this matches only if it was decoded on
    // the way.
    EXPECT_EQ(renderer.pictures.back().second.pixels, decoded(file, 0, 4));
    EXPECT_EQ(renderer.pictures.back().second.width, 16u);
}

TEST_F(TvStationsTest, ALongUpdateDecodesFromTheNearestKeyFrameAtMost32Frames) {
    make({});
    struct Case {
        const char* what;
        int keyEvery;
        std::int64_t firstShown;
        int from, to; // what the first picture shows
    };
    // 2000 ms at 40 ms a frame asks for frame 50. With frame 0 as the only key, decoding starts
    // there and stops after 32 frames, at 31. With a key every ten, frame 50 is itself a key and
    // is decoded alone.
    for (const Case& c :
         {Case{"frame 0 the only key frame", 1000, 31, 0, 31}, Case{"every tenth a key", 10, 50, 50, 50}}) {
        const Bytes file = movieBytes(100, c.keyEvery, 40);
        renderer.pictures.clear();
        TvStations::Playing playing = readyPlaying(station("news", {"a"}), file);
        ASSERT_TRUE(tv->play(playing, "news", 2000, world, 2, renderer)) << c.what;
        EXPECT_EQ(playing.lastDecoded, c.firstShown) << c.what;
        ASSERT_EQ(renderer.pictures.size(), 1u) << c.what;
        EXPECT_EQ(renderer.pictures[0].second.pixels, decoded(file, c.from, c.to)) << c.what;
        // The next update catches up from where the last stopped.
        ASSERT_TRUE(tv->play(playing, "news", 200, world, 2, renderer));
        // 2200 ms in all is frame 55. The first case has frames 32 to 55 left, 24 of them and so
        // within the limit; the second has only 51 to 55. Both end up on time.
        EXPECT_EQ(playing.lastDecoded, 55) << c.what;
        EXPECT_EQ(renderer.pictures.back().second.pixels, decoded(file, c.keyEvery == 10 ? 50 : 0, 55)) << c.what;
    }
}

TEST_F(TvStationsTest, WithoutAPictureNothingReachesTheRenderer) {
    make({});
    TvStations::Playing playing = readyPlaying(station("news", {"a"}), movieBytes(10, 5, 40));
    // No picture is given, yet decoding keeps pace: 100 ms at 40 ms a frame is frame 2.
    ASSERT_TRUE(tv->play(playing, "news", 100, world, std::nullopt, renderer));
    EXPECT_EQ(playing.lastDecoded, 2);
    EXPECT_TRUE(renderer.pictures.empty());
}

TEST_F(TvStationsTest, AtTheEndAGamesOrNoRestartStationEndsItsBroadcastAndAnotherPlaysOn) {
    Station games = station("games", {"g.movie"});
    games.isGames = true;
    Station finale = station("finale", {"f.movie"});
    finale.dontRestart = true;
    const Station news = station("news", {"a.movie", "b.movie"});
    make({games, finale, news});
    // The latch may open before the files are filled in, because no read starts until the first
    // update further down.
    reads.release();
    for (const char* file : {"g.movie", "f.movie", "a.movie", "b.movie"})
        reads.files[file] = movieBytes(3, 3, 40);
    tune(1, "games");
    tune(2, "finale");
    tune(3, "news");
    tune(4, "news");
    testing::internal::CaptureStdout();
    // Waiting for one station updates the others too, but by 0 ms, so all three are still at their
    // start when time moves.
    for (const char* name : {"games", "finale", "news"})
        ASSERT_TRUE(playingSetUp(name)) << name;
    update(200); // past the three frames
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tv->playing.count("games"), 0u);
    EXPECT_EQ(tv->playing.count("finale"), 0u);
    ASSERT_EQ(tv->playing.count("news"), 1u);
    // The one update that ends a.movie also picks b.movie and logs it, but nothing of the new
    // movie is decoded yet.
    EXPECT_EQ(tv->playing.at("news").lastDecoded, -1) << "the next video starts over";
    EXPECT_NE(out.find("TV: news plays b.movie"), std::string::npos) << out;
    // Objects 1 and 2 lose their links along with their stations, while both viewers of news keep
    // theirs.
    ASSERT_EQ(world.tvLinks.links.size(), 2u) << "the ended stations' objects left them";
    EXPECT_EQ(world.tvLinks.links.at(3).station, "news");
}

TEST_F(TvStationsTest, AnUntunedStationGoesAtOnceItsReadKeptUntilFinished) {
    make({station("a", {"a.movie"}), station("b", {"b.movie"}), station("c", {"c.movie"})});
    tune(1, "a");
    tune(2, "b");
    tune(3, "c");
    testing::internal::CaptureStdout();
    // Starts all three reads, which then stay at the latch.
    update(0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(tv->playing.size(), 3u);
    untune(1);
    untune(2);
    untune(3);
    update(0);
    EXPECT_TRUE(tv->playing.empty());
    // The unfinished reads move out of playing into leftovers and still count as running, so
    // untuning doesn't make room for more reads.
    ASSERT_EQ(tv->leftovers.size(), 3u);
    EXPECT_EQ(tv->readsRunning(), 3u);
    reads.release();
    ASSERT_TRUE(wrn::test::waitUntil([&] { return reads.finished == 3; }));
    update(0);
    EXPECT_TRUE(tv->leftovers.empty());
}

TEST_F(TvStationsTest, FinishedLeftoversAreDroppedAndTheRestKeepTheirOrder) {
    make({});
    // Plain promises in place of the fixture's latch, whose name this hides, so the test decides
    // which read finishes and when.
    std::vector<std::promise<Bytes>> reads(4);
    for (std::promise<Bytes>& read : reads)
        tv->leftovers.push_back(read.get_future());
    // The first and third are finished when update runs and are dropped. The values 2 and 4 then
    // show that the second and fourth remain, in that order.
    reads[0].set_value(Bytes{1});
    reads[2].set_value(Bytes{3});
    update(0);
    ASSERT_EQ(tv->leftovers.size(), 2u);
    reads[1].set_value(Bytes{2});
    reads[3].set_value(Bytes{4});
    EXPECT_EQ(tv->leftovers[0].get(), Bytes{2});
    EXPECT_EQ(tv->leftovers[1].get(), Bytes{4});
}

TEST_F(TvStationsTest, AnUnknownNameStartsNothingAndStationsPlayInNameOrder) {
    make({station("zeta", {"z.movie"}), station("alpha", {"a.movie"})});
    reads.release();
    reads.files["z.movie"] = movieBytes(5, 5, 40);
    reads.files["a.movie"] = movieBytes(5, 5, 40);
    // Each station gets its own image number, so the recorded pictures tell whose turn came first.
    // zeta is tuned first and has the lower object id, so neither of those can explain alpha being
    // drawn before it.
    cache->stationPictures["zeta"] = 8;
    cache->stationPictures["alpha"] = 9;
    tune(1, "zeta");
    tune(2, "unknown");
    tune(3, "alpha");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(playingSetUp("zeta"));
    ASSERT_TRUE(playingSetUp("alpha"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tv->playing.size(), 2u);
    // Setting up may already have drawn first frames, so the list is cleared before the update
    // whose order is checked. That update moves both stations on to frame 2, giving one picture
    // each.
    renderer.pictures.clear();
    update(100);
    ASSERT_EQ(renderer.pictures.size(), 2u);
    EXPECT_EQ(renderer.pictures[0].first, 9);
    EXPECT_EQ(renderer.pictures[1].first, 8);
}

TEST_F(TvStationsTest, TuningAndUntuningEveryUpdateNeverRunsMoreThanFourReads) {
    std::vector<Station> stations;
    for (char name = 'a'; name <= 'h'; ++name)
        stations.push_back(station(std::string(1, name), {std::string(1, name) + ".movie"}));
    make(stations);
    testing::internal::CaptureStdout();
    std::size_t most = 0;
    // Even rounds tune one object and odd rounds untune it again, while object 20 changes station
    // every round, going through a, d, g, b, e, h, c and f. The latch stays shut, so no read
    // finishes and the count can only grow: more than four started would mean that an abandoned
    // read had given up its place.
    for (int i = 0; i < 50; ++i) {
        const auto id = static_cast<std::int16_t>(i % 8 + 1);
        if (i % 2 == 0)
            tune(id, std::string(1, static_cast<char>('a' + i % 8)));
        else
            untune(static_cast<std::int16_t>((i - 1) % 8 + 1));
        tune(20, std::string(1, static_cast<char>('a' + (i * 3) % 8)));
        update(16);
        most = std::max(most, tv->readsRunning());
        ASSERT_LE(reads.started.load(), 4) << i;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(most, 4u);
    // Once the reads finish, a station that waited starts its read on a later update.
    const std::string waiting = world.tvLinks.links.at(20).station;
    // Object 20 ends on station d (49 * 3 % 8 is 3), which either waits for a place or has a read
    // of its own.
    ASSERT_TRUE(tv->playing.at(waiting).waiting || tv->playing.at(waiting).read.valid());
    reads.release();
    EXPECT_TRUE(wrn::test::waitUntil([&] {
        update(16);
        return tv->playing.at(waiting).stopped; // its read came back empty
    }));
}

TEST_F(TvStationsTest, DroppingTheStationsNeverWaitsForTheirReads) {
    make({station("news", {"news.movie"})});
    tune(1, "news");
    testing::internal::CaptureStdout();
    update(0);
    testing::internal::GetCapturedStdout();
    // Makes sure the read has begun and is held at the latch; otherwise nothing finished would
    // prove little.
    ASSERT_TRUE(wrn::test::waitUntil([&] { return reads.started == 1; }));
    // Has to come before the reset: it takes over the wait for the reads, so that dropping the
    // stations returns while the read is still held.
    std::future<void> freeing = waitForReads(*tv);
    tv.reset();
    EXPECT_EQ(reads.finished, 0) << "the read still waits for the latch";
    EXPECT_NE(freeing.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    reads.release();
    // Once the latch opens, the returned future becomes ready, which shows that the read was seen
    // through to its end and not lost with the stations.
    EXPECT_EQ(freeing.wait_for(wrn::test::kEventBound), std::future_status::ready);
    EXPECT_EQ(reads.finished, 1);
}

} // namespace
} // namespace app
