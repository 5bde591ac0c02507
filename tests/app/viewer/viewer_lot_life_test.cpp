#include "app/viewer/viewer_lot_life.h"

#include "support/built_paths.h"
#include "support/program_output.h"
#include "support/sample_lot_scene.h"
#include "support/temp_folder.h"
#include "support/text_pattern.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

// The program with no display at all: the platform layer starts on SDL's dummy video driver, and the renderer, which
// would log what it draws with, is never opened.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY"};
const std::vector<std::string> kDummyVideo = {"SDL_VIDEODRIVER=dummy", "SDL_VIDEO_DRIVER=dummy"};

// The grammar of a pose dump's lines: a number has three decimals (one for the time), a facing is whole degrees.
const std::string kNumber = R"(-?\d+\.\d{3})";
const std::string kPlace = " (" + kNumber + ") (" + kNumber + ") (" + kNumber + ")";
const wrn::test::TextPattern kTimeLine(R"(time \d+\.\d)");
const wrn::test::TextPattern kScriptZoraLine("script zora (\\d+) at (" + kNumber + ") (" + kNumber +
                                             ") level -?\\d+ facing -?\\d+ (\\S+)");
const wrn::test::TextPattern kZoraLine("zora (\\d+) at" + kPlace + " facing -?\\d+");
const wrn::test::TextPattern kClipLine("  clip \\S+ start " + kNumber + " end " + kNumber + " layer -?\\d+ weight " +
                                       kNumber + "( repeats)?");
const wrn::test::TextPattern kBoneLine("  bone \\S+" + kPlace);
const wrn::test::TextPattern kObjectLine("object \\d+ instance \\d+ at" + kPlace);
const wrn::test::TextPattern kJointLine("  joint \\d+" + kPlace);

std::string textOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Where a record puts one Zora: the simulation's place and the drawn one.
struct ZoraPlaces {
    std::optional<std::array<double, 2>> script;
    std::optional<std::array<double, 2>> drawn;
};
using Record = std::map<int, ZoraPlaces>;

// The records of a dump, each line checked against the grammar on the way.
std::vector<Record> readRecords(const std::string& text) {
    std::vector<Record> records;
    for (const std::string& line : wrn::test::linesOf(text)) {
        if (kTimeLine.matches(line)) {
            records.emplace_back();
        } else if (const auto script = kScriptZoraLine.match(line)) {
            EXPECT_FALSE(records.empty()) << line;
            if (!records.empty())
                records.back()[std::stoi((*script)[1])].script = {std::stod((*script)[2]), std::stod((*script)[3])};
        } else if (const auto zora = kZoraLine.match(line)) {
            if (!records.empty())
                records.back()[std::stoi((*zora)[1])].drawn = {std::stod((*zora)[2]), std::stod((*zora)[3])};
        } else {
            EXPECT_TRUE(kClipLine.matches(line) || kBoneLine.matches(line) || kObjectLine.matches(line) ||
                        kJointLine.matches(line))
                << "outside the grammar: \"" << line << "\"";
        }
    }
    return records;
}

// The built viewer's dump of the sample lot for that many seconds, run as a new user would, with no display.
class ViewerPoseNumbers : public testing::Test {
protected:
    static void SetUpTestSuite() { drawn = std::make_unique<wrn::test::DrawnSample>(); }
    static void TearDownTestSuite() { drawn.reset(); }

    std::vector<Record> dump(const std::string& seconds) const {
        const wrn::test::SampleInstall& sample = drawn->sample;
        const wrn::test::ProgramOutput output =
            wrn::test::runCaptured(wrn::test::gameProgram(),
                                   {sample.install().string(), sample.lotPackage().string(), "--numbers", "d.txt",
                                    "--time", seconds, "--seed", "1234"},
                                   work.path(), kNoDisplay, kDummyVideo, 120000);
        EXPECT_EQ(output.exitCode, 0) << output.err;
        EXPECT_EQ(output.err.find("no poses written"), std::string::npos) << output.err;
        EXPECT_EQ(output.out.find("drawing with"), std::string::npos) << "no renderer: " << output.out;
        return readRecords(textOf(work / "d.txt"));
    }

    static std::unique_ptr<wrn::test::DrawnSample> drawn;
    wrn::test::TempFolder work;
};

std::unique_ptr<wrn::test::DrawnSample> ViewerPoseNumbers::drawn;

TEST_F(ViewerPoseNumbers, theBuiltViewerWritesTwoRecordsOfEveryZoraForTwoSecondsWithoutADisplay) {
    const std::vector<Record> records = dump("2");
    ASSERT_EQ(records.size(), 2u);
    for (const Record& record : records) {
        for (const std::int16_t id : drawn->sample.zora()) {
            const auto found = record.find(id);
            ASSERT_NE(found, record.end()) << "Zora " << id;
            EXPECT_TRUE(found->second.script.has_value()) << "Zora " << id << " has a \"script zora\" line";
            EXPECT_TRUE(found->second.drawn.has_value()) << "Zora " << id << " has a \"zora\" line";
        }
    }
}

TEST_F(ViewerPoseNumbers, aZoraStandingStillIsDrawnWhereTheSimulationPutsIt) {
    // The sample's Zora all walk through the first two seconds; by the sixth one has stood still for a second.
    const std::vector<Record> records = dump("6");
    ASSERT_EQ(records.size(), 6u);
    std::size_t stillOnes = 0;
    for (std::size_t r = 1; r < records.size(); ++r) {
        for (const auto& [id, zora] : records[r]) {
            const auto before = records[r - 1].find(id);
            ASSERT_TRUE(zora.script && zora.drawn) << "Zora " << id;
            if (before == records[r - 1].end() || !before->second.script || *before->second.script != *zora.script)
                continue;
            ++stillOnes;
            // The lot's axes are the scene's, and the viewer's lot stands at the scene's origin.
            EXPECT_NEAR((*zora.drawn)[0], (*zora.script)[0], 0.01) << "Zora " << id << " at record " << r + 1;
            EXPECT_NEAR((*zora.drawn)[1], (*zora.script)[1], 0.01) << "Zora " << id << " at record " << r + 1;
        }
    }
    EXPECT_GE(stillOnes, 1u);
}

} // namespace
} // namespace app
