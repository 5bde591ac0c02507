/*
 * Runs the built program as a child process on a sample install and judges it from outside, by its
 * exit code, log lines, window and pictures. The sample is made once for the suite, while each
 * test gets its own work folder in which the program runs and writes. Picture tests turn a place
 * on the lot into a pixel and compare its hue, which ignores shading, or its brightness, which
 * measures it. One test instead draws the same scene in-process and compares the two pictures.
 * Some pictures are also copied to a temporary folder for people to look at.
 */
#include "app/lot_light/light_lot.h"
#include "app/lot_light/saved_lighting_state.h"
#include "app/posing/animate_actors.h"
#include "app/start/window_renderer.h"
#include "app/viewer/sample_neighborhood.h"
#include "app/viewer/viewer.h"
#include "app/viewer/viewer_view.h"
#include "content/lot/lot_reader.h"
#include "scene/lot/lot_scene.h"
#include "scene/view/levels.h"

#include "platform/platform_session.h"
#include "support/built_paths.h"
#include "support/program_output.h"
#include "support/sample_install.h"
#include "support/sample_lot_scene.h"
#include "support/sample_scene.h"
#include "support/sample_zora.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/x_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;

// Tests look for this text in the error stream and fail when it is there.
constexpr const char* kNoLife = "the lot's Zora won't come to life";

// The device text this machine's default renderer gives, as the program will log it.
std::string deviceText() {
    std::unique_ptr<wrn::platform::Window> window;
    wrn::platform::WindowOptions options;
    options.title = "device";
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    // The string is built before the temporary renderer is destroyed, and window, declared
    // earlier, outlives that renderer.
    return openRenderer(window, wrn::render::defaultBackend(), options, wrn::test::shaderSources(), true)->device();
}

// The first 13 characters of a log line are skipped, so the caller gives the level and the text,
// such as "info: wrote out.png". The rest of the line must match in full, and a line of 13
// characters or fewer never matches.
bool hasLine(const std::string& stream, const std::string& levelAndText) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        if (line.size() > 13 && line.substr(13) == levelAndText) return true;
    }
    return false;
}

// Skips the same 13 characters as hasLine but compares only as far as the given text goes, for
// lines whose end varies.
bool hasLineStarting(const std::string& stream, const std::string& levelAndText) {
    for (const std::string& line : wrn::test::linesOf(stream)) {
        if (line.size() > 13 && line.compare(13, levelAndText.size(), levelAndText) == 0) return true;
    }
    return false;
}

// A file that can't be opened gives an empty vector rather than an error, so a picture that was
// never written shows up later, when it is decoded.
std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using Colour = std::array<int, 3>;

// The colour scaled to a channel sum of 320, so shading that only darkens leaves it as it was.
std::array<float, 3> hue(const Colour& colour) {
    const float sum = static_cast<float>(colour[0] + colour[1] + colour[2]);
    // Black has no hue and would divide by zero. The value -1000 lies far outside the range 0 to
    // 320, so black is close to no colour but black.
    if (sum <= 0) return {-1000, -1000, -1000};
    return {colour[0] * 320 / sum, colour[1] * 320 / sum, colour[2] * 320 / sum};
}

