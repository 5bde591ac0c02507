// scripts/start on the test build's programs: the menu game's three pictures under CI or without a display, its
// window on a display, the viewer kept behind "--viewer", and the arguments passed through.
#include "app/camera/orbit.h"
#include "app/lot/lot_task.h"
#include "app/lot/lot_task_services.h"
#include "app/viewer/sample_neighborhood.h"
#include "support/program_output.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/sample_ui.h"
#include "support/sample_zora.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"
#include "support/x_close.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = WRN_BUILD_DIR;
const fs::path kStart = fs::path(WRN_SOURCE_DIR) / "scripts" / "start";
const fs::path kSample = kBuild / "sample";
const fs::path kInstall = kSample / "Install";
const fs::path kLot = kSample / "Save" / "Neighborhoods" / "N001" / "Lots" / "N001_Lot1.package";
const char* const kPictures[] = {"menu.png", "hood.png", "lot.png"};
constexpr unsigned kWidth = 1280;
constexpr unsigned kHeight = 800;

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::optional<tga::Pixels> readPicture(const fs::path& path) { return stbDecode(fileBytes(path)); }

ProgramOutput start(const fs::path& build, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& unset = {}, const std::vector<std::string>& set = {}) {
    std::vector<std::string> all = {kStart.string(), build.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return runCaptured("/bin/bash", all, build, unset, set, 180000);
}

// The private X server the script says it started: its display number and process id, or nothing.
struct OwnServer {
    int display = -1;
    int pid = -1;
};
OwnServer ownServer(const std::string& err) {
    const std::string said = "drawn on a private X server, display :";
    const std::size_t at = err.find(said);
    OwnServer server;
    if (at == std::string::npos ||
        std::sscanf(err.c_str() + at + said.size(), "%d (process %d)", &server.display, &server.pid) != 2)
        return {};
    return server;
}

using Colour = std::array<int, 3>;

Colour pixelAt(const tga::Pixels& picture, unsigned x, unsigned y) {
    const std::size_t at = (std::size_t(y) * picture.width + x) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

int largestChannelDifference(const Colour& a, const std::array<std::uint8_t, 3>& b) {
    int largest = 0;
    for (std::size_t k = 0; k < 3; ++k)
        largest = std::max(largest, std::abs(a[k] - int(b[k])));
    return largest;
}

// The share of the picture's pixels each reference colour is nearest to, after both are scaled to the same sum of
// channels; pixels of no colour (the background) count for none.
std::vector<double> colourShares(const tga::Pixels& picture, const std::vector<Colour>& references) {
    std::vector<double> shares(references.size(), 0);
    const auto hue = [](const Colour& c, int k) {
        const int sum = c[0] + c[1] + c[2];
        return sum > 0 ? c[static_cast<std::size_t>(k)] * 320.0 / sum : 0.0;
    };
    const std::size_t pixels = picture.rgba.size() / 4;
    for (std::size_t at = 0; at < picture.rgba.size(); at += 4) {
        const Colour pixel{picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
        std::size_t best = 0;
        double bestDistance = 1e9;
        for (std::size_t r = 0; r < references.size(); ++r) {
            double distance = 0;
            for (int k = 0; k < 3; ++k)
                distance = std::max(distance, std::abs(hue(pixel, k) - hue(references[r], k)));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = r;
            }
        }
        if (bestDistance < 40) shares[best] += 1.0 / static_cast<double>(pixels);
    }
    return shares;
}

std::vector<Colour> referenceColours() {
    std::vector<Colour> colours;
    const auto add = [&](const std::array<std::uint8_t, 3>& c) { colours.push_back({c[0], c[1], c[2]}); };
    for (const SampleLook& look : sampleLooks())
        add(look.colour);
    for (const auto& covering : {kGroundColour, kUpperColour, kWallColour, kTerrainColour})
        add(covering);
    return colours;
}

int largestDifference(const tga::Pixels& a, const tga::Pixels& b) {
    int largest = 0;
    for (std::size_t at = 0; at < a.rgba.size(); ++at)
        largest = std::max(largest, std::abs(int(a.rgba[at]) - int(b.rgba[at])));
    return largest;
}

void makeExecutable(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

class StartScript : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(displayProblem(), ""); }

    // The three picture paths, the script's last lines; each picture 1280 x 800.
    std::vector<tga::Pixels> expectThreePictures(const ProgramOutput& output, const fs::path& build = kBuild) {
        EXPECT_EQ(output.exitCode, 0) << output.err;
        std::string said;
        for (const char* name : kPictures)
            said += (build / "sample" / name).string() + "\n";
        EXPECT_TRUE(output.out.ends_with(said)) << output.out;
        std::vector<tga::Pixels> pictures;
        for (const char* name : kPictures) {
            std::optional<tga::Pixels> picture = readPicture(build / "sample" / name);
            EXPECT_TRUE(picture.has_value()) << name;
            if (!picture) return {};
            EXPECT_EQ(picture->width, kWidth) << name;
            EXPECT_EQ(picture->height, kHeight) << name;
            pictures.push_back(std::move(*picture));
        }
        return pictures;
    }

    // A build folder of its own whose program and sample writer are the test build's: the program run through the
    // lines first (given "$@", the arguments it was run with), the writer with the arguments before its own.
    fs::path wrappedBuild(const std::string& programLines, const std::string& writerArguments = "") {
        const fs::path build = work / "build";
        fs::create_directories(build / "app");
        fs::create_directories(build / "tests" / "support");
        const auto exec = [](const fs::path& program, const std::string& before) {
            return "exec '" + program.string() + "' " + before + " \"$@\"\n";
        };
        makeExecutable(build / "app" / "wrenhold",
                       "#!/bin/bash\n" + programLines + "\n" + exec(kBuild / "app" / "wrenhold", ""));
        makeExecutable(build / "tests" / "support" / "wrn_sample_install",
                       "#!/bin/bash\n" + exec(kBuild / "tests" / "support" / "wrn_sample_install", writerArguments));
        return build;
    }

    TempFolder work;
};

void expectTheMenu(const tga::Pixels& menu) {
    const std::array<std::uint8_t, 3> window{kMenuColour[0], kMenuColour[1], kMenuColour[2]};
    EXPECT_LE(largestChannelDifference(pixelAt(menu, kWidth / 2, kHeight / 2), window), 2)
        << "the main menu's windows in the middle";
}

void expectBothLotsImposters(const tga::Pixels& hood) {
    const DrawnSample drawn;
    const render::Camera camera = app::test::sampleNeighborhoodCamera(drawn.sample);
    const struct {
        std::array<std::uint32_t, 2> cell;
        float side;
        std::array<std::uint8_t, 3> colour;
    } lots[] = {{sample::kLotCell, float(drawn.sample.side()) / 10, kLotImposterColour},
                {sample::kForSaleCell, float(sample::kForSaleSide), kForSaleImposterColour}};
    for (const auto& lot : lots) {
        const std::array<float, 2> at =
            app::screenPoint(camera, kWidth, kHeight, app::test::lotMiddle(lot.cell, lot.side));
        ASSERT_TRUE(at[0] > 0 && at[0] < kWidth && at[1] > 0 && at[1] < kHeight) << at[0] << " " << at[1];
        EXPECT_LE(largestChannelDifference(pixelAt(hood, unsigned(at[0]), unsigned(at[1])), lot.colour), 40)
            << "the imposter at " << at[0] << " " << at[1];
    }
}

// The camera the game shows the sample's lot from once entered: the lot task's, placed at the lot's footprint.
struct LotCamera {
    render::Camera camera;
    scene::Transform placement;
};
LotCamera sampleLotCamera(const fs::path& sample) {
    const fs::path install = sample / "Install";
    const fs::path hood = sample / "Save" / "Neighborhoods" / "N001";
    scene::Assets assets(install);
    scene::SceneBuilder builder{.assets = assets};
    content::EffectsFiles effects(install);
    const scene::NeighborhoodSceneStats stats = app::buildNeighborhood(builder, install, hood, effects, 1, nullptr, {});
    app::LotTaskInputs inputs;
    inputs.assets = std::async(std::launch::deferred, [&] { return std::make_shared<scene::Assets>(install); }).share();
    inputs.lotPackage = hood / "Lots" / "N001_Lot1.package";
    inputs.install = install;
    for (const scene::LotFootprint& footprint : stats.lotFootprints)
        if (footprint.lotId == sample::kLotNumber) inputs.footprint = footprint;
    EXPECT_TRUE(inputs.footprint);
    const app::LotBuilt built = app::buildLotScene(inputs, *app::landedLotTaskServices());
    return {built.orbit.camera(), built.placement};
}

// Where a point of the lot, in tiles and at a height, lands in the picture.
std::array<unsigned, 2> inPicture(const LotCamera& lot, float x, float y, float z) {
    float point[3] = {x, y, z};
    lot.placement.apply(point, true);
    const std::array<float, 2> at = app::screenPoint(lot.camera, kWidth, kHeight, {point[0], point[1], point[2]});
    EXPECT_TRUE(at[0] >= 0 && at[0] < kWidth && at[1] >= 0 && at[1] < kHeight) << x << " " << y;
    return {unsigned(std::clamp(at[0], 0.0f, float(kWidth - 1))),
            unsigned(std::clamp(at[1], 0.0f, float(kHeight - 1)))};
}

// Whether a colour's hue (its channels scaled to a sum of 320) lies within the distance of the reference's.
bool hueNear(const Colour& pixel, const std::array<std::uint8_t, 3>& reference, double distance) {
    const int sum = pixel[0] + pixel[1] + pixel[2];
    const int referenceSum = reference[0] + reference[1] + reference[2];
    if (sum == 0) return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (std::abs(pixel[k] * 320.0 / sum - reference[k] * 320.0 / referenceSum) > distance) return false;
    return true;
}

// The share of a square of pixels around a point whose hue is near the colour.
double shareNear(const tga::Pixels& picture, std::array<unsigned, 2> at, const std::array<std::uint8_t, 3>& colour) {
    constexpr int kHalf = 6;
    int near = 0, all = 0;
    for (int dy = -kHalf; dy <= kHalf; ++dy)
        for (int dx = -kHalf; dx <= kHalf; ++dx) {
            const int x = int(at[0]) + dx, y = int(at[1]) + dy;
            if (x < 0 || y < 0 || x >= int(kWidth) || y >= int(kHeight)) continue;
            ++all;
            near += hueNear(pixelAt(picture, unsigned(x), unsigned(y)), colour, 30);
        }
    return all > 0 ? double(near) / all : 0;
}

// The pieces of at least `least` pixels, touching side by side, of the Zora' body colour.
int bodiesShown(const tga::Pixels& picture, int least) {
    const std::array<std::uint8_t, 3> body = sampleZoraParts()[0].colour;
    std::vector<std::uint8_t> seen(std::size_t(kWidth) * kHeight, 0);
    const auto isBody = [&](unsigned x, unsigned y) {
        const Colour pixel = pixelAt(picture, x, y);
        return hueNear(pixel, body, 12) && !hueNear(pixel, kGroundColour, 12);
    };
    int pieces = 0;
    for (unsigned y = 0; y < kHeight; ++y)
        for (unsigned x = 0; x < kWidth; ++x) {
            if (seen[y * kWidth + x] || !isBody(x, y)) continue;
            int size = 0;
            std::vector<std::array<unsigned, 2>> open{{x, y}};
            seen[y * kWidth + x] = 1;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                ++size;
                const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& step : steps) {
                    const int nx = int(px) + step[0], ny = int(py) + step[1];
                    if (nx < 0 || ny < 0 || nx >= int(kWidth) || ny >= int(kHeight)) continue;
                    if (seen[unsigned(ny) * kWidth + unsigned(nx)] || !isBody(unsigned(nx), unsigned(ny))) continue;
                    seen[unsigned(ny) * kWidth + unsigned(nx)] = 1;
                    open.push_back({unsigned(nx), unsigned(ny)});
                }
            }
            pieces += size >= least;
        }
    return pieces;
}

