/*
 * Recolours sky pictures by looking each pixel up in a 12 x 12 x 12 colour cube and blending the
 * eight grid points around it. The cubes are expanded from eight corner colours each into one flat
 * byte array at first use, and the sky's name picks the cube. The order of the grades, the nesting
 * of the building loops and the strides of the lookup describe the same layout, so they must
 * change together.
 */
#include "scene/nhood/sky_recolour.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace wrn::scene {

namespace {

using Rgb = std::array<int, 3>;

// The eight corners of one grade, by input (red, green, blue) each 0 or 1: index red + 2 green + 4 blue.
using Corners = std::array<Rgb, 8>;

// Neighborhood sky: a pale haze that keeps blue skies blue.
constexpr Corners kNeighborhoodCorners{{
    {105, 120, 120},
    {105, 120, 120},
    {120, 160, 110},
    {200, 210, 150},
    {52, 119, 194},
    {150, 140, 200},
    {140, 200, 220},
    {246, 250, 250},
}};
// Day sky: everything drawn toward a clear blue.
constexpr Corners kDayCorners{{
    {69, 134, 212},
    {179, 199, 212},
    {110, 170, 205},
    {185, 205, 214},
    {70, 136, 214},
    {180, 200, 215},
    {115, 175, 215},
    {183, 204, 217},
}};
// Night sky: a dark blue with little contrast.
constexpr Corners kNightCorners{{
    {4, 5, 30},
    {21, 22, 46},
    {10, 16, 36},
    {22, 25, 45},
    {8, 11, 37},
    {21, 23, 47},
    {12, 18, 42},
    {22, 26, 47},
}};

// Grid point (r, g, b) of a grade: the corners blended by the point's place in the cube, rounded.
std::uint8_t gradeAt(const Corners& corners, int red, int green, int blue, int channel) {
    // Each axis splits 11 between its two ends, so the eight weights add up to 11 * 11 * 11 =
    // 1331, and adding half of that before dividing rounds to nearest. In the day grade, red 1,
    // green 0 and blue 0 give an output red of (69 * 10 + 179) / 11 = 79.
    int sum = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const int wr = (corner & 1) ? red : 11 - red;
        const int wg = (corner & 2) ? green : 11 - green;
        const int wb = (corner & 4) ? blue : 11 - blue;
        sum += corners[static_cast<std::size_t>(corner)][static_cast<std::size_t>(channel)] * wr * wg * wb;
    }
    return static_cast<std::uint8_t>((sum + 1331 / 2) / 1331);
}

SkyTables buildTables() {
    SkyTables tables{};
    // The positions in this list are the numbers tableFor returns.
    const std::array<Corners, 3> grades{kNeighborhoodCorners, kDayCorners, kNightCorners};
    std::size_t at = 0;
    for (const Corners& corners : grades)
        for (int blue = 0; blue < 12; ++blue)
            for (int green = 0; green < 12; ++green)
                for (int red = 0; red < 12; ++red)
                    for (int channel = 0; channel < 3; ++channel)
                        tables[at++] = gradeAt(corners, red, green, blue, channel);
    return tables;
}

std::optional<std::size_t> tableFor(std::string_view name) {
    if (name == "neighborhood-sky2-envcube") return 0;
    if (name == "skymap-generic-day-highres-envcube") return 1;
    if (name == "skymap-generic-night-envcube") return 2;
    return std::nullopt;
}

struct Axis {
    std::size_t cell = 0;
    float t = 0;
};

Axis axisOf(std::uint8_t byte) {
    const float f = static_cast<float>(byte) / 23.181818f;
    // Held to 10 so that the upper neighbour, cell + 1, stays on the grid: byte 255 gives cell 10
    // with t about 1, not cell 11. Byte 100 gives 4.31, so cell 4 and t 0.31.
    const std::size_t cell = std::min<std::size_t>(static_cast<std::size_t>(f), 10);
    return {cell, f - static_cast<float>(cell)};
}

void recolourPixel(const std::uint8_t* table, std::uint8_t* pixel) {
    // All three inputs are read before anything is written, because the result replaces the pixel.
    const Axis red = axisOf(pixel[0]);
    const Axis green = axisOf(pixel[1]);
    const Axis blue = axisOf(pixel[2]);
    std::array<float, 3> out{};
    for (std::size_t corner = 0; corner < 8; ++corner) {
        const std::size_t dr = corner & 1, dg = (corner >> 1) & 1, db = (corner >> 2) & 1;
        // The eight weights add up to 1, so a colour on a grid point comes out as that point's
        // entry.
        const float weight = (dr ? red.t : 1 - red.t) * (dg ? green.t : 1 - green.t) * (db ? blue.t : 1 - blue.t);
        const std::uint8_t* entry = table + (blue.cell + db) * 432 + (green.cell + dg) * 36 + (red.cell + dr) * 3;
        for (std::size_t channel = 0; channel < 3; ++channel)
            out[channel] += weight * entry[channel];
    }
    for (std::size_t channel = 0; channel < 3; ++channel)
        pixel[channel] = static_cast<std::uint8_t>(std::clamp(out[channel] + 0.5f, 0.0f, 255.0f));
}

} // namespace

const SkyTables& skyColourTables() {
    // Initialisation of a local static runs once even when several threads make the first call.
    static const SkyTables tables = buildTables();
    return tables;
}

// An unknown name leaves the faces untouched. The grade applies to whatever the faces hold, so a
// second call on the same faces grades them twice.
bool recolourRealisticSky(const std::string& name, std::vector<Image>& faces) {
    const std::optional<std::size_t> table = tableFor(name);
    if (!table) return false;
    const std::uint8_t* grade = skyColourTables().data() + *table * kSkyTableBytes;
    for (Image& face : faces)
        for (std::size_t at = 0; at + 4 <= face.pixels.size(); at += 4)
            recolourPixel(grade, face.pixels.data() + at);
    return true;
}

} // namespace wrn::scene
