/*
 * Runs a whole System on a fake clock to test category music, stereos on objects and the on/off
 * choice of each song. startMusic and stereo events only record what should play; the next update
 * picks a song from a seeded Playlist and starts it as an instance in the Manager. When a song has
 * stopped, a later update starts another. Song choices are kept by station in a settings file
 * below the music folder, are read from there once, and decide which songs may be picked.
 */
#include "audio/system/system_impl.h"
#include "system_support.h"

#include "content/save/save_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>

namespace wrn::audio {
namespace {

namespace fs = std::filesystem;

// musicSongs lists a station's songs in this order, and tests index the result: 1 is Day and 2 is
// Dusk.
const std::vector<std::string> kNhoodSongs{"Night Song", "Day", "Dusk"};
const std::vector<std::string> kRockSongs{"Riff", "Drums", "Solo", "Encore", "Ballad", "Anthem"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Every file below the folder, as paths relative to it.
std::vector<fs::path> filesBelow(const fs::path& folder) {
    // Folders are listed as well as files, so a leftover folder also shows up in a comparison.
    // Directory iteration has no fixed order, hence the sort.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        files.push_back(fs::relative(entry.path(), folder));
    std::sort(files.begin(), files.end());
    return files;
}

class Music : public testing::Test {
protected:
    // The categories cover the lookup cases: NHood and its station differ only in case, Radio and
    // radio are two entries for one name, Lone has a station of another name, and Pair lists its
    // station twice. splash, silent and Jazz get no songs.
    void SetUp() override {
        test::RawPackageBuilder package = test::soundPackage();
        package.add(test::musicCategoriesEntry({{"NHood", "nhood"},
                                                {"Radio", "Rock,Pop"},
                                                {"splash", "splash"},
                                                {"radio", "Jazz"},
                                                {"Lone", "other"},
                                                {"Pair", "pair,pair"},
                                                {"silent", "silent"}}));
        // Collects each title added below, so that the title package names the same songs as the
        // sound package.
        std::vector<std::string> titles;
        auto addSongs = [&](std::string_view station, const std::vector<std::string>& songs) {
            for (const std::string& title : songs) {
                package.add(test::songEntry(station, title, test::xaSample(5, 1000)));
                titles.push_back(title);
            }
        };
        addSongs("nhood", kNhoodSongs);
        addSongs("Rock", kRockSongs);
        addSongs("Pop", {"Hit", "Chart"});
        // A station in no category, whose name would lead out of the music folder if it were used
        // as a path.
        addSongs("../x", {"Escape"});
        test::writeSoundPackage(install, "The Zora 2", "Music.package", package);
        test::writeMusicTitles(install, "The Zora 2", test::musicTitlesPackage(titles));
    }

    // A ready system on the fake clock with its music folder set.
    std::unique_ptr<System> readySystem() {
        // Each call makes a separate System on the same clock and music folder, so a second one
        // reads from disk what the first has saved.
        auto system = std::make_unique<System>(time.clock(), time.sleep());
        system->setMusicFolder(musicFolder);
        test::makeReady(*system, install.install());
        EXPECT_TRUE(system->ready());
        return system;
    }

    static std::uint32_t idOf(const std::string& title) { return test::songTitleId(title); }

    // The pointer leads into the manager's own list, so it must not be used once an instance has
    // been added or removed. It is null when the list is empty, and callers check that before
    // reading through it where an empty list is a likely failure.
    static const Manager::Instance* onlyInstance(System& system) {
        const std::vector<Manager::Instance>& instances = system.impl().manager.instances();
        EXPECT_EQ(instances.size(), 1u);
        return instances.empty() ? nullptr : &instances.front();
    }

    // Blocks every new start: two playing cinematic instances fill a total limit of one.
    static void fillEveryPlace(System& system) {
        Manager& manager = system.impl().manager;
        Tuning tuning = manager.tuning();
        tuning.maxPlaying = {1, 1, 1};
        manager.setTuning(tuning);
        Request request;
        request.group = Group::cinematic;
        for (SampleKey sample : {SampleKey{1}, SampleKey{2}}) {
            // The sound goes straight into the cache, so no decoding is needed. 9000 values at
            // rate 1000 last 9 seconds, longer than the fake clock runs in the test that uses
            // this.
            system.impl().cache[sample] = std::make_shared<const Pcm>(Pcm{1000, 1, std::vector<std::int16_t>(9000)});
            ASSERT_TRUE(manager.start(request, {}, std::span(&sample, 1)));
        }
    }

    test::SyntheticInstall install;
    test::TempFolder temp;
    // Initialised from temp, which must therefore be declared first. The extra user level keeps
    // even a path such as ../x inside the temporary folder.
    fs::path musicFolder = temp / "user" / "Music";
    test::FakeTime time;
};

TEST_F(Music, aCategoryPlaysAShuffledSongAtTheTuningsMusicSettings) {
    auto system = readySystem();
    System::Impl& impl = system->impl();
    system->startMusic("nhood");
    testing::internal::CaptureStdout();
    system->update();
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "audio: music nhood plays one of 3 songs"));
    const Manager::Instance* instance = onlyInstance(*system);
    ASSERT_NE(instance, nullptr);
    const Tuning& tuning = impl.bank.tuning();
    EXPECT_EQ(instance->request.track, soundKey("music:nhood"));
    EXPECT_EQ(instance->request.event, soundKey("music:nhood"));
    EXPECT_EQ(instance->request.group, Group::music);
    // Category music belongs to no object and has no position, so it is neither placed nor
    // filtered.
    EXPECT_EQ(instance->request.object, 0);
    EXPECT_FALSE(instance->request.position);
    EXPECT_EQ(instance->request.lowpass, 0);
    EXPECT_FALSE(instance->settings.loops);
    EXPECT_FALSE(instance->settings.positional);
    EXPECT_TRUE(instance->settings.keep);
    EXPECT_EQ(instance->settings.priority, tuning.musicPriority);
    EXPECT_FLOAT_EQ(instance->settings.volume, tuning.defaultMusicVolume * tuning.musicVolumeScalar2d);
    EXPECT_EQ(instance->settings.fadeTime, tuning.trackFadeOutTime);

