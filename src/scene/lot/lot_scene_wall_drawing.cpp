/*
 * Turns the collected walls into meshes and placed instances and gives their sides cells in one
 * shared light-map picture. In a full build, cutWalls lays masks from the shown objects on the
 * walls, drawWalls joins and draws them, and keepWalls stores a copy in the scene. rebuildWalls
 * collects the walls again but takes masks and ceilings from the stored copy instead. An index
 * into `walls` plus firstWallRecord names a wall's record in the scene, so the order of `walls`
 * must not change once they are collected.
 */
#include "content/lot/storey_levels.h"
#include "diag/log.h"
#include "diag/timings.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/saved_words.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace wrn::scene::lotscene {

namespace {

// At the cap of 65536 cells the picture has 1024 rows of cells: 512 by 24576 texels, 48 MiB at
// four bytes a texel.
constexpr int kCellsARow = 64;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 24;
constexpr int kPictureWidth = kCellsARow * kCellWidth;
// Each cell adds 768 bytes to the picture; past this many the walls' light map would grow without bound.
constexpr std::size_t kMostCells = 65536;
constexpr std::uint8_t kFlatLightMap = 128;
constexpr float kCutHeight = 0.2f;
constexpr std::array<float, 3> kUp{0, 0, 1};

// The direction is part of the key, which is how one wall gets two: a wall from (3, 4) to (3, 5)
// on level 0 has the sides {0, 3, 4, 3, 5} and {0, 3, 5, 3, 4}.
LightMaps::FaceKey faceKey(int level, WallPoint from, WallPoint to) {
    return {level, int(std::lround(from[0])), int(std::lround(from[1])), int(std::lround(to[0])),
            int(std::lround(to[1]))};
}

// Gives the side a cell unless it has one; none once the picture holds its most.
void addCell(LightMaps& maps, const LightMaps::FaceKey& key) {
    if (maps.wallRects.contains(key)) return;
    // The count of cells doubles as the next free place, so entries must not be erased singly: the
    // next side would then land on a cell still in use.
    const std::size_t n = maps.wallRects.size();
    if (n >= kMostCells) {
        WRN_WARN_ONCE("walls: wall sides past 65536 get no light-map cell");
        return;
    }
    // Cells fill a row from the left, then start the next: n = 70 gives column 6 of row 1, the
    // rectangle (48, 24) to (56, 48).
    const int x0 = int(n % kCellsARow) * kCellWidth;
    const int y0 = int(n / kCellsARow) * kCellHeight;
    maps.wallRects[key] = {x0, y0, x0 + kCellWidth, y0 + kCellHeight};
}

// Inset by a texel, so that filtering never reads the next cell; none past the picture's rows.
std::optional<LightCell> cellOf(const LightMaps& maps, const LightMaps::FaceKey& key, int rows) {
    const auto found = maps.wallRects.find(key);
    if (found == maps.wallRects.end() || rows <= 0 || found->second.y1 > rows) return std::nullopt;
    const LightMaps::Rect& r = found->second;
    // The coordinates are fractions of the whole picture, so `rows` must be its final height: the
    // cell (48, 24) to (56, 48) in 48 rows runs from 49/512 to 55/512 across and from 25/48 to
    // 47/48 down.
    const float width = kPictureWidth;
    const float height = float(rows);
    return LightCell{float(r.x0 + 1) / width, float(r.y0 + 1) / height, float(r.x1 - 1) / width,
                     float(r.y1 - 1) / height};
}

// The picture's rows, as many as its cells need. A build makes the picture here. A rebuild makes none: the shown
// scene, which may hold the kept picture at any index, grows it to these rows when the rebuilt walls are merged in;
// without a kept picture no side gets a cell.
int pictureRows(LotSceneBuilder& self, std::size_t cells) {
    LightMaps& maps = self.lightMaps();
    // Rounds up to whole rows of cells: 64 cells need 24 texel rows, 65 need 48, and no cells
    // still make one row, so the picture is never empty.
    const int rows = kCellHeight * std::max<int>(int((cells + kCellsARow - 1) / kCellsARow), 1);
    if (self.rebuilding) return maps.wallImage < 0 ? 0 : rows;
    Image picture{.width = kPictureWidth, .height = std::uint32_t(rows)};
    picture.pixels.assign(std::size_t(picture.width) * picture.height * 4, kFlatLightMap);
    maps.wallImage = self.builder.addImage(std::move(picture));
    // wallImage has to be set first, as the incidence picture is made from the image at that
    // index.
    maps.wallIncidenceImage = self.addIncidence(self.builder.scene.images[std::size_t(maps.wallImage)]);
    return rows;
}

// Draws wall `i` whole and, if it may be cut, a second time at the cut height; a cut height of 0
// stands for the whole wall. Both instances carry the same wall record.
void drawWall(LotSceneBuilder& self, std::size_t i, const std::array<std::optional<LightCell>, 2>& cells) {
    const ThickWall& wall = self.walls[i];
    const LightMaps& maps = self.lightMaps();
    for (const bool cut : {false, true}) {
        if (cut && !wall.cuttable) continue;
        std::map<int, Primitive> primitives;
        addThickWall(self.builder, primitives, wall, self.wallTopMaterial, cut ? kCutHeight : 0, &cells);
        const int mesh = self.builder.addMesh("wall", std::move(primitives));
        Instance* instance = self.builder.place(mesh, "wall", Transform{}, Part::kWall, wall.level);
        if (!instance) continue;
        // The index is taken straight after place, while the new instance is still the last in the
        // scene.
        self.wallInstances.push_back(self.builder.scene.instances.size() - 1);
        instance->cutVersion = cut;
        instance->wallRecords = {self.firstWallRecord + int(i)};
        // A wall that lets light through is shaded by the sun instead of reading the baked
        // picture.
        if (wall.letsLightThrough) {
            instance->sunShaded = true;
        } else {
            instance->lightMap = maps.wallImage;
            instance->lightMapSecond = maps.wallIncidenceImage;
            instance->lightMapOn[0] = true;
        }
    }
}

void drawHub(LotSceneBuilder& self, const WallHub& hub, bool cut) {
    // The cut cap never rises above the hub itself: with the bottom at 0 and the top at 0.1 it
    // lies at 0.1, not 0.2.
    const float height = cut ? std::min(hub.bottom + kCutHeight, hub.top) : hub.top;
    std::map<int, Primitive> primitives;
    Primitive& cap = primitives[self.wallTopMaterial];
    const auto corner = [&](WallPoint p) { addVertex(cap, {p[0], p[1], height}, kUp, {p[0], p[1]}); };
    // A fan around the centre, one triangle for each edge; the modulo closes it from the last
    // corner back to the first.
    for (std::size_t k = 0; k < hub.polygon.size(); ++k) {
        corner(hub.centre);
        corner(hub.polygon[k]);
        corner(hub.polygon[(k + 1) % hub.polygon.size()]);
    }
    const int mesh = self.builder.addMesh("wall hub", std::move(primitives));
    // A hub needs at least one wall, as at(0) throws on none; the first wall's level stands for
    // the hub.
    const int level = self.walls.at(hub.walls.at(0)).level;
    Instance* instance = self.builder.place(mesh, "wall hub", Transform{}, Part::kWallHub, level);
    if (!instance) return;
    self.wallInstances.push_back(self.builder.scene.instances.size() - 1);
    instance->cutVersion = cut;
    for (std::size_t wall : hub.walls)
        instance->wallRecords.push_back(self.firstWallRecord + int(wall));
}

// The doubled, rounded midpoint and storey that match walls across rebuilds.
std::tuple<double, double, int> matchKey(const ThickWall& wall) {
    // The sum of both ends is the same whichever way the wall runs: (2, 3) to (2, 4) and its
    // reverse both give (4, 7).
    return {std::round(double(wall.start[0]) + wall.end[0]), std::round(double(wall.start[1]) + wall.end[1]),
            wall.level};
}

// Each distinct roof the walls' ceilings point at, copied once and owned by `roofs`.
void ownCeilings(std::vector<ThickWall>& walls, std::vector<std::shared_ptr<const RoofShape>>& roofs) {
    // Maps an original roof to its copy, so walls under the same roof go on sharing one. The roof
    // pointers must not be null, since they are dereferenced.
    std::map<const RoofShape*, const RoofShape*> copies;
    for (ThickWall& wall : walls)
        for (const RoofShape*& roof : wall.ceiling.roofs) {
            auto [copy, added] = copies.try_emplace(roof, nullptr);
            if (added) {
                roofs.push_back(std::make_shared<const RoofShape>(*roof));
                // The raw pointer stays good while `roofs` grows, because the vector moves only
                // the shared pointers and not the shapes.
                copy->second = roofs.back().get();
            }
            roof = copy->second;
        }
}

// Masked coverings for every side a mask cut into; the plain ones stay in `plainMaterials`.
void maskSides(LotSceneBuilder& self) {
    for (ThickWall& wall : self.walls)
        for (std::size_t side = 0; side < 2; ++side) {
            if (wall.sideMaterials[side].empty() || wall.masks[side].empty()) continue;
            // A negative result leaves the side its plain material. Run this once per collection:
            // sideMaterials is overwritten, and a second run would start from the masked name.
            const int made = self.builder.maskedMaterial(wall.sideMaterials[side], wall.masks[side]);
            if (made >= 0) wall.sideMaterials[side] = self.builder.scene.materials.at(std::size_t(made)).name;
        }
}

} // namespace

