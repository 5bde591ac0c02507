// Music categories, radio stations on stereo objects, and the player's song choices per station.

#include "audio/system/system_impl.h"
#include "content/save/save_files.h"
#include "content/save/save_writer.h"
#include "diag/log.h"
#include "formats/hash.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace wrn::audio {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStereoPrefix = "stereo_";
constexpr std::string_view kMusicPrefix = "music:";
constexpr std::string_view kWorkFileName = "settings.wrenhold-new";
constexpr std::string_view kSettingsFileName = "settings";

std::uint32_t low32(std::uint64_t value) { return static_cast<std::uint32_t>(value); }

// A station name comes from object code, downloads included, so only a plain folder name may reach the disk.
bool hasSettingsFile(std::string_view station) {
    if (station.empty() || station == "." || station == "..") return false;
    // The explicit length 3 keeps the NUL in the set of refused characters; without it the literal
    // would end at the NUL.
    return station.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The base for category and stereo songs. They don't loop, because updateMusic and updateStereos
// start the next song once the current one is gone.
TrackSettings songSettings(const Tuning& tuning) {
    TrackSettings settings;
    settings.loops = false;
    settings.priority = tuning.musicPriority;
    settings.volume = tuning.defaultMusicVolume;
    settings.fadeTime = tuning.trackFadeOutTime;
    settings.chance = 0;
    settings.mode = 0;
    settings.rolloffScale = 1;
    settings.keep = true;
    return settings;
}

TrackSettings categorySettings(const Tuning& tuning) {
    TrackSettings settings = songSettings(tuning);
    settings.positional = false;
    settings.volume = tuning.defaultMusicVolume * tuning.musicVolumeScalar2d;
    settings.minDistance = 2;
    settings.maxDistance = 64;
    return settings;
}

TrackSettings stereoSettings(const Tuning& tuning) {
    TrackSettings settings = songSettings(tuning);
    settings.positional = true;
    settings.minDistance = tuning.musicMinDistance;
    settings.maxDistance = tuning.musicMaxDistance;
    return settings;
}

// Two kinds of failure are kept apart. A missing or oversized file gives nothing, and settingsOf
// quietly uses defaults. A failed read gives an empty vector, which does not parse and so brings a
// warning.
std::optional<std::vector<std::uint8_t>> readSmallFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > kMaxSettingsBytes) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The peek after reading the measured size catches a file that grew in the meantime; such a
    // file is treated as unreadable.
    if (!file || file.peek() != std::ifstream::traits_type::eof()) return std::vector<std::uint8_t>{};
    return bytes;
}

} // namespace

// The file is read on the first request only; afterwards the map in memory is the truth, including
// changes not saved to disk. A station with no usable file gets an empty map, in which every song
// is on. Names are lowercased so that spelling variants share one entry.
SongSettings& System::Impl::settingsOf(std::string_view station) {
    const std::string name = hash::lowered(station);
    if (const auto found = stationSettings.find(name); found != stationSettings.end()) return found->second;
    SongSettings settings;
    if (!musicFolder.empty() && hasSettingsFile(name)) {
        if (const auto bytes = readSmallFile(musicFolder / name / kSettingsFileName)) {
            if (std::optional<SongSettings> parsed = parseSongSettings(*bytes))
                settings = std::move(*parsed);
            else
                WRN_WARN_ONCE("audio: the settings file of station " + name +
                              " is not readable, so all its songs play");
        }
    }
    return stationSettings.emplace(name, std::move(settings)).first->second;
}

// Only songs explicitly set to off are left out: with song 5 off, songs 5, 6 and 7 give 6 and 7.
// The result is empty when all are off, and callers must check for that before asking a playlist
// for a song.
std::vector<SampleKey> System::Impl::playableSongs(std::string_view station) {
    const SongSettings& settings = settingsOf(station);
    std::vector<SampleKey> songs;
    for (SampleKey song : bank.songs(station)) {
        const auto found = settings.find(bank.songId(song));
        if (found == settings.end() || found->second) songs.push_back(song);
    }
    return songs;
}

void System::Impl::saveSettings(std::string_view station) {
    const std::string name = hash::lowered(station);
    if (musicFolder.empty() || !hasSettingsFile(name)) return;
    SongSettings& settings = settingsOf(name);
    // Songs without a choice are written as on, so the file lists all of the station's songs.
    // try_emplace leaves the choices already made untouched.
    for (SampleKey song : bank.songs(name))
        settings.try_emplace(bank.songId(song), true);
    const fs::path folder = musicFolder / name;
    std::error_code error;
    // The error code keeps this call from throwing. It is not looked at, since the write below has
    // its own failure path.
    fs::create_directories(folder, error);
    // Made afresh (whatever lies at the work name, a link included, is removed first) and synced before it takes
    // the settings file's place, so a crash leaves the old choices or the new ones.
    try {
        content::replaceFileDurably(folder / kSettingsFileName, folder / kWorkFileName, writeSongSettings(settings));
    } catch (const content::SaveError&) {
        WRN_WARN_ONCE("audio: the settings file of station " + name + " cannot be saved");
    }
}

