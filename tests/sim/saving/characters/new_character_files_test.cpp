/*
 * Checks what `newCharacterFiles` returns for a whole characters folder: the names and numbers it
 * picks, the ids it reports and what remains when a Zora can't be made. Each test builds its own
 * `Save`, changes the folder or the world, calls `newFiles` and looks at `leftOut`, where an empty
 * text means nothing was refused. The files come back as paths and bytes and the folder stays as
 * it was, so the last test passes them to a `SaveWriter` to see them created, or refused without a
 * trace.
 */
#include "sim/saving/characters/new_character_files.h"

#include "sim/saving/characters/new_character_files_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wrn::sim {
namespace {

using namespace newfiles;

TEST(NewCharacterFiles, MakeNothingWithoutZoraAddedAndTakeTheIdsOfThoseWithFiles) {
    Save save;
    test::writeFile(save.folder / "Characters" / "damaged.package", test::bytesOf("not a package"));
    testing::internal::CaptureStderr();
    const NewCharacterFiles none = save.newFiles();
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.zoraIds.empty());
    EXPECT_EQ(none.leftOut, "");
    // Reading the folder would have met the damaged file, so the silence shows that it isn't
    // scanned when no Zora was added.
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::Not(testing::HasSubstr(kUnreadable)));
    fs::remove(save.folder / "Characters" / "damaged.package"); // the one warning is another test's

    // Both parents have entries in `files`, so their ids are reported though nothing is made for
    // them.
    save.world.addedNeighbors = {Save::kMother, Save::kFather};
    const NewCharacterFiles had = save.newFiles();
    EXPECT_TRUE(had.files.empty());
    EXPECT_EQ(had.zoraIds, (std::set<std::int16_t>{Save::kMother, Save::kFather}));
    EXPECT_EQ(had.leftOut, "");
}

// The own group named in front of the file's first geometry node.
std::string ownGroupOf(const NewCharacterFile& file) {
    dbpf::Package package{std::span<const std::uint8_t>(file.bytes)};
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key.type == 0x7BA3838C) {
            const rcol::Resource node = rcol::read(package.read(entry));
            // The group's text is 12 characters long: "#", "0x", eight digits and "!", as in
            // "#0x6f000001!".
            return std::get<rcol::GeometryNode>(node.blocks.at(0)).resource.name.substr(0, 12);
        }
    // Without a geometry node the empty text fails the caller's comparison, which is clearer than
    // an exception.
    return "";
}

// The Zoras are added as 12, then 9, so the expected order can't come from the order of adding.
// Their guids are chosen to collide: the newborn's adult face takes 0x5005, which is also the made
// Zora's guid.
TEST(NewCharacterFiles, MakeANewbornsAndAMadeZorasFilesInIdOrderUnderFreeNamesAndNumbers) {
    Save save;
    save.addMade(12, 0x5005);
    save.addNewborn(9, 0x5000);
    save.hood->neighbors[9].personData[65] = 0; // a boy, whose adult face takes the number 0x5005
    const NewCharacterFiles made = save.newFiles();
    // Asserted, not just expected, because the lines below index into `files`.
    ASSERT_EQ(made.leftOut, "");
    ASSERT_EQ(made.files.size(), 2u);
    EXPECT_EQ(made.zoraIds, (std::set<std::int16_t>{9, 12}));
    EXPECT_EQ(made.files[0].zoraId, 9);
    EXPECT_EQ(made.files[0].path, save.folder / "Characters" / "N001_User00001.package");
    EXPECT_EQ(made.files[1].zoraId, 12);
    EXPECT_EQ(made.files[1].path, save.folder / "Characters" / "N001_User00002.package");
    // The group's number runs along with the file name's: User00001 has 0x6f000001 and User00002
    // has 0x6f000002.
    EXPECT_EQ(ownGroupOf(made.files[0]), "#0x6f000001!");
    EXPECT_EQ(ownGroupOf(made.files[1]), "#0x6f000002!");
    for (const NewCharacterFile& file : made.files)
        EXPECT_NO_THROW(dbpf::verifyPackage(file.bytes));

    const auto key = [](std::uint32_t number, int age) {
        return hash::scenegraphKey(faceMaterialName(number, age, 0) + "_txmt");
    };
    // The newborn's set is only searched for the adult key, while the made Zora's is compared
    // whole: 0x5005 is already used by the file made just before, so its face moves on to 0x5006
    // and its glasses to 0x5007.
    const std::set<std::uint64_t> first = materialsOf(made.files[0].bytes);
    EXPECT_TRUE(first.contains(key(0x5005, 3)));
    EXPECT_EQ(materialsOf(made.files[1].bytes), (std::set<std::uint64_t>{key(0x5006, 3), key(0x5007, 3)}));

    // The fake's log shows the order of work: the newborn's questions come before the made Zora's,
    // as 9 is less than 12.
    std::vector<std::string> asked;
    for (const std::string& call : save.assets.calls)
        if (call.starts_with("newbornFaceShape") || call.starts_with("madeFaceShape") ||
            call.starts_with("newbornOutfit") || call.starts_with("newbornBrowFamily"))
            asked.push_back(call);
    EXPECT_EQ(asked, (std::vector<std::string>{"newbornOutfit 2 skinDominant hairDominant eyeDominant 77",
                                               "newbornBrowFamily 2 skinDominant hairDominant eyeDominant 77",
                                               "newbornFaceShape 3+4 eyes=1 skinDominant", "madeFaceShape face s"}));
}

