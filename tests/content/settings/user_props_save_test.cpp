/*
 * Saves options into a temporary save folder and checks the answer, the log and the exact bytes
 * left on disk. A save edits the text of the existing file, or of a template when there is none,
 * and goes through a work file named userProps.xml.wrenhold-new. The failure tests therefore check
 * that userProps.xml keeps its old content. saveUserProps and saveUserString write to
 * userProps.xml, while saveZelProps writes to wrenholdProps.xml beside it.
 */
#include "content/settings/user_props.h"

#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

// The text a missing file starts from, with \r\n line ends. It is compared byte for byte below, so
// it must change together with the template used by the save.
constexpr std::string_view kTemplate = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cGZPropertySetString>\r\n"
                                       "</cGZPropertySetString>\r\n";

std::string readText(const fs::path& file) {
    std::vector<std::uint8_t> bytes = test::readFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// GoogleTest builds a new fixture for each test, so each gets its own folder. The Config folder is
// not created here; one test depends on the save making it.
class UserPropsSave : public testing::Test {
protected:
    // The save's answer and what it logged.
    std::pair<bool, std::string> logged(const std::function<bool()>& save) {
        testing::internal::CaptureStderr();
        // Run before the return statement, because the captured text must be fetched after the
        // save has logged.
        bool saved = save();
        return {saved, testing::internal::GetCapturedStderr()};
    }

    // Must stay first: members are initialized in the order of declaration, and the paths below
    // are built from this one.
    test::TempFolder save;
    fs::path config = save / "Config";
    fs::path userFile = config / "userProps.xml";
    fs::path ownFile = config / "wrenholdProps.xml";
};

// The tests that read the log come first: each warning is logged once per run from its source line.
TEST_F(UserPropsSave, NamesTheFileItSavesInItsMessages) {
    test::writeFile(ownFile, "<cGZPropertySetString>\n"); // no closing tag to add an option before
    auto [saved, log] = logged([&] { return saveZelProps(save.path(), {{"newOption", {"1", false}}}); });
    EXPECT_FALSE(saved);
    EXPECT_THAT(log, HasSubstr("user options: wrenholdProps.xml has no settings list, so the options are not saved"));
    EXPECT_THAT(log, Not(HasSubstr("userProps.xml")));
    EXPECT_EQ(readText(ownFile), "<cGZPropertySetString>\n");
}

TEST_F(UserPropsSave, KeepsAFileWhoseStatusCannotBeToldInsteadOfStartingOver) {
    fs::create_directories(config);
    fs::create_symlink("userProps.xml", userFile); // a link to itself: its status is an error, not "not found"
    // If the error were taken for a missing file, the save would start from the template and
    // replace the link.
    auto [saved, log] = logged([&] { return saveUserProps(save.path(), {{"a", {"1", false}}}); });
    EXPECT_FALSE(saved);
    EXPECT_THAT(log, HasSubstr("user options: userProps.xml can't be read, so the options are not saved"));
    EXPECT_TRUE(fs::is_symlink(userFile));
    EXPECT_FALSE(fs::exists(config / "userProps.xml.wrenhold-new"));

    fs::remove(userFile);
    // The closing tag is there, so the size alone makes this save fail. The tag is 23 bytes long,
    // which is the 23 in the size check below.
    test::writeFile(userFile, std::string(kMaxPropsFileSize + 1, ' ') + "</cGZPropertySetString>");
    EXPECT_FALSE(saveUserProps(save.path(), {{"a", {"1", false}}}));
    EXPECT_EQ(fs::file_size(userFile), kMaxPropsFileSize + 1 + 23);
}

TEST_F(UserPropsSave, StartsAMissingFileFromTheTemplateInANewConfigFolder) {
    ASSERT_TRUE(saveUserProps(save.path(), {{"zoom", {"2", false}}, {"audio", {"true", true}}}));
    // The new lines go in front of the closing tag in key order, audio before zoom, although zoom
    // was given first. The flag beside the value picks the element: true gives AnyBoolean, false
    // AnyUint32.
    EXPECT_EQ(readText(userFile), std::string(kTemplate.substr(0, kTemplate.rfind("</cGZ"))) +
                                      "  <AnyBoolean key=\"audio\" type=\"0xcba908e1\">true</AnyBoolean>\r\n"
                                      "  <AnyUint32 key=\"zoom\" type=\"0xeb61e4f7\">2</AnyUint32>\r\n"
                                      "</cGZPropertySetString>\r\n");
    EXPECT_FALSE(fs::exists(config / "userProps.xml.wrenhold-new"));
    // Mode 0644. Masking with perms::all leaves the set-ID and sticky bits out of the comparison.
    EXPECT_EQ(fs::status(userFile).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    // The file exists by now, so this save adds to it. The value has a point, which a string may
    // contain but a number may not.
    ASSERT_TRUE(saveUserString(save.path(), "town", "Old.Town"));
    EXPECT_EQ(readUserProps(save.path()).values.at("town"), "Old.Town");
    ASSERT_TRUE(saveZelProps(save.path(), {{"own", {"false", true}}}));
    EXPECT_EQ(readZelProps(save.path()).flag("own"), false);
    EXPECT_FALSE(readUserProps(save.path()).values.contains("own"));
}

TEST_F(UserPropsSave, ChangesOnlyTheValueBytesOfAnExistingFile) {
    // The XML comment, the tabs, the plain \n line ends and the element of another type must all
    // survive the save.
    std::string original = "<?xml version=\"1.0\"?>\n<!-- kept -->\n<cGZPropertySetString>\n"
                           "\t<AnyUint32 key=\"zoom\" type=\"0xeb61e4f7\">2</AnyUint32>\n"
                           "\t<AnyFloat32 key=\"unknown\" type=\"0xabc78708\">1.25</AnyFloat32>\n"
                           "</cGZPropertySetString>\n";
    test::writeFile(userFile, original);
    ASSERT_TRUE(saveUserProps(save.path(), {{"zoom", {"100", false}}}));
    std::string expected = original;
    // Searching for ">2<" finds the value and not some other 2; the + 1 steps past the ">".
    expected.replace(expected.find(">2<") + 1, 1, "100");
    EXPECT_EQ(readText(userFile), expected);
}

TEST_F(UserPropsSave, WritesNothingWhenAnOptionCannotBeSaved) {
    std::string original(kTemplate);
    test::writeFile(userFile, original);
    // "a" is applied first; "b" fails, so nothing of the text reaches the file.
    EXPECT_FALSE(saveUserProps(save.path(), {{"a", {"1", false}}, {"b", {"-x", false}}}));
    // A string value may not contain a blank.
    EXPECT_FALSE(saveUserString(save.path(), "c", "two words"));
    EXPECT_EQ(readText(userFile), original);
    EXPECT_FALSE(fs::exists(config / "userProps.xml.wrenhold-new"));
}

TEST_F(UserPropsSave, NeverWritesThroughALinkPlantedAtTheWorkFile) {
    std::string original(kTemplate);
    test::writeFile(userFile, original);
    fs::path elsewhere = save / "elsewhere.txt";
    test::writeFile(elsewhere, "not to be touched");
    fs::create_symlink(elsewhere, config / "userProps.xml.wrenhold-new");

    // Following the link would overwrite elsewhere.txt, so the save has to fail here, while an
    // ordinary leftover file at the same place is reused.
    EXPECT_FALSE(saveUserProps(save.path(), {{"a", {"1", false}}}));
    EXPECT_EQ(readText(elsewhere), "not to be touched");
    EXPECT_EQ(readText(userFile), original);
}

TEST_F(UserPropsSave, ReusesAWorkFileThatAFailedSaveLeftBehind) {
    test::writeFile(userFile, kTemplate);
    // Longer than the whole new text, so without truncation some of the x bytes would remain after
    // the closing tag.
    test::writeFile(config / "userProps.xml.wrenhold-new", std::string(5000, 'x'));
    ASSERT_TRUE(saveUserProps(save.path(), {{"a", {"1", false}}}));
    EXPECT_EQ(readUserProps(save.path()).values.at("a"), "1");
    EXPECT_EQ(readText(userFile).find("xx"), std::string::npos); // truncated, not overwritten in part
}

TEST_F(UserPropsSave, FailsWithoutTouchingTheFileWhenTheWorkFileCannotBeWritten) {
    std::string original(kTemplate);
    test::writeFile(userFile, original);
    fs::create_directories(config / "userProps.xml.wrenhold-new"); // a folder where the work file goes
    // The work file can't be opened over a folder. The save must notice this before it changes
    // userProps.xml.
    EXPECT_FALSE(saveUserProps(save.path(), {{"a", {"1", false}}}));
    EXPECT_EQ(readText(userFile), original);
}

} // namespace
} // namespace wrn::content
