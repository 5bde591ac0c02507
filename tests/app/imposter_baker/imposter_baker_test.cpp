/*
 * Steps an ImposterBaker over a fake renderer and checks what each step starts, takes back and
 * hands out. A lot goes from the waiting list to a build held in a future, then to a job whose
 * views are drawn and put into pages, then to a finish and its result; stored and cached lots come
 * back without drawing. ImposterBakerAccess lets a test wait for one of these futures, or swap it,
 * between two steps. The fixture gathers the results of stepUntil across the bakers of a test,
 * while a result returned by a direct step() call doesn't show in resultLots().
 */
#include "baker_fixture.h"

#include "diag/log.h"
#include "scene/imposter/imposter_cache.h"
#include "scene/imposter/imposter_pages.h"
#include "support/captured_warnings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <map>
#include <stdexcept>
#include <thread>

namespace app::bakertest::pipeline {
namespace {

using Access = ImposterBakerAccess;
using namespace std::chrono_literals;

// An area is two corners given as fractions of the page, so kWallB spans 0.125 by 0.25. The three
// areas don't overlap, and each wall's picture is looked up as "walls_" and its name.
const Wall kWallA{"A", {0, 0, 0.25f, 0.125f}};
const Wall kWallB{"B", {0.5f, 0.5f, 0.625f, 0.75f}};
const Wall kWallC{"C", {0, 0.5f, 0.25f, 1}};

// A future already holding the exception.
template <class T> std::future<T> failed(const char* text) {
    std::promise<T> promise;
    promise.set_exception(std::make_exception_ptr(std::runtime_error(text)));
    // The future shares the stored state, so it stays valid after the promise is gone, and get()
    // rethrows the exception.
    return promise.get_future();
}

TEST_F(BakerTest, aHighBakerOverARendererThatCantPrepareOffThreadIsDoneAtOnceAndStartsNothing) {
    // The flag is cleared before the baker is made, because done() is expected to be true before
    // any step has run.
    renderer.offered.preparesOffThread = false;
    auto made = baker({wallsLot(1, {kWallA})});
    EXPECT_TRUE(made->done());
    EXPECT_TRUE(made->step(kBudget).empty());
    EXPECT_FALSE(Access::building(*made).valid());
    EXPECT_TRUE(Access::waiting(*made).empty());
    EXPECT_EQ(renderer.prepares, 0);
}

// Stored imposters come back from their packages: no assets, drawings or cache files, and a lot without an
// imposter or whose file can't be examined gives nothing, silently.
TEST_F(BakerTest, storedImpostersAreReadBackFromThePackagesAlone) {
    // The package of lot 2 holds only the lot description, which makes it the lot without an
    // imposter.
    ImposterBaker::Lot none = lotFile(2, [] {
        wrn::test::ImposterPackage package;
        package.lot = flatLot().package();
        return package;
    }());
    // The test never writes this file. The number is still set, so a result handed back for it by
    // mistake would show up as 3 in resultLots().
    ImposterBaker::Lot missing{.description = {}, .file = folder / "Hood" / "Lots" / "Hood_Lot3.package"};
    missing.description.lotNumber = 3;
    auto made = baker({wallsLot(1, {kWallA}, true), none, missing}, false);
    // An ASSERT inside a lambda returns from the lambda alone and the test runs on; the check of
    // resultLots() below then stops it if the lot never came.
    const std::string said = wrn::test::warned([&] { ASSERT_TRUE(stepUntil(*made, [&] { return made->done(); })); });
    ASSERT_EQ(resultLots(), std::vector<std::uint32_t>{1});
    const ImposterBaker::Baked& stored = results.front();
    EXPECT_EQ(stored.textures, nullptr);
    // The true passed to wallsLot adds the ground, so there is one part for the ground and one for
    // the wall.
    EXPECT_EQ(stored.terrain.imposterParts.size(), 2u);
    EXPECT_FALSE(Access::assetsOpened(*made));
    EXPECT_EQ(renderer.prepares, 0);
    EXPECT_TRUE(renderer.started.empty());
    EXPECT_TRUE(renderer.levelCounts.empty());
    EXPECT_FALSE(std::filesystem::exists(cache()));
    EXPECT_EQ(said.find("High lot imposters"), std::string::npos) << said;
}

// The build's result is taken in the step after it finished: the step that starts it hands back nothing.
TEST_F(BakerTest, aLotIsHandedBackFromAStepAfterItsBuildFinished) {
    auto made = baker({wallsLot(1, {kWallA})}, false);
    EXPECT_TRUE(made->step(kBudget).empty());
    ASSERT_TRUE(Access::building(*made).valid());
    // Waiting on the future itself makes the second step certain to find the build finished,
    // however slow the thread is.
    Access::building(*made).wait();
    // A stored lot has nothing to draw or finish, so its result comes with the build: two steps in
    // all.
    EXPECT_EQ(made->step(kBudget).size(), 1u);
    EXPECT_TRUE(made->done());
}

TEST_F(BakerTest, aLotWhoseCacheMatchesIsHandedBackWithoutDrawingAndAStaleOneIsBakedAgain) {
    const ImposterBaker::Lot lot = wallsLot(1, {kWallA});
    const auto key = wrn::scene::imposterCacheKey(lot.file);
    ASSERT_TRUE(key);
    // The cache is written by hand under the page name that this lot's wall uses. 4 by 4 pixels of
    // four bytes each make the 64 bytes.
    const std::map<std::string, wrn::scene::Image> pages = wrn::scene::compressedImposterPictures(
        {{"walls_A", wrn::scene::Image{.width = 4, .height = 4, .pixels = std::vector<std::uint8_t>(64, 90)}}});
    const std::filesystem::path file = wrn::scene::imposterCacheFile(cache(), lot.file);
    ASSERT_TRUE(wrn::scene::writeImposterCache(file, *key, pages));
    auto cached = baker({lot});
    ASSERT_TRUE(stepUntil(*cached, [&] { return cached->done(); }));
    ASSERT_EQ(resultLots(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(results.front().terrain.imposterParts.size(), 1u);
    EXPECT_EQ(renderer.prepares, 0);
    EXPECT_TRUE(renderer.started.empty());

    // The key differs from the file's real one in its size alone, which must be enough to reject
    // the cached pictures.
    wrn::scene::ImposterCacheKey stale = *key;
    stale.size += 1;
    ASSERT_TRUE(wrn::scene::writeImposterCache(file, stale, pages));
    auto again = baker({lot});
    ASSERT_TRUE(untilDrawn(*again));
    // The renderer's counters run on across both bakers. The cached one left prepares at 0, so
    // this 1 belongs to the second.
    EXPECT_EQ(renderer.prepares, 1);
}

TEST_F(BakerTest, afterOneBakeASecondBakerReadsTheCacheFileAndDrawsNothing) {
    const ImposterBaker::Lot lot = wallsLot(1, {kWallA, kWallB}, true);
    auto first = baker({lot});
    ASSERT_TRUE(stepUntil(*first, [&] { return first->done(); }));
    ASSERT_EQ(resultLots(), std::vector<std::uint32_t>{1});
    // The count is kept because the second baker uses the same renderer: it must still be 3 after
    // that baker is done.
    const std::size_t drawn = renderer.started.size();
    EXPECT_EQ(drawn, 3u) << "the ground and two walls";
    const auto key = wrn::scene::imposterCacheKey(lot.file);
    const auto kept = wrn::scene::readImposterCache(wrn::scene::imposterCacheFile(cache(), lot.file), *key);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->contains("terrain"));
    EXPECT_TRUE(kept->contains("walls_A"));
    EXPECT_TRUE(kept->contains("walls_B"));

    auto second = baker({lot});
    ASSERT_TRUE(stepUntil(*second, [&] { return second->done(); }));
    // Lot 1 appears twice since both bakers' results are gathered in one list, the first bake at
    // the front and the cached one at the back.
    EXPECT_EQ(resultLots(), (std::vector<std::uint32_t>{1, 1}));
    EXPECT_EQ(renderer.started.size(), drawn);
    EXPECT_EQ(renderer.prepares, 1);
    EXPECT_EQ(results.back().terrain.imposterParts.size(), results.front().terrain.imposterParts.size());
}

TEST_F(BakerTest, noViewStartsWhileTheRendererIsStillMakingMipLevels) {
    // The first three requests for mip levels answer "not ready". untilDrawn uses up the first,
    // the next two steps the second and third, and the fourth succeeds and starts the view in the
    // same step.
    renderer.unreadyLevelCalls = 3;
    auto made = baker({wallsLot(1, {kWallA})});
    ASSERT_TRUE(untilDrawn(*made));
    EXPECT_EQ(renderer.levelCounts.size(), 1u);
    made->step(kBudget);
    made->step(kBudget);
    EXPECT_TRUE(renderer.started.empty());
    made->step(kBudget);
    EXPECT_EQ(renderer.started.size(), 1u);
    // The request is repeated with the same count each step until it succeeds, which gives four
    // equal entries.
    EXPECT_EQ(renderer.levelCounts, std::vector<std::size_t>(4, 16));
}

// Each view is drawn at four times its page area, with the instance flags of its layer and of the full view; a view
// whose area has no whole texel is passed over, and the next starts in the same step.
TEST_F(BakerTest, viewsAreDrawnAtFourTimesTheirTexelsAndAnEmptyOneIsPassedOver) {
    // The sides are 0.1005 - 0.1 = 0.0005 of the page, too small for a texel. It is listed first,
    // so the baker must get past it before it can start anything.
    const Wall empty{"E", {0.1f, 0.1f, 0.1005f, 0.1005f}};
    auto made = baker({wallsLot(1, {empty, kWallA, kWallC})});
    ASSERT_TRUE(stepUntil(*made, [&] { return !renderer.started.empty(); }));
    const ImposterBaker::Job& job = *Access::job(*made);
    ASSERT_EQ(job.shots.size(), 3u);
    ASSERT_EQ(renderer.started.size(), 2u) << "the empty view starts nothing and doesn't end the step";
    const std::map<std::string, Wall> walls{{"walls_A", kWallA}, {"walls_C", kWallC}};
    std::size_t drawn = 0;
    // job.shots has three entries and renderer.started two, so `drawn` advances only for the views
    // that were started: shots 1 and 2 pair with drawings 0 and 1.
    for (const wrn::scene::ImposterShot& asked : job.shots) {
        if (asked.page == "walls_E") continue;
        SCOPED_TRACE(asked.page);
        ASSERT_LT(drawn, renderer.started.size());
        const wrn::render::IRenderer::PreparedShot& shot = renderer.started[drawn++];
        const auto [width, height] = texelSize(walls.at(asked.page).area);
        // Both sides are multiplied by 4, so one texel of the page is drawn with 16 pixels.
        EXPECT_EQ(shot.width, 4 * width);
        EXPECT_EQ(shot.height, 4 * height);
        EXPECT_EQ(shot.shown, job.layers[wrn::scene::ImposterShot::walls]);
        EXPECT_EQ(shot.poolSees, job.visible);
        // Without this check, two empty flag lists would pass the comparison above.
        EXPECT_FALSE(shot.shown.empty());
        EXPECT_EQ(shot.camera.fovY, 0.7f);
        EXPECT_EQ(shot.camera.eye, asked.eye);
        EXPECT_EQ(shot.camera.target, asked.target);
        EXPECT_EQ(shot.camera.left, asked.left);
        EXPECT_EQ(shot.camera.far, asked.far);
    }
    // The index counts the view passed over as well: 3, though two drawings were started.
    EXPECT_EQ(job.nextShot, 3u);
}

TEST_F(BakerTest, atMostSixteenDrawingsArePendingAndThePastBudgetStopsAfterOneView) {
    std::vector<Wall> walls;
    // Twenty views exceed the bound of 16 by four, so the bound and not the lack of views ends the
    // first step.
    for (int i = 0; i < 20; ++i)
        walls.push_back({"P" + std::to_string(i), {0, 0, 0.125f, 0.125f}});
    // No picture gets ready within the few steps of this test, so the pending drawings can't
    // shrink.
    renderer.pollsPerPicture = 1000;
    auto made = baker({wallsLot(1, walls)});
    ASSERT_TRUE(untilDrawn(*made));
    EXPECT_EQ(renderer.started.size(), 16u);
    made->step(kBudget);
    EXPECT_EQ(renderer.started.size(), 16u) << "none taken back, so none more started";

    auto late = baker({wallsLot(2, walls)});
    // The first baker still has its 16 drawings pending but is no longer stepped. Emptying the
    // list leaves only the second baker's starts to count.
    renderer.started.clear();
    tick = 10ms; // every reading of the clock is past the budget
    ASSERT_TRUE(untilDrawn(*late));
    // The budget is looked at after a view has started, so even a step that is late from the
    // outset moves the lot on by one view.
    EXPECT_EQ(renderer.started.size(), 1u);
    late->step(kBudget);
    EXPECT_EQ(renderer.started.size(), 2u);
}

// The take stops at 2^22 texels: the picture that reaches it is the last of the call.
TEST_F(BakerTest, picturesAreTakenBackUntilTheirTexelsReachTheBoundAndNotWhileThePagesAreFilled) {
    // One picture has 2048 * 1024 = 2^21 texels, so two reach 2^22 exactly and the third stays for
    // a later step.
    renderer.pictureSize = std::pair{2048u, 1024u};
    auto made = baker({wallsLot(1, {kWallA, kWallB, kWallC})});
    ASSERT_TRUE(untilDrawn(*made));
    ASSERT_EQ(renderer.started.size(), 3u);
    EXPECT_EQ(renderer.taken, 0u);
    made->step(kBudget);
    EXPECT_EQ(renderer.taken, 2u);
    ImposterBaker::Job& job = *Access::job(*made);
    ASSERT_EQ(job.drawings.size(), 1u);
    // Pictures are taken in the order they were started: shots 0 and 1 are gone and shot 2 is
    // left.
    EXPECT_EQ(job.drawings.front().shot, 2u);

    // The real page filling has to end before its future is replaced, since it works on the pages
    // of this job.
    job.putting.wait();
    std::promise<void> filling;
    job.putting = filling.get_future(); // pages still being filled
    made->step(kBudget);
    EXPECT_EQ(renderer.taken, 2u);
    filling.set_value();
    made->step(kBudget);
    EXPECT_EQ(renderer.taken, 3u);
}

TEST_F(BakerTest, sixtyRefusalsInARowEndTheWorkAndAStartInBetweenCountsAfresh) {
    // This lot is baked once up front, so the baker under test gets it from the cache and uses
    // none of the scripted answers for it.
    const ImposterBaker::Lot stored = wallsLot(1, {kWallA});
    {
        auto bakeFirst = baker({stored});
        ASSERT_TRUE(stepUntil(*bakeFirst, [&] { return bakeFirst->done(); }));
    }
    results.clear();
    renderer.started.clear();
    // The script is 59 refusals, one start and 60 refusals. Lot 2 has two walls: the first takes
    // the single start, the second meets the last 60 refusals.
    for (int i = 0; i < 59; ++i)
        renderer.startAnswers.push_back(false);
    renderer.startAnswers.push_back(true);
    for (int i = 0; i < 60; ++i)
        renderer.startAnswers.push_back(false);
    renderer.pollsPerPicture = 1000;
    std::vector<Wall> walls{kWallA, kWallB};
    auto made = baker({stored, wallsLot(2, walls), wallsLot(3, walls)});
    const std::string said = wrn::test::warned([&] {
        ASSERT_TRUE(untilDrawn(*made));
        // A refusal ends the step, so each step adds one. untilDrawn has already used the first,
        // and 58 more make 59.
        for (int i = 1; i < 59; ++i)
            made->step(kBudget);
        EXPECT_EQ(Access::failedStarts(*made), 59);
        // The 60th answer starts the first view and sets the count back to 0; the same step then
        // tries the second view and is refused once.
        made->step(kBudget);
        EXPECT_EQ(renderer.started.size(), 1u);
        EXPECT_EQ(Access::failedStarts(*made), 1) << "the next view's refusal counts from 0 again";
        for (int i = 1; i < 59; ++i)
            made->step(kBudget);
        EXPECT_EQ(Access::failedStarts(*made), 59);
        ASSERT_NE(Access::job(*made), nullptr) << "59 refusals in a row keep the lot";
        // This is the 60th refusal in a row for the second view, the one that ends the work.
        made->step(kBudget);
    });
    EXPECT_EQ(wrn::test::occurrences(said, "High lot imposters: the renderer can't draw them"), 1u) << said;
    EXPECT_TRUE(made->done()) << "the waiting lot is dropped with the drawn one";
    EXPECT_EQ(resultLots(), std::vector<std::uint32_t>{1}) << "the cached lot stays handed back";

    // The same failure is brought about again in a new baker. It must end too, but the warning has
    // already been given.
    renderer.startAnswers.assign(60, false);
    auto again = baker({wallsLot(4, walls)});
    const std::string later = wrn::test::warned([&] { ASSERT_TRUE(stepUntil(*again, [&] { return again->done(); })); });
    EXPECT_EQ(later.find("can't draw them"), std::string::npos) << "once a run";
}

// The pages are finished into the cache under the job's key; with the off-thread flag gone by then the finish
// prepares no textures.
TEST_F(BakerTest, aFinishedLotIsKeptInTheCacheUnderItsKeyWithTexturesOnlyWhenPreparedOffThread) {
    const ImposterBaker::Lot lot = wallsLot(1, {kWallA}, true);
    auto made = baker({lot, wallsLot(2, {kWallA})});
    ASSERT_TRUE(stepUntil(*made, [&] { return results.size() == 1; }));
    // The reference is used only before the next stepUntil, which adds to `results` and may move
    // its elements.
    const ImposterBaker::Baked& first = results.front();
    // The cast gives null for missing textures and for textures of another type, so the one check
    // below covers both.
    const auto* textures = dynamic_cast<const wrn::test::BakingRenderer::Textures*>(first.textures.get());
    ASSERT_NE(textures, nullptr);
    EXPECT_EQ(textures->count, first.terrain.imposterImages.size());
    EXPECT_EQ(first.terrain.imposterParts.size(), 2u);
    const auto key = wrn::scene::imposterCacheKey(lot.file);
    const auto kept = wrn::scene::readImposterCache(wrn::scene::imposterCacheFile(cache(), lot.file), *key);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->contains("walls_A"));
    EXPECT_EQ(kept->at("walls_A").format, wrn::scene::kImposterCacheFormat);

    ASSERT_TRUE(untilDrawn(*made));
    // The flag is cleared only once lot 2 is being drawn. A baker made without it would be done at
    // once and never reach the finish.
    renderer.offered.preparesOffThread = false;
    ASSERT_TRUE(stepUntil(*made, [&] { return made->done(); }));
    ASSERT_EQ(resultLots(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(results.back().textures, nullptr);
    // The one preparation is lot 1's; the finish of lot 2 added none.
    EXPECT_EQ(renderer.texturePreparations, 1);
}

TEST_F(BakerTest, aCacheFolderThatCantBeWrittenIsSaidOnceAndTheLotsAreStillHandedBack) {
    // No folder can be made where a regular file has the name. The temporary stream closes at the
    // end of this statement, so the file is there before the baker is made.
    std::ofstream(folder / "Cache") << "a file where the folder should be";
    auto made = baker({wallsLot(1, {kWallA}), wallsLot(2, {kWallB})});
    const std::string said = wrn::test::warned([&] { ASSERT_TRUE(stepUntil(*made, [&] { return made->done(); })); });
    EXPECT_EQ(resultLots(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(
        wrn::test::occurrences(said, "High lot imposters: pictures could not be kept in " + wrn::diag::utf8(cache())),
        1u)
        << said;
}

// Each failure skips its lot with its sentence, and the baker goes on with the next lot.
TEST_F(BakerTest, aLotThatFailsIsSkippedWithItsWarningAndTheNextIsBaked) {
    struct Case {
        const char* name;
        // The function gets the fixture and the baker as arguments because the cases are
        // captureless lambdas. It either arms a failure in the renderer or drives the baker to a
        // point and swaps a future.
        std::function<void(BakerTest&, ImposterBaker&)> fail;
        const char* said;
    };
    const Case cases[] = {
        {"build", [](BakerTest& t, ImposterBaker&) { t.renderer.failingPrepares = 1; },
         "High lot imposters: a lot could not be built: no memory left"},
        {"finish", [](BakerTest& t, ImposterBaker&) { t.renderer.failingTextures = 1; },
         "High lot imposters: a lot's pictures could not be finished: no memory left"},
        {"page filling, taken with the next pictures",
         [](BakerTest& t, ImposterBaker& made) {
             ASSERT_TRUE(t.untilDrawn(made));
             // One drawing is still pending, so the next pictures are taken back first, and that
             // is where the failed filling is noticed.
             ASSERT_EQ(Access::job(made)->drawings.size(), 1u);
             Access::job(made)->putting = failed<void>("no pages today");
         },
         "High lot imposters: a lot could not be built: no pages today"},
        {"page filling, taken before the finish",
         [](BakerTest& t, ImposterBaker& made) {
             ASSERT_TRUE(t.untilDrawn(made));
             // With no drawings left there are no pictures to take, so the baker goes on to the
             // finish and meets the failed filling there.
             Access::job(made)->drawings.clear();
             Access::job(made)->putting = failed<void>("no pages today");
         },
         "High lot imposters: a lot could not be built: no pages today"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        results.clear();
        // A warning is given once per place in the code until this call, and several cases expect
        // the same sentence, so each case starts afresh.
        wrn::diag::forgetWarnedSites();
        auto made = baker({wallsLot(1, {kWallA}), wallsLot(2, {kWallB})});
        const std::string said = wrn::test::warned([&] {
            // The failure is set up inside the capture because two of the cases already step the
            // baker.
            c.fail(*this, *made);
            ASSERT_TRUE(stepUntil(*made, [&] { return made->done(); }));
        });
        EXPECT_EQ(wrn::test::occurrences(said, c.said), 1u) << said;
        EXPECT_EQ(resultLots(), std::vector<std::uint32_t>{2});
    }
}

// One lot at a time: a step that hands a lot back starts no build, the next starts in the step after.
TEST_F(BakerTest, theNextLotStartsInTheStepAfterOneIsHandedBackAndDoneWaitsForEverything) {
    auto made = baker({wallsLot(1, {kWallA}), wallsLot(2, {kWallB})}, false);
    EXPECT_FALSE(made->done());
    made->step(kBudget);
    // Starting lot 1's build took it off the list, so only lot 2 waits.
    EXPECT_EQ(Access::waiting(*made).size(), 1u);
    Access::building(*made).wait();
    EXPECT_FALSE(made->done()) << "a finished build not yet taken";
    ASSERT_EQ(made->step(kBudget).size(), 1u);
    EXPECT_FALSE(Access::building(*made).valid());
    EXPECT_EQ(Access::waiting(*made).size(), 1u);
    EXPECT_TRUE(made->step(kBudget).empty());
    EXPECT_TRUE(Access::waiting(*made).empty());
    EXPECT_TRUE(Access::building(*made).valid());
    EXPECT_FALSE(made->done());
    ASSERT_TRUE(stepUntil(*made, [&] { return made->done(); }));
    // Lot 1 was returned to the direct step() call above and so isn't listed here.
    EXPECT_EQ(resultLots(), std::vector<std::uint32_t>{2});
}

TEST_F(BakerTest, theDestructorWaitsForARunningBuildAndARunningFinish) {
    for (const bool atFinish : {false, true}) {
        SCOPED_TRACE(atFinish ? "finish" : "build");
        // The latch is declared before the baker and the future, so it outlives the worker that
        // waits on it.
        std::latch held(1);
        (atFinish ? renderer.holdTextures : renderer.holdPrepare) = &held;
        auto made = baker({wallsLot(1, {kWallA})});
        if (atFinish) {
            // Only the finish is held in this round; the build and the drawing run normally until
            // the finish has begun.
            ASSERT_TRUE(stepUntil(*made, [&] { return Access::finishing(*made).valid(); }));
        } else {
            made->step(kBudget);
            ASSERT_TRUE(Access::building(*made).valid());
        }
        // The baker is destroyed on another thread, so this one can see the destructor block and
        // then open the latch.
        std::future<void> destroyed = std::async(std::launch::async, [&made] { made.reset(); });
        EXPECT_EQ(destroyed.wait_for(100ms), std::future_status::timeout);
        held.count_down();
        EXPECT_EQ(destroyed.wait_for(wrn::test::kEventBound), std::future_status::ready);
        // The latch ends with this round, so the renderer must not keep its address for the next
        // one.
        renderer.holdPrepare = renderer.holdTextures = nullptr;
    }
}

} // namespace
} // namespace app::bakertest::pipeline
