/*
 * Writes a solved lot's light into the pictures a scene already holds, one floor picture per level
 * and one wall picture shared by the faces. Control enters at `fill`, which hands the ground
 * picture to `fillSkirtLamps` and then does the floors and the walls. Both of these build
 * blue-first texels, add the rooms' unlit light, set a copy aside for the incidence picture and
 * add the outdoor light last, so no outdoor light of this pass enters an incidence picture.
 * Pointers into `scene.images` stay valid because no image is appended on the way. A floor or
 * incidence picture whose size disagrees with the solved data keeps its old texels.
 */
#include "scene/lighting/lot_light_maps.h"

#include "scene/lighting/bump_normals.h"
#include "scene/lighting/light_map_texels.h"

#include <algorithm>
#include <cmath>

namespace wrn::scene::lotlightmaps {
namespace {

using lightmaptexels::FloorImage;
using lightmaptexels::OutdoorTexel;
using lightmaptexels::Pixel;
using Color = std::array<float, 3>;

// Mid grey for tiles without a floor, the same in either channel order because its three colours
// are equal.
constexpr Pixel kFloorFill{0x80, 0x80, 0x80, 0xFF};
constexpr float kWallIncidenceBias = 0.8f;

using lotlightmaps_detail::imageAt;

// `index` counts texels, not bytes, and isn't checked here, so callers must keep it inside the
// picture. Scene images hold red first while Pixel holds blue first, hence the copy channel by
// channel.
void putRgba(Image& image, std::size_t index, Pixel p) {
    std::uint8_t* out = &image.pixels[index * 4];
    out[0] = p.r;
    out[1] = p.g;
    out[2] = p.b;
    out[3] = p.a;
}

// Room 0 is outdoors and gets its light in a later step, so rooms below 1 yield a default pixel,
// as do rooms without an entry in the result.
Pixel unlitRoomPixel(const lotlighting::Result& result, const lotlighting::Settings& settings, std::int16_t room) {
    if (room < 1) return {};
    const auto found = result.rooms.find(room);
    if (found == result.rooms.end()) return {};
    return lightmaptexels::roomAdd(settings.unlitRoomColor, found->second.unlitShare);
}

// The sun on one outdoor floor texel of level `level`, from the shadow grid over it.
OutdoorTexel floorSun(const Sunlight& sun, int level, int tx, int ty, int column, int row) {
    // The defaults, full sun on an upward normal with shade 255, are also the answer for a texel
    // the grid doesn't cover.
    OutdoorTexel o{};
    const lotshadow::Grid& grid = *sun.grid;
    const int x = 8 * tx + column, y = 8 * ty + row;
    // A negative x or y wraps here, but the range tests below come before the index is used.
    const std::size_t index = std::size_t(y) * std::size_t(grid.width) + std::size_t(x);
    if (x < 0 || y < 0 || x >= grid.width || y >= grid.height || index >= grid.shadowTop.size()) return o;
    float surface = 0;
    // Bare ground has a height for each texel and may have its own normal. Other tiles use the
    // height of their corner (tx, ty) for all 64 texels, or 0 without a corner function.
    if (level == 0 && sun.bareGround && sun.bareGround(tx, ty)) {
        surface = grid.groundAt(x, y);
        if (sun.normalAt) o.normal = sun.normalAt(float(tx) + float(column) / 8, float(ty) + float(row) / 8);
    } else if (sun.inputs->corner) {
        surface = sun.inputs->corner(tx, ty, level);
    }
    // Positive when the surface lies below the shadow's top, negative when it rises above it.
    const float depth = grid.shadowTop[index] - surface;
    o.sun = lotshadow::sunVisible(depth, sun.fade);
    // The shade falls with the root of the remaining sun: at fade 0.5 a depth of 1.5 leaves 0.25,
    // whose root 0.5 gives 128, and from a depth of 2 it is 0. The clamp to 255 catches a tiny
    // depth, which would round to 256.
    if (depth > 0)
        o.shade = int(std::clamp(std::nearbyint(std::sqrt(std::max(0.0f, 1 - depth * sun.fade)) * 256), 0.0f, 255.0f));
    return o;
}

// A grid whose lists don't cover it is taken as none, so no query reads past them.
bool shadesBySun(const Sunlight* sunlight) {
    if (!sunlight || !sunlight->grid || !sunlight->inputs) return false;
    const lotshadow::Grid& grid = *sunlight->grid;
    // Negative sizes count as 0, since casting them directly would give a huge count.
    const std::size_t count = std::size_t(std::max(0, grid.width)) * std::size_t(std::max(0, grid.height));
    return grid.shadowTop.size() == count && grid.ground.size() == count;
}

void fillFloor(Scene& scene, const floorlight::Grid& grid, int i, const lotlighting::Result& result,
               const lotlighting::Settings& settings, const Sunlight* sunlight) {
    const LightMaps& maps = *scene.lightMaps;
    Image* target = imageAt(scene, maps.floorImages[std::size_t(i)]);
    if (!target) return;
    FloorImage texels = lightmaptexels::floorTexels(grid, kFloorFill);
    // Also turns away the empty picture that `floorTexels` returns for a grid that doesn't fit.
    if (std::int64_t(texels.width) != target->width || std::int64_t(texels.height) != target->height) return;
    lightmaptexels::addRoomLight(texels, grid,
                                 [&](std::int16_t room) { return unlitRoomPixel(result, settings, room); });
    // Must come between the two light passes: room light belongs in the incidence source, outdoor
    // light doesn't.
    if (std::size_t(i) < maps.incidenceImages.size())
        if (Image* incidence = imageAt(scene, maps.incidenceImages[std::size_t(i)])) {
            // Sized like the target, whose pixel count `imageAt` has checked and whose sides match
            // the texels, so the copy below stays in range.
            Image source{.width = target->width, .height = target->height};
            source.pixels.assign(target->pixels.size(), 0);
            for (std::size_t t = 0; t < texels.texels.size(); ++t)
                putRgba(source, t, texels.texels[t]);
            lotlightmaps_detail::putIncidence(incidence, source, settings, settings.incidenceMapHeightClamp);
        }
    // Stays empty without a usable shadow grid, and the outdoor halves then take the outdoor light
    // without a sun or normal per texel.
    lightmaptexels::TexelAt sunAt;
    if (shadesBySun(sunlight))
        sunAt = [sunlight, level = grid.level](int tx, int ty, int column, int row) {
            return floorSun(*sunlight, level, tx, ty, column, row);
        };
    lightmaptexels::addOutdoorLight(texels, grid, settings.outdoor, sunAt);
    for (std::size_t t = 0; t < texels.texels.size(); ++t)
        putRgba(*target, t, texels.texels[t]);
}

void fillFloors(Scene& scene, const lotlighting::Result& result, const lotlighting::Settings& settings,
                const Sunlight* sunlight) {
    const LightMaps& maps = *scene.lightMaps;
    for (std::size_t k = 0; k < result.floors.size(); ++k) {
        // The solver and the record may start at different levels. With a result from level -1 and
        // maps from level -2, floor 0 goes to image 1. This range test is the only one before
        // `fillFloor` indexes `floorImages`.
        const std::int64_t i = std::int64_t(result.firstLevel) + std::int64_t(k) - maps.firstLevel;
        if (i < 0 || i >= std::int64_t(maps.floorImages.size())) continue;
        fillFloor(scene, result.floors[k], int(i), result, settings, sunlight);
    }
}

// Face texel (c, r), row 0 the bottom, lands at (x0 + c, y1 - 1 - r) of its rectangle.
void putFace(Image& image, const LightMaps::Rect& rect, const std::vector<Pixel>& texels) {
    const int width = rect.x1 - rect.x0;
    // Also keeps the remainder and division below from dividing by zero.
    if (width <= 0) return;
    for (std::size_t t = 0; t < texels.size(); ++t) {
        const std::int64_t x = std::int64_t(rect.x0) + std::int64_t(t) % width;
        const std::int64_t y = std::int64_t(rect.y1) - 1 - std::int64_t(t) / width;
        // Texels beyond the picture are dropped one by one, so a rectangle that overhangs it is
        // still partly written.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        putRgba(image, std::size_t(y) * image.width + std::size_t(x), texels[t]);
    }
}

// A wall face as a start point and the span to its other end, so that u from 0 to 1 walks along
// it. The normal is horizontal and of unit length.
struct Face {
    float x0 = 0;
    float y0 = 0;
    float dx = 0;
    float dy = 0;
    Color normal{};
    int level = 0;
};

// Each texel of a sunward face takes the sun at its own point, an eighth of a tile in front of the face.
void shadeFace(std::vector<Pixel>& texels, lightmaptexels::Size size, const Face& face, const Sunlight& sun,
               const lightmaptexels::Outdoor& outdoor) {
    const lotshadow::Inputs& inputs = *sun.inputs;
    const float x1 = face.x0 + face.dx, y1 = face.y0 + face.dy;
    // The bottom is the lower of the two ends and the top the higher, so on sloping ground the
    // sampled band covers the whole face.
    const float e0 = std::min(lotshadow::elevation(inputs, face.x0, face.y0, face.level),
                              lotshadow::elevation(inputs, x1, y1, face.level));
    const float e1 = std::max(lotshadow::elevation(inputs, face.x0, face.y0, face.level + 1),
                              lotshadow::elevation(inputs, x1, y1, face.level + 1));
    // Rounded up to a whole height: a bottom at 0 and a top at 2.4 give 3.
    const float rise = std::ceil(e1 - e0);
    // A 4 x 8 rectangle keeps the padded layout, whose border samples lie off the face: columns at
    // -0.25, 0.25, 0.75 and 1.25, rows from -1/12 to 13/12. Other sizes run from edge to edge, the
    // first sample at 0 and the last at 1.
    const bool panel = size.width == 4 && size.height == 8;
    const float u0 = panel ? -0.25f : 0, uStep = panel ? 0.5f : float(1.0 / double(size.width - 1));
    const float f0 = panel ? float(-1.0 / 12) : 0;
    const float fStep = panel ? float(1.0 / 6) : size.height > 1 ? float(1.0 / double(size.height - 1)) : 0;
    float f = f0;
    for (int r = 0; r < size.height; ++r, f += fStep) {
        float u = u0;
        for (int c = 0; c < size.width; ++c, u += uStep) {
            const float px = face.x0 + u * face.dx + 0.125f * face.normal[0];
            const float py = face.y0 + u * face.dy + 0.125f * face.normal[1];
            // The same depth as on floors: the shadow's top over this point less the point's own
            // height.
            const float lit = lotshadow::sunVisible(sun.grid->shadowAt(px, py) - (e0 + rise * f), sun.fade);
            Pixel& texel = texels[std::size_t(r) * std::size_t(size.width) + std::size_t(c)];
            texel = lightmaptexels::lightmaptexels_detail::added(texel,
                                                                 lightmaptexels::outdoorAdd(outdoor, face.normal, lit));
        }
    }
}

// Only the first light decides, and the height part of its direction drops out because a wall's
// normal is level. A light that runs exactly along the wall doesn't count as facing it.
bool facesFirstLight(const Color& normal, const lightmaptexels::Outdoor& outdoor) {
    if (outdoor.lights.empty()) return false;
    const auto& d = outdoor.lights.front().direction;
    return normal[0] * d[0] + normal[1] * d[1] > 0;
}

void fillSegment(Image& wall, Image& working, const LightMaps::Rect& rect, const walllight::Run& run,
                 const walllight::Segment& segment, const lotlighting::Result& result,
                 const lotlighting::Settings& settings, const Sunlight* sunlight) {
    const lightmaptexels::Size size{rect.x1 - rect.x0, rect.y1 - rect.y0};
    // Outdoor faces have the outside ambient taken off, as `outdoorAdd` brings its own ambient.
    // Room faces take nothing off.
    const Color base = run.room == 0 ? result.walls.outsideAmbient : Color{};
    std::vector<Pixel> texels =
        lightmaptexels::panelTexels(segment.padded, size, base, 0.5f, false, result.walls.threshold);
    // An unusable rectangle yields no texels and leaves both pictures alone. `shadeFace` indexes
    // by this size, so the count has to match.
    if (std::int64_t(texels.size()) != std::int64_t(size.width) * size.height) return;
    if (run.room >= 1) {
        lightmaptexels::addRoomLight(texels, unlitRoomPixel(result, settings, run.room));
        putFace(working, rect, texels);
        putFace(wall, rect, texels);
        return;
    }
    // Stored before the outdoor light is added, so that the incidence picture doesn't get it.
    putFace(working, rect, texels);
    const float dx = segment.x1 - segment.x0, dy = segment.y1 - segment.y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0) {
        // The normal points to the right of the walk from the first end to the second: from (0, 0)
        // to (1, 0) it is (0, -1). Swapping the ends would light the other side.
        const Face face{segment.x0, segment.y0, dx, dy, {dy / length, -dx / length, 0}, run.level};
        // A face turned away from the first light, or one without a usable shadow grid, takes one
        // flat outdoor colour.
        if (shadesBySun(sunlight) && facesFirstLight(face.normal, settings.outdoor))
            shadeFace(texels, size, face, *sunlight, settings.outdoor);
        else
            lightmaptexels::addRoomLight(texels, lightmaptexels::outdoorAdd(settings.outdoor, face.normal, 1));
    }
    putFace(wall, rect, texels);
}

// A face of an outdoor wall with open ground in front takes one flat colour, set rather than added.
void fillOutdoorWall(Image& wall, const LightMaps::FaceKey& key, const LightMaps::Rect& rect,
                     const lotlighting::Result& result, const lotlighting::Settings& settings) {
    const float dx = float(key[3] - key[1]), dy = float(key[4] - key[2]);
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0)) return;
    const std::int64_t index = std::int64_t(key[0]) - result.firstLevel;
    if (index < 0 || index >= std::int64_t(result.floors.size())) return;
    const float nx = dy / length, ny = -dx / length;
    // Steps a quarter tile out from the face's middle and doubles to get the half-tile cell in
    // front. A face from (3, 5) to (4, 5) has normal (0, -1), so the point (3.5, 4.75) gives cell
    // (7, 9).
    const int cx = int(std::floor(2 * (float(key[1] + key[3]) / 2 + 0.25f * nx)));
    const int cy = int(std::floor(2 * (float(key[2] + key[4]) / 2 + 0.25f * ny)));
    const floorlight::Cell* cell = result.floors[std::size_t(index)].at(cx, cy);
    if (!cell || !cell->halves[0].outdoor) return;
    Pixel colour = lightmaptexels::outdoorAdd(settings.outdoor, {nx, ny, 0}, 1);
    // `outdoorAdd` returns alpha 0, and here the colour is the whole texel.
    colour.a = 255;
    std::vector<Pixel> texels(std::size_t(std::max(0, rect.x1 - rect.x0)) * std::size_t(std::max(0, rect.y1 - rect.y0)),
                              colour);
    putFace(wall, rect, texels);
}