// Names and contents follow different rules. A name counts as taken whatever its letter case, so
// n001_user00001.PACKAGE blocks number 1, but its material and packs record are ignored because
// the extension isn't exactly ".package".
TEST(NewCharacterFiles, ScanTheFoldersNamesMaterialsAndFirstPacksRecord) {
    Save save;
    save.addMade(12, 0x6000);
    const fs::path characters = save.folder / "Characters";
    // Taken: the own group's material; not: another group's, or one in a file whose extension isn't ".package".
    test::writeFile(characters / "n001_user00001.PACKAGE",
                    packageOf({{materialResource(adultMaterial(0x6001)), {1}}, {{0xEBFEE342, 0xFFFFFFFF, 1, 0}, {9}}}));
    // Number 0x6000 is taken here in the own group. 0x6001 appears in another group, so it stays
    // free.
    test::writeFile(characters / "other.package",
                    packageOf({{materialResource(adultMaterial(0x6000)), {1}},
                               {materialResource(adultMaterial(0x6001), 0x1C000000), {1}}}));
    // Holds a file name as text, which must not count: User00002 is still the name expected.
    test::writeFile(characters / "notes.txt", test::bytesOf("N001_User00002.package"));
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    ASSERT_EQ(made.files.size(), 1u);
    EXPECT_EQ(made.files[0].path.filename(), "N001_User00002.package");
    const auto resources = resourcesOf(made.files[0].bytes);
    // The face passes over 0x6000; the glasses' frame takes the next number.
    EXPECT_EQ(materialsOf(made.files[0].bytes),
              (std::set<std::uint64_t>{adultMaterial(0x6001), adultMaterial(0x6002)}));
    // The record {9} from the file in capitals must not get in; the one from
    // N001_User00000.package does.
    EXPECT_EQ(resources.at({0xEBFEE342, 0xFFFFFFFF, 1, 0}), kPacks);
}

TEST(NewCharacterFiles, TakeTheFirstPacksRecordMetAndRefuseEveryZoraWithoutOne) {
    Save save;
    save.addMade(12, 0x6000);
    const fs::path first = save.folder / "Characters" / "N001_User00000.package";
    // Two records in one file: the first, {7, 7}, is taken and the second left alone.
    test::writeFile(first,
                    packageOf({{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, {7, 7}}, {{0xEBFEE342, 0xFFFFFFFF, 2, 0}, {8}}}));
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    EXPECT_EQ(resourcesOf(made.files[0].bytes).at({0xEBFEE342, 0xFFFFFFFF, 1, 0}), (std::vector<std::uint8_t>{7, 7}));

    // Replaces the folder's one package with a readable one that has no packs record, so both the
    // newborn and the made Zora are refused for want of a start.
    test::writeFile(first, packageOf({{{kMaterialKey, 0xFFFFFFFF, 1, 0}, {1}}}));
    save.addNewborn(9, 0x7000);
    const NewCharacterFiles none = save.newFiles();
    EXPECT_EQ(none.leftOut, kNoStart);
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.zoraIds.empty());
}

