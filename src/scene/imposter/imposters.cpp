/*
 * Places lot imposters in a PaintedTerrain and later swaps one lot's parts for baked ones.
 * addImposter reads the package, finds each part's picture as an index, and moves the vertices
 * into world units with the LotPlacement that lotPlacement works out. replaceImposter drops the
 * lot's parts, appends the baked parts and pictures, and may compact the picture list. Parts name
 * pictures by their position in terrain.imposterImages, so code that reorders that list must
 * rewrite each part's image and secondImage as well.
 */
#include "scene/imposter/imposters.h"

#include "content/lot/lot_ground.h"
#include "scene/imposter/imposter_ground.h"
#include "scene/imposter/imposter_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace wrn::scene {

namespace {

constexpr float kQuarterTurn = -1.5707964f; // the game turns lots clockwise
constexpr float kCellSize = 10;
constexpr std::uint64_t kCompactionThreshold = 64ull << 20; // bytes of pictures out of use

bool hasTerrainPart(const LotImposter& imposter) {
    return std::any_of(imposter.parts.begin(), imposter.parts.end(),
                       [](const LotImposter::Part& part) { return part.kind == LotImposter::terrain; });
}

// The ground is loaded only when a terrain part exists, because addImposter uses it for no other
// kind.
std::optional<content::Lot> groundOf(const LotImposter& imposter, const std::filesystem::path& lotFile) {
    if (!hasTerrainPart(imposter)) return std::nullopt;
    try {
        return content::loadLotGround(lotFile);
    } catch (const std::exception&) {
        // The imposter's own ground still draws; nothing to tell the player.
        return std::nullopt;
    }
}

// Overwrites x, y and z in place and leaves the four texture coordinates after them. The loop
// bound passes over an incomplete vertex at the end. highest may be null and is only ever raised,
// so one variable can gather the maximum over several lots, provided the caller sets its start
// value.
void placeVertices(PaintedTerrain::ImposterPart& entry, const LotPlacement& placement, float* highest) {
    for (std::size_t i = 0; i + kFloatsPerImposterVertex <= entry.vertices.size(); i += kFloatsPerImposterVertex) {
        float* v = entry.vertices.data() + i;
        const std::array<float, 3> placed = placement.place(v[0], v[1], v[2]);
        std::copy(placed.begin(), placed.end(), v);
        if (highest && placed[2] > *highest) *highest = placed[2];
    }
}

std::uint64_t pictureBytes(const Image& picture) {
    std::uint64_t bytes = picture.pixels.size();
    for (const std::vector<std::uint8_t>& level : picture.stored)
        bytes += level.size();
    return bytes;
}

// Which pictures the parts use; nothing when a part points past the list.
std::optional<std::vector<bool>> picturesInUse(const PaintedTerrain& terrain) {
    const std::size_t count = terrain.imposterImages.size();
    std::vector<bool> used(count, false);
    for (const PaintedTerrain::ImposterPart& part : terrain.imposterParts) {
        // A negative secondImage means no second picture. The sign is tested before the cast,
        // which would turn -1 into a huge index.
        if (part.image >= count || (part.secondImage >= 0 && std::size_t(part.secondImage) >= count))
            return std::nullopt;
        used[part.image] = true;
        if (part.secondImage >= 0) used[std::size_t(part.secondImage)] = true;
    }
    return used;
}

// Keeps the used pictures in order and renumbers the parts: used = {true, false, true} gives moved
// = {0, 0, 1}. The 0 of a dropped picture is not read as long as used comes from picturesInUse on
// the same, unchanged terrain.
void compact(PaintedTerrain& terrain, const std::vector<bool>& used) {
    SharedImages kept;
    std::vector<std::uint32_t> moved(used.size(), 0);
    for (std::size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        moved[i] = static_cast<std::uint32_t>(kept.size());
        kept.push_back(terrain.imposterImages[i]);
    }
    terrain.imposterImages = std::move(kept);
    for (PaintedTerrain::ImposterPart& part : terrain.imposterParts) {
        part.image = moved[part.image];
        if (part.secondImage >= 0) part.secondImage = static_cast<std::int32_t>(moved[std::size_t(part.secondImage)]);
    }
}

} // namespace

// With one turn, c is 0 and s is -1, so (x, y) lands at (origin x + y, origin y - x). Lot units
// are not scaled; only cells are, by kCellSize.
std::array<float, 3> LotPlacement::place(float x, float y, float z) const {
    const auto [c, s] = cosSin;
    return {origin[0] + c * x - s * y, origin[1] + s * x + c * y, baseHeight + z};
}

Transform LotPlacement::transform() const { return Transform::at(origin[0], origin[1], baseHeight, angle); }