// The distance is that of the channel that differs most, not a sum over the channels. The tests
// take less than 40 as a match.
float hueDistance(const Colour& a, const Colour& b) {
    const std::array<float, 3> p = hue(a);
    const std::array<float, 3> q = hue(b);
    return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

Colour pixelAt(const wrn::tga::Pixels& picture, int column, int row) {
    // Rows follow one another with four bytes a pixel: in a picture 256 wide, column 2 of row 1
    // starts at (256 + 2) * 4 = 1032. Neither coordinate is checked, so callers must keep them
    // inside the picture.
    const std::size_t at = (static_cast<std::size_t>(row) * picture.width + static_cast<std::size_t>(column)) * 4;
    return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

// The index of the reference colour nearest the pixel's hue.
std::size_t nearest(const std::vector<Colour>& references, const Colour& pixel) {
    // Needs at least one reference. On a tie the earlier one stays, because only a strictly
    // smaller distance replaces it.
    std::size_t best = 0;
    for (std::size_t k = 1; k < references.size(); ++k)
        if (hueDistance(references[k], pixel) < hueDistance(references[best], pixel)) best = k;
    return best;
}

// The largest difference of any channel at a pixel one or more pixels from every edge.
int largestInnerDifference(const wrn::tga::Pixels& a, const wrn::tga::Pixels& b) {
    // Both pictures must have the same size, since the width of a indexes both. Writing row + 1 <
    // height keeps an empty picture from wrapping below zero, and alpha is not compared.
    int largest = 0;
    for (std::uint32_t row = 1; row + 1 < a.height; ++row)
        for (std::uint32_t column = 1; column + 1 < a.width; ++column)
            for (std::size_t c = 0; c < 3; ++c) {
                // The bytes are widened to int before subtracting, so the difference can be
                // negative before abs takes it.
                const std::size_t at = (row * a.width + column) * 4 + c;
                largest = std::max(largest, std::abs(int(a.rgba[at]) - int(b.rgba[at])));
            }
    return largest;
}

// The program on the sample install, tried as a new user would.
class ViewerProgram : public wrn::test::PlatformSession {
protected:
    // The sample is costly enough to share, so it is built once before the first test. The two raw
    // pointers look into shared and are valid only until the suite is torn down.
    static void SetUpTestSuite() {
        shared = std::make_unique<wrn::test::DrawnSample>();
        sample = &shared->sample;
        root = &shared->folder;
    }
    static void TearDownTestSuite() { shared.reset(); }

    // Each call writes the same shot.png in the test's folder, so a second call replaces the first
    // picture; copy it away in between if it is needed. A bad exit code is recorded without ending
    // the test, so callers must still check the optional.
    std::optional<wrn::tga::Pixels> shot(std::vector<std::string> options) const {
        std::vector<std::string> arguments = {sample->install().string(), sample->lotPackage().string(), "--shot",
                                              "shot.png"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const wrn::test::ProgramOutput output = viewer(arguments);
        EXPECT_EQ(output.exitCode, 0) << output.err;
        return wrn::test::stbDecode(fileBytes(work / "shot.png"));
    }

    // The program runs inside the work folder, which is why relative names such as "out.png" are
    // found there afterwards.
    wrn::test::ProgramOutput viewer(std::vector<std::string> arguments) const {
        return wrn::test::runCaptured(wrn::test::gameProgram(), arguments, work.path());
    }

    static std::unique_ptr<wrn::test::DrawnSample> shared;
    static const wrn::test::SampleInstall* sample;
    static const wrn::test::TempFolder* root;
    // The test framework builds a new fixture object for each test, so no test sees a picture
    // written by another.
    wrn::test::TempFolder work;
};

std::unique_ptr<wrn::test::DrawnSample> ViewerProgram::shared;
const wrn::test::SampleInstall* ViewerProgram::sample = nullptr;
const wrn::test::TempFolder* ViewerProgram::root = nullptr;

TEST_F(ViewerProgram, drawsTheSampleLotLitAndAliveAndWritesItsPicture) {
    // Asked for before the program runs, so the expected text comes from opening the same default
    // renderer here.
    const std::string device = deviceText();
    const wrn::test::ProgramOutput output =
        viewer({sample->install().string(), sample->lotPackage().string(), "--shot", "out.png"});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    // These messages each tell of a part of the viewer that was left out, which the exit code
    // alone wouldn't show, as the picture is written all the same.
    EXPECT_EQ(output.err.find(kNoLife), std::string::npos) << output.err;
    EXPECT_EQ(output.err.find("so the lot is drawn without its light"), std::string::npos) << output.err;
    EXPECT_EQ(output.err.find("relighting as the day goes by isn't part"), std::string::npos) << output.err;
    EXPECT_TRUE(hasLineStarting(output.out, "info: lot light (day): ")) << output.out;
    EXPECT_TRUE(hasLine(output.out, "info: drawing with " + device)) << output.out;
    // Every Zora of the household stands on the lot in its idle.
    ASSERT_EQ(sample->zora().size(), 3u);
    for (const std::int16_t zora : sample->zora())
        EXPECT_TRUE(hasLine(output.out, "info: Zora " + std::to_string(zora) + " plays a-idle_anim")) << output.out;
    EXPECT_TRUE(hasLine(output.out, "info: wrote out.png")) << output.out;

    const std::optional<wrn::tga::Pixels> picture = wrn::test::stbDecode(fileBytes(work / "out.png"));
    ASSERT_TRUE(picture.has_value());
    // No --size is given, so the picture has the default size from the options.
    EXPECT_EQ(picture->width, 1280u);
    EXPECT_EQ(picture->height, 800u);
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    // TMPDIR is used when it is set, otherwise the system's temporary folder.
    const fs::path kept =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "sample_lot.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(work / "out.png", kept, fs::copy_options::overwrite_existing);
}

TEST_F(ViewerProgram, playsTheSampleHouseholdBeforeThePicture) {
    // The fixed seed goes with the 30 seconds so that runs of the household can be repeated.
    const wrn::test::ProgramOutput output = viewer({sample->install().string(), sample->lotPackage().string(), "--shot",
                                                    "out.png", "--time", "30", "--seed", "1234"});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    EXPECT_EQ(output.err.find(kNoLife), std::string::npos) << output.err;
    // The Zora route and trace rays over the drawn lot's own answers.
    for (const char* unanswered : {"routing needs the lot's route grid", "RayTrace needs the lot's scene"}) {
        EXPECT_EQ(output.out.find(unanswered), std::string::npos) << output.out;
        EXPECT_EQ(output.err.find(unanswered), std::string::npos) << output.err;
    }
    // Counts the Zora that start something at least once, not the lines. One is enough, since what
    // each of them picks is up to the simulation.
    std::size_t starts = 0;
    for (const std::int16_t zora : sample->zora())
        if (hasLineStarting(output.out, "info: simulation: Zora " + std::to_string(zora) + " starts \"")) ++starts;
    EXPECT_GE(starts, 1u) << output.out;
    EXPECT_TRUE(fs::exists(work / "out.png"));
}

TEST_F(ViewerProgram, tellsTheSelectedZoraTheFridgesFirstChoice) {
    // Object ids are looked up in the sample rather than written out, so the test follows changes
    // to the sample lot.
    const std::string fridge = std::to_string(sample->firstOf(wrn::test::sample::kFridgeGuid));
    const std::string zora = std::to_string(sample->zora().front());
    const wrn::test::ProgramOutput output =
        viewer({sample->install().string(), sample->lotPackage().string(), "--choose", fridge, "0", "--time", "1",
                "--seed", "1234", "--shot", "out.png"});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    // Choice 0 is the fridge's first entry, "Eat", and the household's first Zora is the one
    // expected to be told.
    EXPECT_TRUE(hasLine(output.out, "step: Zora " + zora + " is told to \"Eat\" on fridge " + fridge)) << output.out;
    for (const std::string& stream : {output.out, output.err})
        EXPECT_EQ(stream.find("pie menus aren't part"), std::string::npos) << stream;
    EXPECT_TRUE(fs::exists(work / "out.png"));
}

TEST_F(ViewerProgram, drawsTheSampleNeighborhoodWithEachLotShownByItsImposter) {
    const wrn::test::ProgramOutput output =
        viewer({sample->install().string(), sample->neighborhoodFolder().string(), "--shot", "hood.png"});
    ASSERT_EQ(output.exitCode, 0) << output.err;
    EXPECT_TRUE(hasLineStarting(output.out, "info: neighborhood 40 x 24 tiles, Temperate, sea level -5.00, 2 lots (2 "
                                            "imposters)"))
        << output.out;
    const std::optional<wrn::tga::Pixels> picture = wrn::test::stbDecode(fileBytes(work / "hood.png"));
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 1280u);
    // The test works out the camera for itself, so a world point can be turned into the pixel
    // where the program should have drawn it.
    const wrn::render::Camera camera = test::sampleNeighborhoodCamera(*sample);
    // The checks report a point that falls outside the picture, and the clamp then keeps pixelAt
    // from reading past the pixels, since those checks don't end the test.
    const auto seen = [&](const std::array<float, 3>& point) {
        const std::array<float, 2> at = screenPoint(camera, 1280, 800, point);
        EXPECT_GT(at[0], 0);
        EXPECT_GT(at[1], 0);
        EXPECT_LT(at[0], 1280);
        EXPECT_LT(at[1], 800);
        return pixelAt(*picture, std::clamp(int(at[0]), 0, 1279), std::clamp(int(at[1]), 0, 799));
    };
    // Ground between the two lots and beyond them.
    const Colour ground = seen({230, 200, 0});
    EXPECT_LT(hueDistance(ground, {wrn::test::kHoodGroundColour[0], wrn::test::kHoodGroundColour[1],
                                   wrn::test::kHoodGroundColour[2]}),
              40.0f);
    // The middle of a lot depends on its cell and its side, so both are kept with the colour its
    // imposter should show there.
    const struct {
        std::array<std::uint32_t, 2> cell;
        float side;
        std::array<std::uint8_t, 3> colour;
    } lots[] = {
        {wrn::test::sample::kLotCell, float(sample->side()) / 10, wrn::test::kLotImposterColour},
        {wrn::test::sample::kForSaleCell, float(wrn::test::sample::kForSaleSide), wrn::test::kForSaleImposterColour}};
    for (const auto& lot : lots) {
        const Colour pixel = seen(test::lotMiddle(lot.cell, lot.side));
        const Colour imposter{lot.colour[0], lot.colour[1], lot.colour[2]};
        // Compared with the ground rather than with a fixed limit: it is enough that the pixel is
        // nearer to the imposter's colour than to the ground's.
        EXPECT_LT(hueDistance(pixel, imposter), hueDistance(pixel, ground))
            << pixel[0] << " " << pixel[1] << " " << pixel[2];
    }
    // Kept for a person to look at.
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "sample_neighborhood.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(work / "hood.png", kept, fs::copy_options::overwrite_existing);
}

// The colours and places of what is drawn, without the lot's light: a lighting state the sample doesn't know leaves
// the lot unlit.
constexpr const char* kUnlit = "unlit";

TEST_F(ViewerProgram, drawsEachObjectOfTheGroundStoreyInItsColourFromAbove) {
    const std::optional<wrn::tga::Pixels> picture =
        shot({"--top-down", "--level", "1", "--walls", "down", "--size", "256", "256", "--light-state", kUnlit});
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width, 256u);
    // Kept in the order of sampleLooks, so an index here is also an index there.
    std::vector<Colour> references;
    for (const wrn::test::SampleLook& look : wrn::test::sampleLooks())
        references.push_back({look.colour[0], look.colour[1], look.colour[2]});
    const wrn::scene::Scene scene = wrn::test::sampleLotScene(*sample);
    std::size_t checked = 0;
    for (const wrn::test::SampleObject& object : sample->objects()) {
        const wrn::test::SampleLook* look = wrn::test::sampleLook(object.guid);
        // Objects without a look have no colour to expect, and the picture shows storey 1 only.
        if (!look || object.level != 1) continue;
        // The space ends the number, so id 1 doesn't match an instance whose name starts with "12
        // ".
        const std::string prefix = std::to_string(object.id) + " ";
        const auto instance = std::find_if(scene.instances.begin(), scene.instances.end(),
                                           [&](const auto& shown) { return shown.name.rfind(prefix, 0) == 0; });
        ASSERT_NE(instance, scene.instances.end()) << object.id;
        // Elements 3 and 7 of the matrix hold the x and y of its translation, the place where the
        // object stands in the scene.
        const float x = instance->transform.m[3];
        const float y = instance->transform.m[7];
        // Four pixels make a tile and y grows upward while rows grow downward: a place at 10.5,
        // 4.5 lands in column 42, row 238.
        const Colour pixel = pixelAt(*picture, static_cast<int>(4 * x), static_cast<int>(4 * (64 - y)));
        // The look pointer points into the sampleLooks array, so the difference from its start is
        // the object's reference index.
        const std::size_t kind = static_cast<std::size_t>(look - wrn::test::sampleLooks().data());
        EXPECT_EQ(nearest(references, pixel), kind)
            << look->model << " at " << x << ", " << y << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
        // The nearest colour may still be a poor match, so the distance is limited as well.
        EXPECT_LT(hueDistance(references[kind], pixel), 40.0f) << look->model;
        ++checked;
    }
    // Guards against passing with hardly anything compared, as the loop skips objects freely.
    EXPECT_GE(checked, 10u);
}

TEST_F(ViewerProgram, drawsTheGroundAndEachStoreysFloorInTheirColoursFromAbove) {
    const auto colour = [](const std::array<std::uint8_t, 3>& c) { return Colour{c[0], c[1], c[2]}; };
    std::vector<Colour> references;
    for (const wrn::test::SampleLook& look : wrn::test::sampleLooks())
        references.push_back(colour(look.colour));
    // The coverings follow the looks in the order listed, so the ground floor is at this index,
    // the upper floor at + 1, the wall at + 2 and the terrain at + 3. Reordering the list below
    // breaks these offsets.
    const std::size_t ground = references.size();
    for (const auto& covering :
         {wrn::test::kGroundColour, wrn::test::kUpperColour, wrn::test::kWallColour, wrn::test::kTerrainColour})
        references.push_back(colour(covering));
    const std::size_t upper = ground + 1;
    const std::size_t terrain = ground + 3;
    // The walls run round tiles 1 to 14, so tiles 0 and 15 are open ground; nothing stands on the floor tiles
    // checked nor below the upper floor's (the Zora stand in row 5, under the upper floor), the upper floor covers
    // the west wing.
    struct Row {
        const char* name;
        const char* level;
        float x, y;
        std::size_t expected;
    };
    const Row rows[] = {
        {"ground west of the house", "1", 0.5f, 8.5f, terrain},
        {"ground east of the house", "1", 15.5f, 12.5f, terrain},
        {"the ground floor of the east room", "1", 12.5f, 7.5f, ground},
        {"the ground floor of the west room", "1", 4.5f, 10.5f, ground},
        {"the upper floor", "2", 10.5f, 4.5f, upper},
    };
    // One picture for each storey, against which just the rows of that storey are checked.
    for (const char* level : {"1", "2"}) {
        const std::optional<wrn::tga::Pixels> picture =
            shot({"--top-down", "--level", level, "--walls", "down", "--size", "256", "256", "--light-state", kUnlit});
        ASSERT_TRUE(picture.has_value());
        for (const Row& row : rows) {
            // Making a std::string compares the text; two plain char pointers would be compared by
            // address.
            if (std::string(row.level) != level) continue;
            const Colour pixel = pixelAt(*picture, static_cast<int>(4 * row.x), static_cast<int>(4 * (64 - row.y)));
            EXPECT_EQ(nearest(references, pixel), row.expected)
                << row.name << ": " << pixel[0] << " " << pixel[1] << " " << pixel[2];
            EXPECT_LT(hueDistance(references[row.expected], pixel), 40.0f) << row.name;
        }
    }
}

// Which reference colours a tile of a 256-pixel top-down picture of the 64-tile world shows, four pixels a tile.
std::set<std::size_t> tileColours(const wrn::tga::Pixels& picture, const std::vector<Colour>& references, int x,
                                  int y) {
    std::set<std::size_t> shown;
    // Tile 5, 5 covers rows 232 to 235 and columns 20 to 23; the highest y of the tile is its top
    // row.
    for (int row = 4 * (63 - y); row < 4 * (64 - y); ++row)
        for (int column = 4 * x; column < 4 * x + 4; ++column) {
            const Colour pixel = pixelAt(picture, column, row);
            const std::size_t kind = nearest(references, pixel);
            // Pixels that are close to no reference, such as blended edges, are left out instead
            // of being counted as the least bad match.
            if (hueDistance(references[kind], pixel) < 40.0f) shown.insert(kind);
        }
    return shown;
}

TEST_F(ViewerProgram, drawsTheHouseholdWalkingAwayFromWhereItStood) {
    std::vector<Colour> references;
    for (const wrn::test::SampleLook& look : wrn::test::sampleLooks())
        references.push_back({look.colour[0], look.colour[1], look.colour[2]});
    for (const auto& covering :
         {wrn::test::kGroundColour, wrn::test::kUpperColour, wrn::test::kWallColour, wrn::test::kTerrainColour})
        references.push_back({covering[0], covering[1], covering[2]});
    // Holds the indexes of the colours of all Zora parts, while body is the index of the part of
    // type 8 alone.
    std::set<std::size_t> zoraColours;
    std::size_t body = 0;
    for (const wrn::test::SampleZoraPart& part : wrn::test::sampleZoraParts()) {
        if (part.partType == 8) body = references.size();
        zoraColours.insert(references.size());
        references.push_back({part.colour[0], part.colour[1], part.colour[2]});
    }
    // Taken unlit: the daylight through the door is lavender, near the body's colour once shading is set aside.
    const std::vector<std::string> view{"--top-down", "--level", "1",      "--walls", "down",          "--size",
                                        "256",        "256",     "--seed", "1234",    "--light-state", kUnlit};
    // The two pictures differ in nothing but the seconds played, so a change between them comes
    // from the household.
    const auto at = [&](const char* seconds) {
        std::vector<std::string> options = view;
        options.insert(options.end(), {"--time", seconds});
        return shot(options);
    };
    const std::optional<wrn::tga::Pixels> a = at("0");
    const std::optional<wrn::tga::Pixels> b = at("30");
    ASSERT_TRUE(a.has_value() && b.has_value());
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept =
        fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / "sample_household_walked.png";
    fs::create_directories(kept.parent_path());
    fs::copy_file(work / "shot.png", kept, fs::copy_options::overwrite_existing);

    // Start tiles come from the sample's own object list, not from the picture.
    std::set<std::pair<int, int>> starts;
    for (const wrn::test::SampleObject& object : sample->objects())
        if (std::find(sample->zora().begin(), sample->zora().end(), object.id) != sample->zora().end())
            starts.emplace(object.x, object.y);
    // A set drops duplicates, so this also demands that the three start on different tiles.
    ASSERT_EQ(starts.size(), 3u);
    // A tile counts only if it showed the body colour at 0 seconds and no longer does at 30; a
    // start tile where the body was never visible proves nothing.
    std::size_t left = 0;
    for (const auto& [x, y] : starts)
        if (tileColours(*a, references, x, y).contains(body) && !tileColours(*b, references, x, y).contains(body))
            ++left;
    EXPECT_GE(left, 1u) << "no Zora left its start tile";
    // Any part colour will do here, on any tile of the 16 by 16 lot where no Zora began.
    std::size_t arrived = 0;
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) {
            if (starts.contains({x, y})) continue;
            const std::set<std::size_t> shown = tileColours(*b, references, x, y);
            if (std::any_of(shown.begin(), shown.end(), [&](std::size_t k) { return zoraColours.contains(k); }))
                ++arrived;
        }
    EXPECT_GE(arrived, 1u) << "no Zora stands anywhere new";
}