TEST(NewCharacterFiles, PassOverADamagedFileWithOneWarningAndNoFileThatIsntRegular) {
    Save save;
    save.addMade(12, 0x6000);
    const fs::path characters = save.folder / "Characters";
    test::writeFile(characters / "a.package", test::bytesOf("not a package"));
    test::writeFile(characters / "b.package", test::bytesOf("nor this one"));
    // A readable package among damaged ones: its material must still count, which moves the face
    // from 0x6000 to 0x6001.
    test::writeFile(characters / "c.package", packageOf({{materialResource(adultMaterial(0x6000)), {1}}}));
    // Opening a FIFO to read blocks until someone opens it to write, so a scan that tried would
    // hang here.
    ASSERT_EQ(::mkfifo((characters / "pipe.package").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    // Runs on its own thread so that a hang becomes a failed check. `std::launch::async` is
    // needed: a deferred call would start at `get`, and `wait_for` would never report it ready.
    std::future<NewCharacterFiles> call = std::async(std::launch::async, [&] { return save.newFiles(); });
    const bool answered = call.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!answered) ::close(::open((characters / "pipe.package").c_str(), O_WRONLY)); // lets the stuck open end
    // An expectation, not an assertion, so that the call is still collected and the error capture
    // ended after a failure.
    EXPECT_TRUE(answered) << "the scan opened a FIFO";
    const NewCharacterFiles made = call.get();
    const std::string log = testing::internal::GetCapturedStderr();
    std::size_t warnings = 0;
    // Counts how often the warning occurs: two damaged files must give one, not two.
    for (std::size_t at = log.find(kUnreadable); at != std::string::npos; at = log.find(kUnreadable, at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1u) << log;
    ASSERT_EQ(made.leftOut, "");
    EXPECT_EQ(materialsOf(made.files[0].bytes),
              (std::set<std::uint64_t>{adultMaterial(0x6001), adultMaterial(0x6002)}));
}

TEST(NewCharacterFiles, MakeNoFileWhenAnyZorasCantBeMadeButKeepThoseThatHadOne) {
    Save save;
    save.addNewborn(9, 0x7000);
    save.addNewborn(10, 0x7100);
    // Neighbor 7 has neither a file nor an object type, so no face shape can be found for it. Zora
    // 9 could be made, yet gets no file either: one refusal empties the whole result.
    save.hood->neighbors[10].madeValues = {Save::kMother, 7};
    const NewCharacterFiles none = save.newFiles();
    EXPECT_EQ(none.leftOut, "a newborn's parent has no face shape");
    EXPECT_TRUE(none.files.empty());
    EXPECT_TRUE(none.zoraIds.empty());

    // A Zora that had its file stays among the ids, before and after the one that fails.
    save.world.addedNeighbors.insert(Save::kMother);
    save.world.addedNeighbors.insert(20);
    // The entry in the map is enough for a Zora to count as having a file; nothing is written at
    // this path.
    save.files[20] = save.folder / "Characters" / "x.package";
    const NewCharacterFiles kept = save.newFiles();
    EXPECT_EQ(kept.leftOut, "a newborn's parent has no face shape");
    EXPECT_TRUE(kept.files.empty());
    EXPECT_EQ(kept.zoraIds, (std::set<std::int16_t>{Save::kMother, 20}));
}

// A code source whose template group can't be read.
struct UnreadableTemplates : test::MemoryCodeSource {
    std::vector<KeyedResource> everyGroupResource(std::uint32_t) override {
        // This text must come back unchanged as `leftOut`, which shows that the exception is
        // caught and its message kept.
        throw std::runtime_error("DBPF: a resource's data lies past the end of the file");
    }
};

TEST(NewCharacterFiles, NeverThrowAndLeaveTheFolderAsItWas) {
    Save save;
    save.addNewborn(9, 0x7000);
    UnreadableTemplates code;
    // The types are copied so that the lookups of the newborn and its template succeed and the
    // failure comes from reading the template's resources.
    code.types = save.code.types;
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(save.folder / "Characters"))
            names.push_back(entry.path().filename().string());
        return names;
    };
    const std::vector<std::string> before = listing();
    const CharacterFileOf files = [&](std::int16_t id) -> std::optional<fs::path> {
        const auto found = save.files.find(id);
        return found == save.files.end() ? std::nullopt : std::optional<fs::path>(found->second);
    };
    // The looks are left empty because the one added Zora is a newborn, which has no made look.
    const NewCharacterFiles refused = newCharacterFiles(save.world, code, files, save.assets, save.folder, {});
    EXPECT_EQ(refused.leftOut, "DBPF: a resource's data lies past the end of the file");
    EXPECT_TRUE(refused.files.empty());
    // The same save succeeds with its own code source, and the listing is compared after both
    // calls, so neither a refusal nor a success may touch the folder.
    EXPECT_EQ(save.newFiles().leftOut, "");
    EXPECT_EQ(listing(), before);
}