LotPlacement lotPlacement(const nhood::LotDescription& lot, float lift) {
    LotPlacement placement;
    // The mask also folds a negative difference into range: rotation 0 with baseRotation 1 gives
    // -1, and -1 & 3 is 3.
    placement.turns = (lot.rotation - lot.baseRotation) & 3;
    const auto a = float(lot.width);
    const auto b = float(lot.depth);
    // Turning about the lot's own origin swings it to negative coordinates, and the corner shifts
    // it back to begin at lot.x, lot.y. A lot 2 wide and 3 deep, turned once, then spans 3 cells
    // in x and 2 in y, thanks to the corner (0, 2).
    const std::array<std::array<float, 2>, 4> corners{{{0, 0}, {0, a}, {a, b}, {b, 0}}};
    placement.corner = corners[std::size_t(placement.turns)];
    placement.origin = {(float(lot.x) + placement.corner[0]) * kCellSize,
                        (float(lot.y) + placement.corner[1]) * kCellSize};
    placement.baseHeight = lot.elevation + lift;
    placement.angle = float(placement.turns) * kQuarterTurn;
    // The cosine of a float quarter turn isn't quite 0; rounding removes the remainder, which
    // would skew the placed points.
    placement.cosSin = {std::round(std::cos(placement.angle)), std::round(std::sin(placement.angle))};
    return placement;
}

bool addImposter(PaintedTerrain& terrain, const std::filesystem::path& lotFile, const nhood::LotDescription& lot,
                 float lift, std::vector<std::string>& warnings, float* highest,
                 const std::map<std::string, Image>* pictures, std::vector<ImposterObject>* objects) {
    dbpf::Package package(lotFile);
    std::optional<LotImposter> imposter = readImposter(package, warnings);
    if (!imposter) return false;
    const LotPlacement placement = lotPlacement(lot, lift);
    const std::optional<content::Lot> ground = groundOf(*imposter, lotFile);
    ImposterPictures found(package, imposter->name, pictures, terrain.imposterImages, warnings);
    for (LotImposter::Part& part : imposter->parts) {
        std::optional<std::uint32_t> image = found.find(part.page);
        // A part without its picture is dropped whole, while a missing light map only leaves the
        // part without a second picture.
        if (!image) continue;
        PaintedTerrain::ImposterPart entry{.kind = part.kind, .lot = lot.lotNumber, .image = *image};
        if (!part.lightMap.empty()) {
            if (std::optional<std::uint32_t> lightMap = found.find(part.lightMap)) {
                entry.secondImage = static_cast<std::int32_t>(*lightMap);
                entry.secondScale = {part.lightMapTint[0], part.lightMapTint[1]};
                entry.secondWeight = part.lightMapTint[2];
            }
        }
        // This must come before the vertices are moved out of part, and while they are still in
        // the lot's frame.
        if (part.kind == LotImposter::terrain && ground) followLotGround(part, *ground);
        entry.vertices = std::move(part.vertices);
        entry.indices = std::move(part.indices);
        placeVertices(entry, placement, highest);
        terrain.imposterParts.push_back(std::move(entry));
    }
    if (objects) {
        const Transform lotTransform = placement.transform();
        for (ImposterObject& object : readImposterObjects(package, warnings)) {
            object.placement = lotTransform * object.placement;
            objects->push_back(std::move(object));
        }
    }
    return true;
}

bool replaceImposter(PaintedTerrain& terrain, unsigned lot, PaintedTerrain baked) {
    std::erase_if(terrain.imposterParts, [lot](const PaintedTerrain::ImposterPart& part) { return part.lot == lot; });
    // Taken before the baked pictures are appended: with 5 pictures in the list, a baked part's
    // image 2 becomes 7.
    const auto base = static_cast<std::uint32_t>(terrain.imposterImages.size());
    for (std::size_t i = 0; i < baked.imposterImages.size(); ++i)
        terrain.imposterImages.push_back(baked.imposterImages[i]);
    for (PaintedTerrain::ImposterPart& part : baked.imposterParts) {
        if (part.lot != lot) continue;
        part.image += base;
        if (part.secondImage >= 0) part.secondImage += static_cast<std::int32_t>(base);
        terrain.imposterParts.push_back(std::move(part));
    }
    const std::optional<std::vector<bool>> used = picturesInUse(terrain);
    // A part that points past the list rules out compacting, since compact looks up the new
    // positions by those indices.
    if (!used || used->empty()) return false;
    std::uint64_t unused = 0;
    for (std::size_t i = 0; i < used->size(); ++i)
        if (!(*used)[i]) unused += pictureBytes(terrain.imposterImages[i]);
    // Replaced pictures stay in the list up to this limit, which spares the renumbering of all
    // parts on a small swap.
    if (unused <= kCompactionThreshold) return false;
    compact(terrain, *used);
    return true;
}

} // namespace wrn::scene