void LotSceneBuilder::cutWalls() {
    if (walls.empty()) return;
    const std::map<std::string, std::vector<WallMask>> masks = wallMasks(assets.materialNames);
    for (const Shown& shown : shownObjects) {
        const auto found = masks.find(lower(shown.modelName));
        // Objects whose model has no masks cut nothing and are only tied to walls.
        if (found == masks.end()) {
            tieToWalls(shown);
            continue;
        }
        const int storey = content::gridLevel(lot, SavedWords::of(shown.object->saved).storey);
        for (const WallCut& cut : wallCuts(walls, found->second, shown.place, storey)) {
            // A side holds one mask, so a later cut in the same side replaces an earlier one;
            // maskSides therefore waits until the objects are done.
            walls[cut.wall].masks[cut.firstSide ? 0 : 1] = cut.material;
            builder.scene.instances.at(shown.instance).wallRecords.push_back(firstWallRecord + int(cut.wall));
            ++stats.wallCuts;
        }
    }
    maskSides(*this);
}

void LotSceneBuilder::drawWalls() {
    if (walls.empty()) return;
    const std::vector<WallHub> hubs = joinWalls(walls);
    LightMaps& maps = lightMaps();
    // Face keys count levels from the ground: with the ground at grid level 2, a wall on level 3
    // is keyed as 1.
    const int ground = content::groundGridLevel(lot);
    for (const ThickWall& wall : walls)
        for (const LightMaps::FaceKey& key :
             {faceKey(wall.level - ground, wall.start, wall.end), faceKey(wall.level - ground, wall.end, wall.start)}) {
            addCell(maps, key);
            // Both sides of a half wall are listed as outdoor; the search keeps out duplicates
            // from walls at the same spot or from a list that is already filled.
            if (wall.halfWall &&
                std::find(maps.outdoorWalls.begin(), maps.outdoorWalls.end(), key) == maps.outdoorWalls.end())
                maps.outdoorWalls.push_back(key);
        }
    // The height is fixed only after the last side has its cell, because cellOf divides by it.
    const int rows = pictureRows(*this, maps.wallRects.size());
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const ThickWall& wall = walls[i];
        const std::array<std::optional<LightCell>, 2> cells{
            cellOf(maps, faceKey(wall.level - ground, wall.start, wall.end), rows),
            cellOf(maps, faceKey(wall.level - ground, wall.end, wall.start), rows)};
        drawWall(*this, i, cells);
    }
    for (const WallHub& hub : hubs)
        for (const bool cut : {false, true})
            drawHub(*this, hub, cut);
}