TEST_F(ViewerProgram, drawsTheSamePictureAsTheRendererDrawsOfItsOwnBuild) {
    const std::optional<wrn::tga::Pixels> picture = shot({"--size", "320", "200"});
    ASSERT_TRUE(picture.has_value());

    wrn::scene::Scene scene = wrn::test::sampleLotScene(*sample);
    {
        // Lighting changes the scene in place and must come before the scene is prepared for the
        // renderer below. The state is the one saved with the lot, as the program was given no
        // --light-state.
        wrn::scene::Assets assets(sample->install());
        const wrn::content::Lot lot = wrn::content::loadLot(sample->lotPackage());
        ASSERT_NE(lightLot(assets, scene, lot, sample->lotPackage(), savedLightingState(assets.lighting, lot), true),
                  nullptr);
    }
    ViewerOptions options;
    // The view starts at the top storey, matching a program run without --level.
    const int top = wrn::scene::topLevel(scene);
    ViewerView view = viewerView(scene, options, framingOrbit(scene), top);
    faceOrbit(view.view, view.orbit);
    // Declared before the renderer so that it is destroyed after it.
    std::unique_ptr<wrn::platform::Window> window;
    options.picturePath = "reference.png";
    const auto renderer =
        openRenderer(window, wrn::render::defaultBackend(), viewerWindow(options), wrn::test::shaderSources(), true);
    applyViewerSettings(*renderer, options);
    // The scene goes to the renderer first; the pose and the list of visible instances that follow
    // refer to it.
    renderer->upload(renderer->prepare(scene));
    wrn::scene::ScenePose pose;
    animateActors(scene, 0, *renderer, pose); // the viewer poses the Zora at 0 s without a live lot
    renderer->show(wrn::scene::visibleInstances(scene, view.view));
    ASSERT_TRUE(renderer->drawToFile(pictureCamera(view.orbit, options), 320, 200, work / "reference.png"));
    const std::optional<wrn::tga::Pixels> reference = wrn::test::stbDecode(fileBytes(work / "reference.png"));
    ASSERT_TRUE(reference.has_value());
    // Fatal, because the comparison below reads both pictures with the size of the first.
    ASSERT_EQ(picture->width, reference->width);
    ASSERT_EQ(picture->height, reference->height);
    // One step in a channel is allowed for rounding, and the outermost pixels are not compared at
    // all.
    EXPECT_LE(largestInnerDifference(*picture, *reference), 1);
    // Not an empty picture: the objects' colours are in it.
    std::size_t coloured = 0;
    for (std::size_t at = 0; at < picture->rgba.size(); at += 4)
        if (std::abs(int(picture->rgba[at]) - int(picture->rgba[at + 1])) > 100) ++coloured;
    // Two blank pictures would agree perfectly. A grey pixel has equal red and green, so a gap of
    // more than 100 between them means something coloured was drawn.
    EXPECT_GT(coloured, 100u);
}

