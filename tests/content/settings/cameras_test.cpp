/*
 * Builds small installs in a temporary folder and checks two lookups over them: cameras read from
 * text files, and effects merged from packages. Each pack first gets an objects package, from
 * whose path its Res folder is derived. Where packs compete, the later pack wins, whatever order
 * the test wrote them in. The effects tests also follow the state kept in EffectsFiles:
 * constructing it lists the packages, the first call to all() reads them, and later calls answer
 * from that result.
 */
#include "content/settings/cameras.h"

#include "support/effects_writer.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::string_view kBase = "Base/TZData/Res";
constexpr std::string_view kCampus = "The Zora 2 Campus Life/TZData/Res";
constexpr std::string_view kNightfall = "Nightfall/TZData/Res";

// Writes a package holding one small entry. The tests need it only so that the pack is found, so
// its content never matters to them.
void writeObjects(const fs::path& file) {
    test::RawPackageBuilder builder;
    builder.add(0x10, 0x20, 1, {1});
    test::writeFile(file, builder.build());
}

// The res argument is relative to the install, and the file name is taken as given, so a test can
// choose the extension and the position in name order.
void writeCameras(const test::TempFolder& install, std::string_view res, std::string_view file, std::string_view text) {
    test::writeFile(install / res / "UserData/Cameras" / file, text);
}

// The packages are written Nightfall first and Campus last, yet the result must be Base, Campus,
// Nightfall, so creation order plays no part. Base has two packages under the same Res folder,
// which must still give a single entry.
TEST(ResFolders, ListsEachPacksResFolderOnceInPackOrder) {
    test::TempFolder install;
    writeObjects(install / kNightfall / "Objects/objects.package");
    writeObjects(install / kBase / "Objects/objects.package");
    writeObjects(install / kBase / "StuffPack/Objects/spobjects.package");
    writeObjects(install / kCampus / "Objects/objects.package");
    EXPECT_THAT(cameras_detail::resFolders(install.path()),
                ElementsAre(install / kBase, install / kCampus, install / kNightfall));
}

