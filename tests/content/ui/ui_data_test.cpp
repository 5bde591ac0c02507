/*
 * Checks how user interface data is gathered from an install folder and read back. A test lays out
 * small packages on disk, builds the object over them, and asks for scripts, pictures or texts by
 * group and instance. When several packages hold the same resource, the one added last answers, so
 * the order tests write different texts under one key and look at which comes back. Downloads are
 * loaded outside the object and taken in when it is built, so they must be chosen before that.
 */
#include "content/ui/ui_data.h"

#include "content/downloads/downloads.h"
#include "formats/hash.h"
#include "support/raw_package.h"
#include "support/synthetic_install.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::string_view kBase = "The Zora 2";
constexpr std::string_view kLater = "EP1";
constexpr std::uint32_t kGroup = 0x7F001234;
constexpr std::uint32_t kOwnGroup = 0xFFFFFFFF; // a text package's own group

using test::stringTable;
using test::tableEntry;
using test::Text;
using test::writePackage;
using test::writeTexts;

// A true-colour TGA of one row, every pixel the same colour.
std::vector<std::uint8_t> tgaRow(std::uint16_t width) {
    test::TgaHead head;
    head.width = width;
    head.height = 1;
    std::vector<std::uint8_t> data;
    for (std::uint16_t x = 0; x < width; ++x)
        data.insert(data.end(), {0x30, 0x20, 0x10}); // B, G, R
    return test::tgaFile(head, data);
}

class UiDataTest : public testing::Test {
protected:
    // The downloads are the run's own; every test starts and ends without any.
    void SetUp() override { chooseDownloadsOf(emptySaves); }
    void TearDown() override { chooseDownloadsOf(emptySaves); }

    // The folder is created if needed, since emptySaves names one that scratch has not made.
    // Loading from it replaces what an earlier test loaded.
    void chooseDownloadsOf(const fs::path& folder) {
        fs::create_directories(folder);
        loadDownloads(folder, {});
    }

    // Builds with the console captured, so a test sees whatever the constructor printed.
    std::unique_ptr<UiData> open() {
        // A constructor that throws would leave both captures running, and GoogleTest allows one
        // of each at a time. Tests that expect a throw therefore build UiData themselves.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto data = std::make_unique<UiData>(install.install());
        printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        return data;
    }

    test::SyntheticInstall install;
    test::TempFolder scratch;
    fs::path emptySaves = scratch / "NoDownloads";
    std::string printed;
};

// Instance 1 is in both UI packages, and the later pack's wins. Instance 2 is in the base UI
// package and in StuffPack/Text, which wins; instance 3 is in Text as well, which beats both. The
// order of adding is thus base UI, StuffPack/Text, Text, then the next pack.
TEST_F(UiDataTest, laterPacksWinAndEachPackAddsItsUiPackageBeforeItsTextFolders) {
    fs::path base = install.addRes(kBase);
    fs::path later = install.addRes(kLater);
    writeTexts(base / "UI" / "ui.package", {{kGroup, 1, "base ui"}, {kGroup, 2, "base ui"}, {kGroup, 3, "base ui"}});
    writeTexts(base / "StuffPack" / "Text" / "z.package", {{kGroup, 2, "stuff text"}, {kGroup, 3, "stuff text"}});
    writeTexts(base / "Text" / "a.package", {{kGroup, 3, "text"}});
    writeTexts(later / "UI" / "ui.package", {{kGroup, 1, "later ui"}});
    std::unique_ptr<UiData> data = open();
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("later ui"));
    EXPECT_THAT(data->texts(kGroup, 2, 1), ElementsAre("stuff text"));
    EXPECT_THAT(data->texts(kGroup, 3, 1), ElementsAre("text"));
    EXPECT_EQ(printed, "");
}