// How bright a pixel is against the colour it shows, whatever that colour is.
float brightness(const Colour& pixel, const std::array<std::uint8_t, 3>& reference) {
    // The value is 1 at the reference's own brightness: a pixel {50, 50, 50} against {100, 100,
    // 100} gives 0.5. The reference must not be black, or the sum divides by zero.
    return static_cast<float>(pixel[0] + pixel[1] + pixel[2]) /
           static_cast<float>(reference[0] + reference[1] + reference[2]);
}

// Must be called before the next shot, which overwrites the file. An older copy of the same name
// is replaced.
void keepPicture(const fs::path& from, const std::string& name) {
    const char* temporary = std::getenv("TMPDIR");
    const fs::path kept = fs::path(temporary ? temporary : fs::temp_directory_path().c_str()) / "app" / name;
    fs::create_directories(kept.parent_path());
    fs::copy_file(from, kept, fs::copy_options::overwrite_existing);
}

// A point of the lot in tiles.
struct LotPlace {
    float x, y;
};

// The pixel a 256-pixel top-down picture of the 64-tile world shows at a place of the lot.
Colour lotPixel(const wrn::tga::Pixels& picture, const LotPlace& place) {
    // The place 0.5, 8.5 lands in column 2, row 222.
    return pixelAt(picture, static_cast<int>(4 * place.x), static_cast<int>(4 * (64 - place.y)));
}