// Works on paths alone: the test creates none of these folders. The climb from the package stops
// at the install, so a Res folder higher up must not be taken for a pack's own.
TEST(ResFolders, NeverWalksAboveThePacksOwnFolder) {
    fs::path install = "/games/Zora";
    struct Row {
        fs::path package;
        std::optional<fs::path> res;
    };
    // In the second row the climb passes Objects and StuffPack before it meets RES, which matches
    // in any case and comes back as spelled. The last two rows do hold a Res folder, but it is not
    // below /games/Zora, so they give nothing.
    const Row rows[] = {
        {install / "Base/TZData/Res/Objects/objects.package", install / "Base/TZData/Res"},
        {install / "Base/TZData/RES/StuffPack/Objects/spobjects.package", install / "Base/TZData/RES"},
        {install / "Res/Objects/objects.package", install / "Res"},
        {install / "Pack/TZData/Objects/objects.package", std::nullopt},
        {"/Res/Objects/objects.package", std::nullopt},
        {"/games/Res/Zora/Pack/Objects/objects.package", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(cameras_detail::resFolderOf(install, row.package), row.res) << row.package;
}

// Three rules decide between cameras of one name: a later pack beats an earlier one, then a later
// file name, then a later line in the file. For Lot, b.TXT beats a.txt and its second line beats
// its first, which gives base-b-later.
TEST(FindCamera, TakesTheLaterPackFileAndCamera) {
    test::TempFolder install;
    writeObjects(install / kBase / "Objects/objects.package");
    writeObjects(install / kCampus / "Objects/objects.package");
    writeCameras(install, kBase, "a.txt", "camera Neighborhood base\ncamera Lot base-a\n");
    writeCameras(install, kBase, "b.TXT", "camera Lot base-b\ncamera Lot base-b-later\n");
    // This name sorts after the other files of the pack, so Lot would become "notes" if an
    // extension other than txt, in any case, were accepted.
    writeCameras(install, kBase, "notes.text", "camera Lot notes\n");
    writeCameras(install, kBase, ".txt", "camera Lot hidden\n");
    writeCameras(install, kBase, "c.txt", "camera Build base-c\n");
    writeCameras(install, kCampus, "z.txt", "camera Neighborhood ep1\n");

    EXPECT_EQ(findCamera(install.path(), "Neighborhood")->secondName, "ep1");
    EXPECT_EQ(findCamera(install.path(), "Lot")->secondName, "base-b-later");
    EXPECT_EQ(findCamera(install.path(), "Build")->secondName, "base-c");
    // Camera names must match exactly, unlike the file extension: "lot" does not find "Lot".
    EXPECT_EQ(findCamera(install.path(), "lot"), std::nullopt);
    EXPECT_EQ(findCamera(install.path(), "Missing"), std::nullopt);
}

TEST(FindCamera, TakesACameraFileLinkOnlyWhereItLeadsInsideTheInstall) {
    test::TempFolder install;
    test::TempFolder elsewhere;
    writeObjects(install / kBase / "Objects/objects.package");
    writeCameras(install, kBase, "a.txt", "camera Lot base\ncamera Build base\n");
    test::writeFile(install / kBase / "Shared/build.text", "camera Build linked\n");
    test::writeFile(elsewhere / "lot.text", "camera Lot outside\n");
    // As b.txt this link comes after a.txt, so following it would turn Lot into "outside". The
    // next link has the same advantage over a.txt but ends inside the install, so its camera does
    // replace Build.
    fs::create_symlink(elsewhere / "lot.text", install / kBase / "UserData/Cameras/b.txt");
    fs::create_symlink(install / kBase / "Shared/build.text", install / kBase / "UserData/Cameras/c.txt");

    EXPECT_EQ(findCamera(install.path(), "Lot")->secondName, "base");
    EXPECT_EQ(findCamera(install.path(), "Build")->secondName, "linked");
}

TEST(FindCamera, LeavesOutAFileLargerThan1MiBWithALineOnce) {
    test::TempFolder install;
    writeObjects(install / kBase / "Objects/objects.package");
    writeCameras(install, kBase, "a.txt", "camera Lot small\n");
    std::string big = "camera Lot big\n";
    // The filler makes the file exactly one byte longer than the limit. Since b.txt comes after
    // a.txt, only leaving it out lets "small" win.
    writeCameras(install, kBase, "b.txt", big + std::string(kMaxCameraFileSize + 1 - big.size(), '#'));
    testing::internal::CaptureStderr();
    EXPECT_EQ(findCamera(install.path(), "Lot")->secondName, "small");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("cameras: a camera file larger than 1 MB is left out"));

    // A file of exactly the limit is still read, so the same camera now wins as the later one.
    writeCameras(install, kBase, "b.txt", big + std::string(kMaxCameraFileSize - big.size(), '#'));
    EXPECT_EQ(findCamera(install.path(), "Lot")->secondName, "big");
}

// The unreadable entry comes after a.txt in name order, and the camera already found must survive
// it.
TEST(FindCamera, PassesOverACameraFileThatCannotBeRead) {
    test::TempFolder install;
    writeObjects(install / kBase / "Objects/objects.package");
    writeCameras(install, kBase, "a.txt", "camera Lot readable\n");
    fs::create_directories(install / kBase / "UserData/Cameras/b.txt"); // a folder where a file should be
    EXPECT_EQ(findCamera(install.path(), "Lot")->secondName, "readable");
}

// An effects resource with one effect of level 1 under each name.
std::vector<std::uint8_t> effectsOf(std::vector<std::string> names) {
    effects::File file;
    test::EffectsLayout layout;
    for (const std::string& name : names) {
        // The index is the list's size before the effect is added, so the first name gets 0.
        // Taking it after the push_back would point each name one effect too far.
        layout.names.emplace_back(name, static_cast<std::uint32_t>(file.effects.size()));
        file.effects.push_back(effects::VisualEffect{0, 1, 0, {}});
    }
    return test::writeEffectsFile(file, layout);
}

// Each pair becomes a resource of its own, with its name at local index 0. An empty list still
// gives a valid package, one without any effects resource.
void writeEffects(const fs::path& file, std::vector<std::pair<std::uint32_t, std::string>> descriptions) {
    test::RawPackageBuilder builder;
    for (const auto& [instance, name] : descriptions)
        builder.add(kEffectsType, 0, instance, effectsOf({name}));
    builder.add(0x12345678, 0, 1, {1, 2, 3}); // another type, not read
    test::writeFile(file, builder.build());
}

// All three packs exist for each test, but an effects package is there only where the test writes
// one. Campus never gets one, so the tests also cover a pack without effects.
class Effects : public testing::Test {
protected:
    void SetUp() override {
        writeObjects(install / kBase / "Objects/objects.package");
        writeObjects(install / kNightfall / "Objects/objects.package");
        writeObjects(install / kCampus / "Objects/objects.package");
    }
    test::TempFolder install;
};

// This order is the reverse of the one resFolders gives, so that the later pack comes first when
// instances are equal. Listing must not read anything yet, which is why the read flag is still
// false.
TEST_F(Effects, ListsThePacksPackagesLastPackFirst) {
    writeEffects(install / kBase / "Effects/effects.package", {});
    writeEffects(install / kNightfall / "Effects/effects.package", {});
    EffectsFiles files(install.path());
    EXPECT_THAT(files.packages, ElementsAre(install / kNightfall / "Effects/effects.package",
                                            install / kBase / "Effects/effects.package"));
    EXPECT_FALSE(files.read);
}

// The merged order is instance 3 from Base, then instance 5 from Nightfall, then instance 5 from
// Base. Each resource numbers its only effect 0, so merging has to shift the indices to 0, 1 and
// 2.
TEST_F(Effects, MergesByInstanceAndThenLaterPackFirstAndReadsOnce) {
    writeEffects(install / kBase / "Effects/effects.package", {{5, "base5"}, {3, "base3"}});
    writeEffects(install / kNightfall / "Effects/effects.package", {{5, "ep2_5"}});
    EffectsFiles files(install.path());

    testing::internal::CaptureStdout();
    const effects::File* merged = files.all();
    std::string log = testing::internal::GetCapturedStdout();
    ASSERT_NE(merged, nullptr);
    ASSERT_EQ(merged->effects.size(), 3u);
    EXPECT_THAT(merged->names.at("base3"), ElementsAre(0u));
    EXPECT_THAT(merged->names.at("ep2_5"), ElementsAre(1u));
    EXPECT_THAT(merged->names.at("base5"), ElementsAre(2u));
    // The log counts effects resources, not packages: two packages hold three of them.
    EXPECT_THAT(log, HasSubstr("effects: 3 files, 3 names, read in "));

    fs::remove(install / kBase / "Effects/effects.package"); // a second call reads nothing again
    EXPECT_EQ(files.all(), merged);
    // The search by name ignores case and returns the whole merged set, not a single effect.
    EXPECT_EQ(files.with("EP2_5"), merged);
    EXPECT_EQ(files.with("missing"), nullptr);
}

// Nightfall's broken package comes first in the list, so this shows that reading goes on to the
// packages after it.
TEST_F(Effects, PassesOverAnUnreadablePackageWithOneWarning) {
    test::writeFile(install / kNightfall / "Effects/effects.package", "not a package");
    writeEffects(install / kBase / "Effects/effects.package", {{1, "kept"}});
    EffectsFiles files(install.path());
    testing::internal::CaptureStderr();
    const effects::File* merged = files.all();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("effects.package can't be read and is passed over: "));
    ASSERT_NE(merged, nullptr);
    EXPECT_TRUE(merged->names.contains("kept"));
}

TEST_F(Effects, GivesNullAndLogsNothingWhenNothingCanBeRead) {
    test::RawPackageBuilder builder;
    // The type is right but the three bytes can't be decoded, so the package opens and the
    // resource in it fails.
    builder.add(kEffectsType, 0, 1, {9, 9, 9}); // no effects description
    test::writeFile(install / kBase / "Effects/effects.package", builder.build());
    EffectsFiles files(install.path());
    testing::internal::CaptureStdout();
    EXPECT_EQ(files.all(), nullptr);
    EXPECT_EQ(files.with("anything"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // A failed read also counts as done, so the flag tells that reading was tried, not that it
    // gave anything.
    EXPECT_TRUE(files.read);
}

} // namespace
} // namespace wrn::content