// Call after drawing, so that wallInstances is filled. Only the copy's ceilings are redirected to
// the owned roofs; the builder's walls keep their pointers.
void LotSceneBuilder::keepWalls() {
    auto kept = std::make_shared<LotWalls>();
    kept->walls = walls;
    kept->instances = wallInstances;
    kept->firstWallRecord = firstWallRecord;
    ownCeilings(kept->walls, kept->roofs);
    builder.scene.lotWalls = std::move(kept);
}

void LotSceneBuilder::rebuildWalls(const LotWalls& kept, const LightMaps& maps) {
    // Must be set before drawWalls, or pictureRows would make a new picture.
    rebuilding = true;
    makeWallMaterials();
    // Handed over before drawing, so sides that already have a cell keep it and only new sides add
    // one.
    builder.scene.lightMaps = maps;
    {
        const diag::Timer timer("walls: collect");
        collectWalls();
    }
    {
        const diag::Timer timer("walls: cuts");
        // A gone wall's masks win over a kept one's at its spot.
        std::map<std::tuple<double, double, int>, const ThickWall*> before;
        for (const ThickWall& wall : kept.walls)
            before[matchKey(wall)] = &wall;
        for (const LotWalls::Gone& gone : kept.gone)
            before[matchKey(gone.wall)] = &gone.wall;
        for (ThickWall& wall : walls) {
            const auto found = before.find(matchKey(wall));
            // A wall with no match, such as a new one, keeps what collectWalls gave it.
            if (found == before.end()) continue;
            const ThickWall& old = *found->second;
            // A wall drawn the other way round has its sides swapped.
            wall.masks = old.start == wall.start ? old.masks : std::array{old.masks[1], old.masks[0]};
            wall.ceiling = old.ceiling;
        }
        maskSides(*this);
    }
    {
        const diag::Timer timer("walls: draw");
        drawWalls();
        // Posts and arches add to wallInstances too, so they come before the list is copied below;
        // the posts also rely on the fenceJoins that collectWalls filled.
        placeFencePosts();
        placeArches();
    }
    auto redrawn = std::make_shared<LotWalls>();
    redrawn->walls = walls;
    redrawn->instances = wallInstances;
    // The ceilings taken over above point into these shapes; sharing their ownership keeps them
    // alive after `kept` is released.
    redrawn->roofs = kept.roofs;
    redrawn->gone = kept.gone;
    builder.scene.lotWalls = std::move(redrawn);
}

} // namespace wrn::scene::lotscene

namespace wrn::scene {

void rebuildLotWalls(SceneBuilder& builder, const content::Lot& lot, const LotWalls& walls, const LightMaps& lightMaps,
                     const std::vector<Doorway>* doorways, const lotscene::Makers& makers) {
    lotscene::LotSceneBuilder rebuild(builder, lot, {}, false, makers);
    // Set before the rebuild, as collecting the walls reads it; null means the doorways are worked
    // out from the lot's objects.
    rebuild.doorways = doorways;
    rebuild.rebuildWalls(walls, lightMaps);
}

} // namespace wrn::scene
