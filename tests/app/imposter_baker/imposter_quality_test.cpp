/*
 * Checks how Game uses an ImposterBaker: when it makes one, how a step brings results into the
 * scene and to the renderer, and how an old baker is freed without holding up the main thread. A
 * lot's cacheRead flag tells its present quality; a new baker gets the lots whose flag differs
 * from the wanted quality, and the flag changes when a result is taken in. Several tests put ready
 * or held futures into the baker in place of real bakes, which fixes what the next step finds.
 * Calls to the renderer are counted by name.
 */
#include "../game/game_fixture.h"
#include "baker_access.h"

#include "support/baking_renderer.h"
#include "support/fake_lot_task_services.h"
#include "support/painted_terrain_grid.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <stdexcept>
#include <utility>

namespace app::gametest::imposterquality {
namespace {

using namespace std::chrono_literals;
using Access = ImposterBakerAccess;
using ImposterLot = wrn::scene::NeighborhoodSceneStats::ImposterLot;

ImposterLot imposterLot(std::uint32_t number, bool high) {
    ImposterLot lot;
    lot.description.lotNumber = number;
    lot.packagePath = "Hood_Lot" + std::to_string(number) + ".package";
    // The flag stands for the lot's present quality: true when its imposter is a high one, false
    // when it is the stored one.
    lot.cacheRead = high;
    return lot;
}

// A ready future holding the value.
template <class T> std::future<T> ready(T value) {
    std::promise<T> promise;
    // The value is moved in, so types that can't be copied work too, such as the unique_ptr to a
    // job used below.
    promise.set_value(std::move(value));
    return promise.get_future();
}

// A lot's painted-terrain part drawn with picture `image`.
wrn::scene::PaintedTerrain::ImposterPart part(std::uint32_t lot, std::uint32_t image) {
    // The three indices all name the first vertex, so the triangle covers nothing. The tests look
    // only at the lot and the image index.
    return {.kind = 1, .lot = lot, .image = image, .vertices = {0, 0, 0, 0, 0, 0, 0}, .indices = {0, 0, 0}};
}

// The game over the baking renderer, showing a neighborhood "N001" with painted terrain whose lots the tests list;
// the per-user data folder is a folder of the test's.
class ImposterQualityTest : public GameTest {
protected:
    ImposterQualityTest() {
        // The order matters: the UI files must be written before UiData reads them, and UiData
        // must exist before remake() hands it to the game.
        writeMenuAndHoodUi();
        ui = std::make_unique<wrn::content::UiData>(install.install());
        remake(install / "User");
        // These settings live in the game object, so they come after remake(). A test that calls
        // remake() again gets a game without them.
        GameTestAccess::hoodShown(*game) = true;
        GameTestAccess::hoodFolder(*game) = install.save() / "Neighborhoods" / "N001";
        GameTestAccess::built(*game).scene.paintedTerrain = wrn::test::flatTerrainGrid(4, 4);
    }
    // The game belongs to the base class and would outlive `baking`, a member of this one.
    // Resetting it here ends it while its renderer still exists.
    ~ImposterQualityTest() override { game.reset(); }

    void remake(const std::filesystem::path& userData) {
        // The old game goes first, so two games never share the renderer.
        game.reset();
        GamePlatform platform = scripted.platform();
        // The path is captured by value because the game calls this function long after remake()
        // has returned.
        platform.userDataFolder = [userData] { return userData; };
        game = std::make_unique<Game>(*ui, fonts, baking, install.install(), options, std::move(platform));
        // The test keeps a share of the services, which lets it change the options the game reads
        // while the game runs.
        services = std::make_shared<wrn::test::RecordingLotTaskServices>();
        GameTestAccess::lotServices(*game) = services;
    }

    std::vector<ImposterLot>& lots() { return GameTestAccess::built(*game).statistics.imposterLots; }
    // The terrain is optional, so this may be called only while the scene has one.
    wrn::scene::PaintedTerrain& terrain() { return *GameTestAccess::built(*game).scene.paintedTerrain; }
    // The result is null while the game has no baker, and the pointer is good only until the game
    // frees or replaces it.
    ImposterBaker* baker() { return GameTestAccess::imposterBaker(*game).get(); }
    std::size_t calls(const std::string& name) const {
        return std::size_t(std::count(baking.calls.begin(), baking.calls.end(), name));
    }