// Brings in the neighborhood folder and the lock that `SaveWriter` is built with.
class NewCharacterFilesSave : public content::SaveFolderTest {};

TEST_F(NewCharacterFilesSave, QueueTheFilesToCreateAndLeaveNoneWhenTheCommitFails) {
    Save save;
    // Later scans and new names use this folder. The parents' entries still hold their old paths,
    // which serve as keys in the fake catalog.
    save.folder = neighborhood;
    // The fixture wrote its packs record to the first folder, so the new one needs its own before
    // any file can be started.
    test::writeFile(neighborhood / "Characters" / "N001_User00000.package",
                    packageOf({{{0xEBFEE342, 0xFFFFFFFF, 1, 0}, kPacks}}));
    save.addNewborn(9, 0x7000);
    save.addMade(12, 0x6000);
    const NewCharacterFiles made = save.newFiles();
    ASSERT_EQ(made.leftOut, "");
    ASSERT_EQ(made.files.size(), 2u);
    {
        content::SaveWriter writer(*lock);
        for (const NewCharacterFile& file : made.files)
            writer.add(file.path, file.bytes, content::SaveTarget::create);
        writer.commit();
    }
    for (const NewCharacterFile& file : made.files)
        EXPECT_EQ(test::readFile(file.path), file.bytes);

    // The next save makes new names; a failed commit leaves none of them.
    for (const NewCharacterFile& file : made.files)
        save.files[file.zoraId] = file.path;
    // Zoras 9 and 12 now have entries in `files`, so 10 is the only one left to make. Numbers 0 to
    // 2 are on disk, which gives User00003.
    save.addNewborn(10, 0x7100);
    const NewCharacterFiles next = save.newFiles();
    ASSERT_EQ(next.files.size(), 1u);
    EXPECT_EQ(next.files[0].path.filename(), "N001_User00003.package");
    // Makes the commit fail at this path. The replacement outlives the writer, so the system's
    // file calls must be put back before the next write.
    content::refuseSwapOnto(next.files[0].path);
    {
        content::SaveWriter writer(*lock);
        writer.add(next.files[0].path, next.files[0].bytes, content::SaveTarget::create);
        EXPECT_THROW(writer.commit(), content::SaveError);
    }
    content::useSystemFileCalls();
    EXPECT_FALSE(fs::exists(next.files[0].path));

    // A file of the same name made after the scan: the writer refuses, and nothing new is left.
    test::writeFile(next.files[0].path, content::packageOf("someone else's"));
    // The refusal may come from `add` or from `commit`, so both stand in the `try` and a flag
    // records that one of them threw.
    bool refused = false;
    try {
        content::SaveWriter writer(*lock);
        writer.add(next.files[0].path, next.files[0].bytes, content::SaveTarget::create);
        writer.commit();
    } catch (const content::SaveError&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // The file already there must keep its content: `SaveTarget::create` may not replace it.
    EXPECT_EQ(test::readFile(next.files[0].path), content::packageOf("someone else's"));
}

} // namespace
} // namespace wrn::sim
