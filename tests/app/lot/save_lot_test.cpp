/*
 * Runs the lot save over a sample save folder, then reads the disk, the log and the callback
 * counters to see what it did. SaveLotTest owns the live lot and the folder's lock; a test takes
 * fresh sources, changes the fields it is about and passes them to saveLotFrom, which returns an
 * empty text on success and the reason otherwise. Refusals and a failed commit are judged by
 * comparing the folder before and after, successes by reading the files again. SavedCameraTest
 * needs no folder and checks savedCameraView alone; the last test joins both by saving such a view
 * into the lot.
 */
#include "app/lot/save_lot.h"

#include "app/live_lot/lot_life.h"
#include "content/lot/lot_reader.h"
#include "content/save/save_files.h"
#include "content/settings/cameras.h"
#include "formats/lot/lot_counters.h"
#include "formats/lot/lot_records.h"
#include "formats/nhood/fami.h"
#include "formats/nhood/famt.h"
#include "formats/nhood/ngbh.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/nhood/sdsc.h"
#include "formats/nhood/simi.h"
#include "formats/nhood/srel.h"
#include "formats/nhood/swaf.h"
#include "formats/objects/object_map.h"
#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "formats/scene/cobject.h"
#include "formats/scene/saved_camera.h"
#include "save_lot_checks.h"
#include "support/character_file.h"
#include "support/live_lot_fixture.h"
#include "support/program_output.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <unistd.h>

namespace app {
namespace {

using namespace savetest;

// The resources of a package by key, their bytes as read.
std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, Bytes>
resourcesOf(const fs::path& file) {
    wrn::dbpf::Package package(file);
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>, Bytes> resources;
    // Assignment by key means that if a package listed the same key twice, the later entry's bytes
    // would replace the earlier ones.
    for (const wrn::dbpf::IndexEntry& entry : package.entries)
        resources[{entry.key.type, entry.key.group, entry.key.instance, entry.key.instanceHigh}] = package.read(entry);
    return resources;
}

// The sample's played lot, made live as the game makes it, over the sample's save folder whose lock is held.
class SaveLotTest : public testing::Test {
protected:
    // The lock is taken on the folder that the already built lot fixture provides. A refused lock
    // is only recorded here, since ASSERT needs a function returning void and can't be used in a
    // constructor.
    SaveLotTest() {
        lock = std::make_unique<wrn::paths::SaveFolderLock>(lot.sample().save());
        EXPECT_TRUE(lock->held) << lock->refusal;
    }

    // Everything a plain, successful save needs, with the other callbacks left unset. The
    // simulation and the lock are raw pointers into this fixture and the two lambdas capture it,
    // so the result must not outlive the test. Each call builds a new value, so changes made to
    // one never reach the next.
    LotSaveSources sources() {
        LotSaveSources made;
        made.lotShown = true;
        made.simulation = lot.life->simulation.get();
        made.lotPackage = lot.sample().lotPackage();
        made.neighborhoodFolder = lot.sample().neighborhoodFolder();
        made.lotNumber = 1;
        made.lock = lock.get();
        made.settleHand = [this] { ++settled; };
        made.clearUnsavedMarks = [this] { ++cleared; };
        return made;
    }

    Files saveFolder() const { return filesBelow(lot.sample().save()); }