TEST_F(ViewerProgram, lightsTheGroundBrighterThanARoomsFarCornerByDayAndDarkerAtNight) {
    // The open ground west of the house, and the east room's corner farthest from both doors (the front door in
    // the south wall, the inner one in the wall between the rooms).
    const LotPlace ground{0.5f, 8.5f};
    const LotPlace corner{14.5f, 14.5f};
    const auto at = [](const wrn::tga::Pixels& picture, const LotPlace& place) { return lotPixel(picture, place); };
    // Slot 0 holds the day's value and slot 1 the night's, so they can be compared after the loop.
    std::array<float, 2> groundLight{};
    for (const char* state : {"day", "night"}) {
        const std::optional<wrn::tga::Pixels> picture =
            shot({"--top-down", "--level", "1", "--walls", "down", "--size", "256", "256", "--light-state", state});
        ASSERT_TRUE(picture.has_value()) << state;
        keepPicture(work / "shot.png", std::string("sample_lot_") + state + ".png");
        const float outdoors = brightness(at(*picture, ground), wrn::test::kTerrainColour);
        groundLight[std::string(state) == "day" ? 0 : 1] = outdoors;
        // The corner is judged by day only; for the night just the ground outside matters.
        if (std::string(state) == "day") {
            const float indoors = brightness(at(*picture, corner), wrn::test::kGroundColour);
            EXPECT_GT(outdoors, indoors) << "ground " << outdoors << ", corner " << indoors;
            // Lit, not black: the room takes the day's ambient light.
            EXPECT_GT(indoors, 0.3f) << "corner " << indoors;
        }
    }
    EXPECT_LT(groundLight[1], groundLight[0]) << "night " << groundLight[1] << ", day " << groundLight[0];
}