// The playlist must not be empty. upcoming only looks at the next song, and take moves on once the
// manager has accepted it, so a refused start offers the same song again on the next try.
std::optional<std::uint32_t> System::Impl::startSong(const Request& request, const TrackSettings& settings,
                                                     Playlist& playlist) {
    const SampleKey song = playlist.upcoming();
    const std::optional<std::uint32_t> id = manager.start(request, settings, std::span(&song, 1));
    if (!id) return std::nullopt;
    playlist.take();
    const SampleKey next = playlist.upcoming();
    askDecode(song);
    // The following song is decoded while this one plays, which avoids a gap between them. Its
    // entry in nextSongs keeps trimCache from dropping it before its turn.
    askDecode(next);
    nextSongs.push_back(next);
    return id;
}

// Has to run before updateStereos, because it clears nextSongs and both then add to it. The list
// is rebuilt at each update, and takeDecoded trims the cache by the one from the update before.
void System::Impl::updateMusic() {
    const double time = now();
    nextSongs.clear();
    for (auto& [name, state] : music) {
        if (state.instance != 0) {
            if (manager.playing(state.instance)) {
                if (state.playlist && !state.playlist->empty()) nextSongs.push_back(state.playlist->upcoming());
                continue;
            }
            // The song is over. Control falls through, so the next one can start in this same
            // update.
            state.instance = 0;
        }
        if (!state.on || state.retry > time) continue;
        // Built when first needed, and again after setSongOn has reset it. The seed comes from the
        // name alone, so a category gets the same order on each run.
        if (!state.playlist) {
            state.playlist.emplace(playableSongs(name), low32(nameHash(name)));
            if (state.playlist->empty()) WRN_WARN_ONCE("audio: no songs to play for music category " + name);
        }
        if (state.playlist->empty()) continue;
        Request request;
        request.track = soundKey(std::string(kMusicPrefix) + name);
        request.event = request.track;
        request.group = Group::music;
        const std::optional<std::uint32_t> id = startSong(request, categorySettings(manager.tuning()), *state.playlist);
        if (!id) {
            // The manager refused the song, so the next attempt waits for kSongRetryMilliseconds
            // instead of coming with every update.
            state.retry = time + kSongRetryMilliseconds;
            continue;
        }
        state.instance = *id;
        diag::write(diag::Level::info,
                    "audio: music " + name + " plays one of " + std::to_string(bank.songs(name).size()) + " songs");
    }
}

// Keeps each stereo supplied with songs in the way updateMusic does for categories, but the
// playlist already exists and the request carries the object, its position and its filters.
void System::Impl::updateStereos() {
    const double time = now();
    const TrackSettings settings = stereoSettings(manager.tuning());
    for (StereoPlay& play : stereos) {
        const auto object = [&play] { return std::to_string(play.request.object); };
        if (play.instance != 0) {
            if (manager.playing(play.instance)) {
                if (!play.playlist.empty()) nextSongs.push_back(play.playlist.upcoming());
                continue;
            }
            diag::write(diag::Level::info, "audio: stereo on object " + object() + " has stopped its song");
            play.instance = 0;
        }
        if (play.playlist.empty() || play.retry > time) continue;
        const std::optional<std::uint32_t> id = startSong(play.request, settings, play.playlist);
        if (!id) {
            play.retry = time + kSongRetryMilliseconds;
            continue;
        }
        play.instance = *id;
        diag::write(diag::Level::info, "audio: stereo on object " + object() + " plays a song" +
                                           (play.request.lowpass > 0 ? " (cheap)" : ""));
    }
}

// The name must begin with the prefix, which play has checked: stereo_rock gives station rock.
// Nothing starts here; the entry is only queued in stereos, and updateStereos starts its first
// song.
void System::Impl::startStereo(const Event& event) {
    const std::string station = event.name.substr(kStereoPrefix.size());
    std::vector<SampleKey> songs = playableSongs(station);
    if (songs.empty()) {
        WRN_WARN_ONCE("audio: no songs to play for station " + station);
        return;
    }
    // An object plays one station at a time, so an earlier stereo on it goes first, along with its
    // song.
    removeStereos([&](const StereoPlay& play) { return play.request.object == event.object; });
    Request request;
    request.track = soundKey(event.name);
    request.event = request.track;
    request.object = event.object;
    request.group = Group::stereos;
    request.position = event.position;
    if (event.inputs.objectQuality == "cheap") {
        request.lowpass = kCheapLowpass;
        request.highpass = kCheapHighpass;
    }
    // Mixing in the object number gives two objects on one station different seeds. The number is
    // widened with its sign, so -1 becomes FFFFFFFF and flips all bits of the hash.
    const std::uint32_t seed =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(event.object)) ^ low32(nameHash(station));
    stereos.push_back({request, hash::lowered(station), Playlist(std::move(songs), seed)});
}