    const std::vector<SampleKey>& songs = impl.bank.songs("nhood");
    // The shuffle depends only on the songs and the seed, the low 32 bits of the category name's
    // hash. A second Playlist built alike therefore foretells the song that update chose and the
    // one after it.
    Playlist expected(songs, static_cast<std::uint32_t>(nameHash("nhood")));
    EXPECT_EQ(instance->sample, expected.take());
    const SampleKey upcoming = expected.upcoming();
    EXPECT_TRUE(impl.playsNext(upcoming));
    EXPECT_TRUE(test::waitCached(*system, instance->sample));
    // The following song is decoded while the first still plays, though no instance uses it yet.
    EXPECT_TRUE(test::waitCached(*system, upcoming));
    EXPECT_TRUE(impl.playsNext(upcoming));
}

// The start is refused at 100 ms, which makes the next try due at 1100. At 1099 the places have
// been given up, yet nothing may start; one millisecond later the music plays.
TEST_F(Music, aRefusedStartIsTriedAgainAfterOneSecondAndNotBefore) {
    auto system = readySystem();
    fillEveryPlace(*system);
    system->startMusic("nhood");
    time.now = 100;
    system->update();
    auto musicPlays = [&] {
        const std::vector<Manager::Instance>& instances = system->impl().manager.instances();
        return std::any_of(instances.begin(), instances.end(),
                           [](const Manager::Instance& instance) { return instance.request.group == Group::music; });
    };
    EXPECT_FALSE(musicPlays());
    // The loop walks the manager's own list while stopping its entries, so it needs stop to mark
    // an instance and leave its removal to a later update.
    for (const Manager::Instance& instance : system->impl().manager.instances())
        system->impl().manager.stop(instance.id);
    time.now = 1099;
    system->update();
    EXPECT_FALSE(musicPlays());
    time.now = 1100;
    system->update();
    EXPECT_TRUE(musicPlays());
}

// With all three songs off, two updates give one warning and no instance. Switching Dusk on is
// enough for the next update to play it, with no new startMusic and no move of the clock.
TEST_F(Music, withoutPlayableSongsACategoryWaitsForASongToBeSwitchedOn) {
    auto system = readySystem();
    for (const std::string& title : kNhoodSongs)
        system->setSongOn("nhood", idOf(title), false);
    system->startMusic("nhood");
    testing::internal::CaptureStderr();
    system->update();
    system->update();
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(warned, "audio: no songs to play for music category nhood"), 1u) << warned;
    EXPECT_TRUE(system->impl().manager.instances().empty());
    system->setSongOn("nhood", idOf("Dusk"), true);
    system->update();
    const Manager::Instance* instance = onlyInstance(*system);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(system->impl().bank.songId(instance->sample), idOf("Dusk"));