TEST_F(ViewerProgram, showsItsLampsLitInTheLightOfItsClocksHourOnceTheDayHasRun) {
    // The floor east of the east room's lamp, and that room's corner away from both lamps and both doors.
    const LotPlace lamp{11.5f, 10.5f};
    const LotPlace corner{14.5f, 14.5f};
    // Both places lie on the same floor covering, so one reference makes their brightness
    // comparable.
    const auto at = [](const wrn::tga::Pixels& picture, const LotPlace& place) {
        return brightness(lotPixel(picture, place), wrn::test::kGroundColour);
    };
    const std::vector<std::string> view{"--top-down", "--level", "1", "--walls", "down", "--size", "256", "256"};
    // The second of play is what lets the daylight update run and relight the lot for 22:00.
    std::vector<std::string> relit{"--clock", "22", "0", "--time", "1"};
    relit.insert(relit.end(), view.begin(), view.end());
    const std::optional<wrn::tga::Pixels> lit = shot(relit);
    ASSERT_TRUE(lit.has_value());
    keepPicture(work / "shot.png", "lamp.png");
    // Without a daylight update the lamps stay as the first lighting left them: dark.
    std::vector<std::string> unrelit{"--clock", "22", "0"};
    unrelit.insert(unrelit.end(), view.begin(), view.end());
    const std::optional<wrn::tga::Pixels> dark = shot(unrelit);
    ASSERT_TRUE(dark.has_value());
    keepPicture(work / "shot.png", "lamp_dark.png");
    // Two comparisons are needed: this one shows that the light is local to the lamp, and the next
    // that it comes from the relighting and not from the first lighting.
    EXPECT_GT(at(*lit, lamp), at(*lit, corner)) << "lamp " << at(*lit, lamp) << ", corner " << at(*lit, corner);
    EXPECT_GT(at(*lit, lamp), at(*dark, lamp)) << "lit " << at(*lit, lamp) << ", dark " << at(*dark, lamp);
}