int brightness(const tga::Pixels& picture, std::array<unsigned, 2> at) {
    int sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const Colour pixel = pixelAt(picture, at[0] + unsigned(dx), at[1] + unsigned(dy));
            sum += pixel[0] + pixel[1] + pixel[2];
        }
    return sum;
}

// The rooms' middles on the ground storey (the wall between them runs along y = 8), clear of the furniture.
constexpr std::array<std::array<float, 2>, 2> kRoomMiddles{{{8.5f, 4.5f}, {8.5f, 11.5f}}};
constexpr float kFloorTop = 0.05f;

// The lot's picture shows the ground storey's rooms with their floors, and the household.
void expectTheHouse(const tga::Pixels& picture, const fs::path& sample) {
    const LotCamera lot = sampleLotCamera(sample);
    for (const auto& [x, y] : kRoomMiddles)
        EXPECT_GE(shareNear(picture, inPicture(lot, x, y, kFloorTop), kGroundColour), 0.5)
            << "the floor at the room's middle " << x << " " << y;
    EXPECT_GE(bodiesShown(picture, 40), 2) << "the household's Zora";
}

TEST_F(StartScript, writesTheMenusTheNeighborhoodsAndTheLotsPicturesUnderCi) {
    const ProgramOutput output = start(kBuild, {}, {"CI"}, {"CI=true"});
    const std::vector<tga::Pixels> pictures = expectThreePictures(output);
    ASSERT_EQ(pictures.size(), 3u);
    expectTheMenu(pictures[0]);
    expectBothLotsImposters(pictures[1]);
    expectTheHouse(pictures[2], kSample);
    EXPECT_TRUE(fs::is_directory(kInstall));
}