    // The request must not disturb the nhood song that is already playing.
    system->startMusic("nowhere"); // a category the bank has no songs for
    system->update();
    EXPECT_EQ(onlyInstance(*system)->id, instance->id);
}

// A paused song still occupies its category: updates start nothing beside it, and startMusic
// resumes the same instance. A fading song no longer does, so startMusic then leads to a new
// instance while the old one may still be heard.
TEST_F(Music, pauseHoldsTheSongAndFadeOutLetsTheNextStartBeginANewOne) {
    auto system = readySystem();
    Manager& manager = system->impl().manager;
    system->startMusic("nhood");
    system->update();
    const std::uint32_t first = onlyInstance(*system)->id;
    system->pauseMusic("nhood");
    EXPECT_TRUE(manager.find(first)->paused);
    system->update();
    system->update();
    ASSERT_EQ(onlyInstance(*system)->id, first);
    system->startMusic("nhood");
    EXPECT_FALSE(manager.find(first)->paused);
    system->update();
    EXPECT_EQ(onlyInstance(*system)->id, first);

    system->fadeOutMusic("nhood", 500);
    EXPECT_TRUE(manager.find(first)->fadingOut);
    system->startMusic("nhood");
    system->update();
    // The fading instance can still be in the list, so onlyInstance would not do here; only
    // instances that are not fading are counted.
    std::vector<std::uint32_t> music;
    for (const Manager::Instance& instance : manager.instances())
        if (!instance.fadingOut) music.push_back(instance.id);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_NE(music[0], first);
}

TEST_F(Music, aSongSwitchedOffWhileItPlaysFinishesAndIsNotChosenAgain) {
    auto system = readySystem();
    Manager& manager = system->impl().manager;
    system->startMusic("nhood");
    system->update();
    const Manager::Instance* playing = onlyInstance(*system);
    ASSERT_NE(playing, nullptr);
    const std::uint32_t id = playing->id;
    const SampleKey off = playing->sample;
    // Switching a song off changes later choices only; the instance that is playing goes on.
    system->setSongOn("nhood", system->impl().bank.songId(off), false);
    system->update();
    EXPECT_TRUE(manager.playing(id));
    std::uint32_t current = id;
    // Stopping the instance stands for the end of its song. Twelve starts would be four passes
    // through all three songs, so the one switched off would turn up if it were still in the
    // playlist.
    for (int i = 0; i < 12; ++i) {
        manager.stop(current);
        system->update();
        const Manager::Instance* next = onlyInstance(*system);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->sample, off);
        current = next->id;
    }
}

