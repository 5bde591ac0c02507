#pragma once

#include "audio/movie/movie.h"
#include "content/catalog/broadcasts.h"
#include "scene/model/image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace wrn::render {
class IRenderer;
}
namespace wrn::sim {
class World;
}

namespace app {

class ObjectMaterials;

// The stations `load` reads; none, with the warning "TV stations could not be read: " and the reason, when it throws.
std::shared_ptr<const wrn::content::Broadcasts> loadBroadcasts(const std::function<wrn::content::Broadcasts()>& load);

// The station's no-restart flag when the broadcasts know the name (any case).
std::optional<bool> stationFlag(const wrn::content::Broadcasts& broadcasts, std::string_view name);

// The lot's TV stations: every station some object is tuned to plays its next video (its shows in order with a
// random commercial between them, or a games station's one video), read in the background and decoded in step
// with the game's clock into the picture the lot's TV screens show. Main thread only; a read runs on a thread of
// its own and is only ever polled.
class TvStations {
public:
    using Bytes = std::vector<unsigned char>;
    using ReadFile = std::function<Bytes(const std::filesystem::path&)>;

    static constexpr std::size_t kMaxMovieBytes = 67108864; // a larger file gives no bytes
    static constexpr std::size_t kMostFramesPerUpdate = 32;
    static constexpr double kShortestFrameMs = 10;
    // Behaviour code that tunes and untunes every tick must not start reads without bound: at most this many run
    // at once, the leftovers counted.
    static constexpr std::size_t kMostReads = 4;

    // What a station has played this lot visit, so that one tuned in again continues.
    struct Progress {
        bool nextFromCommercials = false;
        std::optional<std::size_t> lastCommercial{};
        std::uint64_t showsStarted = 0;
    };

    struct Playing {
        wrn::content::Station station{};
        std::future<Bytes> read{}; // the pending movie read
        Bytes bytes{};
        wrn::movie::Movie movie{};
        std::optional<wrn::movie::VideoDecoder> decoder{};
        double elapsedMs = 0;
        std::int64_t lastDecoded = -1;                  // none yet
        bool stopped = false;                           // no movie, or one that can't be played
        std::optional<std::filesystem::path> waiting{}; // chosen, its read not started for want of a slot
    };

    // Seeded from the system's random device.
    explicit TvStations(std::shared_ptr<const wrn::content::Broadcasts> broadcasts);
    // Seeded as given, so that commercial picks replay.
    TvStations(std::shared_ptr<const wrn::content::Broadcasts> broadcasts, std::uint32_t seed);
    TvStations(const TvStations&) = delete;
    TvStations& operator=(const TvStations&) = delete;

    std::optional<bool> station(std::string_view name) const;
    std::optional<std::filesystem::path> nextMovie(const wrn::content::Station& station, Progress& progress);
    // Begins the station's next video.
    void start(Playing& playing, const std::string& name);
    // One update of a playing station; false once its broadcast ended.
    bool play(Playing& playing, const std::string& name, double ms, wrn::sim::World& world, std::optional<int> picture,
              wrn::render::IRenderer& renderer);
    // Every tuned station plays `ms` further, in name order; the untuned stop.
    void update(wrn::sim::World& world, double ms, ObjectMaterials& materials, wrn::render::IRenderer& renderer);
    // Moves the playing's pending read into the leftovers.
    void keepLoading(Playing& playing);

    // Reads still running, the leftovers and the pending ones.
    std::size_t readsRunning() const;
    // Every unfinished read, taken out, so that whoever drops the stations need not wait for them.
    std::vector<std::future<Bytes>> takeReads();

    std::shared_ptr<const wrn::content::Broadcasts> broadcasts;
    std::map<std::string, Playing> playing{}; // by lower-cased station name
    std::vector<std::future<Bytes>> leftovers{};
    std::mt19937 random;
    std::map<std::string, Progress> progress{};
    wrn::scene::Image framePicture{}; // the last frame handed to the renderer
    ReadFile readFile;                // the whole file, or no bytes past kMaxMovieBytes or when it can't be read

private:
    std::optional<std::filesystem::path> randomCommercial(const wrn::content::Station& station, Progress& progress);
    std::optional<std::filesystem::path> nextShow(const wrn::content::Station& station, Progress& progress);
    // Starts the read of the movie when a slot is free; otherwise it waits in the playing.
    void requestRead(Playing& playing, const std::filesystem::path& movie);
    // The due frame and those before it back to the nearest key frame, at most kMostFramesPerUpdate of them.
    bool decodeUpTo(Playing& playing, std::int64_t due);
};

// The movie file's bytes; none when it can't be read or holds more than TvStations::kMaxMovieBytes.
TvStations::Bytes readMovieFile(const std::filesystem::path& file);

// A task that only waits for the stations' unfinished reads, so that dropping them never waits on the main thread.
std::future<void> waitForReads(TvStations& stations);

} // namespace app