// On a sample saved at ten at night the lamps light the floor around them; the room's far corner stays dark.
TEST_F(StartScript, theLotsPictureAtNightIsDarkerInTheRoomsFarCornerThanBesideTheLamp) {
    const fs::path build = wrappedBuild("", "--hour 22");
    const ProgramOutput output = start(build, {}, {"CI"}, {"CI=true"});
    const std::vector<tga::Pixels> pictures = expectThreePictures(output, build);
    ASSERT_EQ(pictures.size(), 3u);
    const LotCamera lot = sampleLotCamera(build / "sample");
    // The north room's lamp stands at tile (6, 10); its far corner from the south-east is the north-west one.
    const std::array<unsigned, 2> besideTheLamp = inPicture(lot, 7.8f, 10.5f, kFloorTop);
    const std::array<unsigned, 2> farCorner = inPicture(lot, 1.6f, 14.4f, kFloorTop);
    EXPECT_LT(brightness(pictures[2], farCorner), brightness(pictures[2], besideTheLamp));
}

// Only the script's own server is looked at: other programs may start and stop X servers meanwhile.
TEST_F(StartScript, drawsThePicturesOnAnXServerOfItsOwnWithoutADisplayAndStopsIt) {
    const ProgramOutput output = start(kBuild, {}, {"CI", "DISPLAY", "WAYLAND_DISPLAY"});
    const std::vector<tga::Pixels> pictures = expectThreePictures(output);
    ASSERT_EQ(pictures.size(), 3u);
    expectTheMenu(pictures[0]);
    const OwnServer server = ownServer(output.err);
    ASSERT_GT(server.pid, 0) << output.err;
    ASSERT_GE(server.display, 0) << output.err;
    errno = 0;
    EXPECT_EQ(kill(server.pid, 0), -1) << "the server still runs";
    EXPECT_EQ(errno, ESRCH);
    // Another server may have taken the number since; a lock the script's server left would still name it.
    std::ifstream lock("/tmp/.X" + std::to_string(server.display) + "-lock");
    int holder = 0;
    if (lock >> holder) {
        EXPECT_NE(holder, server.pid) << "its lock is left";
    }
}