// The event gives its name, object, stop flag, inputs and position in that order. The station is
// the part of the name after stereo_, and the cheap quality adds the lowpass at 8500 and the
// highpass at 3500.
TEST_F(Music, aStereoPlaysItsStationAtTheObjectThinnerWhenCheap) {
    auto system = readySystem();
    Event event{"stereo_Rock", 7, false, {}, Vec3{1, 2, 3}};
    event.inputs.objectQuality = "cheap";
    system->play(event);
    // play only registers the stereo; the song starts with the next update.
    EXPECT_TRUE(system->impl().manager.instances().empty());
    testing::internal::CaptureStdout();
    system->update();
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "audio: stereo on object 7 plays a song (cheap)"));
    const Manager::Instance* instance = onlyInstance(*system);
    ASSERT_NE(instance, nullptr);
    const Tuning& tuning = system->impl().bank.tuning();
    EXPECT_EQ(instance->request.group, Group::stereos);
    EXPECT_EQ(instance->request.track, soundKey("stereo_Rock"));
    EXPECT_EQ(instance->request.event, soundKey("stereo_Rock"));
    EXPECT_EQ(instance->request.object, 7);
    EXPECT_EQ(instance->request.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(instance->request.lowpass, 8500);
    EXPECT_EQ(instance->request.highpass, 3500);
    EXPECT_TRUE(instance->settings.positional);
    EXPECT_TRUE(instance->settings.keep);
    EXPECT_EQ(instance->settings.minDistance, tuning.musicMinDistance);
    EXPECT_EQ(instance->settings.maxDistance, tuning.musicMaxDistance);
    // Unlike category music, a stereo's volume is not multiplied by the 2D scalar, since it is
    // placed in the world.
    EXPECT_EQ(instance->settings.volume, tuning.defaultMusicVolume);
    const std::vector<SampleKey>& rock = system->impl().bank.songs("rock");
    EXPECT_NE(std::find(rock.begin(), rock.end(), instance->sample), rock.end());

    // Copied now, because instance points into a list that the next update changes.
    const std::uint32_t first = instance->id;
    const SampleKey firstSong = instance->sample;
    system->impl().manager.stop(first);
    testing::internal::CaptureStdout();
    // One update both notices the stopped song and starts the next one, which must differ from it.
    system->update();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(contains(logged, "audio: stereo on object 7 has stopped its song")) << logged;
    const Manager::Instance* next = onlyInstance(*system);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next->id, first);
    EXPECT_NE(next->sample, firstSong);

    Event plain{"stereo_Pop", 8};
    system->play(plain);
    testing::internal::CaptureStdout();
    system->update();
    // The line break right after "song" shows that no "(cheap)" follows.
    EXPECT_TRUE(contains(testing::internal::GetCapturedStdout(), "audio: stereo on object 8 plays a song\n"));
}

// The object has one stereo at a time. The second event replaces the entry and marks the old song
// as stopping before any update runs, and the next update leaves only the new station's song.
TEST_F(Music, aNewStereoEventOnTheObjectStopsItsSongAtOnce) {
    auto system = readySystem();
    system->play({"stereo_Rock", 7});
    system->update();
    const std::uint32_t old = onlyInstance(*system)->id;
    system->play({"stereo_Pop", 7});
    EXPECT_TRUE(system->impl().manager.find(old)->stopping);
    ASSERT_EQ(system->impl().stereos.size(), 1u);
    // Stations are kept in lower case, while the song lookup below accepts the name as Pop.
    EXPECT_EQ(system->impl().stereos[0].station, "pop");
    system->update();
    const Manager::Instance* now = onlyInstance(*system);
    ASSERT_NE(now, nullptr);
    const std::vector<SampleKey>& pop = system->impl().bank.songs("Pop");
    EXPECT_NE(std::find(pop.begin(), pop.end(), now->sample), pop.end());
}

// A station with no songs is refused before the object's present stereo is touched, so the Rock
// entry and its playing song both stay.
TEST_F(Music, aStationWithoutSongsChangesNothing) {
    auto system = readySystem();
    system->play({"stereo_Rock", 7});
    system->update();
    const std::uint32_t playing = onlyInstance(*system)->id;
    testing::internal::CaptureStderr();
    system->play({"stereo_Nothing", 7});
    EXPECT_TRUE(contains(testing::internal::GetCapturedStderr(), "audio: no songs to play for station Nothing"));
    ASSERT_EQ(system->impl().stereos.size(), 1u);
    EXPECT_EQ(system->impl().stereos[0].station, "rock");
    EXPECT_TRUE(system->impl().manager.playing(playing));
}

// The next dozen songs the object's stereo would play.
std::vector<SampleKey> nextSongsOf(const System::Impl::StereoPlay& play) {
    // take advances a playlist, so a copy is used and the stereo's own order is left as it was.
    Playlist playlist = play.playlist;
    std::vector<SampleKey> songs;
    for (int i = 0; i < 12; ++i)
        songs.push_back(playlist.take());
    return songs;
}