    // Declared before the lock on purpose: members are destroyed in reverse, so the lock on the
    // save folder is let go before the lot fixture that supplies the folder.
    wrn::test::LiveLotFixture lot;
    std::unique_ptr<wrn::paths::SaveFolderLock> lock;
    // Counts of calls to settleHand and clearUnsavedMarks. They tell how far a save got: a refusal
    // at the lock or earlier leaves both at 0, one after it moves only the first, and success
    // moves the second.
    int settled = 0;
    int cleared = 0;
};

// A table of sources each spoiled in one way. The rows run in one fixture over one folder, which
// works only because a refused save leaves nothing behind for the next row.
TEST_F(SaveLotTest, refusalsWriteNothingAndSettleTheHandOnlyPastTheLock) {
    // A neighborhood folder that exists but holds no package, so the refusal comes from reading
    // the package and not from a missing folder.
    const fs::path elsewhere = lot.sample().save() / "Neighborhoods" / "N002";
    fs::create_directories(elsewhere);
    const fs::path emptyLot = lot.sample().neighborhoodFolder() / "Lots" / "N001_Lot9.package";
    // A file of zero bytes is a different case from a missing one, which the Lot7 row covers; both
    // must end in the same refusal text.
    wrn::test::writeFile(emptyLot, "");
    const fs::path olderLot = lot.sample().neighborhoodFolder() / "Lots" / "N001_Lot8.package";
    {
        // The object map of a game older than the one whose records the save writes.
        wrn::dbpf::PackageImage image = wrn::dbpf::readImage(wrn::test::readFile(lot.sample().lotPackage()));
        // Without this flag a sample lacking the object map would be written out unchanged, and
        // the row would no longer test the version check.
        bool patched = false;
        for (wrn::dbpf::StoredResource& resource : image.resources)
            if (resource.key.type == wrn::objm::kResourceType && resource.key.instance == wrn::objm::kMapInstance) {
                // The patch below goes to a fixed byte offset, which points at the intended field
                // only while the resource's bytes are uncompressed.
                ASSERT_FALSE(resource.compressed);
                wrn::test::putU32(resource.bytes, 68, 193); // a version between those kept whole
                patched = true;
            }
        ASSERT_TRUE(patched);
        wrn::test::writeFile(olderLot, wrn::dbpf::writeImage(image));
    }
    struct Row {
        const char* name;
        // Applied to fresh sources for its row. The lambdas hold the paths above by reference, so
        // the table must be used within this test.
        std::function<void(LotSaveSources&)> change;
        std::string text;
        int settles;
    };
    const Row rows[] = {
        {"no lot shown", [](LotSaveSources& s) { s.lotShown = false; }, "no lot is being played", 0},
        {"no live lot", [](LotSaveSources& s) { s.simulation = nullptr; }, "no lot is being played", 0},
        {"no package path", [](LotSaveSources& s) { s.lotPackage.clear(); }, "no lot is being played", 0},
        {"no lock", [](LotSaveSources& s) { s.lock = nullptr; }, "the save folder is not held by this game", 0},
        {"lot package missing", [&](LotSaveSources& s) { s.lotPackage = emptyLot.parent_path() / "N001_Lot7.package"; },
         "the lot's package could not be read", 1},
        {"lot package empty", [&](LotSaveSources& s) { s.lotPackage = emptyLot; },
         "the lot's package could not be read", 1},
        {"neighborhood package missing", [&](LotSaveSources& s) { s.neighborhoodFolder = elsewhere; },
         "the neighborhood's package could not be read", 1},
        {"older object map", [&](LotSaveSources& s) { s.lotPackage = olderLot; },
         "the lot was last saved by an older version of the game, which Wrenhold cannot write yet", 1},
        {"changed Zora without its file",
         [&](LotSaveSources& s) {
             // Looks are given through a callback, so the bad path turns up only when the save
             // asks for them. That is after the hand has been settled, hence the 1 in this row.
             s.changedLooks = [&] {
                 ChangedLook look;
                 look.zora = lot.sample().zora()[0];
                 look.characterFile = lot.sample().neighborhoodFolder() / "Characters" / "gone.package";
                 return std::vector<ChangedLook>{look};
             };
         },
         "a character file could not be read", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset per row because the fixture is shared. The cleared counter is never reset: it has
        // to stay 0 through the whole table.
        settled = 0;
        // Taken after the extra lot files and the N002 folder were made, so these belong to the
        // state that must not change.
        const Files before = saveFolder();
        LotSaveSources changed = sources();
        row.change(changed);
        EXPECT_EQ(saveLotFrom(changed), row.text);
        EXPECT_EQ(settled, row.settles);
        EXPECT_EQ(cleared, 0);
        EXPECT_TRUE(saveFolder() == before) << "a refused save writes nothing";
        // The journal's place is beside the save folder, outside what the before and after
        // comparison covers, so it needs its own check.
        EXPECT_FALSE(fs::exists(lot.sample().save().parent_path() / "Save.wrenhold-journal"));
    }
}

// A lot saved right after loading, nothing touched: it loads again and its simulation runs.
TEST_F(SaveLotTest, anUntouchedLotSavesAndLoadsAgain) {
    const auto lotBefore = resourcesOf(lot.sample().lotPackage());
    const fs::path hoodPackage = lot.sample().neighborhoodPackage();
    const auto hoodBefore = resourcesOf(hoodPackage);
    // The raw file bytes, besides the resources by key: a difference here shows that the package
    // was really rewritten, even if many resources read the same.
    const Bytes lotBytesBefore = wrn::test::readFile(lot.sample().lotPackage());
    LotSaveSources saving = sources();
    // Success is an empty text, so the variable starts with something else; an empty value
    // afterwards can only have come from saveLotFrom.
    std::string text = "not run";
    const Logged log = logged([&] { text = saveLotFrom(saving); });
    ASSERT_EQ(text, "") << log.err;

    // The counts as the lot and neighborhood fills give them: every live object saved, none new.
    std::size_t objects = 0;
    // Counts the objects with a positive id that are not marked removed. The same count is
    // expected in the log line and in the reloaded lot.
    for (const auto& [id, object] : lot.life->simulation->world().objects)
        objects += id > 0 && !object->removed ? 1 : 0;
    const std::string line =
        "saved the lot: " + std::to_string(objects) + " objects, 0 of them new, 0 left out, 0 build records, " +
        std::to_string(lot.sample().zora().size()) + " Zora descriptions, 0 new character files, 0 looks, 0 faces";
    EXPECT_TRUE(wrn::test::hasLogLine(log.out, "info", line)) << log.out;
    EXPECT_EQ(cleared, 1) << "both marks of unsaved changes cleared";
    EXPECT_NE(wrn::test::readFile(lot.sample().lotPackage()), lotBytesBefore);

    const wrn::content::Lot loaded = wrn::content::loadLot(lot.sample().lotPackage());
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.objects.size(), objects);
    // Reading the lot's records is not enough: the saved package must also build a live
    // simulation. The null check comes before the ticks because they dereference it.
    app::LoadedSimulation again = app::loadSimulation(lot.sample().install(), lot.sample().lotPackage(), 1234u, {});
    ASSERT_TRUE(again.simulation);
    // No state is compared after these ticks. They show that the reloaded world can run, since an
    // exception or a crash in any of them fails the test.
    for (int tick = 0; tick < 100; ++tick)
        again.simulation->tick();

    // What the save doesn't write stays byte for byte.
    const std::set<std::uint32_t> lotTypes = {wrn::simi::kMagic,
                                              wrn::objm::kResourceType,
                                              wrn::objt::kResourceType,
                                              wrn::savedcamera::kType,
                                              wrn::xobj::kObjectResourceType,
                                              wrn::xobj::kPersonResourceType,
                                              wrn::xobj::kXmtoResourceType,
                                              wrn::cobject::kResourceType,
                                              wrn::srel::kResourceType,
                                              wrn::lotrecords::kRoutingAggregateType,
                                              wrn::dbpf::kCompressionDirectoryType};
    // The same for the neighborhood's package, whose set differs: only the relationship type srel
    // and the compression directory are in both.
    const std::set<std::uint32_t> hoodTypes = {wrn::fami::kResourceType,
                                               wrn::famt::kResourceType,
                                               wrn::lotrecords::kDnaIndexType,
                                               wrn::lotrecords::kNeighborCounterType,
                                               wrn::ngbh::kResourceType,
                                               wrn::nhood::kLotDescriptionType,
                                               wrn::nhood::kLotInfoType,
                                               wrn::sdsc::kResourceType,
                                               wrn::srel::kResourceType,
                                               wrn::swaf::kResourceType,
                                               wrn::dbpf::kCompressionDirectoryType};
    const auto lotAfter = resourcesOf(lot.sample().lotPackage());
    const auto hoodAfter = resourcesOf(hoodPackage);
    // Walks the resources from before the save, so a resource that was dropped is found as well as
    // one that was changed. The key's first part is its type.
    for (const auto& [key, bytes] : lotBefore)
        if (!lotTypes.contains(std::get<0>(key))) {
            // Checked first because at() throws on a missing key, which would end the test without
            // naming the type.
            ASSERT_TRUE(lotAfter.contains(key)) << std::hex << std::get<0>(key);
            EXPECT_EQ(lotAfter.at(key), bytes) << std::hex << std::get<0>(key);
        }
    for (const auto& [key, bytes] : hoodBefore)
        if (!hoodTypes.contains(std::get<0>(key))) {
            ASSERT_TRUE(hoodAfter.contains(key)) << std::hex << std::get<0>(key);
            EXPECT_EQ(hoodAfter.at(key), bytes) << std::hex << std::get<0>(key);
        }
}

TEST_F(SaveLotTest, theBuildRecordsAreWrittenOnlyForAKeptBuildChange) {
    // Loaded once, before either save, and lent to both by pointer, so it has to live past the
    // loop.
    const wrn::content::Lot model = wrn::content::loadLot(lot.sample().lotPackage());
    for (const bool changed : {false, true}) {
        LotSaveSources saving = sources();
        saving.buildModel = &model;
        saving.buildChanged = changed;
        std::string text = "not run";
        const Logged log = logged([&] { text = saveLotFrom(saving); });
        ASSERT_EQ(text, "") << log.err;
        // For false the text is found, the comparison with npos gives false, and that equals
        // changed; for true it must be absent. The space before the 0 matters: without it, a count
        // of 10 would also match.
        EXPECT_EQ(log.out.find(" 0 build records,") == std::string::npos, changed) << log.out;
    }
}

// The neighborhood's work file can't be written: the commit undoes itself and the marks stay.
TEST_F(SaveLotTest, aFailedCommitLeavesTheFolderAsItWasAndTheMarksSet) {
    const Files before = saveFolder();
    // Replaces the write call that the save goes through, for the whole process. Only the
    // neighborhood's work file fails; other writes reach the system, so the commit can be partly
    // under way when the error comes.
    wrn::content::saveFileCalls().write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        char name[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        // A descriptor carries no name, so the path is read from its link under /proc. readlink
        // adds no terminating zero, which is why the string is built from the length; on failure
        // the length is -1 and the write goes through normally.
        const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
        if (length > 0 && std::string(name, length).ends_with("N001_Neighborhood.package.wrenhold-new")) {
            // Mimics how write reports a full disk: -1 with the reason in errno.
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    };
    LotSaveSources saving = sources();
    const std::string text = saveLotFrom(saving);
    // Put back before the first expectation, because the replaced call is shared by every test
    // that follows in this process.
    wrn::content::useSystemFileCalls();
    EXPECT_EQ(text, "could not write N001_Neighborhood.package.wrenhold-new to the disk");
    EXPECT_TRUE(saveFolder() == before);
    EXPECT_EQ(cleared, 0);
}

// Changed looks over the sample's character files: the first Zora's file has an age data and so takes the new
// look, but no face of its age, so its new face is left out.
TEST_F(SaveLotTest, aChangedLookIsRewrittenAndAFaceThatCantBeRebuiltIsLeftOut) {
    // This file is replaced by a made one, so the test decides exactly which age data it holds.
    // The copy of its bytes is taken after that, so a later difference comes from the save alone.
    const fs::path file = lot.sample().characterFile(0);
    std::vector<wrn::test::RawEntry> entries;
    for (const wrn::test::SceneResource& resource : wrn::test::characterResources(
             wrn::test::ageDataValues({{"age", "16"}}, {{0x10008, {0}}}), {{0xEBCF3E27, 0, 1, 0}}))
        entries.push_back({resource.key.type,
                           resource.key.group,
                           resource.key.instance,
                           resource.key.instanceHigh,
                           resource.bytes,
                           {},
                           {}});
    wrn::test::writePackage(file, entries);
    const Bytes before = wrn::test::readFile(file);
    const std::int16_t zora = lot.sample().zora()[0];

    std::vector<std::int16_t> forgotten;
    std::vector<fs::path> refreshed;
    LotSaveSources saving = sources();
    saving.changedLooks = [&] {
        ChangedLook look;
        look.zora = zora;
        look.characterFile = file;
        // The outfit key 0x10008 is one the made age data already has. Its resource key differs
        // from the file's only in the third number, 2 instead of 1, so taking the new look must
        // alter the file.
        look.look.outfits[0x10008] = {{0xEBCF3E27, 0, 2, 0}};
        // Its being set is what asks for a new face, even with default contents.
        look.face = ChangedLook::NewFace{};
        return std::vector<ChangedLook>{look};
    };
    saving.forgetPickedFace = [&](std::int16_t id) { forgotten.push_back(id); };
    saving.refreshCharacterFile = [&](const fs::path& path) { refreshed.push_back(path); };
    std::string text = "not run";
    const Logged log = logged([&] { text = saveLotFrom(saving); });
    ASSERT_EQ(text, "") << log.err;

    // Leaving out the face is a warning and not a refusal: the text is empty, the look is counted
    // and the face is not.
    EXPECT_NE(log.err.find("save: a Zora's new face is left out: "), std::string::npos) << log.err;
    EXPECT_NE(log.out.find(" 1 looks, 0 faces"), std::string::npos) << log.out;
    EXPECT_NE(wrn::test::readFile(file), before);
    // The callback gets the rewritten file once, so whatever holds that file can read it again.
    EXPECT_EQ(refreshed, std::vector<fs::path>{file});
    EXPECT_TRUE(forgotten.empty()) << "the picked face waits for the next save";
}

TEST_F(SaveLotTest, theNewCharacterFilesAreCreatedAndTheirZoraKnowThem) {
    // 0 means not found and also ends the search, so the first id from 1 to 199 whose file matches
    // is kept.
    std::int16_t zora = 0; // the neighbor whose file is the second Zora's
    for (std::int16_t id = 1; id < 200 && zora == 0; ++id)
        if (lot.life->simulation->characterFile(id) == lot.sample().characterFile(1)) zora = id;
    ASSERT_NE(zora, 0);
    const fs::path made = lot.sample().neighborhoodFolder() / "Characters" / "N001_Made.package";
    LotSaveSources saving = sources();
    // The callback only hands over ids, paths and bytes; nothing exists at the new path until the
    // save writes it.
    saving.newCharacterFiles = [&](const fs::path& folder) {
        EXPECT_EQ(folder, lot.sample().neighborhoodFolder());
        wrn::sim::NewCharacterFiles files;
        files.files.push_back({zora, made, wrn::test::readFile(lot.sample().characterFile(1))});
        files.zoraIds = {zora};
        return files;
    };
    const fs::path picture = lot.sample().neighborhoodFolder() / "Thumbnails" / "N001_FamilyThumbnails.package";
    fs::create_directories(picture.parent_path());
    // The picture file starts with the bytes of character file 1 and the save is given those of
    // file 2, so finding the latter at the end proves that an existing file was replaced.
    wrn::test::writeFile(picture, wrn::test::readFile(lot.sample().characterFile(1)));
    const Bytes pictureBytes = wrn::test::readFile(lot.sample().characterFile(2));
    saving.familyPictureFile = [&] { return std::optional{std::pair{picture, pictureBytes}}; };
    std::string text = "not run";
    const Logged log = logged([&] { text = saveLotFrom(saving); });
    ASSERT_EQ(text, "") << log.err;
    EXPECT_NE(log.out.find(" 1 new character files, 0 looks"), std::string::npos) << log.out;
    EXPECT_EQ(wrn::test::readFile(made), wrn::test::readFile(lot.sample().characterFile(1)));
    EXPECT_EQ(wrn::test::readFile(picture), pictureBytes);
    // The id was found by its old path, so this shows that the live simulation was told of the new
    // file, besides the file being on disk.
    EXPECT_EQ(lot.life->simulation->characterFile(zora), made);
}

TEST_F(SaveLotTest, theMadeZoraLeftOutAreSaidAndTheLotIsStillSaved) {
    LotSaveSources saving = sources();
    saving.newCharacterFiles = [](const fs::path&) {
        wrn::sim::NewCharacterFiles files;
        // A reason with no files beside it. The save must log it as a warning, go on, and still
        // clear the unsaved marks.
        files.leftOut = "a look is missing";
        return files;
    };
    std::string text = "not run";
    const Logged log = logged([&] { text = saveLotFrom(saving); });
    EXPECT_EQ(text, "");
    EXPECT_TRUE(
        wrn::test::hasLogLine(log.err, "warning", "save: the Zora made this run are left out: a look is missing"))
        << log.err;
    EXPECT_EQ(cleared, 1);
}

// The camera as the game saves it.
class SavedCameraTest : public testing::Test {
protected:
    // An orbit with a different number in nearly every field, so that a value written to the wrong
    // place shows up. The distance, 25, and the zoom goal, 40, differ as in a camera still on its
    // way.
    SavedCameraTest() {
        orbit.config = wrn::camera::Config{};
        orbit.config->name = "Live";
        orbit.focus = {3, 4, 1.5f};
        orbit.yaw = 2;
        orbit.distance = 25;
        orbit.zoomGoal = 40;
        orbit.pitchMix = 0.25f;
        view.storey = 1;
        view.lowestStorey = -1;
        view.setWallMode(1);
    }
    Orbit orbit;
    LotView view;
};

TEST_F(SavedCameraTest, withoutAConfigurationNoViewIsHandedOn) {
    // The saved view carries the configuration along, so without one the answer is an empty
    // optional and not a view with a blank name.
    orbit.config.reset();
    EXPECT_FALSE(savedCameraView(orbit, view, {}, std::nullopt));
}

TEST_F(SavedCameraTest, aMovedCameraUnderAQuarterTurnIsCarriedIntoTheLotAndTheGamesAxes) {
    const wrn::scene::Transform placement = wrn::scene::Transform::at(100, 50, 2, std::numbers::pi_v<float> / 2);
    // The loaded focus and yaw differ from the orbit's, so the camera counts as moved and its view
    // is computed afresh instead of being copied from the loaded one.
    LoadedCamera loaded{{}, {0, 0, 0}, 0.5f};
    const auto saved = savedCameraView(orbit, view, placement, loaded);
    ASSERT_TRUE(saved);
    Orbit::Point local = orbit.focus;
    // The inverse placement takes the focus from world space into the lot's own space. The height,
    // for example, goes from 1.5 to -0.5 because the lot stands at 2.
    placement.rigidInverse().apply(local.data(), true);
    // The game's first two axes are swapped against the lot's: x takes the second coordinate and y
    // the first, while the height stays.
    EXPECT_EQ(saved->view.x, local[1]);
    EXPECT_EQ(saved->view.y, local[0]);
    EXPECT_EQ(saved->view.z, local[2]);
    const float turn = std::atan2(placement.m[4], placement.m[0]);
    // The lot's turn is taken off, and the axis swap makes the angle run the other way from a
    // quarter circle. fmod keeps the sign, so a negative result is lifted by a full circle: yaw 2
    // with no turn gives about -0.43 and becomes 5.85. The sum follows the expected float steps
    // because the result is compared exactly.
    float yaw = std::fmod(1.5707964f - (orbit.yaw - turn), 6.2831855f);
    if (yaw < 0) yaw += 6.2831855f;
    EXPECT_EQ(saved->view.yaw, yaw);
    EXPECT_GE(saved->view.yaw, 0);
    EXPECT_EQ(saved->view.distance, 25);
    // The zoom goal is saved, not the distance reached so far.
    EXPECT_EQ(saved->view.zoomDistance, 40);
    EXPECT_EQ(saved->view.value, 0.25f);
    // These fields carry integers as raw bits, so they are compared by bit pattern and not by
    // numeric value. The 2 equals storey 1 counted from the lowest storey, -1.
    EXPECT_EQ(std::bit_cast<std::int32_t>(saved->view.extra1), 2);
    EXPECT_EQ(std::bit_cast<std::int32_t>(saved->view.extra2), 1);
    EXPECT_EQ(saved->config.name, "Live");
}

TEST_F(SavedCameraTest, anUntouchedCameraWritesBackWhatItReadThoughItsHeightEased) {
    const wrn::scene::Transform placement = wrn::scene::Transform::at(100, 50, 2, 0.3f);
    LoadedCamera loaded;
    // Values that have no relation to the orbit, so they can appear in the result only by being
    // carried over.
    loaded.view.x = 1.25f;
    loaded.view.y = 7.5f;
    loaded.view.z = 0.125f;
    loaded.view.yaw = 5.5f;
    // Only the height differs from the orbit's focus, by 0.4. It must not count as a move, or
    // merely loading and saving would shift the stored camera a little each time.
    loaded.focus = {orbit.focus[0], orbit.focus[1], orbit.focus[2] - 0.4f};
    loaded.yaw = orbit.yaw;
    const auto saved = savedCameraView(orbit, view, placement, loaded);
    ASSERT_TRUE(saved);
    // Compared as bits, since a trip through the placement and back could change the last digits.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(saved->view.x), std::bit_cast<std::uint32_t>(1.25f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(saved->view.y), std::bit_cast<std::uint32_t>(7.5f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(saved->view.z), std::bit_cast<std::uint32_t>(0.125f));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(saved->view.yaw), std::bit_cast<std::uint32_t>(5.5f));

    // A pan alone keeps the loaded yaw; a turn alone keeps the loaded point.
    Orbit panned = orbit;
    // The point and the yaw are decided separately, so moving one must not cause the other to be
    // computed again.
    panned.focus[0] += 1;
    const auto afterPan = savedCameraView(panned, view, placement, loaded);
    EXPECT_NE(afterPan->view.x, 1.25f);
    EXPECT_EQ(afterPan->view.yaw, 5.5f);
    Orbit turned = orbit;
    turned.yaw += 0.5f;
    const auto afterTurn = savedCameraView(turned, view, placement, loaded);
    EXPECT_EQ(afterTurn->view.x, 1.25f);
    EXPECT_NE(afterTurn->view.yaw, 5.5f);
}

// Into the lot's own saved camera record.
TEST_F(SaveLotTest, theSavedCameraRecordHoldsTheLoadedViewOfAnUntouchedCamera) {
    // The record has to be in the package on disk before the save, which then updates it; both
    // sides find it by the name Live.
    addSavedCamera(lot.sample().lotPackage(), "Live");
    Orbit orbit;
    liveOrbitEasedSinceLoading(orbit);
    LotSaveSources saving = sources();
    // The view is worked out here and passed as a value, unlike the callbacks that the save calls
    // itself.
    saving.cameraView = savedCameraView(orbit, LotView{}, {}, viewLoadedForLiveOrbit());
    std::string text = "not run";
    const Logged log = logged([&] { text = saveLotFrom(saving); });
    ASSERT_EQ(text, "") << log.err;

    const std::optional<wrn::savedcamera::Slot> slot = savedCameraSlot(lot.sample().lotPackage(), "Live");
    ASSERT_TRUE(slot);
    // Exact equality, because an untouched camera's loaded numbers go back without any conversion.
    EXPECT_EQ(slot->x, 6.5f);
    EXPECT_EQ(slot->y, 8.25f);
    EXPECT_EQ(slot->z, 0.5f);
    EXPECT_EQ(slot->yaw, 1.0f);
}

} // namespace
} // namespace app
