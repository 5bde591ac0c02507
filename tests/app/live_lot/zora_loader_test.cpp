#include "app/live_lot/zora_loader.h"

#include "scene/assets/assets.h"
#include "support/captured_warnings.h"
#include "support/character_file.h"
#include "support/sample_lot_scene.h"
#include "support/sample_zora.h"
#include "support/scene_install.h"
#include "support/scene_resources.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace app {
namespace {

using Built = ZoraLoader::Built;
constexpr std::int64_t kSpacing = ZoraLoader::kSpacingNs;

// A clock the test sets; with `hold` its first reading waits until `release`, so the worker stops at the start of
// its first build.
struct ScriptedClock {
    std::atomic<std::int64_t> now{0};
    bool hold = false;
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;

    std::int64_t read() {
        std::unique_lock lock(mutex);
        if (hold && !held) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [this] { return released; });
        }
        return now.load();
    }
    void release() {
        const std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    bool waitHeld() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, wrn::test::kEventBound, [this] { return held; });
    }
    ZoraLoader::Clock function() {
        return [this] { return read(); };
    }
};

// The builder indexes of every part the taken results brought.
struct Handed {
    std::set<int> meshes;
    std::set<int> materials;
    std::set<int> images;
    std::set<int> cubes;
};

// Adds the result's parts; false when one of them was handed out before.
bool handOver(Handed& handed, const Built& built) {
    bool once = true;
    for (const auto& entry : built.meshes)
        once = handed.meshes.insert(entry.first).second && once;
    for (const auto& entry : built.materials)
        once = handed.materials.insert(entry.first).second && once;
    for (const auto& entry : built.images)
        once = handed.images.insert(entry.first).second && once;
    for (const auto& entry : built.envCubes)
        once = handed.cubes.insert(entry.first).second && once;
    return once;
}

// Whether every builder index the result names (instances' meshes, primitives' materials, materials' pictures and
// cube) is among those handed out.
bool namesOnlyHanded(const Handed& handed, const Built& built) {
    auto has = [](const std::set<int>& set, int index) { return index < 0 || set.contains(index); };
    for (const wrn::scene::Instance& instance : built.instances)
        if (!has(handed.meshes, instance.mesh)) return false;
    for (const auto& [index, mesh] : built.meshes)
        for (const wrn::scene::Primitive& primitive : mesh.primitives)
            if (!has(handed.materials, primitive.material)) return false;
    for (const auto& [index, material] : built.materials) {
        for (const int picture : {material.texture, material.normalMap, material.cutout, material.detailTexture})
            if (!has(handed.images, picture)) return false;
        if (!has(handed.cubes, material.envCube)) return false;
    }
    return true;
}

std::size_t linesWith(const std::string& log, const std::string& text) { return wrn::test::occurrences(log, text); }