// The seed is the object's number combined by XOR with the low 32 bits of the station name's hash.
// Objects 7 and 8 therefore shuffle the same six songs differently, while a second System gives
// object 7 the same order again.
TEST_F(Music, stereosShuffleByObjectAndTheSameObjectAlikeOnEveryRun) {
    auto first = readySystem();
    first->play({"stereo_Rock", 7});
    first->play({"stereo_Rock", 8});
    ASSERT_EQ(first->impl().stereos.size(), 2u);
    const std::vector<SampleKey> seven = nextSongsOf(first->impl().stereos[0]);
    EXPECT_NE(seven, nextSongsOf(first->impl().stereos[1]));
    auto second = readySystem();
    second->play({"stereo_Rock", 7});
    EXPECT_EQ(nextSongsOf(second->impl().stereos[0]), seven);
    const std::uint32_t seed = 7u ^ static_cast<std::uint32_t>(nameHash("Rock"));
    EXPECT_EQ(seven, nextSongsOf({{}, "rock", Playlist(second->impl().bank.songs("rock"), seed)}));

    first->play({"stereo_Rock", -2});
    // Object -2 enters the seed as its unsigned 32-bit value, 0xFFFFFFFE.
    const std::uint32_t negative = 0xFFFFFFFEu ^ static_cast<std::uint32_t>(nameHash("Rock"));
    EXPECT_EQ(nextSongsOf(first->impl().stereos[2]),
              nextSongsOf({{}, "rock", Playlist(first->impl().bank.songs("rock"), negative)}));
}

// Each case gets its own System with stereos on objects 7 and 9. The first two stops concern
// object 7 alone and must leave one stereo; the others must clear both.
TEST_F(Music, stopsOfTheEventTheObjectOrEverythingRemoveTheStereo) {
    const std::vector<std::pair<std::string, std::function<void(System&)>>> cases{
        {"stop request",
         [](System& system) {
             system.play({"stereo_Rock", 7, true});
         }},
        {"stopObject", [](System& system) { system.stopObject(7); }},
        {"stopallsounds", [](System& system) { system.play({"stopallsounds"}); }},
        {"stopAll", [](System& system) { system.stopAll(); }},
    };
    for (const auto& [name, stop] : cases) {
        auto system = readySystem();
        system->play({"stereo_Rock", 7});
        system->play({"stereo_Pop", 9});
        system->update();
        // Object 9 plays Pop, so a stop for Rock does not match its stereo either and both entries
        // remain.
        system->play({"stereo_Rock", 9, true}); // another object's stop request leaves 7 alone
        ASSERT_EQ(system->impl().stereos.size(), 2u) << name;
        stop(*system);
        // The comparison is case-sensitive, so stopallsounds needs its own test beside the stopAll
        // prefix.
        const bool everything = name.starts_with("stopAll") || name == "stopallsounds";
        ASSERT_EQ(system->impl().stereos.size(), everything ? 0u : 1u) << name;
        // A stereo left behind would start a new song in one of these updates; they also give
        // stopping instances time to leave the list.
        for (int i = 0; i < 3; ++i)
            system->update();
        for (const Manager::Instance& instance : system->impl().manager.instances())
            EXPECT_NE(instance.request.object, 7) << name;
    }
}

TEST_F(Music, stationsTitlesAndSongListsAnswerOnceReady) {
    // This System is never made ready, so each question gets an empty answer and no error.
    System idle(time.clock(), time.sleep());
    EXPECT_TRUE(idle.musicStations("radio").empty());
    EXPECT_TRUE(idle.musicStations("").empty());
    EXPECT_EQ(idle.musicTitle("Day"), "");
    EXPECT_TRUE(idle.musicSongs("nhood").empty());

    auto system = readySystem();
    // Names match without regard to case, so the entries Radio and radio are joined, in the order
    // of the package.
    EXPECT_EQ(system->musicStations("RADIO"), (std::vector<std::string>{"Rock", "Pop", "Jazz"}));
    EXPECT_EQ(system->musicStations("nhood"), (std::vector<std::string>{"nhood"}));
    // The empty name asks for the categories whose single station bears their own name. Lone fails
    // by its station's name and Pair by having two stations.
    EXPECT_EQ(system->musicStations(""), (std::vector<std::string>{"nhood", "splash", "silent"}));
    // Jazz is a station but not a category, so it has no stations of its own.
    EXPECT_TRUE(system->musicStations("jazz").empty());
    EXPECT_EQ(system->musicTitle("Night Song"), "Night Song");
    EXPECT_EQ(system->musicTitle("night song"), "Night Song");
    EXPECT_EQ(system->musicTitle("Unknown"), "");

    // Switched under the name NHood and read back as nhood: both spellings reach the same
    // settings.
    system->setSongOn("NHood", idOf("Day"), false);
    EXPECT_EQ(system->musicSongs("nhood"), (std::vector<MusicSong>{{idOf("Night Song"), "Night Song", true},
                                                                   {idOf("Day"), "Day", false},
                                                                   {idOf("Dusk"), "Dusk", true}}));
    EXPECT_TRUE(system->musicSongs("jazz").empty());
}

