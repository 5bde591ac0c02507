/*
 * Plays the movies of the stations that TVs are tuned to. On each update the tuned names decide
 * which entries exist in playing; start picks a movie, a background task reads its bytes, and play
 * decodes the frame due by the clock and sends it to the station's picture. TVs on one station
 * share one entry. Progress is kept by name apart from the entries, so a station tuned in again
 * carries on its programme. Unfinished reads are moved to leftovers, because destroying a
 * std::async future waits for its task.
 */
#include "app/tv_stations/tv_stations.h"

#include "app/live_lot/object_materials.h"
#include "diag/log.h"
#include "render/interface/renderer.h"
#include "sim/core/world.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

namespace app {
namespace {

// Waiting until the present moment polls without blocking. The future must be valid, which running
// checks first.
template <class T> bool ready(const std::future<T>& task) {
    return task.wait_until(std::chrono::steady_clock::now()) == std::future_status::ready;
}

template <class T> bool running(const std::future<T>& task) { return task.valid() && !ready(task); }

std::uint32_t deviceSeed() {
    std::random_device device("/dev/urandom");
    return device();
}

} // namespace

// Does not return null: a std::exception ends in a warning and an empty set of broadcasts, so the
// result can be dereferenced unchecked.
std::shared_ptr<const wrn::content::Broadcasts> loadBroadcasts(const std::function<wrn::content::Broadcasts()>& load) {
    try {
        return std::make_shared<const wrn::content::Broadcasts>(load());
    } catch (const std::exception& error) {
        wrn::diag::write(wrn::diag::Level::warning, std::string("TV stations could not be read: ") + error.what());
        return std::make_shared<const wrn::content::Broadcasts>();
    }
}

// A known station without the flag gives an optional that holds false, so ask has_value to learn
// whether the station exists.
std::optional<bool> stationFlag(const wrn::content::Broadcasts& broadcasts, std::string_view name) {
    const wrn::content::Station* station = broadcasts.find(name);
    if (!station) return std::nullopt;
    return station->dontRestart;
}

TvStations::Bytes readMovieFile(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > TvStations::kMaxMovieBytes) return {};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    // Read one byte past the limit, so that a file grown since its size was taken still counts as too large.
    TvStations::Bytes bytes(static_cast<std::size_t>(size) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // The buffer is a byte longer than the file, so a normal read hits the end and sets failbit;
    // that is why bad is tested and not fail. A 10-byte file asks for 11 bytes, gets 10 and is cut
    // to 10. Empty bytes stand for failure as well as for an empty file.
    if (in.bad() || got > TvStations::kMaxMovieBytes) return {};
    bytes.resize(got);
    return bytes;
}

std::future<void> waitForReads(TvStations& stations) {
    std::vector<std::future<TvStations::Bytes>> reads = stations.takeReads();
    if (reads.empty()) {
        // An already finished future spares a thread when there is nothing to wait for.
        std::promise<void> none;
        none.set_value();
        return none.get_future();
    }
    return std::async(std::launch::async, [reads = std::move(reads)]() mutable {
        for (std::future<TvStations::Bytes>& read : reads)
            read.wait();
    });
}

TvStations::TvStations(std::shared_ptr<const wrn::content::Broadcasts> broadcasts)
    : TvStations(std::move(broadcasts), deviceSeed()) {}

TvStations::TvStations(std::shared_ptr<const wrn::content::Broadcasts> broadcasts, std::uint32_t seed)
    : broadcasts(std::move(broadcasts)), random(seed), readFile(readMovieFile) {}

std::optional<bool> TvStations::station(std::string_view name) const { return stationFlag(*broadcasts, name); }

std::optional<std::filesystem::path> TvStations::nextMovie(const wrn::content::Station& station, Progress& progress) {
    // A games station gets its first movie each time and leaves progress alone.
    if (station.isGames) {
        if (station.movies.empty()) return std::nullopt;
        return station.movies.front();
    }
    // Shows and commercials take turns, a show first; a station without one kind plays the other.
    if (progress.nextFromCommercials) {
        progress.nextFromCommercials = false;
        if (!station.commercials.empty()) return randomCommercial(station, progress);
        // Without commercials the flag stays true, so a station with shows S0 and S1 plays S0
        // through the lower branch, then S1 and S0 again through here.
        progress.nextFromCommercials = true;
        return nextShow(station, progress);
    }
    progress.nextFromCommercials = true;
    if (!station.movies.empty()) return nextShow(station, progress);
    progress.nextFromCommercials = false;
    return randomCommercial(station, progress);
}

std::optional<std::filesystem::path> TvStations::nextShow(const wrn::content::Station& station, Progress& progress) {
    if (station.movies.empty()) return std::nullopt;
    // showsStarted is the index of the next show. With three shows it goes 0, 1, 2 and then 3,
    // which wraps to 0.
    const std::size_t at = progress.showsStarted < station.movies.size() ? progress.showsStarted : 0;
    progress.showsStarted = at + 1;
    return station.movies[at];
}

std::optional<std::filesystem::path> TvStations::randomCommercial(const wrn::content::Station& station,
                                                                  Progress& progress) {
    const std::size_t count = station.commercials.size();
    if (count == 0) return std::nullopt;
    std::size_t pick = 0;
    if (count > 1) {
        std::uniform_int_distribution<std::size_t> draw(0, count - 1);
        // Redraws until the pick differs from the last one. This can end only with two or more
        // commercials, so a lone one skips the loop and repeats.
        do {
            pick = draw(random);
        } while (progress.lastCommercial == pick);
    }
    progress.lastCommercial = pick;
    return station.commercials[pick];
}

void TvStations::start(Playing& playing, const std::string& name) {
    keepLoading(playing);
    playing.decoder.reset();
    playing.movie = {};
    playing.bytes = {};
    playing.elapsedMs = 0;
    // With -1 here, frame 0 counts as new in decodeUpTo.
    playing.lastDecoded = -1;
    playing.waiting.reset();
    const std::optional<std::filesystem::path> movie = nextMovie(playing.station, progress[name]);
    playing.stopped = !movie;
    if (!movie) return;
    wrn::diag::write(wrn::diag::Level::info,
                     "TV: " + playing.station.name + " plays " + wrn::diag::utf8(movie->filename()));
    requestRead(playing, *movie);
}

void TvStations::requestRead(Playing& playing, const std::filesystem::path& movie) {
    // Leftover reads count towards the limit too, so quick channel changes can't pile up tasks. At
    // the limit the path is kept in waiting and no read starts.
    if (readsRunning() >= kMostReads) {
        playing.waiting = movie;
        return;
    }
    playing.waiting.reset();
    playing.read = std::async(std::launch::async, [read = readFile, movie] { return read(movie); });
}

// Returns false when the broadcast has ended and update must erase the entry; loading and stopped
// stations return true. The elapsed time stands still until the decoder exists, so slow loading
// skips no frames.
bool TvStations::play(Playing& playing, const std::string& name, double ms, wrn::sim::World& world,
                      std::optional<int> picture, wrn::render::IRenderer& renderer) {
    if (playing.stopped) return true;
    if (!playing.decoder) {
        if (!playing.read.valid()) {
            if (playing.waiting) requestRead(playing, *playing.waiting);
            return true;
        }
        if (!ready(playing.read)) return true;
        playing.bytes = playing.read.get();
        try {
            playing.movie = wrn::movie::read(playing.bytes);
        } catch (const std::exception& error) {
            wrn::diag::warnOnce("TV: a movie of " + name + " can't be played: " + error.what(), __FILE__, __LINE__);
            // The stopped entry stays while a TV is tuned to it, so the unplayable movie isn't
            // read again on each update. Once erased and tuned in again, the station starts
            // afresh.
            playing.stopped = true;
            return true;
        }
        playing.decoder.emplace();
    }

    playing.elapsedMs += ms;
    const double period = std::max(static_cast<double>(playing.movie.frameDuration), kShortestFrameMs);
    // At a period of 40 ms, 100 ms gives frame 2, the third one. The clock alone ends a movie,
    // even if decoding lags behind, and a movie without frames ends at once.
    const auto due = static_cast<std::int64_t>(playing.elapsedMs / period);
    if (due < static_cast<std::int64_t>(playing.movie.frames.size())) {
        // Frames are decoded even without a picture, so the decoder has kept up when one appears.
        if (decodeUpTo(playing, due) && picture) {
            playing.decoder->rgba(framePicture.pixels);
            framePicture.width = static_cast<std::uint32_t>(playing.decoder->width());
            framePicture.height = static_cast<std::uint32_t>(playing.decoder->height());
            renderer.setImagePixels(*picture, framePicture);
        }
        return true;
    }
    if (playing.station.isGames || playing.station.dontRestart) {
        world.tvLinks.end(name, [&world](std::int16_t id) { return world.find(id); });
        return false;
    }
    start(playing, name);
    return true;
}

bool TvStations::decodeUpTo(Playing& playing, std::int64_t due) {
    if (due <= playing.lastDecoded) return false;
    const std::vector<wrn::movie::VideoFrame>& frames = playing.movie.frames;
    // Later frames build on earlier ones, so decoding must begin at a key frame or right after the
    // last decoded frame. With lastDecoded 3, due 10 and the newest key frame at 8, from becomes 8
    // and frames 4 to 7 are skipped.
    std::int64_t from = due;
    while (from > playing.lastDecoded + 1 && frames[static_cast<std::size_t>(from)].kind != wrn::movie::FrameKind::key)
        --from;
    // The cap bounds the work of one update. lastDecoded records where it stopped, so later calls
    // catch up or jump to a newer key frame.
    const std::int64_t last = std::min(due, from + static_cast<std::int64_t>(kMostFramesPerUpdate) - 1);
    for (std::int64_t frame = from; frame <= last; ++frame)
        playing.decoder->decode(playing.bytes, playing.movie, frames[static_cast<std::size_t>(frame)]);
    playing.lastDecoded = last;
    return true;
}

void TvStations::update(wrn::sim::World& world, double ms, ObjectMaterials& materials,
                        wrn::render::IRenderer& renderer) {
    std::set<std::string> tuned;
    for (const auto& [id, link] : world.tvLinks.links)
        tuned.insert(link.station);
    // Finished reads can be destroyed without waiting. keepLoading stores valid futures only, as
    // ready needs.
    std::erase_if(leftovers, [](const std::future<Bytes>& read) { return ready(read); });
    for (auto it = playing.begin(); it != playing.end();) {
        if (tuned.contains(it->first)) {
            ++it;
            continue;
        }
        keepLoading(it->second);
        it = playing.erase(it);
    }
    for (const std::string& name : tuned) {
        if (playing.contains(name)) continue;
        const wrn::content::Station* station = broadcasts->find(name);
        // An unknown name gets no entry and is looked up again on the next update.
        if (!station) continue;
        Playing& added = playing[name];
        added.station = *station;
        start(added, name);
    }
    for (auto it = playing.begin(); it != playing.end();) {
        std::optional<int> picture;
        if (const auto found = materials.stationPictures.find(it->first); found != materials.stationPictures.end())
            picture = found->second;
        if (play(it->second, it->first, ms, world, picture, renderer)) {
            ++it;
            continue;
        }
        keepLoading(it->second);
        it = playing.erase(it);
    }
}

void TvStations::keepLoading(Playing& playing) {
    if (playing.read.valid()) leftovers.push_back(std::move(playing.read));
    playing.read = {};
}

std::size_t TvStations::readsRunning() const {
    std::size_t count = 0;
    for (const std::future<Bytes>& read : leftovers)
        count += running(read) ? 1 : 0;
    for (const auto& [name, station] : playing)
        count += running(station.read) ? 1 : 0;
    return count;
}

// Hands over the unfinished reads, so that destroying the stations doesn't wait for them. An entry
// whose read was taken is left without a movie to load, so call this just before discarding the
// stations.
std::vector<std::future<TvStations::Bytes>> TvStations::takeReads() {
    std::vector<std::future<Bytes>> reads;
    for (std::future<Bytes>& read : leftovers)
        if (running(read)) reads.push_back(std::move(read));
    leftovers.clear();
    for (auto& [name, station] : playing)
        if (running(station.read)) reads.push_back(std::move(station.read));
    return reads;
}

} // namespace app
