#include "app/start/window_renderer.h"

#include "platform/platform_session.h"
#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoLife = "the lot's Zora won't come to life: the live lot isn't part of this version yet";

// The device text this machine's default renderer gives, as the program will log it.
std::string deviceText() {
    std::unique_ptr<wrn::platform::Window> window;
    wrn::platform::WindowOptions options;
    options.title = "device";
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    return openRenderer(window, wrn::render::defaultBackend(), options, WRN_SHADER_FOLDER, true)->device();
}

bool hasLine(const std::string& stream, const std::string& levelAndText) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        if (line.size() > 13 && line.substr(13) == levelAndText) return true;
    }
    return false;
}

bool hasLineStarting(const std::string& stream, const std::string& levelAndText) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        if (line.size() > 13 && line.compare(13, levelAndText.size(), levelAndText) == 0) return true;
    }
    return false;
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The program on the sample install, tried as a new user would.
class ViewerProgram : public wrn::test::PlatformSession {
protected:
    static void SetUpTestSuite() {
        root = std::make_unique<wrn::test::TempFolder>();
        sample = std::make_unique<wrn::test::SampleInstall>(root->path());
        wrn::test::writeSampleScene(*sample);
    }
    static void TearDownTestSuite() {
        sample.reset();
        root.reset();
    }

    wrn::test::ProgramOutput viewer(std::vector<std::string> arguments) const {
        return wrn::test::runCaptured(WRN_PROGRAM, arguments, work.path(), {}, {}, 120000);
    }

    static std::unique_ptr<wrn::test::TempFolder> root;
    static std::unique_ptr<wrn::test::SampleInstall> sample;
    wrn::test::TempFolder work;
};

std::unique_ptr<wrn::test::TempFolder> ViewerProgram::root;
std::unique_ptr<wrn::test::SampleInstall> ViewerProgram::sample;

TEST_F(ViewerProgram, drawsTheSampleLotWithoutLifeOrLightAndWritesItsPicture) {
    const std::string device = deviceText();
    const wrn::test::ProgramOutput output =
        viewer({sample->install().string(), sample->lotPackage().string(), "--shot", "out.png"});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(hasLine(output.err, std::string("error: ") + kNoLife)) << output.err;
    EXPECT_TRUE(hasLineStarting(output.err, "warning: lot light: the lot's lighting isn't part of this version yet, "
                                            "so the lot is drawn without its light"))
        << output.err;
    EXPECT_TRUE(hasLine(output.out, "info: drawing with " + device)) << output.out;
    EXPECT_TRUE(hasLine(output.out, "info: wrote out.png")) << output.out;

    const std::optional<wrn::tga::Pixels> picture = wrn::test::stbDecode(fileBytes(work / "out.png"));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 1280u);
    EXPECT_EQ(picture->height, 800u);
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "sample_lot.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(work / "out.png", kept, fs::copy_options::overwrite_existing);
}

TEST_F(ViewerProgram, refusesBadInputWithOneErrorLineAndWritesNoPicture) {
    const fs::path text = root->path() / "text.package";
    wrn::test::writeFile(text, std::vector<std::uint8_t>(200, 'a'));
    const std::vector<std::uint8_t> lot = fileBytes(sample->lotPackage());
    const fs::path half = root->path() / "half.package";
    wrn::test::writeFile(half, std::span(lot.data(), lot.size() / 2));
    const std::string install = sample->install().string();
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string error; // the whole line after the level, or its start when it ends in "*"
    };
    const std::string missingInstall = (root->path() / "no install").string();
    const std::string missingLot = (root->path() / "no.package").string();
    const std::string badShot = (root->path() / "no folder" / "p.png").string();
    const std::vector<Row> rows = {
        {"a missing install", {missingInstall, sample->lotPackage().string(), "--shot", "p.png"}, "*"},
        {"a lot of text",
         {install, text.string(), "--shot", "p.png"},
         "DBPF: missing 'DBPF' magic - not a package file"},
        {"half a lot", {install, half.string(), "--shot", "p.png"}, "DBPF: *"},
        {"a missing lot", {install, missingLot, "--shot", "p.png"}, "DBPF: cannot open " + missingLot},
        {"a neighborhood",
         {install, sample->neighborhoodFolder().string(), "--shot", "p.png"},
         "showing a neighborhood isn't part of this version yet"},
        {"a picture in a missing folder",
         {install, sample->lotPackage().string(), "--shot", badShot},
         "couldn't save " + badShot},
    };
    for (const Row& row : rows) {
        const wrn::test::ProgramOutput output = viewer(row.arguments);
        EXPECT_EQ(output.exitCode, 1) << row.name << "\n" << output.err;
        std::vector<std::string> errors;
        for (const std::string& line : wrn::test::linesOf(output.err)) {
            // The live lot's absence is said on every lot that builds, before the picture.
            if (line.size() > 13 && line.compare(13, 7, "error: ") == 0 && line.substr(20) != kNoLife)
                errors.push_back(line.substr(20));
        }
        ASSERT_EQ(errors.size(), 1u) << row.name << "\n" << output.err;
        if (row.error.ends_with("*"))
            EXPECT_EQ(errors[0].substr(0, row.error.size() - 1), row.error.substr(0, row.error.size() - 1)) << row.name;
        else
            EXPECT_EQ(errors[0], row.error) << row.name;
        if (row.name == std::string("a missing install")) {
            EXPECT_NE(errors[0].find(missingInstall), std::string::npos) << errors[0];
        }
        EXPECT_FALSE(fs::exists(work / "p.png")) << row.name;
        EXPECT_FALSE(fs::exists(badShot)) << row.name;
    }
    const wrn::test::ProgramOutput usage = viewer({install, sample->lotPackage().string(), "--no-such-option"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.err.rfind("Usage: wrenhold <install folder> <lot.package>", 0), 0u) << usage.err;
}

} // namespace
} // namespace app