// Switching one song writes an entry for each song of the station, including those still on. The
// folder has the station's name in lower case, and no work file is left beside settings.
TEST_F(Music, switchingASongSavesTheWholeStationAndANewFolderReadsItAgain) {
    auto system = readySystem();
    system->setSongOn("NHood", idOf("Day"), false);
    const fs::path station = musicFolder / "nhood";
    EXPECT_EQ(filesBelow(station), (std::vector<fs::path>{"settings"}));
    const SongSettings all{{idOf("Night Song"), true}, {idOf("Day"), false}, {idOf("Dusk"), true}};
    EXPECT_EQ(parseSongSettings(test::readFile(station / "settings")), all);

    auto reader = readySystem();
    EXPECT_FALSE(reader->musicSongs("nhood")[1].on);
    // Only Dusk is named in the new file. Once it is read, Day has no entry and counts as on.
    test::writeFile(station / "settings", writeSongSettings({{idOf("Dusk"), false}}));
    EXPECT_FALSE(reader->musicSongs("nhood")[1].on); // read once per folder
    // Setting the folder forgets what was read, even when the path is the same.
    reader->setMusicFolder(musicFolder);
    const std::vector<MusicSong> songs = reader->musicSongs("nhood");
    EXPECT_TRUE(songs[1].on);
    EXPECT_FALSE(songs[2].on);
}

TEST_F(Music, aSavedStationIsSyncedAndALinkAtTheWorkNameIsNotFollowed) {
    auto system = readySystem();
    const fs::path station = musicFolder / "nhood";
    fs::create_directories(station);
    const fs::path outside = temp / "outside";
    test::writeFile(outside, "keep");
    // The save writes under this work name before the result becomes settings. If it followed the
    // link, the text of the outside file would be overwritten.
    fs::create_symlink(outside, station / "settings.wrenhold-new");
    int syncs = 0;
    // Counts the calls and passes them on to the real fsync, so the file is still written out.
    content::saveFileCalls().fsync = [&syncs](int fd) {
        ++syncs;
        return ::fsync(fd);
    };
    system->setSongOn("nhood", idOf("Day"), false);
    // The replaced call holds a reference to the local syncs, so it must be removed before this
    // test ends or a later save would use a dead variable.
    content::useSystemFileCalls();
    EXPECT_EQ(test::readFile(outside), test::bytesOf("keep"));
    EXPECT_EQ(filesBelow(station), (std::vector<fs::path>{"settings"}));
    const SongSettings all{{idOf("Night Song"), true}, {idOf("Day"), false}, {idOf("Dusk"), true}};
    EXPECT_EQ(parseSongSettings(test::readFile(station / "settings")), all);
    EXPECT_GE(syncs, 2) << "the file, then its folder";
}

// Two saves fail in different ways. For nhood a folder with content occupies the work name, so the
// new file cannot be written; for rock such a folder stands where settings itself belongs. Only
// the first failure is reported.
TEST_F(Music, aStationThatCannotBeSavedWarnsOnceAndKeepsItsChoice) {
    auto system = readySystem();
    const fs::path station = musicFolder / "nhood";
    const std::vector<std::uint8_t> old = writeSongSettings({{idOf("Dusk"), false}});
    test::writeFile(station / "settings", old);
    test::writeFile(station / "settings.wrenhold-new" / "blocker", "x");
    const fs::path rock = musicFolder / "rock";
    test::writeFile(rock / "settings" / "blocker", "x");
    testing::internal::CaptureStderr();
    system->setSongOn("nhood", idOf("Day"), false);
    system->setSongOn("rock", idOf("Solo"), false);
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(warned, "audio: the settings file of station nhood cannot be saved"), 1u) << warned;
    EXPECT_EQ(occurrences(warned, "cannot be saved"), 1u) << warned;
    // A failed save must leave the earlier file whole.
    EXPECT_EQ(test::readFile(station / "settings"), old);
    EXPECT_EQ(filesBelow(rock), (std::vector<fs::path>{"settings", fs::path("settings") / "blocker"}));
    // The choices live on in memory: Day and Solo are off by the calls above, and Dusk by the old
    // file that was read first.
    EXPECT_FALSE(system->musicSongs("nhood")[1].on);
    EXPECT_FALSE(system->musicSongs("nhood")[2].on);
    EXPECT_FALSE(system->musicSongs("rock")[2].on);
}

