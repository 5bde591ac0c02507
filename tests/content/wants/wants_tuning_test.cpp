/*
 * Checks how want data is read from package files and markup text, and how an influence curve
 * becomes a meter value. The fixture's tests write a raw package into a temporary folder, load it
 * by path and compare what comes back, capturing stderr where the log matters. The other tests
 * hand text or points straight to the functions and need no files. Parsed curve points are
 * interpolated, and the result ends as a whole percentage. Float results are compared exactly, so
 * a change in rounding or in the order of the arithmetic shows up here.
 */
#include "content/wants/wants.h"

#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::RawEntry;
using test::RawPackageBuilder;
using testing::HasSubstr;
using Point = TuningCurve::Point;

// GoogleTest makes a new fixture object for each test, so each one gets its own folder and no
// package is left over from the test before.
class WantFiles : public testing::Test {
protected:
    // The entries are added in list order, which the tests on the first match and on index order
    // rely on. The file name is fixed, so a test that needs two packages at once would need a
    // second name.
    fs::path package(std::vector<RawEntry> entries) {
        RawPackageBuilder builder;
        builder.indexMinorVersion = 2;
        for (RawEntry& entry : entries)
            builder.add(std::move(entry));
        test::writeFile(temp / "file.package", builder.build());
        return temp / "file.package";
    }

    // Group 1 and instance high 0 are fixed, so the trees in a test differ only in instance and
    // text.
    RawEntry tree(std::uint32_t instance, std::string_view text) {
        return {kWantTreeType, 1, instance, 0, bytesOf(text), {}, {}};
    }

    test::TempFolder temp;
};

// The tests that read the log come first: each sentence is logged once per run from its source site.
TEST_F(WantFiles, logsATuningFileThatCantBeRead) {
    // Type, group and instance all match, so the entry is found and only reading it fails. Its
    // sixth field is 1u << 30, which the entries that load leave empty.
    fs::path path = package({{0, kWantTuningGroup, kWantTuningInstance, 0, bytesOf("x"), 1u << 30, {}}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadWantTuning(path), "");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("wants: the tuning file can't be read and is left out: "));
}

TEST_F(WantFiles, dropsAllTreesWhenOneCantBeRead) {
    // The unreadable entry stands between two good ones, so the test shows that a tree read before
    // the failure is dropped as well as one that follows it.
    fs::path path = package({tree(1, "<wantNode></wantNode>"),
                             {kWantTreeType, 1, 2, 0, bytesOf("x"), 1u << 30, {}},
                             tree(3, "<wantNode></wantNode>")});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadWantTrees(path).empty());
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                HasSubstr("wants: the want trees can't be read and are left out: "));
}

TEST_F(WantFiles, takesTheFirstTuningResourceWithAnyInstanceHigh) {
    // The first entry differs in instance and the second in type, so both are passed over. The
    // third and fourth both match; the third wins because it comes first, although its instance
    // high is 9.
    fs::path path = package({{0, kWantTuningGroup, kWantTuningInstance + 1, 0, bytesOf("other instance"), {}, {}},
                             {1, kWantTuningGroup, kWantTuningInstance, 0, bytesOf("other type"), {}, {}},
                             {0, kWantTuningGroup, kWantTuningInstance, 9, bytesOf("<tuning/>"), {}, {}},
                             {0, kWantTuningGroup, kWantTuningInstance, 0, bytesOf("second"), {}, {}}});
    EXPECT_EQ(loadWantTuning(path), "<tuning/>");
}