TEST_F(StartScript, aFailingPictureRunEndsTheScriptWithItsCodeAndItsLogsLastLines) {
    // The neighborhood's run fails; the menu's has been written by then, the lot's is never tried.
    const fs::path build =
        wrappedBuild("case \" $* \" in *' --play '*) echo 'the first line'; echo 'the last line'; exit 3;; esac", "");
    const ProgramOutput output = start(build, {}, {"CI"}, {"CI=true"});
    EXPECT_EQ(output.exitCode, 3);
    EXPECT_EQ(output.out, (build / "sample" / "menu.png").string() + "\n");
    EXPECT_NE(output.err.find("the first line\nthe last line\n"), std::string::npos) << output.err;
    EXPECT_NE(output.err.find((build / "sample" / "hood.png").string()), std::string::npos) << output.err;
    EXPECT_FALSE(fs::exists(build / "sample" / "lot.png"));
}

TEST_F(StartScript, theViewerWritesTheSampleLotsPictureUnderCi) {
    const ProgramOutput output = start(kBuild, {"--viewer"}, {"CI"}, {"CI=true"});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    const fs::path path = kSample / "lot.png";
    EXPECT_EQ(output.out.substr(output.out.rfind('\n', output.out.size() - 2) + 1), path.string() + "\n") << output.out;
    const std::optional<tga::Pixels> picture = readPicture(path);
    ASSERT_TRUE(picture.has_value());
    const ProgramOutput direct =
        runCaptured(kBuild / "app" / "wrenhold", {kInstall.string(), kLot.string(), "--shot", "direct.png"},
                    work.path(), {}, {}, 120000);
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    const std::optional<tga::Pixels> reference = readPicture(work / "direct.png");
    ASSERT_TRUE(reference.has_value());
    ASSERT_EQ(picture->width, reference->width);
    ASSERT_EQ(picture->height, reference->height);
    EXPECT_LE(largestDifference(*picture, *reference), 1);
    std::size_t shown = 0;
    for (const double share : colourShares(*picture, referenceColours()))
        if (share >= 0.01) ++shown;
    EXPECT_GE(shown, 3u);
}