// Linux: whether the thread sleeps in the kernel, as a thread blocked in a join does.
bool threadSleeps(long thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// What the standard output (or error stream) gets while it lives; given up however the test ends.
class CapturedOutput {
public:
    explicit CapturedOutput(bool errors = false) : errors(errors) {
        errors ? testing::internal::CaptureStderr() : testing::internal::CaptureStdout();
    }
    ~CapturedOutput() {
        if (!taken) take();
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;
    std::string take() {
        taken = true;
        return errors ? testing::internal::GetCapturedStderr() : testing::internal::GetCapturedStdout();
    }

private:
    bool errors;
    bool taken = false;
};

class ZoraLoaderTest : public testing::Test {
protected:
    // The furnished sample, its Zora' part materials showing pictures of their own (a later package of the install
    // wins their names), so that builds bring pictures. Written as scene packages are, with 24-byte index entries:
    // scene-graph keys need the instance's high half.
    static void SetUpTestSuite() {
        drawn = std::make_unique<wrn::test::DrawnSample>(options());
        wrn::test::SceneResources pictures;
        for (const wrn::test::SampleZoraPart& part : wrn::test::sampleZoraParts()) {
            const std::string picture = std::string(part.model) + "-picture";
            pictures.push_back(wrn::test::materialResource(
                {.name = std::string(part.model) + "-colour_txmt",
                 .properties = {{"stdMatBaseTextureName", picture}, {"stdMatBaseTextureEnabled", "true"}}}));
            for (wrn::test::SceneResource& texture :
                 wrn::test::textureResources({.name = picture + "_txtr", .width = 8, .height = 8}))
                pictures.push_back(std::move(texture));
        }
        wrn::test::writeFile(drawn->sample.install() / "Base/TZData/Res/3D/zz_pictures.package",
                             wrn::test::packageBytes(pictures));
    }
    static void TearDownTestSuite() { drawn.reset(); }
    static wrn::test::SampleInstallOptions options() {
        wrn::test::SampleInstallOptions made;
        made.furnished = true;
        return made;
    }

    static std::filesystem::path file(std::size_t zora) { return drawn->sample.characterFile(zora); }
    std::unique_ptr<ZoraLoader> makeLoader(const std::filesystem::path& folder) {
        return std::make_unique<ZoraLoader>(folder, clock.function());
    }
    std::unique_ptr<ZoraLoader> makeLoader() { return makeLoader(drawn->sample.install()); }
    // Waits until none of the ids is queued or being built.
    static bool built(const ZoraLoader& loader, std::int16_t first, std::int16_t count = 1) {
        return wrn::test::waitUntil([&] {
            for (std::int16_t n = 0; n < count; ++n)
                if (loader.loading(static_cast<std::int16_t>(first + n))) return false;
            return true;
        });
    }
    // Waits for the id's result from the file, the clock moving on faster than results are spaced.
    bool readyFrom(ZoraLoader& loader, std::int16_t id, const std::filesystem::path& from) {
        return wrn::test::waitUntil([&] {
            clock.now += 2 * kSpacing;
            return loader.load(id, from, {});
        });
    }

    static std::unique_ptr<wrn::test::DrawnSample> drawn;
    ScriptedClock clock;
};

std::unique_ptr<wrn::test::DrawnSample> ZoraLoaderTest::drawn;

TEST_F(ZoraLoaderTest, loadQueuesOnceAndIsTrueOnlyForTheSameFileOnceTheClockReachesTheReadyTime) {
    CapturedOutput output;
    auto loader = makeLoader();
    EXPECT_FALSE(loader->load(21, file(0), {}));
    EXPECT_FALSE(loader->load(21, file(0), {}));
    ASSERT_TRUE(built(*loader, 21));

    EXPECT_FALSE(loader->load(21, file(0), {}));
    clock.now = kSpacing - 1;
    EXPECT_FALSE(loader->load(21, file(0), {}));
    clock.now = kSpacing;
    EXPECT_TRUE(loader->load(21, file(0), {}));
    loader.reset();
    const std::string log = output.take();
    EXPECT_EQ(linesWith(log, "neighbor 21 built in the background in "), 1u) << log;
    EXPECT_EQ(linesWith(log, "background Zora loading ready after "), 1u) << log;
}

// Each case builds one Zora after another, setting the clock before each build.
TEST_F(ZoraLoaderTest, aResultIsReadyNoSoonerThanTheSpacingAfterItsBuildBeganNorSoonerThanTheSpacingAfterTheLast) {
    struct Case {
        std::int64_t buildStart;
        std::int64_t readyAt;
    };
    const std::vector<Case> cases{
        {5 * kSpacing, 6 * kSpacing}, // the first, from its start
        {5 * kSpacing, 7 * kSpacing}, // started at once after: from the last result's time
        {6 * kSpacing, 8 * kSpacing}, // started before the last result's time
        {20 * kSpacing, 21 * kSpacing},
    };
    CapturedOutput output;
    auto loader = makeLoader();
    std::int16_t id = 21;
    for (const Case& c : cases) {
        clock.now = c.buildStart;
        loader->load(id, file(0), {});
        ASSERT_TRUE(built(*loader, id));
        const std::optional<Built> result = loader->take(id, file(0));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->readyAt, c.readyAt) << "build " << id - 20;
        ++id;
    }
    loader.reset();
}

TEST_F(ZoraLoaderTest, aLoadFromAnotherFileQueuesANewBuildWhoseResultReplacesTheOldAndBringsItsParts) {
    CapturedOutput output;
    auto loader = makeLoader();
    loader->load(21, file(0), {});
    ASSERT_TRUE(built(*loader, 21));
    EXPECT_FALSE(loader->load(21, file(1), {}));
    EXPECT_TRUE(loader->loading(21));
    ASSERT_TRUE(readyFrom(*loader, 21, file(1)));

    EXPECT_FALSE(loader->take(21, file(0))) << "the old result is gone";
    const std::optional<Built> result = loader->take(21, file(1));
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->complete);
    EXPECT_EQ(result->file, file(1));
    // The second build reused what the first had handed out; with the first's parts it names nothing it lacks.
    Handed handed;
    handOver(handed, *result);
    EXPECT_TRUE(namesOnlyHanded(handed, *result));
    EXPECT_FALSE(result->meshes.empty());
    for (const auto& [index, image] : result->images)
        EXPECT_GT(image.width, 0u) << "picture " << index;
    loader.reset();
}