void fillWalls(Scene& scene, Image& wall, const lotlighting::Result& result, const lotlighting::Settings& settings,
               const Sunlight* sunlight) {
    const LightMaps& maps = *scene.lightMaps;
    // Starts as a copy, so faces that no segment reaches keep their present texels in the
    // incidence source too.
    Image working = wall;
    for (const walllight::Run& run : result.walls.runs)
        for (const walllight::Segment& segment : run.segments) {
            // The order of the ends is part of the key, because the two sides of a wall are
            // separate faces.
            const LightMaps::FaceKey key{run.level, int(std::lround(segment.x0)), int(std::lround(segment.y0)),
                                         int(std::lround(segment.x1)), int(std::lround(segment.y1))};
            const auto found = maps.wallRects.find(key);
            if (found == maps.wallRects.end()) continue;
            fillSegment(wall, working, found->second, run, segment, result, settings, sunlight);
        }
    // Has to follow the runs, since the flat colour replaces what a segment wrote for the same
    // face. `working` isn't touched.
    for (const LightMaps::FaceKey& key : maps.outdoorWalls) {
        const auto found = maps.wallRects.find(key);
        if (found != maps.wallRects.end()) fillOutdoorWall(wall, key, found->second, result, settings);
    }
    lotlightmaps_detail::putIncidence(imageAt(scene, maps.wallIncidenceImage), working, settings, kWallIncidenceBias);
}

} // namespace