TEST_F(ViewerProgram, showsTheFlowerTheChosenPlanterGrowsInFrontOfItOnceItHasGrown) {
    // The planter faces east along the lot's south edge; the flower grows on the tile in front of it.
    const std::int16_t planter = sample->firstOf(wrn::test::sample::kPlanterGuid);
    // Ids count from 1 in the order of the object list, so id 7 is at index 6; at() throws if the
    // id is out of range.
    const wrn::test::SampleObject& planted = sample->objects().at(std::size_t(planter - 1));
    // Adding 1.5 to x gives the middle of the next tile east, and 0.5 to y the middle of the
    // planter's own row: a planter at 3, 0 has its front at 4.5, 0.5.
    const LotPlace front{float(planted.x) + 1.5f, float(planted.y) + 0.5f};
    // The guid must have a look, as the pointer is used without a check.
    const auto colourOf = [](std::uint32_t guid) {
        const std::array<std::uint8_t, 3>& colour = wrn::test::sampleLook(guid)->colour;
        return Colour{colour[0], colour[1], colour[2]};
    };
    const std::vector<Colour> references{
        colourOf(wrn::test::sample::kFlowerGuid),
        colourOf(wrn::test::sample::kPlanterGuid),
        {wrn::test::kTerrainColour[0], wrn::test::kTerrainColour[1], wrn::test::kTerrainColour[2]}};
    // Seed and choice are the same for both pictures, so only the time played separates them.
    const auto after = [&](const char* seconds, const char* kept) {
        const std::optional<wrn::tga::Pixels> picture =
            shot({"--choose", std::to_string(planter), "0", "--seed", "1234", "--time", seconds, "--top-down",
                  "--level", "1", "--walls", "down", "--size", "256", "256"});
        keepPicture(work / "shot.png", kept);
        return picture;
    };
    const std::optional<wrn::tga::Pixels> grown = after("60", "flower.png");
    const std::optional<wrn::tga::Pixels> before = after("0", "flower_before.png");
    ASSERT_TRUE(grown.has_value());
    ASSERT_TRUE(before.has_value());
    // Index 0 is the flower; the planter and the terrain are the other answers a pixel can get.
    EXPECT_EQ(nearest(references, lotPixel(*grown, front)), 0u);
    EXPECT_NE(nearest(references, lotPixel(*before, front)), 0u);
}

