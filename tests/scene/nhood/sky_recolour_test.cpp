/*
 * Checks the recolouring of sky cube faces through colour tables picked by the sky's exact name.
 * Each of the three tables is a 12 x 12 x 12 grid of red, green and blue entries, and a colour
 * between grid points is blended from its neighbours. Faces are changed in place and alpha is
 * kept. The return value tells whether the name was recognised, not whether any pixel changed.
 */
#include "scene/nhood/sky_recolour.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace wrn::scene {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Lays the pixels out as a single row, so a face is as wide as the list is long.
Image faceOf(const std::vector<Pixel>& pixels) {
    Image face{.width = static_cast<std::uint32_t>(pixels.size()), .height = 1};
    for (const Pixel& pixel : pixels)
        face.pixels.insert(face.pixels.end(), pixel.begin(), pixel.end());
    return face;
}

constexpr const char* kNeighborhood = "neighborhood-sky2-envcube";
constexpr const char* kDay = "skymap-generic-day-highres-envcube";
constexpr const char* kNight = "skymap-generic-night-envcube";

struct CornerCase {
    const char* name;
    Pixel in;
    Pixel out;
};

TEST(SkyRecolourTest, eachSkysCornerColoursTakeTheirGradeAndKeepTheirAlpha) {
    // Channels are 0 or 255, which fall on the first and last grid points, so the results are
    // table entries without blending. The alphas vary to show that they pass through unchanged,
    // even at 0.
    const std::vector<CornerCase> cases{
        {kNeighborhood, {0, 0, 0, 9}, {105, 120, 120, 9}},
        {kNeighborhood, {255, 255, 255, 255}, {246, 250, 250, 255}},
        {kNeighborhood, {0, 0, 255, 0}, {52, 119, 194, 0}},
        {kNeighborhood, {255, 0, 0, 77}, {105, 120, 120, 77}},
        {kDay, {0, 0, 0, 1}, {69, 134, 212, 1}},
        {kDay, {255, 255, 255, 2}, {183, 204, 217, 2}},
        {kDay, {0, 0, 255, 3}, {70, 136, 214, 3}},
        {kDay, {255, 0, 0, 4}, {179, 199, 212, 4}},
        {kNight, {0, 0, 0, 200}, {4, 5, 30, 200}},
        {kNight, {255, 255, 255, 201}, {22, 26, 47, 201}},
        {kNight, {0, 0, 255, 202}, {8, 11, 37, 202}},
        {kNight, {255, 0, 0, 203}, {21, 22, 46, 203}},
    };
    for (const CornerCase& c : cases) {
        std::vector<Image> faces{faceOf({c.in})};
        EXPECT_TRUE(recolourRealisticSky(c.name, faces));
        EXPECT_EQ(faces[0].pixels, faceOf({c.out}).pixels) << c.name << " " << int(c.in[0]) << int(c.in[2]);
    }
}

// Red moves fastest: 3 bytes an entry, 12 x 3 = 36 a green step, 12 x 36 = 432 a blue step and 12
// x 432 = 5184 a table, so three tables take 15552 bytes.
TEST(SkyRecolourTest, tablesAreAddressedByBlueThenGreenThenRed) {
    ASSERT_EQ(skyColourTables().size(), 15552u);
    const auto entry = [](std::size_t table, std::size_t red, std::size_t green, std::size_t blue) {
        const std::size_t at = table * 5184 + blue * 432 + green * 36 + red * 3;
        return std::array<int, 3>{skyColourTables()[at], skyColourTables()[at + 1], skyColourTables()[at + 2]};
    };
    EXPECT_EQ(entry(0, 0, 0, 11), (std::array<int, 3>{52, 119, 194}));
    EXPECT_EQ(entry(1, 11, 0, 0), (std::array<int, 3>{179, 199, 212}));
    // The far corner of the last table starts at 2 x 5184 + 11 x 432 + 11 x 36 + 11 x 3 = 15549,
    // so its three bytes end the array exactly.
    EXPECT_EQ(entry(2, 11, 11, 11), (std::array<int, 3>{22, 26, 47}));
}

TEST(SkyRecolourTest, aColourBetweenGridPointsBlendsTheNeighbouringEntries) {
    // Red 35 lies at 1.51 grid cells, green 0 and blue 0: the blend of red cells 1 and 2.
    const float t = 35.0f / 23.181818f - 1;
    // Table 1 is the day sky's. With green and blue at 0, red cells 1 and 2 lie 3 and 6 bytes past
    // its start.
    const std::size_t red1 = 5184 + 3, red2 = 5184 + 6;
    std::vector<Image> faces{faceOf({{35, 0, 0, 50}})};
    ASSERT_TRUE(recolourRealisticSky(kDay, faces));
    for (std::size_t channel = 0; channel < 3; ++channel) {
        // Grid points are 255 / 11 = 23.18 apart, so red 35 weighs cell 1 by about 0.49 and cell 2
        // by 0.51. The added 0.5 makes the cast below round to nearest instead of down.
        const float expected =
            (1 - t) * skyColourTables()[red1 + channel] + t * skyColourTables()[red2 + channel] + 0.5f;
        EXPECT_EQ(faces[0].pixels[channel], static_cast<std::uint8_t>(expected)) << channel;
    }
    EXPECT_EQ(faces[0].pixels[3], 50);
}

// Matching is exact: upper case or a trailing space is enough to make a known name unknown, and
// the faces must then stay as they were, byte for byte.
TEST(SkyRecolourTest, otherNamesChangeNothing) {
    for (const std::string name : {"SKYMAP-GENERIC-NIGHT-ENVCUBE", "skymap-generic-night-envcube ", "sky", ""}) {
        std::vector<Image> faces{faceOf({{0, 0, 0, 0}, {255, 10, 20, 30}})};
        const std::vector<std::uint8_t> before = faces[0].pixels;
        EXPECT_FALSE(recolourRealisticSky(name, faces)) << name;
        EXPECT_EQ(faces[0].pixels, before) << name;
    }
}

// Pixels are taken four bytes at a time, so one to three bytes left at the end must be neither
// recoloured nor read past.
TEST(SkyRecolourTest, aFacesTrailingPartPixelStaysAndAnEmptyListIsDone) {
    for (std::size_t extra = 1; extra <= 3; ++extra) {
        Image face = faceOf({{0, 0, 0, 0}});
        for (std::size_t i = 0; i < extra; ++i)
            face.pixels.push_back(0);
        std::vector<Image> faces{face};
        ASSERT_TRUE(recolourRealisticSky(kNight, faces));
        const std::vector<std::uint8_t> head(faces[0].pixels.begin(), faces[0].pixels.begin() + 4);
        EXPECT_EQ(head, (std::vector<std::uint8_t>{4, 5, 30, 0}));
        // The night sky turns black into 4, 5, 30, so leftover bytes that are still 0 were not
        // touched.
        EXPECT_EQ(std::vector<std::uint8_t>(faces[0].pixels.begin() + 4, faces[0].pixels.end()),
                  std::vector<std::uint8_t>(extra, 0));
    }
    std::vector<Image> none;
    // A known name counts as done even with no faces to change.
    EXPECT_TRUE(recolourRealisticSky(kNeighborhood, none));
}

} // namespace
} // namespace wrn::scene
