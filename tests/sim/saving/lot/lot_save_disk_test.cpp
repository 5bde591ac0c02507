/*
 * Checks what is left on disk when a lot save is refused, fails or stops part way. The fixture
 * writes a played lot's package, restores matching objects into a World, and saves by reading the
 * file, filling the image and committing the bytes through SaveWriter. Each test then compares the
 * file with its old or new bytes and checks that the folder holds nothing else.
 */
#include "sim/saving/lot/lot_save.h"

#include "content/save/save_files.h"
#include "content/save/save_writer.h"
#include "sim/saving/lot/lot_records_fixture.h"
#include "support/failure.h"
#include "support/forked_child.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace wrn::sim {
namespace {

using namespace savefixture;
namespace fs = std::filesystem;

// A played lot saved the way the game saves it: the package read, filled, written and committed through the
// journaled save; a refusal hands the writer nothing.
class LotSaveOnDisk : public content::SaveFolderTest {
protected:
    const fs::path lotFile = neighborhood / "Lots" / "N001_Lot7.package";
    const Bytes old = playedLotPackage({}).build();
    World world;
    TypeOwners owners;
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(256, 5);

    // The base class is set up first, because the package is written inside the folder it
    // provides.
    void SetUp() override {
        SaveFolderTest::SetUp();
        test::writeFile(lotFile, old);
        place(3, kChairGuid, 1);
        place(kZoraPlace, kZoraGuid, 2);
        place(kLampPlace, kLampGuid, 8);
        // Object 9 is not in the package's listing, so the save meets it as a new object beside
        // the listed 3, 5 and 6.
        place(9, kChairGuid, 1);
    }

    // The id is also written into the object's own data, so that the two agree as they do in play.
    void place(int id, std::uint32_t guid, std::uint16_t kind) {
        SimObject& object = *world.restore(id, kGroup, definitionFor(guid, kind));
        object.objectData[object_data::kOwnId] = static_cast<std::int16_t>(id);
    }

    // Works on an image in memory and never touches the file, so it also serves to compute the
    // expected bytes.
    Bytes filled() {
        dbpf::PackageImage image = dbpf::readImage(test::readFile(lotFile));
        fillLotPackage(image, world, globals, 9, owners, nullptr);
        return dbpf::writeImage(image);
    }

    // The bytes are filled before the writer exists. A refusal therefore throws out of here with
    // nothing added or committed.
    void saveLot() {
        Bytes bytes = filled();
        content::SaveWriter writer(*lock);
        writer.add(lotFile, std::move(bytes), content::SaveTarget::replace);
        writer.commit();
    }

    std::vector<std::string> onlyTheLot() const { return {"Saves/Neighborhoods/N001/Lots/N001_Lot7.package"}; }
};

TEST_F(LotSaveOnDisk, aRefusalLeavesThePackageAsItWas) {
    addMadeNeighbor(world);
    place(10, kMadeGuid, 2);
    EXPECT_EQ(test::failureOf([&] { saveLot(); }), kMadeZoraRefusal);
    EXPECT_EQ(test::readFile(lotFile), old);
    EXPECT_EQ(filesLeft(), onlyTheLot()) << "no work file or journal";
}

TEST_F(LotSaveOnDisk, aCommitFailingAtItsSwapLeavesTheOldFile) {
    content::refuseSwapOnto(lotFile);
    EXPECT_THROW(saveLot(), content::SaveError);
    // The normal file calls must be back before the checks below and before later tests in the
    // same process.
    content::useSystemFileCalls();
    EXPECT_EQ(test::readFile(lotFile), old);
    EXPECT_EQ(filesLeft(), onlyTheLot());
}

TEST_F(LotSaveOnDisk, aCommitStoppedPartWayIsUndoneOrKeptByTheRecovery) {
    const Bytes saved = filled();
    // If both were equal, the loop could not tell an undone save from a kept one.
    ASSERT_NE(saved, old);
    for (auto [step, endsNew] :
         {std::pair{content::SaveStep::targetSwapped, false}, std::pair{content::SaveStep::journalDone, true}}) {
        // Each pass starts from the old file, so the second does not depend on what the first
        // recovery left.
        test::writeFile(lotFile, old);
        int exitCode = test::runInChild([&, step = step] {
            content::saveFileCalls().reached = [step](content::SaveStep reached, std::size_t) {
                // _exit ends the child at once, with no destructors or exit handlers, so the
                // writer gets no chance to tidy up, much as in a crash. The hook is set in the
                // child's copy of memory and does not affect the parent.
                if (reached == step) _exit(0);
            };
            saveLot();
        });
        ASSERT_EQ(exitCode, 0);
        // Stopped after the swap but before the journal is done, the save is undone and the old
        // bytes return. Stopped once the journal is done, it counts as finished and the new bytes
        // stay.
        content::RecoveryResult recovery = content::recoverInterruptedSave(*lock);
        EXPECT_EQ(recovery.problem, "");
        EXPECT_EQ(test::readFile(lotFile), endsNew ? saved : old) << static_cast<int>(step);
        EXPECT_EQ(filesLeft(), onlyTheLot()) << static_cast<int>(step);
    }
}

} // namespace
} // namespace wrn::sim