TEST_F(ViewerProgram, opensItsWindowOnTheLotAndEndsOnSigterm) {
    const fs::path out = work / "out.txt";
    // Output goes to files because the program keeps running beside the test, with no picture
    // option to end it.
    const int pid = wrn::test::startProgram(
        {wrn::test::gameProgram(), sample->install().string(), sample->lotPackage().string()}, out, work / "err.txt");
    ASSERT_GT(pid, 0);
    // The title also tells the starting view: walls up and the top storey.
    const std::string title = "Wrenhold - walls up, storey 2 of 2";
    const std::string info = wrn::test::awaitWindow(title, 60000);
    EXPECT_NE(info.find("Width: 1280"), std::string::npos) << info;
    EXPECT_NE(info.find("Height: 800"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;

    // Sent only once the window is known to be up, so the signal meets a program that is already
    // running its viewer.
    kill(pid, SIGTERM);
    // Exit code 0 shows that the program handled the signal and ended in its own time.
    EXPECT_EQ(wrn::test::waitForExit(pid, 60000), 0);
    EXPECT_EQ(wrn::test::windowInfo(title), "");
    // Read after the program has exited, when its output is complete.
    const std::vector<std::uint8_t> written = fileBytes(out);
    EXPECT_TRUE(hasLineStarting(std::string(written.begin(), written.end()), "info: drawing with "));
}

TEST_F(ViewerProgram, refusesBadInputWithOneErrorLineAndWritesNoPicture) {
    const fs::path text = root->path() / "text.package";
    wrn::test::writeFile(text, std::vector<std::uint8_t>(200, 'a'));
    const std::vector<std::uint8_t> lot = fileBytes(sample->lotPackage());
    const fs::path half = root->path() / "half.package";
    // The first half of a real lot: the start of the file is genuine, so the failure has to come
    // from what is cut off.
    wrn::test::writeFile(half, std::span(lot.data(), lot.size() / 2));
    const std::string install = sample->install().string();
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string error; // the whole line after the level, or its start when it ends in "*"
    };
    // These paths are named but never created.
    const std::string missingInstall = (root->path() / "no install").string();
    const std::string missingLot = (root->path() / "no.package").string();
    const std::string badShot = (root->path() / "no folder" / "p.png").string();
    // The folder itself exists, so the error must name the package expected inside it, which takes
    // the folder's name.
    const fs::path emptyHood = root->path() / "Empty";
    fs::create_directories(emptyHood);
    const std::vector<Row> rows = {
        {"a missing install", {missingInstall, sample->lotPackage().string(), "--shot", "p.png"}, "*"},
        {"a lot of text",
         {install, text.string(), "--shot", "p.png"},
         "DBPF: missing 'DBPF' magic - not a package file"},
        {"half a lot", {install, half.string(), "--shot", "p.png"}, "DBPF: *"},
        {"a missing lot", {install, missingLot, "--shot", "p.png"}, "DBPF: cannot open " + missingLot},
        {"a neighborhood folder without its package",
         {install, emptyHood.string(), "--shot", "p.png"},
         "DBPF: cannot open " + (emptyHood / "Empty_Neighborhood.package").string()},
        {"a picture in a missing folder",
         {install, sample->lotPackage().string(), "--shot", badShot},
         "couldn't save " + badShot},
    };
    for (const Row& row : rows) {
        const wrn::test::ProgramOutput output = viewer(row.arguments);
        EXPECT_EQ(output.exitCode, 1) << row.name << "\n" << output.err;
        std::vector<std::string> errors;
        for (const std::string& line : wrn::test::linesOf(output.err)) {
            // The level "error: " is 7 characters long and starts at 13, so the message begins at
            // 20.
            if (line.size() > 13 && line.compare(13, 7, "error: ") == 0) errors.push_back(line.substr(20));
        }
        // Exactly one error line, neither silence nor a chain of follow-up errors; the lines below
        // also rely on there being a first.
        ASSERT_EQ(errors.size(), 1u) << row.name << "\n" << output.err;
        // The star is cut off and only that much of the message is compared: "DBPF: *" checks the
        // first 6 characters, and "*" alone accepts any message.
        if (row.error.ends_with("*"))
            EXPECT_EQ(errors[0].substr(0, row.error.size() - 1), row.error.substr(0, row.error.size() - 1)) << row.name;
        else
            EXPECT_EQ(errors[0], row.error) << row.name;
        if (row.name == std::string("a missing install")) {
            // The message for this row isn't fixed above, but it must at least name the folder
            // that is missing.
            EXPECT_NE(errors[0].find(missingInstall), std::string::npos) << errors[0];
        }
        // Checked after each row, since the rows share one work folder.
        EXPECT_FALSE(fs::exists(work / "p.png")) << row.name;
        EXPECT_FALSE(fs::exists(badShot)) << row.name;
    }
    // An unknown option is answered with the usage text at the very start of the error stream, not
    // with a log line, so it is checked apart from the table.
    const wrn::test::ProgramOutput usage = viewer({install, sample->lotPackage().string(), "--no-such-option"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_EQ(usage.err.rfind("Usage: wrenhold <install folder> <lot.package>", 0), 0u) << usage.err;
}

} // namespace
} // namespace app