// Entries stored under 0xFFFFFFFF are filed under the hash of the file's name without its
// extension, so instance 2 of both packages can be read side by side. Instance 1 has the same
// group in both, so the package added last hides the other.
TEST_F(UiDataTest, addsTheTextFolderPackagesInPathOrderUnderTheGroupsOfTheirNames) {
    fs::path text = install.addRes(kBase) / "Text";
    writeTexts(text / "B.package", {{kGroup, 1, "from B"}, {kOwnGroup, 2, "B's own"}});
    writeTexts(text / "a.PACKAGE", {{kGroup, 1, "from a"}, {kOwnGroup, 2, "a's own"}});
    writeTexts(text / "c.txt", {{kGroup, 1, "not a package name"}});
    writeTexts(text / "sub" / "d.package", {{kGroup, 1, "in a sub-folder"}});
    fs::create_directories(text / "e.package"); // a folder with a package's name
    std::unique_ptr<UiData> data = open();
    // Path order puts "B.package" before "a.PACKAGE", so "a" is added last and wins.
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("from a"));
    EXPECT_THAT(data->texts(hash::groupId("a"), 2, 1), ElementsAre("a's own"));
    EXPECT_THAT(data->texts(hash::groupId("B"), 2, 1), ElementsAre("B's own"));
    EXPECT_THAT(data->texts(kOwnGroup, 2, 1), IsEmpty());
    // A count of two shows that c.txt, the file in the sub-folder and the folder e.package were
    // never added, not merely outranked.
    EXPECT_EQ(data->resources().packageCount(), 2u);
}

TEST_F(UiDataTest, findsTheResFolderInAnyCaseAndTakesTextsFromAPackWithoutUiPackage) {
    install.addPack(kBase);
    fs::path res = install.install() / "EP1" / "TZData" / "rES";
    writePackage(res / "Objects" / "objects.package", {});
    writeTexts(res / "Text" / "t.package", {{kGroup, 1, "ep1 text"}});
    std::unique_ptr<UiData> data = open();
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("ep1 text"));
}

TEST_F(UiDataTest, handlesAResFolderOnceWhenSeveralObjectPackagesLieBelowIt) {
    fs::path res = install.addRes(kBase);
    writePackage(res / "Objects" / "spobjects.package", {});
    writePackage(res / "StuffPack" / "Objects" / "objects.package", {});
    writeTexts(res / "UI" / "ui.package", {{kGroup, 1, "ui"}});
    writeTexts(res / "Text" / "t.package", {{kGroup, 1, "text"}});
    std::unique_ptr<UiData> data = open();
    // The two are ui.package and t.package. Handling the folder again for another object package
    // would add them a second time and raise the count.
    EXPECT_EQ(data->resources().packageCount(), 2u);
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("text"));
}

TEST_F(UiDataTest, addsTheDownloadsLast) {
    fs::path res = install.addRes(kBase);
    writeTexts(res / "Text" / "t.package", {{kGroup, 1, "pack"}, {kGroup, 2, "pack only"}});
    writeTexts(install.save() / "Downloads" / "mine.package", {{kGroup, 1, "download"}});
    // Keeps what loading the downloads prints out of the test's output. It has to end before
    // open() starts a capture of its own.
    testing::internal::CaptureStdout();
    chooseDownloadsOf(install.save());
    testing::internal::GetCapturedStdout();
    std::unique_ptr<UiData> data = open();
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("download"));
    EXPECT_THAT(data->texts(kGroup, 2, 1), ElementsAre("pack only"));
}

