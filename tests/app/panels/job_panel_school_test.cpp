/*
 * Writes a small package with one school to a temporary folder, indexes it and lets the job panel
 * read it through IndexCodeSource instead of the in-memory source. The steps depend on each other:
 * the file must be written before it is added to the index, and the source is made from the index.
 * The tests then vary the age and grade in the person data and read the school page's texts, tip,
 * icon and day windows.
 */
#include "job_panel_fixture.h"

#include "content/install/resource_index.h"
#include "sim/core/index_code_source.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>

namespace app {
namespace {

namespace panels = wrn::test::panels;
namespace codetype = wrn::test::codetype;

// The school page read through the code source of a real package: the school's name, picture, hours and days.
class JobPanelSchoolTest : public JobPanelFixture {
protected:
    void SetUp() override {
        JobPanelFixture::SetUp();
        const std::filesystem::path path = folder / "school.package";
        wrn::test::CodePackageBuilder()
            .objd(kSchoolGroup, 0x80, wrn::test::definitionWords(kSchoolGuid, 16), "school")
            .strings(codetype::kStr, kSchoolGroup, 147, {{1, "River School", ""}})
            .picture(kSchoolGroup, 1, panels::solidPicture(16, 16, kSchoolTabColour))
            .bcon(kSchoolGroup, 0x1001, {.values = {8, 0}})
            .bcon(kSchoolGroup, 0x1002, {.values = {7, 6}})
            .bcon(kSchoolGroup, 0x101A, {.values = {0b0011111, 0b1000000}})
            .write(path);
        ASSERT_TRUE(index.addPackage(path));
        source = std::make_unique<wrn::sim::IndexCodeSource>(index);
    }

    void showSchool(const std::vector<std::int16_t>& data) {
        const std::vector<std::int16_t> globals(40, 0);
        panel.show(data, globals, *source);
    }
    bool dayEnabled(std::uint32_t part, std::uint32_t day) const {
        // State 3 is taken as the disabled look of a day.
        return at(screen->find(in(part, 0x47E74B6E), day)).state != 3;
    }

    // Members are destroyed in reverse, so the source goes first, then the index it was made from,
    // and the folder with the package last. Keep this order.
    wrn::test::TempFolder folder;
    wrn::content::ResourceIndex index;
    std::unique_ptr<wrn::sim::IndexCodeSource> source;
};

TEST_F(JobPanelSchoolTest, theSchoolPageShowsTheSchoolsNameGradeHoursAndDays) {
    showSchool(zora(8, {{56, 4}}));
    ASSERT_TRUE(visible(w(162)));
    EXPECT_EQ(textOf(162, 0x0DB4B9D5), "River School");
    // The text is 19 less the grade, so 4 gives 15.
    EXPECT_EQ(textOf(162, 0xEC2D3BBA), "Grade 15");
    EXPECT_EQ(textOf(162, 0xAC2D3A85), "8 am to 3 pm");
    // Waking up is one hour before the start, and the end is start plus hours: 8 + 7 = 15, shown
    // as 3 pm.
    EXPECT_EQ(screen->tip(in(162, 0xAC2D3A85)), "School 8 am-3 pm, up at 7 am");
    EXPECT_TRUE(visible(in(162, 0x0DB4B9D6)));
    EXPECT_EQ(firstPixel(in(162, 0x0DB4B9D6)), rgba(kSchoolTabColour));
    // Bits 0 to 4 are set, which are the windows ending in 412 to 416. Bit 5 is 417, and bit 6 is
    // 411, the lowest id.
    EXPECT_TRUE(dayEnabled(162, 0x0C1FC412));
    EXPECT_TRUE(dayEnabled(162, 0x0C1FC416));
    EXPECT_FALSE(dayEnabled(162, 0x0C1FC417));
    EXPECT_FALSE(dayEnabled(162, 0x0C1FC411));
    EXPECT_TRUE(visible(w(167)));
}

TEST_F(JobPanelSchoolTest, theGradeTextCountsDownFromEighteen) {
    // The grade is held between 1 and 13 before it is taken from 19: 20 counts as 13 and gives 6,
    // while 0 and -3 count as 1 and give 18.
    const struct {
        int grade;
        const char* text;
    } cases[] = {{0, "Grade 18"}, {1, "Grade 18"}, {7, "Grade 12"}, {13, "Grade 6"}, {20, "Grade 6"}, {-3, "Grade 18"}};
    for (const auto& c : cases) {
        showSchool(zora(10, {{56, c.grade}}));
        EXPECT_EQ(textOf(162, 0xEC2D3BBA), c.text) << c.grade;
    }
}

TEST_F(JobPanelSchoolTest, aTeenReadsTheSecondRowAndMidnightIsWokenUpForAtEleven) {
    showSchool(zora(17));
    ASSERT_TRUE(visible(in(163, 177)));
    EXPECT_EQ(textOf(177, 0x0DB4B9D5), "River School");
    EXPECT_EQ(textOf(177, 0xAC2D3A85), "12 am to 6 am");
    // One hour before 0 wraps round to 23, hence 11 pm and not a negative hour.
    EXPECT_EQ(screen->tip(in(177, 0xAC2D3A85)), "School 12 am-6 am, up at 11 pm");
    // The second row sets just bit 6, so the day that was off for the child is on here and the
    // others turn.
    EXPECT_TRUE(dayEnabled(177, 0x0C1FC411));
    EXPECT_FALSE(dayEnabled(177, 0x0C1FC412));
}

TEST_F(JobPanelSchoolTest, withoutASchoolObjectTheTextsAreEmptyAndTheIconHidden) {
    std::vector<std::int16_t> data = zora(8, {{56, 13}});
    // Changes the low half of the id alone, giving 0x5C0D1234, which no type in the package
    // carries.
    data[107] = 0x1234;
    showSchool(data);
    EXPECT_EQ(textOf(162, 0x0DB4B9D5), "");
    EXPECT_FALSE(visible(in(162, 0x0DB4B9D6)));
    // The grade comes from the person data and so survives without a school, while start and hours
    // both fall to 0 and read as midnight to midnight.
    EXPECT_EQ(textOf(162, 0xEC2D3BBA), "Grade 6");
    EXPECT_EQ(textOf(162, 0xAC2D3A85), "12 am to 12 am");
}

} // namespace
} // namespace app