void System::Impl::removeStereos(const std::function<bool(const StereoPlay&)>& matches) {
    std::erase_if(stereos, [&](const StereoPlay& play) {
        if (!matches(play)) return false;
        // The song is stopped before its entry goes, because the entry holds the instance id;
        // otherwise the song would play on with nothing here to stop it.
        if (play.instance != 0) manager.stop(play.instance);
        return true;
    });
}

void System::setMusicFolder(const std::filesystem::path& folder) {
    impl_->musicFolder = folder;
    // Choices read from the former folder must not be reused, so each station is read again when
    // next asked for.
    impl_->stationSettings.clear();
}

// An empty name asks for the categories that are themselves stations: those whose single station
// has the category's own name. A category rock holding only Rock is listed; mix holding rock and
// jazz is not. Any other name gives the stations of that category, ignoring case.
std::vector<std::string> System::musicStations(std::string_view name) const {
    std::vector<std::string> stations;
    if (!impl_->isReady) return stations;
    const std::string wanted = hash::lowered(name);
    for (const auto& [category, list] : impl_->bank.musicCategories()) {
        const std::string lowered = hash::lowered(category);
        if (wanted.empty()) {
            if (list.size() == 1 && hash::lowered(list[0]) == lowered) stations.push_back(list[0]);
        } else if (lowered == wanted) {
            stations.insert(stations.end(), list.begin(), list.end());
        }
    }
    return stations;
}

std::string System::musicTitle(std::string_view name) const {
    if (!impl_->isReady) return {};
    return impl_->bank.songTitle(low32(soundKey(name)), 1);
}

std::vector<MusicSong> System::musicSongs(std::string_view station) {
    std::vector<MusicSong> songs;
    Impl& impl = *impl_;
    if (!impl.isReady) return songs;
    const SongSettings& settings = impl.settingsOf(station);
    for (SampleKey song : impl.bank.songs(station)) {
        const std::uint32_t id = impl.bank.songId(song);
        const auto found = settings.find(id);
        songs.push_back({id, impl.bank.songTitle(id, 1), found == settings.end() || found->second});
    }
    return songs;
}

// The choice goes into the map before saving, since saveSettings would otherwise fill in the song
// as on. Songs already playing are not cut off; the change shows in what comes after them.
void System::setSongOn(std::string_view station, std::uint32_t songId, bool on) {
    Impl& impl = *impl_;
    if (!impl.isReady) return;
    const std::string name = hash::lowered(station);
    impl.settingsOf(name).insert_or_assign(songId, on);
    impl.saveSettings(name);
    for (auto& [category, state] : impl.music)
        if (hash::lowered(category) == name) state.playlist.reset();
    const std::uint32_t hashed = low32(nameHash(name));
    for (Impl::StereoPlay& play : impl.stereos) {
        if (play.station != name) continue;
        const auto seed = static_cast<std::uint32_t>(static_cast<std::int32_t>(play.request.object)) ^ hashed;
        // A stereo's playlist is replaced at once, because updateStereos does not build one. If
        // all songs are now off it is empty, and the stereo starts nothing after its current song.
        play.playlist = Playlist(impl.playableSongs(name), seed);
    }
}

// Resumes a song that pauseMusic left behind. Without one, setting the flag is enough, and
// updateMusic starts a song at a later update.
void System::startMusic(std::string_view name) {
    Impl::MusicState& state = impl_->music[std::string(name)];
    state.on = true;
    if (state.instance != 0) impl_->manager.pause(state.instance, false, 0);
}

// The instance id is kept so that startMusic can resume this song; the cleared flag keeps
// updateMusic from starting another.
void System::pauseMusic(std::string_view name) {
    Impl::MusicState& state = impl_->music[std::string(name)];
    state.on = false;
    if (state.instance != 0) impl_->manager.pause(state.instance, true, 0);
}

void System::fadeOutMusic(std::string_view name, double milliseconds) {
    Impl::MusicState& state = impl_->music[std::string(name)];
    state.on = false;
    if (state.instance != 0) impl_->manager.fadeOut(state.instance, milliseconds);
    // The instance is forgotten at once and the manager finishes the fade alone. A startMusic
    // during the fade therefore brings a new song instead of reviving the fading one.
    state.instance = 0;
}

} // namespace wrn::audio