TEST_F(UiDataTest, throwsThePackageReadersErrorForAnUnreadablePackage) {
    fs::path res = install.addRes(kBase);
    test::writeFile(res / "Text" / "broken.package", "not a package");
    // The inner catch checks the message and throws on, so the outer check still fails the test
    // when nothing is thrown. The file's 13 bytes are fewer than the 96 a header needs.
    EXPECT_THROW(
        {
            try {
                UiData data(install.install());
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "DBPF: file is smaller than the 96-byte header");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(UiDataTest, passesOverTextFoldersThatAreFilesButThrowsWhenTheFileSystemFails) {
    fs::path res = install.addRes(kBase);
    test::writeFile(res / "StuffPack" / "Text", "a file, not a folder");
    writeTexts(res / "Text" / "t.package", {{kGroup, 1, "text"}});
    EXPECT_THAT(open()->texts(kGroup, 1, 1), ElementsAre("text"));

    fs::create_directories(res / "UI");
    // The relative target is the link's own name, so looking it up ends in an error instead of the
    // answer that nothing is there.
    fs::create_symlink("ui.package", res / "UI" / "ui.package"); // a link to itself can't be looked into
    EXPECT_THROW(UiData{install.install()}, fs::filesystem_error);
}

TEST_F(UiDataTest, readsScriptsAndPicturesByGroupAndInstance) {
    fs::path res = install.addRes(kBase);
    std::string script = "<LEGACY clsid=GZWinGen iid=IGZWinGen id=0x10 caption=\"Hi\">\n";
    // Bad data is answered by kind: a script that doesn't parse throws, while a picture that is
    // too wide or can't be decoded gives an empty answer. Width 16384 is still accepted, 16385 is
    // not.
    writePackage(res / "UI" / "ui.package",
                 {{kUiScriptType, kGroup, 7, 0, test::bytesOf(script), {}, {}},
                  {kUiScriptType, kGroup, 8, 0, test::bytesOf("<LEGACY id=\"unclosed>"), {}, {}},
                  {kUiPictureType, kGroup, 1, 0, tgaRow(16384), {}, {}},
                  {kUiPictureType, kGroup, 2, 0, tgaRow(16385), {}, {}},
                  {kUiPictureType, kGroup, 3, 0, test::bytesOf("not a picture"), {}, {}}});
    std::unique_ptr<UiData> data = open();

    std::optional<std::vector<ui::Window>> windows = data->script(kGroup, 7);
    ASSERT_TRUE(windows.has_value());
    ASSERT_EQ(windows->size(), 1u);
    EXPECT_EQ((*windows)[0].text("caption"), "Hi");
    EXPECT_THROW(data->script(kGroup, 8), std::runtime_error);

    std::optional<tga::Pixels> picture = data->image(kGroup, 1);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 16384u);
    EXPECT_EQ(picture->height, 1u);
    // The file stores 0x30, 0x20, 0x10 as blue, green, red; the result has red first and a full
    // alpha added.
    EXPECT_THAT(std::vector<std::uint8_t>(picture->rgba.begin(), picture->rgba.begin() + 4),
                ElementsAre(0x10, 0x20, 0x30, 0xFF));
    EXPECT_FALSE(data->image(kGroup, 2).has_value()) << "wider than 16384";
    EXPECT_FALSE(data->image(kGroup, 3).has_value());
}

TEST_F(UiDataTest, anAbsentResourceGivesTheEmptyAnswerAndLogsNothing) {
    writeTexts(install.addRes(kBase) / "UI" / "ui.package", {{kGroup, 1, "one"}});
    std::unique_ptr<UiData> data = open();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The group and instance exist here, but as a string table, so the type is part of the lookup.
    EXPECT_FALSE(data->script(kGroup, 1).has_value());
    EXPECT_FALSE(data->image(kGroup, 1).has_value());
    EXPECT_THAT(data->texts(kGroup, 2, 1), IsEmpty());
    EXPECT_THAT(data->languageTexts(kGroup, 2), IsEmpty());
    EXPECT_EQ(data->text(kGroup, 2 << 16 | 1, 1), "");
    EXPECT_THAT(data->texts(kGroup + 1, 1, 1), IsEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
}

TEST_F(UiDataTest, choosesTheAskedLanguageWhenTheTableHasItElseLanguageOne) {
    writePackage(install.addRes(kBase) / "UI" / "ui.package",
                 {tableEntry(kGroup, 1, {{1, "one a"}, {2, "two a"}, {0, "none"}, {1, "one b"}, {2, "two b"}}),
                  tableEntry(kGroup, 2, {{3, "three"}, {1, "caf\xE9"}, {0, "none"}, {3, "th\xC3\xA9"}})});
    std::unique_ptr<UiData> data = open();
    EXPECT_THAT(data->texts(kGroup, 1, 3), ElementsAre("one a", "one b"));
    EXPECT_THAT(data->texts(kGroup, 1, 2), ElementsAre("two a", "two b"));
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("one a", "one b"));

    struct Row {
        std::uint32_t textId;
        std::uint8_t language;
        std::string text;
    };
    // A text id holds the table's instance in its high 16 bits and, in the low 16, a position
    // counted from 1 within the chosen language. Instance 2, position 2 in language 3 is thus the
    // table's fourth entry but that language's second. Table 1 has no language 3, so position 2
    // falls back to "one b". Position 0, or one past the end, gives an empty text.
    const Row rows[] = {
        {1 << 16 | 1, 2, "two a"},      {1 << 16 | 2, 2, "two b"}, {1 << 16 | 2, 3, "one b"},
        {1 << 16 | 0, 1, ""},           {1 << 16 | 3, 1, ""},      {2 << 16 | 1, 1, "caf\xC3\xA9"},
        {2 << 16 | 2, 3, "th\xC3\xA9"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(data->text(kGroup, row.textId, row.language), row.text)
            << std::hex << row.textId << " language " << int(row.language);

    EXPECT_THAT(data->texts(kGroup, 2, 1), ElementsAre("caf\xC3\xA9")) << "converted to UTF-8";
    // The outer list starts at language 1: index 0 holds language 1, index 1 is empty for the
    // absent language 2, and index 2 holds language 3.
    EXPECT_THAT(data->languageTexts(kGroup, 2),
                ElementsAre(ElementsAre("caf\xE9"), IsEmpty(), ElementsAre("three", "th\xC3\xA9")))
        << "as stored, language 0 left out";
}

TEST_F(UiDataTest, parsesEachTableOnceForAllLanguages) {
    fs::path package = install.addRes(kBase) / "UI" / "ui.package";
    // Three letters each, like the texts written over them below, so offsets and sizes taken from
    // the first file still fit the second.
    writePackage(package, {tableEntry(kGroup, 1, {{1, "old"}, {2, "alt"}})});
    std::unique_ptr<UiData> data = open();
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("old"));
    // The same layout with other bytes: a second parse would see them.
    writePackage(package, {tableEntry(kGroup, 1, {{1, "new"}, {2, "ALT"}})});
    EXPECT_THAT(data->texts(kGroup, 1, 1), ElementsAre("old"));
    // Language 2 was not asked for before the rewrite, yet its old text comes back: the whole
    // table is kept, not just the language first asked for.
    EXPECT_EQ(data->text(kGroup, 1 << 16 | 1, 2), "alt");
}

TEST_F(UiDataTest, passesReadAndParseErrorsOnAndTriesAFailedTableAgain) {
    test::RawEntry outside = tableEntry(kGroup, 2, {{1, "x"}});
    outside.offset = 1u << 30;
    std::vector<std::uint8_t> cut = stringTable({{1, "a"}, {1, "b"}});
    cut.resize(68); // the count says two entries, no bytes follow
    writePackage(install.addRes(kBase) / "UI" / "ui.package", {{kStringTableType, kGroup, 1, 0, cut, {}, {}}, outside});
    // Building succeeds with both broken entries in place; their errors come when the tables are
    // asked for.
    std::unique_ptr<UiData> data = open();
    // The second attempt must fail like the first. A failed parse kept as an empty table would
    // answer with no texts instead.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            data->texts(kGroup, 1, 1);
            ADD_FAILURE() << "a table cut short must throw on attempt " << attempt;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "STR#: entry count larger than the data");
        }
    }
    try {
        data->text(kGroup, 2 << 16 | 1, 1);
        ADD_FAILURE() << "a read outside the file must throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "DBPF: read lies outside the file");
    }
}