TEST_F(StartScript, opensTheMenuGamesWindowWithADisplayAndEndsWithZeroWhenItIsClosed) {
    unsetenv("CI");
    const int pid = startProgram({"bash", kStart.string(), kBuild.string()}, work / "out.txt", work / "err.txt");
    ASSERT_GT(pid, 0);
    // The window may be made a moment before it is mapped.
    ASSERT_TRUE(waitUntil([] { return windowInfo("Wrenhold").find("Map State: IsViewable") != std::string::npos; },
                          std::chrono::milliseconds(50)))
        << "the window isn't shown";
    EXPECT_TRUE(askWindowToClose("Wrenhold"));
    EXPECT_EQ(waitForExit(pid, 60000), 0);
    EXPECT_EQ(windowInfo("Wrenhold"), "");
}

TEST_F(StartScript, opensTheViewersWindowOnTheSampleLotWithADisplay) {
    unsetenv("CI");
    const int pid =
        startProgram({"bash", kStart.string(), kBuild.string(), "--viewer"}, work / "out.txt", work / "err.txt");
    ASSERT_GT(pid, 0);
    const std::string title = "Wrenhold - walls up, storey 2 of 2";
    const std::string info = awaitWindow(title, 60000);
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    kill(pid, SIGTERM);
    EXPECT_EQ(waitForExit(pid, 60000), 0);
    EXPECT_EQ(windowInfo(title), "");
}

// The lines of a log without their time of day ("HH:MM:SS.mmm "), which differs from run to run.
std::vector<std::string> untimedLines(const std::string& log) {
    std::vector<std::string> lines = linesOf(log);
    for (std::string& line : lines)
        line.erase(0, std::min<std::size_t>(line.size(), 13));
    return lines;
}

TEST_F(StartScript, passesItsArgumentsToTheProgram) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string errorStart; // none: what the program itself says to the same arguments
    };
    // "--shot" keeps the menu game's closing box away; the home folder keeps it off the user's save folders.
    const std::vector<std::string> home = {"HOME=" + work.path().string()};
    const std::vector<Row> rows = {
        {"one argument", {"install"}, "Usage: wrenhold <install folder> <lot.package>"},
        {"the menu game", {"install", "--menu", "--shot", "p.png"}, ""},
        {"the viewer's switch with more", {"--viewer", "install", "--shot", "p.png"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramOutput output = start(kBuild, row.arguments, {}, home);
        EXPECT_EQ(output.exitCode, 1);
        if (!row.errorStart.empty()) {
            EXPECT_EQ(output.err.rfind(row.errorStart, 0), 0u) << output.err;
            continue;
        }
        const ProgramOutput direct = runCaptured(kBuild / "app" / "wrenhold", row.arguments, kBuild, {}, home);
        EXPECT_EQ(direct.exitCode, 1);
        EXPECT_FALSE(untimedLines(direct.err).empty());
        EXPECT_EQ(untimedLines(output.err), untimedLines(direct.err)) << output.err;
    }
}

TEST_F(StartScript, endsWithTheWritersErrorWhenTheSampleCantBeWritten) {
    fs::remove_all(kSample);
    writeFile(kSample, std::vector<std::uint8_t>{'x'});
    const ProgramOutput output = start(kBuild, {}, {"CI"}, {"CI=true"});
    fs::remove(kSample);
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_EQ(output.err.rfind("wrn_sample_install: ", 0), 0u) << output.err;
    EXPECT_EQ(output.err.find("info: loading"), std::string::npos) << output.err;
    EXPECT_EQ(output.out.find("loading the game's assets"), std::string::npos) << output.out;
}

} // namespace
} // namespace wrn::test