void fill(Scene& scene, const lotlighting::Result& result, const lotlighting::Settings& settings,
          const Sunlight* sunlight) {
    if (!scene.lightMaps) return;
    if (Image* ground = imageAt(scene, scene.lightMaps->groundImage)) fillSkirtLamps(*ground, result, sunlight);
    fillFloors(scene, result, settings, sunlight);
    if (Image* wall = imageAt(scene, scene.lightMaps->wallImage)) fillWalls(scene, *wall, result, settings, sunlight);
}

namespace lotlightmaps_detail {

// An index of -1 means no image and gives null. The pointer holds only until `scene.images` grows.
Image* imageAt(Scene& scene, int index) {
    if (index < 0 || std::size_t(index) >= scene.images.size()) return nullptr;
    Image& image = scene.images[std::size_t(index)];
    return image.pixels.size() == std::size_t(image.width) * image.height * 4 ? &image : nullptr;
}

void putIncidence(Image* target, const Image& source, const lotlighting::Settings& settings, float bias) {
    if (!target) return;
    Image made = incidenceMap(source, settings.incidenceMapScale, bias);
    // The old picture survives when nothing was made or the sizes differ, so the target's size
    // never changes here.
    if (made.pixels.empty() || made.width != target->width || made.height != target->height) return;
    *target = std::move(made);
}

} // namespace lotlightmaps_detail
} // namespace wrn::scene::lotlightmaps