TEST(AsUtf8, keepsUtf8AndReadsAnythingElseAsWindows1252) {
    struct Row {
        const char* name;
        std::string in;
        std::string out;
    };
    // The scan looks at form: each lead byte needs its number of continuation bytes. "\xC0\x80"
    // has that form and stays, though strict UTF-8 forbids it. One misfit sends the whole string
    // through the byte-by-byte conversion: in "\xC3\xA9\xE9" the last byte has no followers, so
    // the valid pair before it is converted too and becomes four bytes.
    const Row rows[] = {
        {"ascii", "plain", "plain"},
        {"empty", "", ""},
        {"utf-8 of two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"overlong form passes the scan", "\xC0\x80", "\xC0\x80"},
        {"latin-1 letter", "caf\xE9", "caf\xC3\xA9"},
        {"euro sign", "\x80", "\xE2\x82\xAC"},
        {"undefined byte stands for itself", "\x81", "\xC2\x81"},
        {"each undefined byte", "\x8D\x8F\x90\x9D", "\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"mapped bytes", "\x8A\x92\x9F", "\xC5\xA0\xE2\x80\x99\xC5\xB8"},
        {"lone lead byte at the end", "ab\xC3", "ab\xC3\x83"},
        {"wrong following byte", "\xC3(", "\xC3\x83("},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", "\xC3\xB8\xCB\x86\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"cut-short three-byte form", "x\xE2\x82", "x\xC3\xA2\xE2\x80\x9A"},
        {"a bad byte anywhere converts the whole text", "\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(asUtf8(row.in), row.out) << row.name;
}

} // namespace
} // namespace wrn::content