// 20 neighbors from the furnished sample's 8 character files, whose looks share their parts: the first 4 results are
// pushed out of the 16 kept, and their parts come with the first result taken.
TEST_F(ZoraLoaderTest, everyPartReachesExactlyOneTakenResultAndDroppedResultsPartsComeWithTheNextTaken) {
    CapturedOutput output;
    auto loader = makeLoader();
    for (std::int16_t n = 0; n < 20; ++n)
        loader->load(static_cast<std::int16_t>(21 + n), file(n % 8), {});
    ASSERT_TRUE(built(*loader, 21, 20));

    for (std::int16_t n = 0; n < 4; ++n)
        EXPECT_FALSE(loader->take(static_cast<std::int16_t>(21 + n), file(n % 8))) << "pushed out: " << 21 + n;
    Handed handed;
    std::vector<Built> taken;
    for (std::int16_t n = 4; n < 20; ++n) {
        std::optional<Built> result = loader->take(static_cast<std::int16_t>(21 + n), file(n % 8));
        ASSERT_TRUE(result) << 21 + n;
        ASSERT_TRUE(result->complete) << 21 + n;
        EXPECT_TRUE(handOver(handed, *result)) << "a part came twice, again with " << 21 + n;
        EXPECT_TRUE(namesOnlyHanded(handed, *result)) << 21 + n << " names a part no result brought before it";
        taken.push_back(std::move(*result));
    }
    ASSERT_FALSE(handed.images.empty()) << "the looks' textured materials bring pictures";
    for (const Built& result : taken)
        for (const auto& [index, image] : result.images)
            EXPECT_GT(image.width, 0u) << "picture " << index << " came without its pixels";
    // The first taken result is complete on its own: it carries the parts of the four pushed out.
    Handed first;
    handOver(first, taken.front());
    EXPECT_TRUE(namesOnlyHanded(first, taken.front()));
    for (std::size_t n = 1; n < taken.size(); ++n)
        EXPECT_TRUE(taken[n].images.empty() && taken[n].meshes.empty()) << "every look shares the first's parts";
    // Meshes stay in the builder: a later Zora of the same file binds its parts to the same joints.
    ASSERT_EQ(taken.back().actor.skinned.size(), taken.front().actor.skinned.size());
    for (std::size_t part = 0; part < taken.front().actor.skinned.size(); ++part) {
        EXPECT_EQ(taken.back().actor.skinned[part].nodes, taken.front().actor.skinned[part].nodes);
        EXPECT_FALSE(taken.back().actor.skinned[part].nodes.empty());
    }
    loader.reset();
}

TEST_F(ZoraLoaderTest, takePrefersTheClaimedResultAndTakesFromReadyWhenNeverClaimed) {
    CapturedOutput output;
    auto loader = makeLoader();
    loader->load(21, file(0), {});
    ASSERT_TRUE(built(*loader, 21));
    loader->claim(21);
    EXPECT_FALSE(loader->load(21, file(0), {})) << "a claimed result is not ready";
    EXPECT_FALSE(loader->loading(21)) << "the id is claimed, though built again";
    ASSERT_TRUE(readyFrom(*loader, 21, file(0)));

    const std::optional<Built> claimed = loader->take(21, file(0));
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->readyAt, kSpacing);
    const std::optional<Built> ready = loader->take(21, file(0));
    ASSERT_TRUE(ready);
    EXPECT_GE(ready->readyAt, 2 * kSpacing);
    EXPECT_FALSE(loader->take(21, file(0)));

    loader->load(22, file(1), {});
    ASSERT_TRUE(built(*loader, 22));
    EXPECT_FALSE(loader->take(22, file(0))) << "another file";
    EXPECT_FALSE(loader->take(23, file(1))) << "never loaded";
    EXPECT_TRUE(loader->take(22, file(1)));
    loader.reset();
}

TEST_F(ZoraLoaderTest, aClaimedIdKeepsItsResultPastSixteenReadyOnes) {
    CapturedOutput output;
    auto loader = makeLoader();
    loader->load(21, file(0), {});
    ASSERT_TRUE(built(*loader, 21));
    loader->claim(21);
    loader->claim(99); // nothing ready: nothing happens
    for (std::int16_t n = 1; n <= 17; ++n)
        loader->load(static_cast<std::int16_t>(21 + n), file(n % 8), {});
    ASSERT_TRUE(built(*loader, 22, 17));
    EXPECT_FALSE(loader->take(99, file(0)));
    EXPECT_FALSE(loader->take(22, file(1))) << "pushed out of the ready ones";
    EXPECT_TRUE(loader->take(21, file(0)));
    loader.reset();
}