// A valid settings file of the entries: the song off, then ids 1, 2, … on.
std::vector<std::uint8_t> filledSettings(std::uint32_t off, std::size_t entries) {
    SongSettings settings{{off, false}};
    // emplace skips an id that is already present, so if off is one of the small numbers it stays
    // off. The loop counts entries, not ids, and still reaches the size asked for.
    for (std::uint32_t id = 1; settings.size() < entries; ++id)
        settings.emplace(id, true);
    return writeSongSettings(settings);
}

// One entry takes 9 bytes, so the two files lie on either side of 1 MiB (1048576 bytes): 1048573
// is still read, 1048582 is not.
TEST_F(Music, anUnreadableOrTooLargeFilePlaysEverySong) {
    test::writeFile(musicFolder / "nhood" / "settings", "not settings");
    const std::vector<std::uint8_t> largest = filledSettings(idOf("Riff"), 116507);
    const std::vector<std::uint8_t> tooLarge = filledSettings(idOf("Hit"), 116508);
    ASSERT_EQ(largest.size(), 1048573u);
    ASSERT_EQ(tooLarge.size(), 1048582u);
    test::writeFile(musicFolder / "rock" / "settings", largest);
    test::writeFile(musicFolder / "pop" / "settings", tooLarge);
    auto system = readySystem();
    testing::internal::CaptureStderr();
    for (const MusicSong& song : system->musicSongs("nhood"))
        EXPECT_TRUE(song.on) << song.title;
    for (const MusicSong& song : system->musicSongs("pop"))
        EXPECT_TRUE(song.on) << song.title;
    // Both nhood and pop have failed by now, but only the first of them is reported.
    const std::string warned = testing::internal::GetCapturedStderr();
    EXPECT_EQ(occurrences(warned, "audio: the settings file of station nhood is not readable, so all its songs play"),
              1u)
        << warned;
    EXPECT_EQ(occurrences(warned, "not readable"), 1u) << warned;
    // Riff being off proves that the larger of the two accepted sizes was really read, since an
    // unread file would leave it on.
    EXPECT_FALSE(system->musicSongs("rock")[0].on);
}

// Two files are laid where a careless path would lead: ../x from the music folder reaches user/x,
// and an empty name or a single dot reaches the music folder itself. Both switch Escape off, so a
// station that shows it as on has read neither.
TEST_F(Music, aStationNameThatIsNoPlainFolderNameNeverReachesTheDisk) {
    test::writeFile(temp / "user" / "x" / "settings", writeSongSettings({{idOf("Escape"), false}}));
    test::writeFile(musicFolder / "settings", writeSongSettings({{idOf("Escape"), false}}));
    auto system = readySystem();
    const std::vector<fs::path> before = filesBelow(temp.path());
    EXPECT_TRUE(system->musicSongs("../x")[0].on);
    const std::string absolute = (temp / "abs").string();
    // The length 3 is needed to keep the zero byte inside the name. An absolute path is among the
    // cases because joining it to the music folder would discard that folder.
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                    std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3), absolute}) {
        system->setSongOn(name, 5, false);
        // The choice is still kept in memory for such a name, although it is not saved.
        EXPECT_FALSE(system->impl().settingsOf(name).at(5)) << name;
        EXPECT_FALSE(system->impl().settingsOf(name).contains(idOf("Escape"))) << name;
    }
    system->setSongOn("../x", idOf("Escape"), false);
    EXPECT_FALSE(system->musicSongs("../x")[0].on);
    // The same listing as before shows that none of the switches created a file or folder.
    EXPECT_EQ(filesBelow(temp.path()), before);
}

} // namespace
} // namespace wrn::audio