    wrn::test::BakingRenderer baking;
    std::shared_ptr<wrn::test::RecordingLotTaskServices> services;
};

TEST_F(ImposterQualityTest, theCacheFolderLiesInThePerUserFolderByNeighborhoodAndWater) {
    const std::filesystem::path user = install / "User";
    struct Case {
        std::filesystem::path neighborhood;
        bool realistic;
        std::filesystem::path folder;
    };
    // Realistic water has a subfolder of its own, so pictures baked with one water aren't read for
    // the other. The last case ends in a slash, where filename() of the path would be empty, and
    // must still give N002.
    const Case cases[] = {
        {"/saves/Neighborhoods/N001", true, user / "WrenholdCache" / "Imposters" / "N001" / "RealisticWater"},
        {"/saves/Neighborhoods/N001", false, user / "WrenholdCache" / "Imposters" / "N001"},
        {"/saves/Neighborhoods/N002/", false, user / "WrenholdCache" / "Imposters" / "N002"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameTestAccess::imposterCache(*game, c.neighborhood, c.realistic), c.folder) << c.neighborhood;
}

TEST_F(ImposterQualityTest, withoutAPerUserFolderThereIsNoCacheFolder) {
    // The empty path stands for a platform without a per-user folder. The answer must then be
    // empty too, not a relative "WrenholdCache" path.
    remake({});
    EXPECT_EQ(GameTestAccess::imposterCache(*game, "/saves/Neighborhoods/N001", true), std::filesystem::path());
}

TEST_F(ImposterQualityTest, noBakerIsMadeWhenEveryLotIsOfTheWantedQualityAndThePictureTargetsAreStillReleased) {
    // Both lots already have the wanted quality, which leaves nothing to list.
    lots() = {imposterLot(1, true), imposterLot(2, true)};
    GameTestAccess::startImposterBaker(*game, true);
    EXPECT_EQ(baker(), nullptr);
    EXPECT_TRUE(GameTestAccess::impostersHigh(*game));
    EXPECT_EQ(calls("releasePictureTargets"), 1u);
}

// Back to the stored imposters, only the lots baked high are listed, in order, for a stored-imposter baker over the
// neighborhood's cache folder.
TEST_F(ImposterQualityTest, switchingBackToStoredImpostersListsExactlyTheLotsBakedHigh) {
    lots() = {imposterLot(1, true), imposterLot(2, false), imposterLot(3, true)};
    // The game is put in the high state first, so that the call below is a real change of quality.
    GameTestAccess::impostersHigh(*game) = true;
    // With false wanted, the lots whose flag is true are listed: 1 and 3, while lot 2 already has
    // its stored imposter.
    GameTestAccess::startImposterBaker(*game, false);
    ASSERT_NE(baker(), nullptr);
    EXPECT_FALSE(GameTestAccess::impostersHigh(*game));
    std::vector<std::uint32_t> listed;
    for (const ImposterBaker::Lot& lot : Access::waiting(*baker()))
        listed.push_back(lot.description.lotNumber);
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(Access::waiting(*baker()).back().file, "Hood_Lot3.package");
}

// Without painted terrain, or while a lot is being entered, the slice leaves the baker as it was.
TEST_F(ImposterQualityTest, theSliceDoesNothingWithoutABakerOrPaintedTerrainOrWhileALotIsEntered) {
    // No baker exists yet; the step must accept that and not make one.
    GameTestAccess::stepImposterBaker(*game);
    EXPECT_EQ(baker(), nullptr);
    lots() = {imposterLot(1, false)};
    GameTestAccess::startImposterBaker(*game, true);
    ASSERT_NE(baker(), nullptr);

    // A valid lotBuild future is what marks a lot as being entered. The promise is never
    // fulfilled, so the state lasts until the future is cleared below.
    std::promise<Game::LotBuilt> entering;
    GameTestAccess::lotBuild(*game) = entering.get_future();
    GameTestAccess::stepImposterBaker(*game);
    EXPECT_EQ(Access::waiting(*baker()).size(), 1u);
    EXPECT_FALSE(Access::building(*baker()).valid());
    GameTestAccess::lotBuild(*game) = {};

    std::optional<wrn::scene::PaintedTerrain> kept = std::move(GameTestAccess::built(*game).scene.paintedTerrain);
    // Moving from an optional leaves it holding a moved-from value, so it still has to be reset
    // before the scene counts as having no terrain.
    GameTestAccess::built(*game).scene.paintedTerrain.reset();
    GameTestAccess::stepImposterBaker(*game);
    EXPECT_EQ(Access::waiting(*baker()).size(), 1u);
    EXPECT_FALSE(Access::building(*baker()).valid());

    GameTestAccess::built(*game).scene.paintedTerrain = std::move(kept);
    GameTestAccess::stepImposterBaker(*game);
    // The same step that did nothing twice now takes the lot off the list, which shows that the
    // two conditions alone held it back.
    EXPECT_TRUE(Access::waiting(*baker()).empty()) << "the first lot's build started";
}

// The first result frees more than the compaction bound of pictures: neither goes to the renderer on its own, the
// whole set follows once, both lots take the wanted quality, and the baker, done, is freed.
TEST_F(ImposterQualityTest, aCompactingResultSendsTheWholeSetOnceAndADoneBakerIsFreed) {
    lots() = {imposterLot(1, false), imposterLot(2, false), imposterLot(3, false)};
    wrn::scene::Image big{.width = 4096, .height = 4096};
    // 65 << 20 is 68,157,440 bytes, enough for this one picture to pass the compaction bound once
    // nothing uses it.
    big.pixels.resize(std::size_t(65) << 20);
    terrain().imposterImages.push_back(std::move(big));
    // Lot 1's part is the sole user of the big picture, so replacing that part frees it.
    terrain().imposterParts = {part(1, 0)};
    GameTestAccess::startImposterBaker(*game, true);
    ASSERT_NE(baker(), nullptr);
    // With the list empty no real build starts, and the baker is done as soon as the two futures
    // below are taken. Lot 3 thus never gets a result.
    Access::waiting(*baker()).clear();

    ImposterBaker::Baked first{.lot = 1};
    first.terrain.imposterImages.push_back(wrn::scene::Image{.width = 4, .height = 4});
    first.terrain.imposterParts = {part(1, 0)};
    first.textures = std::make_unique<wrn::test::BakingRenderer::Textures>(1);
    auto second = std::make_unique<ImposterBaker::Job>();
    // A job that already carries its result needs no drawing, so it is handed back straight from
    // the build.
    second->baked = ImposterBaker::Baked{.lot = 2};
    second->baked->terrain.imposterParts = {part(2, 0)};
    second->baked->terrain.imposterImages.push_back(wrn::scene::Image{.width = 4, .height = 4});
    // Both futures are ready, one as a finish and one as a build, so a single step hands back two
    // lots.
    Access::finishing(*baker()) = ready(std::move(first));
    Access::building(*baker()) = ready(std::move(second));
    // Starting the baker can already release the targets, so only the difference made by the step
    // is compared.
    const std::size_t releasedBefore = calls("releasePictureTargets");
    GameTestAccess::stepImposterBaker(*game);

    EXPECT_EQ(calls("addImposters"), 0u);
    EXPECT_EQ(calls("setSurroundings"), 1u);
    // The big picture and one from each result make three; dropping the unused one leaves two.
    EXPECT_EQ(terrain().imposterImages.size(), 2u) << "the big picture compacted away";
    EXPECT_EQ(terrain().imposterParts.size(), 2u);
    EXPECT_TRUE(lots()[0].cacheRead);
    EXPECT_TRUE(lots()[1].cacheRead);
    EXPECT_FALSE(lots()[2].cacheRead) << "not handed back";
    EXPECT_EQ(baker(), nullptr);
    EXPECT_EQ(GameTestAccess::bakersFreeing(*game).size(), 1u);
    // The further release comes from the baker being done.
    EXPECT_EQ(calls("releasePictureTargets"), releasedBefore + 1);
}

TEST_F(ImposterQualityTest, aResultWithoutCompactionGoesToTheRendererWithItsTextures) {
    lots() = {imposterLot(1, false), imposterLot(2, false)};
    terrain().imposterImages.push_back(wrn::scene::Image{.width = 4, .height = 4});
    // Both lots use picture 0. Lot 1 goes on using it after lot 2's part is replaced, so nothing
    // is freed and no compaction follows.
    terrain().imposterParts = {part(1, 0), part(2, 0)};
    GameTestAccess::startImposterBaker(*game, true);
    ASSERT_NE(baker(), nullptr);
    ImposterBaker::Baked baked{.lot = 2};
    baked.terrain.imposterImages.push_back(wrn::scene::Image{.width = 8, .height = 8});
    // The 0 counts within the result's own pictures. The terrain already has one, so the part must
    // name picture 1 once it is merged.
    baked.terrain.imposterParts = {part(2, 0)};
    baked.textures = std::make_unique<wrn::test::BakingRenderer::Textures>(1);
    Access::finishing(*baker()) = ready(std::move(baked));
    GameTestAccess::stepImposterBaker(*game);
    // The single entry is the number of prepared textures that came with the result, here 1.
    EXPECT_EQ(baking.added, (std::vector<std::optional<std::size_t>>{1}));
    EXPECT_EQ(calls("setSurroundings"), 0u);
    EXPECT_EQ(terrain().imposterImages.size(), 2u);
    EXPECT_EQ(terrain().imposterParts.back().image, 1u);
    EXPECT_FALSE(lots()[0].cacheRead);
    EXPECT_TRUE(lots()[1].cacheRead);
    EXPECT_NE(baker(), nullptr) << "lot 1 still waits";
}

TEST_F(ImposterQualityTest, freeingDropsTheFinishedFreeingTasksAndKeepsTheOthersInOrder) {
    std::promise<void> first;
    std::promise<void> second;
    auto& freeing = GameTestAccess::bakersFreeing(*game);
    // Finished and pending tasks alternate, so the clean-up has to remove from the front and from
    // the middle and keep the order of the rest.
    freeing.push_back(std::async(std::launch::async, [] {}));
    freeing.push_back(first.get_future());
    freeing.push_back(std::async(std::launch::async, [] {}));
    freeing.push_back(second.get_future());
    // The two empty tasks may not have run yet; waiting makes sure they count as finished when the
    // clean-up looks.
    freeing.front().wait();
    freeing[2].wait();
    // There is no baker to hand over, so the call adds no task and only clears the list.
    GameTestAccess::freeImposterBaker(*game);
    ASSERT_EQ(freeing.size(), 2u);
    // Fulfilling only the first promise tells the two left apart: entry 0 gets ready and entry 1
    // doesn't.
    first.set_value();
    EXPECT_EQ(freeing[0].wait_for(0s), std::future_status::ready);
    EXPECT_EQ(freeing[1].wait_for(0s), std::future_status::timeout);
    // The game outlives this promise. Destroying it unfulfilled would leave a broken_promise error
    // in the future the game still holds.
    second.set_value();
}

// A baker whose build is held is handed to a task of its own: the main thread goes on at once.
TEST_F(ImposterQualityTest, freeingABakerWhoseBuildIsHeldReturnsAtOnce) {
    lots() = {imposterLot(1, false)};
    GameTestAccess::startImposterBaker(*game, true);
    ASSERT_NE(baker(), nullptr);
    std::latch held(1);
    // The build is replaced by one that can't end before the latch opens. Its null job is never
    // used, because the baker is being destroyed by then.
    Access::building(*baker()) = std::async(std::launch::async, [&held] {
        held.wait();
        return std::unique_ptr<ImposterBaker::Job>();
    });
    GameTestAccess::freeImposterBaker(*game);
    EXPECT_EQ(baker(), nullptr);
    auto& freeing = GameTestAccess::bakersFreeing(*game);
    ASSERT_EQ(freeing.size(), 1u);
    EXPECT_EQ(freeing.front().wait_for(50ms), std::future_status::timeout) << "the baker waits for its build";
    held.count_down();
    // The wait also keeps `held` alive until the build that refers to it has ended.
    EXPECT_EQ(freeing.front().wait_for(wrn::test::kEventBound), std::future_status::ready);
}

// Shown, the neighborhood gets a baker for the lots not yet of the quality the options want; the game options
// start another only when that quality changes.
TEST_F(ImposterQualityTest, theShownNeighborhoodAndChangedOptionsStartABakerForTheWantedQuality) {
    Game::Built built;
    built.scene.paintedTerrain = wrn::test::flatTerrainGrid(4, 4);
    built.statistics.imposterLots = {imposterLot(1, false), imposterLot(2, true)};
    // The option is set before the neighborhood is shown, since showing it decides which quality
    // is wanted.
    services->options.highImposters = true;
    testing::internal::CaptureStdout();
    GameTestAccess::showNeighborhood(*game, std::move(built));
    testing::internal::GetCapturedStdout();
    ASSERT_NE(baker(), nullptr);
    EXPECT_TRUE(GameTestAccess::impostersHigh(*game));
    ASSERT_EQ(Access::waiting(*baker()).size(), 1u);
    EXPECT_EQ(Access::waiting(*baker()).front().description.lotNumber, 1u);

    // The address is kept only for comparison and is never followed, since the baker may be freed
    // later.
    const ImposterBaker* first = baker();
    GameTestAccess::seams(*game).gameOptionsAccepted();
    EXPECT_EQ(baker(), first) << "the same quality is still wanted";
    // High quality is wanted when either option is on, so turning one off while the other goes on
    // changes nothing.
    services->options.highImposters = false;
    services->options.realHouses = true;
    GameTestAccess::seams(*game).gameOptionsAccepted();
    EXPECT_EQ(baker(), first) << "real houses want high-quality imposters too";
    services->options.realHouses = false;
    // Now both options are off and the wanted quality flips. The list flips with it: lot 2,
    // skipped before as already high, is the one to go back.
    GameTestAccess::seams(*game).gameOptionsAccepted();
    ASSERT_NE(baker(), nullptr);
    EXPECT_FALSE(GameTestAccess::impostersHigh(*game));
    ASSERT_EQ(Access::waiting(*baker()).size(), 1u);
    EXPECT_EQ(Access::waiting(*baker()).front().description.lotNumber, 2u);
    EXPECT_EQ(GameTestAccess::bakersFreeing(*game).size(), 1u) << "the old baker went to a task of its own";
}

// The neighborhood build reads cached high-quality imposters only when they are wanted, from the folder of the
// water it is built with.
TEST_F(ImposterQualityTest, theNeighborhoodBuildIsHandedTheCacheFolderOnlyWhenHighImpostersAreWanted) {
    std::promise<std::filesystem::path> handed;
    // The promise carries the path out of the builder, which may run on another thread. It is
    // captured by reference, so each round's new promise is seen.
    GameTestAccess::hoodBuilder(*game) = [&handed](const Game::BuildInputs& inputs) {
        handed.set_value(inputs.imposterCache);
        return Game::Built{};
    };
    struct Case {
        bool high;
        bool water;
        std::filesystem::path folder;
    };
    const std::filesystem::path hood = install / "User" / "WrenholdCache" / "Imposters" / "N001";
    // The first case has the water on but high imposters off: the empty path shows that the water
    // alone gives no folder.
    for (const Case& c : {Case{false, true, {}}, Case{true, false, hood}, Case{true, true, hood / "RealisticWater"}}) {
        SCOPED_TRACE(c.folder);
        // A promise can be fulfilled only once, so each round needs a new one.
        handed = {};
        services->options.highImposters = c.high;
        GameTestAccess::poolStyleSea(*game) = c.water;
        GameTestAccess::poolStylePonds(*game) = c.water;
        GameTestAccess::refreshNeighborhood(*game);
        // The builder may already have set the value; a future taken afterwards still receives it.
        std::future<std::filesystem::path> folder = handed.get_future();
        ASSERT_EQ(folder.wait_for(wrn::test::kEventBound), std::future_status::ready);
        EXPECT_EQ(folder.get(), c.folder);
        // The build must have ended before the next round replaces the promise it writes to, and
        // clearing the future leaves no refresh pending for that round.
        GameTestAccess::hoodRefresh(*game).wait();
        GameTestAccess::hoodRefresh(*game) = {};
    }
}

// A picture of the neighborhood shows the imposters baked for it: it waits while a baker works.
TEST_F(ImposterQualityTest, aPictureOfTheNeighborhoodWaitsForTheBaker) {
    lots() = {imposterLot(1, false)};
    GameTestAccess::startImposterBaker(*game, true);
    ASSERT_NE(baker(), nullptr);
    // False means that no picture was taken and the caller has to ask again; the renderer isn't
    // reached.
    EXPECT_FALSE(GameTestAccess::takePicture(*game));
    EXPECT_EQ(calls("drawToFile"), 0u);
    GameTestAccess::freeImposterBaker(*game);
    // The exception comes after the drawing call, as the count below shows, so it proves that the
    // game no longer waits.
    EXPECT_THROW(GameTestAccess::takePicture(*game), std::runtime_error) << "the stub renderer writes no file";
    EXPECT_EQ(calls("drawToFile"), 1u);
}

} // namespace
} // namespace app::gametest::imposterquality
