#include "../game/game_program.h"

#include "content/catalog/covering_catalog.h"
#include "content/lot/lot_reader.h"
#include "sim/core/sim_globals.h"
#include "support/sample_build_catalog.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace game_program;

// Three tiles along one of the lot's axes in the east room, under the saved view.
constexpr std::array<int, 2> kWallFrom{860, 470};
constexpr std::array<int, 2> kWallTo{950, 425};

// The wall pieces of the lot's main wall graph on the ground storey.
std::size_t groundWalls(const wrn::content::Lot& lot) {
    if (!lot.wallGraph) return 0;
    return static_cast<std::size_t>(std::count_if(
        lot.wallGraph->walls.begin(), lot.wallGraph->walls.end(), [&lot](const wrn::wallgraph::Wall& wall) {
            const wrn::wallgraph::Point* from = lot.wallGraph->point(wall.from);
            return from && from->level == 0;
        }));
}

// The style and the side patterns' names of each ground-storey wall of the lot's main graph.
std::vector<std::string> groundWallLooks(const wrn::content::Lot& lot) {
    std::vector<std::string> looks;
    if (!lot.wallGraph) return looks;
    const auto patternName = [&lot](std::int16_t id) {
        const auto found = lot.wallPatterns.find(static_cast<std::uint16_t>(id));
        return found == lot.wallPatterns.end() ? std::string("-") : found->second.name;
    };
    for (const wrn::wallgraph::Wall& wall : lot.wallGraph->walls) {
        const wrn::wallgraph::Point* from = lot.wallGraph->point(wall.from);
        if (!from || from->level != 0) continue;
        const auto entry =
            std::find_if(lot.roomWallCoverings.begin(), lot.roomWallCoverings.end(),
                         [&wall](const wrn::walllayer::Entry& covering) { return covering.wallId == wall.id; });
        looks.push_back(entry == lot.roomWallCoverings.end()
                            ? std::string("no entry")
                            : std::to_string(entry->style) + " " + patternName(entry->patternA) + " " +
                                  patternName(entry->patternB));
    }
    return looks;
}

// Of the pixels a little above the dragged line, where the east room's floor shows without a wall, the share that
// wears the wall colour.
double wallColourAlongTheDrag(const wrn::tga::Pixels& picture) {
    int walls = 0;
    int all = 0;
    for (double t = 0.2; t <= 0.81; t += 0.05) {
        const auto x = static_cast<std::uint32_t>(kWallFrom[0] + t * (kWallTo[0] - kWallFrom[0]));
        const auto y = static_cast<std::uint32_t>(kWallFrom[1] + t * (kWallTo[1] - kWallFrom[1]));
        for (std::uint32_t up = 20; up <= 50; ++up) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y - up) * picture.width + x) * 4];
            walls += wallShade(p[0], p[1], p[2]) ? 1 : 0;
            ++all;
        }
    }
    return static_cast<double>(walls) / all;
}

TEST_F(MenuGameProgram, aWallDraggedWithTheWallToolIsSavedAndPaidFor) {
    using namespace wrn::test::sample;
    const fs::path lotFile = fs::path("Neighborhoods") / "N001" / "Lots" / "N001_Lot1.package";
    const std::size_t before = groundWalls(wrn::content::loadLot(temp / "sample" / "Save" / lotFile));
    const fs::path saved = save() / lotFile;
    std::vector<std::string> extra{"--lot", "1"};
    const std::vector<std::string> clicks = wallDragClicks(install(), kWallFrom, kWallTo);
    ASSERT_FALSE(clicks.empty());
    extra.insert(extra.end(), clicks.begin(), clicks.end());
    extra.insert(extra.end(), {"--run", "3", "--save-lot"});
    const fs::path shot = temp / "walls.png";
    const wrn::test::ProgramOutput output = playFirst(shot, extra);
    keepForAPerson(shot, "walls.png");
    EXPECT_EQ((output.out + output.err).find("the lot could not be saved"), std::string::npos) << output.err;

    const wrn::content::Lot lot = wrn::content::loadLot(saved);
    EXPECT_EQ(groundWalls(lot), before + 3) << "three wall pieces more on the ground storey";
    EXPECT_EQ(wrn::sim::funds(lot.simulatorGlobals), kHouseholdFunds - 3 * kWallToolPrice);
    // The sample's walls and the three drawn all wear the sample wall's style and covering.
    const std::string covering = wrn::test::kWallCovering;
    const std::string sampleLook = std::to_string(kWallStyle) + " " + covering + " " + covering;
    EXPECT_EQ(groundWallLooks(lot), std::vector<std::string>(before + 3, sampleLook));

    const std::optional<wrn::tga::Pixels> picture = readPicture(shot);
    ASSERT_TRUE(picture);
    EXPECT_GT(wallColourAlongTheDrag(*picture), 0.6) << "the drawn wall stands along the drag";
}