TEST_F(ZoraLoaderTest, looksThatGiveNoActorGiveIncompleteResultsWithTheirProblems) {
    wrn::test::TempFolder folder;
    const std::filesystem::path partless = folder.path() / "partless.package";
    wrn::test::writeFile(
        partless,
        wrn::test::packageBytes(wrn::test::characterResources(
            wrn::test::ageDataValues({{"age", "8"}, {"gender", "1"}, {"species", "1"}, {"activecat", "1"}}, {}), {})));
    const std::filesystem::path text = folder.path() / "text.package";
    std::ofstream(text) << std::string(300, 'a');

    wrn::scene::Assets assets(drawn->sample.install());
    const wrn::scene::ZoraLook look = wrn::scene::zoraLook(assets, partless);
    ASSERT_TRUE(look.parts.empty());
    std::string unreadable;
    try {
        assets.useCharacterFile(text);
    } catch (const std::exception& error) {
        unreadable = error.what();
    }
    ASSERT_FALSE(unreadable.empty());

    CapturedOutput output;
    auto loader = makeLoader();
    loader->load(21, partless, {});
    loader->load(22, text, {});
    ASSERT_TRUE(readyFrom(*loader, 21, partless));
    ASSERT_TRUE(readyFrom(*loader, 22, text));
    const std::optional<Built> noParts = loader->take(21, partless);
    ASSERT_TRUE(noParts);
    EXPECT_FALSE(noParts->complete);
    EXPECT_EQ(noParts->problems, look.problems);
    EXPECT_TRUE(noParts->instances.empty());
    const std::optional<Built> noFile = loader->take(22, text);
    ASSERT_TRUE(noFile);
    EXPECT_FALSE(noFile->complete);
    EXPECT_EQ(noFile->problems, std::vector<std::string>{"its look can't be read: " + unreadable});
    loader.reset();
    const std::string log = output.take();
    EXPECT_EQ(linesWith(log, "neighbor 22 built"), 0u) << log;
}

TEST_F(ZoraLoaderTest, aLoaderOverAFolderThatIsNoInstallSaysSoOnceAndEveryResultCarriesTheProblem) {
    // A pack whose objects package is no package.
    wrn::test::TempFolder folder;
    const std::filesystem::path objects = folder.path() / "Base/TZData/Res/Objects/objects.package";
    std::filesystem::create_directories(objects.parent_path());
    std::ofstream(objects) << std::string(300, 'a');
    std::string refusal;
    try {
        wrn::scene::Assets assets(folder.path());
    } catch (const std::exception& error) {
        refusal = error.what();
    }
    ASSERT_FALSE(refusal.empty()) << "the folder opened as an install";

    CapturedOutput errors(true);
    CapturedOutput output;
    auto loader = makeLoader(folder.path());
    loader->load(21, file(0), {});
    loader->load(22, file(1), {});
    ASSERT_TRUE(readyFrom(*loader, 21, file(0)));
    ASSERT_TRUE(readyFrom(*loader, 22, file(1)));
    for (const auto& [id, from] : {std::pair<std::int16_t, std::size_t>{21, 0}, {22, 1}}) {
        const std::optional<Built> result = loader->take(id, file(from));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->complete);
        EXPECT_EQ(result->problems, std::vector<std::string>{"its look can't be read: the game's files can't be read"});
    }
    loader.reset();
    output.take();
    const std::string warnings = errors.take();
    EXPECT_EQ(linesWith(warnings, "background Zora loading can't read the game's files: " + refusal), 1u) << warnings;
}

// The worker is held at its first build's start; the test thread destroys the loader, and only once that sleeps in
// the join is the worker let go.
TEST_F(ZoraLoaderTest, destroyingTheLoaderFinishesTheBuildInProgressAndNeverBuildsTheQueuedOnes) {
    clock.hold = true;
    CapturedOutput output;
    auto loader = makeLoader();
    loader->load(21, file(0), {});
    ASSERT_TRUE(clock.waitHeld());
    for (std::int16_t id = 22; id < 26; ++id)
        loader->load(id, file(1), {});

    const long self = syscall(SYS_gettid);
    std::atomic<bool> destroying{false};
    std::thread letGo([&] {
        // Asleep on several looks in a row: in the join, not in a passing lock.
        int asleep = 0;
        const auto deadline = std::chrono::steady_clock::now() + wrn::test::kEventBound;
        while (asleep < 10 && std::chrono::steady_clock::now() < deadline) {
            asleep = destroying && threadSleeps(self) ? asleep + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        clock.release();
    });
    destroying = true;
    loader.reset();
    letGo.join();
    const std::string log = output.take();
    EXPECT_EQ(linesWith(log, "neighbor 21 built in the background in "), 1u) << log;
    EXPECT_EQ(linesWith(log, " built in the background in "), 1u) << log;
    EXPECT_EQ(linesWith(log, "background Zora loading ready after "), 1u) << log;
}

} // namespace
} // namespace app