TEST_F(WantFiles, givesAnEmptyTextWithoutTheTuningResourceAndLogsNothing) {
    // Type and instance match and only the group differs. A package without the resource is a
    // normal outcome, so unlike an unreadable resource it must leave the log empty.
    fs::path path = package({{0, 1, kWantTuningInstance, 0, bytesOf("other group"), {}, {}}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadWantTuning(path), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(WantFiles, readsTheTreesWithNodesInIndexOrder) {
    // Instances 5, 1, 2 are out of numeric order on purpose: the tree of instance 5 must come back
    // first. Instance 1 has an id but no node and is left out, and the third entry has another
    // type, which leaves two trees.
    fs::path path = package({tree(5, "<wantNode><AnyUint32 key=\"wantId\">2</AnyUint32></wantNode>"),
                             tree(1, "<AnyUint32 key=\"id\">3</AnyUint32> no nodes"),
                             {0x12345678, 1, 2, 0, bytesOf("<wantNode></wantNode>"), {}, {}},
                             tree(2, "<AnyUint32 key=\"id\">4</AnyUint32><wantNode></wantNode>")});
    std::vector<want_trees::Tree> trees = loadWantTrees(path);
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0].nodes.at(0).wantId, 2);
    EXPECT_EQ(trees[1].id, 4);
}

TEST(WantCategories, readsEachCategoryTag) {
    // Numbers may be decimal or 0x hexadecimal, and text of 17 digits is refused where 16 are
    // still read. A tag without a readable id is skipped, while an unreadable or absent icon
    // becomes 0. The name must be followed by a space, so categoryX and the tab form don't count,
    // nor does the last tag, which is not closed.
    std::string text = "<categories>"
                       "<category id=\"1\" primaryIcon=\"0x10\" secondaryIcon=\"20\"/>"
                       "<category id=\"2\" primaryIcon=\"7\"/>"
                       "<category primaryIcon=\"8\"/>"
                       "<category id=\"12345678901234567\" primaryIcon=\"1\"/>"
                       "<category id=\"1234567890123456\" primaryIcon=\"12345678901234567\"/>"
                       "<category id=\"x\"/>"
                       "<category id=\"3\" primaryIcon=\"5\"/><category id=\"3\" secondaryIcon=\"6\"/>"
                       "<categoryX id=\"4\"/><category\tid=\"5\"/>"
                       "<category id=\"6\" primaryIcon=\"1\"";
    // The 16-digit id keeps its low 32 bits, 1015724736. The second tag for id 3 replaces the
    // whole entry, so the primary icon 5 of the first one is gone and {0, 6} remains.
    std::map<std::uint32_t, WantCategory> expected{
        {1, {16, 20}}, {2, {7, 0}}, {static_cast<std::uint32_t>(1234567890123456ull), {0, 0}}, {3, {0, 6}}};
    EXPECT_EQ(parseWantCategories(text), expected);
    EXPECT_TRUE(parseWantCategories("").empty());
}

// The thresholds are put in as they are, without escaping, so that markup can be nested inside the
// age.
std::string age(std::string_view name, std::string_view thresholds) {
    return "<age name=\"" + std::string(name) + "\">" + std::string(thresholds) + "</age>";
}

std::string threshold(std::string_view name, std::string_view score) {
    return "<threshold name=\"" + std::string(name) + "\" score=\"" + std::string(score) + "\"/>";
}

// The slots run from 0 for an unknown name through severe failure, neutral, bronze, silver and
// gold to perfect at 6. A score not above the slot before it becomes that slot plus 1: 10, 5, 5,
// 20, 0, 30, 30 turns into 10, 11, 12, 20, 21, 30, 31.
TEST(AspirationLevels, makesEachAgeStrictlyIncreasing) {
    std::string thresholds = threshold("other", "10") + threshold("severe failure", "5") + threshold("neutral", "5") +
                             threshold("bronze", "20") + threshold("silver", "0") + threshold("gold", "30") +
                             threshold("perfect", "30");
    AspirationLevels levels = parseAspirationLevels("<levels>" + age("Adult", thresholds) + "</levels>");
    EXPECT_EQ(levels, (AspirationLevels{{0, {10, 11, 12, 20, 21, 30, 31}}}));
}

TEST(AspirationLevels, clampsScoresAndKnowsEveryAge) {
    // Scores are held between -327680 and 327670, so 999999 becomes 327670 and the slots after it
    // count on from there. Thresholds outside an age, the age after the closing levels tag and the
    // lower-case "adult" leave no trace, while Teen, with no thresholds at all, still gets 0 to 6.
    std::string text = "<tuning>" + threshold("gold", "1") + "<levels>" + threshold("gold", "1") +
                       age("Baby", threshold("severe failure", "999999") + threshold("perfect", "-999999")) +
                       age("Toddler", "<threshold name=\"neutral\"/>" + threshold("bronze", "0x20")) +
                       age("Child", threshold("silver", "many") + threshold("gold", "99999999999999999999")) +
                       age("Teen", "") + age("Elder", threshold("perfect", "-7")) +
                       age("adult", threshold("gold", "3")) + "</levels>" + age("Adult", "") + "</tuning>";
    AspirationLevels expected{
        {13, {0, 327670, 327671, 327672, 327673, 327674, 327675}},
        {2, {0, 1, 2, 32, 33, 34, 35}},
        {1, {0, 1, 2, 3, 4, 327670, 327671}},
        {3, {0, 1, 2, 3, 4, 5, 6}},
        {4, {0, 1, 2, 3, 4, 5, 6}},
    };
    // The neutral threshold without a score is the lowest; the strict rise then lifts it.
    EXPECT_EQ(parseAspirationLevels(text), expected);

    // The age is not closed here, and the raw scores stay: gold without a score and perfect both
    // sit at -327680, below the zeros before them. The rise therefore depends on the closing age
    // tag.
    AspirationLevels noRise = parseAspirationLevels("<levels><age name=\"Baby\">" + threshold("perfect", "-999999") +
                                                    "<threshold name=\"gold\"/></levels>");
    EXPECT_EQ(noRise, (AspirationLevels{{13, {0, 0, 0, 0, 0, -327680, -327680}}}));
}

TEST(AspirationLevels, updatesAnAgeReadBefore) {
    // Silver's 70 passes the 50 that the first Teen block gave to gold, so gold and perfect end at
    // 71 and 72.
    AspirationLevels levels = parseAspirationLevels("<levels>" + age("Teen", threshold("gold", "50")) +
                                                    age("Teen", threshold("silver", "70")) + "</levels>");
    EXPECT_EQ(levels.at(3), (std::array<std::int32_t, 7>{0, 1, 2, 3, 70, 71, 72}));
}

TEST(AspirationLevels, givesNothingWithoutTheLevelsRegion) {
    // The same valid age is used three times, with the closing tag absent, the opening tag absent
    // and the two in the wrong order, so only the region can be the reason for the empty result.
    std::string adult = age("Adult", threshold("gold", "5"));
    EXPECT_TRUE(parseAspirationLevels("<levels>" + adult).empty());
    EXPECT_TRUE(parseAspirationLevels(adult + "</levels>").empty());
    EXPECT_TRUE(parseAspirationLevels("</levels>" + adult + "<levels>").empty());
}

TEST(InfluenceCurve, readsThePointsOfTheFirstQuotedValue) {
    struct Case {
        std::string text;
        // No value means that the text must be refused as a whole, not read as a curve without
        // points.
        std::optional<std::vector<Point>> points;
    };
    // Sixty-four points are the most that a curve may hold. The same text with (64;1) added is
    // refused outright, not cut to its first 64 points.
    std::string sixtyFour;
    for (int at = 0; at < 64; ++at)
        sixtyFour += "(" + std::to_string(at) + ";1)";
    std::vector<Point> sixtyFourPoints;
    for (int at = 0; at < 64; ++at)
        sixtyFourPoints.push_back({static_cast<float>(at), 1});
    // The attribute's name doesn't matter, only that its value is the first in quotes. A comma and
    // space may stand between points, but a space or a leading plus inside one refuses the whole
    // text, as does a single malformed point among good ones.
    for (const Case& c : std::vector<Case>{
             {"<influenceTuning curve=\"(0;0)(10;100)\"/>", std::vector<Point>{{0, 0}, {10, 100}}},
             {"<influenceTuning a=\"(1.5;-2e1), (3;4)\" b=\"(9;9)\"/>", std::vector<Point>{{1.5f, -20}, {3, 4}}},
             {"<influenceTuning curve=\"" + sixtyFour + "\"/>", sixtyFourPoints},
             {"<influenceTuning curve=\"" + sixtyFour + "(64;1)\"/>", std::nullopt},
             {"<influenceTuning curve=\"(0;0)(10;100\"/>", std::nullopt},
             {"<influenceTuning curve=\"(0; 0)\"/>", std::nullopt},
             {"<influenceTuning curve=\"(+1;0)\"/>", std::nullopt},
             {"<influenceTuning curve=\"(1)(;2)\"/>", std::nullopt},
             {"<influenceTuning curve=\"(1;2;3)\"/>", std::nullopt},
             {"<influenceTuning curve=\"1;2\"/>", std::nullopt},
             {"<influenceTuning curve=\"\"/>", std::nullopt},
             {"<influenceTuning curve=\"(1;2)", std::nullopt},
             {"<other curve=\"(1;2)\"/>", std::nullopt},
             {"<influenceTuning curve=\"(inf;-Infinity)\"/>",
              std::vector<Point>{{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}}},
         }) {
        std::optional<TuningCurve> curve = parseInfluenceCurve(c.text);
        // Must stop the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(curve.has_value(), c.points.has_value()) << c.text;
        if (!curve) continue;
        ASSERT_EQ(curve->points.size(), c.points->size()) << c.text;
        for (std::size_t at = 0; at < curve->points.size(); ++at) {
            EXPECT_EQ(curve->points[at].x, (*c.points)[at].x) << c.text;
            EXPECT_EQ(curve->points[at].y, (*c.points)[at].y) << c.text;
        }
    }
}

TEST(InfluenceCurve, interpolatesAndStaysFlatBeyondTheEnds) {
    // Between the ends the value follows the line, so 2.5 gives 25. Beyond them the nearest end's
    // value holds: -3 gives 0 and 12 gives 100.
    TuningCurve line{{{0, 0}, {10, 100}}};
    struct Case {
        float x;
        float y;
    };
    for (Case c : std::vector<Case>{{5, 50}, {-3, 0}, {0, 0}, {10, 100}, {12, 100}, {2.5f, 25}})
        EXPECT_EQ(line.at(c.x), c.y) << c.x;
    EXPECT_EQ(line.at(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ((TuningCurve{{{4, 7}}}).at(-100), 7);
    EXPECT_EQ((TuningCurve{{{4, 7}}}).at(100), 7);
    EXPECT_EQ(TuningCurve{}.at(3), 0);
    // The reciprocal is taken in single precision: 1/3 of the way from 0 to 3 along a rise of 3.
    TuningCurve thirds{{{0, 0}, {3, 3}}};
    // The expected value is worked out in double around the float reciprocal and narrowed once at
    // the end, since EXPECT_EQ allows no tolerance.
    EXPECT_EQ(thirds.at(1), static_cast<float>(1.0 * double(1.0f / 3.0f) * 3.0));
    // Unordered points: the highest index below the argument decides.
    TuningCurve unordered{{{10, 1}, {0, 5}, {20, 9}}};
    // Point 1 at x 0 is the highest index below 15, and point 2 at x 20 follows it: 5 + 15/20 * 4
    // = 8.
    EXPECT_EQ(unordered.at(15), 8);
    EXPECT_EQ(unordered.at(5), 6) << "point 1 is the highest below 5, and point 2 follows it";
    EXPECT_EQ(unordered.at(-1), 1) << "none below: the first point's value";
}

TEST(InfluenceCurve, exchangesTheAxesForTheInverse) {
    EXPECT_EQ((TuningCurve{{{0, 0}, {10, 100}}}).inverse(), (TuningCurve{{{0, 0}, {100, 10}}}));
}

TEST(InfluenceMeter, fillsFromTheCurveOrFromInfluenceOver75) {
    TuningCurve curve{{{0, 0}, {100, 5}}};
    struct Case {
        // Null selects the rule without a curve, influence * 100 / 75 with the fraction dropped:
        // 30 gives 40, and 1 gives 1.
        const TuningCurve* curve;
        std::int16_t influence;
        std::int32_t percent;
    };
    // Both rules hold the result between 0 and 100. With the curve, influence 50 reads 2.5 and
    // fills half, while 200 lies past the last point, stays at 5 and fills the meter.
    for (Case c : std::vector<Case>{{nullptr, 75, 100},
                                    {nullptr, 30, 40},
                                    {nullptr, -5, 0},
                                    {nullptr, 1, 1},
                                    {nullptr, 32767, 100},
                                    {&curve, 50, 50},
                                    {&curve, 200, 100},
                                    {&curve, -10, 0},
                                    {&curve, 20, 20}})
        EXPECT_EQ(influenceMeterValue(c.curve, c.influence), c.percent) << c.influence;
    // NaN is accepted as a coordinate in either spelling and passes through the interpolation. The
    // meter has to catch it, because converting NaN to an integer is undefined in C++.
    std::optional<TuningCurve> notANumber = parseInfluenceCurve("<influenceTuning v=\"(0;nan)(10;NaN)\"/>");
    ASSERT_TRUE(notANumber);
    EXPECT_TRUE(std::isnan(notANumber->at(5)));
    EXPECT_EQ(influenceMeterValue(&*notANumber, 5), 0);
    TuningCurve negative{{{0, -1}}};
    EXPECT_EQ(influenceMeterValue(&negative, 5), 0);
}

} // namespace
} // namespace wrn::content
