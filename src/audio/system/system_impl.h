#pragma once

#include "audio/bank/bank.h"
#include "audio/data/pcm.h"
#include "audio/play/manager.h"
#include "audio/system/song_settings.h"
#include "audio/system/system.h"

#include <SDL3/SDL_audio.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The system's insides: the bank and manager, the indexing and decoder threads, the decoded-sample cache, and the
// mixer that the audio callback runs. Tests reach them through this header.
namespace wrn::audio {

inline constexpr int kVoices = 64;
inline constexpr int kChunkFrames = 1024;
inline constexpr int kOutputRate = 48000;
inline constexpr std::size_t kMaxQueuedSamples = 256;
inline constexpr std::uint64_t kCacheBytes = 67108864;
inline constexpr std::size_t kMaxMissingNames = 4096;
inline constexpr double kSongRetryMilliseconds = 1000;
inline constexpr std::uintmax_t kMaxSettingsBytes = 1048576;
inline constexpr float kCheapLowpass = 8500; // Hz; a cheap stereo sounds tinny
inline constexpr float kCheapHighpass = 3500;

// Gain slots: mono to left and right, then left to left, left to right, right to left, right to right.
struct Voice {
    const Pcm* sample = nullptr; // kept alive by the system's hold of the same number
    std::uint32_t id = 0;
    double position = 0; // source frames
    double step = 1;     // source frames per output frame
    bool loop = false;
    bool playing = true;
    bool ended = false;
    std::array<float, 6> target{};
    std::array<float, 6> previous{};
    bool filter = false;
    // Left highpass, left lowpass, right highpass, right lowpass.
    std::array<Biquad, 4> filters{};
};

// One biquad step in transposed direct form II.
float runBiquad(Biquad& biquad, float x);

// Mixes every playing voice into one chunk of at most kChunkFrames stereo frames: the float mix (two values a
// frame) and its clamped 16-bit copy of the same size.
void mixChunk(std::span<Voice> voices, std::span<float> mix, std::span<std::int16_t> out);

// Chooses the decoder by the first bytes; null (with a warning) when none takes them or it throws.
std::shared_ptr<const Pcm> decodeSample(std::span<const std::uint8_t> bytes);

struct System::Impl {
    Impl(Clock clock, Sleep sleep);
    ~Impl();

    double now() const { return clock() - made; }

    void becomeReady();
    void checkInstances();
    std::optional<std::uint32_t> startTrack(const Request& request, const std::string& name);
    std::optional<std::uint32_t> startUi(SoundKey key, const std::string& name);

    struct MusicState {
        bool on = false;
        std::optional<Playlist> playlist;
        std::uint32_t instance = 0; // 0 for none
        double retry = 0;           // milliseconds since the system was made
    };

    struct StereoPlay {
        Request request;
        std::string station; // lower-cased
        Playlist playlist;
        std::uint32_t instance = 0;
        double retry = 0;
    };

    SongSettings& settingsOf(std::string_view station);
    std::vector<SampleKey> playableSongs(std::string_view station);
    void saveSettings(std::string_view station);
    void updateMusic();
    void updateStereos();
    void startStereo(const Event& event);
    // Drops the stereo plays that match and stops their songs.
    void removeStereos(const std::function<bool(const StereoPlay&)>& matches);
    // Starts the song, and asks the decoder for it and for the song after it.
    std::optional<std::uint32_t> startSong(const Request& request, const TrackSettings& settings, Playlist& playlist);

    void openDevice();
    static void feed(void* userdata, SDL_AudioStream* stream, int additional, int total);
    void startDecoder();
    void decodeLoop();
    void askDecode(SampleKey key);
    void takeDecoded();
    void trimCache();
    void syncMixer(const std::vector<Manager::Output>& outputs);
    // A voice for an output that has none, when its sample is cached; the sixty-fifth ends instead. Under the
    // mixer's lock.
    void startVoice(const Manager::Output& output);
    void freeVoice(int number, std::vector<std::shared_ptr<const Pcm>>& released);

    Bank bank;
    Manager manager;

    std::thread indexer;
    std::atomic<bool> indexed{false};
    bool indexStarted = false;
    bool isReady = false;
    int level = 1;

    std::thread decoder;
    std::mutex decoderMutex;
    std::condition_variable decoderWake;
    std::deque<SampleKey> queue;
    std::vector<std::pair<SampleKey, std::shared_ptr<const Pcm>>> results;
    bool stopDecoder = false;

    std::unordered_map<SampleKey, std::shared_ptr<const Pcm>> cache;
    std::uint64_t cachedBytes = 0;
    std::unordered_set<SampleKey> asked;
    std::unordered_set<SampleKey> failed;
    std::unordered_map<std::uint32_t, int> voiceMap;
    std::array<std::shared_ptr<const Pcm>, kVoices> holds;

    std::unordered_set<std::string> missing;
    std::map<std::string, MusicState> music;             // by category name as the caller gives it
    std::filesystem::path musicFolder;                   // empty for none
    std::map<std::string, SongSettings> stationSettings; // by lower-cased station name
    std::vector<StereoPlay> stereos;                     // in start order
    std::vector<SampleKey> nextSongs;                    // songs that play next stay cached
    bool playsNext(SampleKey key) const;

    Clock clock;
    Sleep sleep;
    double made = 0;
    double lastUpdate = 0;

    SDL_AudioStream* stream = nullptr;
    bool audioStarted = false;
    bool deviceFailed = false;
    std::mutex mixerMutex;
    std::array<Voice, kVoices> voices{};
    // syncMixer's and updatePositions' lists, kept between frames so that a steady frame allocates nothing.
    std::vector<std::pair<std::uint32_t, const Manager::Output*>> outputsById;
    std::vector<std::pair<std::uint32_t, double>> playedTimes;
    std::vector<std::uint32_t> endedIds;
    std::vector<std::shared_ptr<const Pcm>> releasedSamples;
    std::vector<std::int16_t> placedObjects;
    std::array<float, 2 * kChunkFrames> mix{};
    std::array<std::int16_t, 2 * kChunkFrames> out{};
};

} // namespace wrn::audio