// Along the inner side of the east room's far wall under the saved view, half a storey up.
const std::vector<std::array<int, 2>> kPaintStroke{{780, 165}, {830, 193}, {880, 221}, {930, 249}, {980, 277}};

constexpr wrn::test::sample::SampleCovering kPaint = wrn::test::sample::kCoverings[2];
static_assert(kPaint.guid == wrn::test::sample::kPaintWall);

// The sample paint, lit or in shade: its channels in its own proportions, which no other wall or object shows.
bool paintShade(int r, int g, int b) {
    if (r < 40) return false;
    const double green = static_cast<double>(g) / r;
    const double blue = static_cast<double>(b) / r;
    return std::abs(green - static_cast<double>(kPaint.colour[1]) / kPaint.colour[0]) < 0.08 &&
           std::abs(blue - static_cast<double>(kPaint.colour[2]) / kPaint.colour[0]) < 0.15;
}

// Of the pixels within a few of the stroke's points, the share that wears the paint.
double paintAlongTheStroke(const wrn::tga::Pixels& picture) {
    int painted = 0;
    int all = 0;
    for (const auto& [x, y] : kPaintStroke)
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const std::size_t at =
                    (static_cast<std::size_t>(y + dy) * picture.width + static_cast<std::size_t>(x + dx)) * 4;
                painted += paintShade(picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]) ? 1 : 0;
                ++all;
            }
    return static_cast<double>(painted) / all;
}

// How many wall sides of the lot wear the pattern.
int sidesWearing(const wrn::content::Lot& lot, const std::string& pattern) {
    int sides = 0;
    for (const wrn::walllayer::Entry& entry : lot.roomWallCoverings)
        for (const std::int16_t id : {entry.patternA, entry.patternB}) {
            const auto found = lot.wallPatterns.find(static_cast<std::uint16_t>(id));
            sides += found != lot.wallPatterns.end() && found->second.name == pattern ? 1 : 0;
        }
    return sides;
}

// Build mode with the wall coverings open, then a stroke of the sample paint over the far wall, saved, and in a
// second run a wall drawn on the lot that save left: the two pictures for a person, before and after.
TEST_F(MenuGameProgram, aPaintedStrokeAndADrawnWallShowOnTheLotAndAreSaved) {
    using namespace wrn::test::sample;
    const fs::path lotFile = fs::path("Neighborhoods") / "N001" / "Lots" / "N001_Lot1.package";
    const auto run = [this](const fs::path& shot, std::vector<std::string> clicks, bool saved) {
        EXPECT_FALSE(clicks.empty());
        std::vector<std::string> extra{"--lot", "1"};
        extra.insert(extra.end(), clicks.begin(), clicks.end());
        extra.insert(extra.end(), {"--run", "3"});
        if (saved) extra.push_back("--save-lot");
        playFirst(shot, extra);
        return readPicture(shot);
    };
    const fs::path before = temp / "walls_before.png";
    const std::optional<wrn::tga::Pixels> beforePicture = run(before, paintStrokeClicks(install(), {}), false);
    keepForAPerson(before, "walls_before.png");
    run(temp / "painted.png", paintStrokeClicks(install(), kPaintStroke), true);
    const std::string paint = wrn::content::coveringPictureName(kPaint.guid);
    const int paintPrice = kPaint.cost;
    const wrn::content::Lot painted = wrn::content::loadLot(save() / lotFile);
    const int sides = sidesWearing(painted, paint);
    EXPECT_GE(sides, 3) << "the stroke's sides are saved";
    EXPECT_EQ(wrn::sim::funds(painted.simulatorGlobals), kHouseholdFunds - paintPrice * sides);

    const fs::path after = temp / "walls_after.png";
    const std::optional<wrn::tga::Pixels> afterPicture =
        run(after, wallDragClicks(install(), kWallFrom, kWallTo), true);
    keepForAPerson(after, "walls_after.png");
    ASSERT_TRUE(beforePicture && afterPicture);
    EXPECT_LT(paintAlongTheStroke(*beforePicture), 0.05);
    EXPECT_GT(paintAlongTheStroke(*afterPicture), 0.6) << "the painted sides show the paint";
    EXPECT_LT(wallColourAlongTheDrag(*beforePicture), 0.05);
    EXPECT_GT(wallColourAlongTheDrag(*afterPicture), 0.6) << "the new wall stands where it was dragged";
    const wrn::content::Lot built = wrn::content::loadLot(save() / lotFile);
    EXPECT_EQ(sidesWearing(built, paint), sides);
    EXPECT_EQ(groundWalls(built), groundWalls(painted) + 3);
    EXPECT_EQ(wrn::sim::funds(built.simulatorGlobals), kHouseholdFunds - paintPrice * sides - 3 * kWallToolPrice);
}

} // namespace
} // namespace app
