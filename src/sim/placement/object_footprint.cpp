/*
 * Turns an object's definition and model data into the rectangles it occupies on the lot, in two
 * stages. localFootprint fills a FootprintShape and footprintRects picks one source from it,
 * giving rectangles around the centre of the part's own tile; placeFootprint or
 * placeFootprintTurned then turns and moves them. The two placers differ in when edges are pulled
 * to eighth-tile lines: after the move, on the lot's lines, or before the turn, in the object's
 * frame. A part's tile comes from where it and its lead stand now, while the rectangles go to the
 * spot the caller passes.
 */
#include "sim/placement/object_footprint.h"

#include "diag/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace wrn::sim {

namespace {

constexpr int kTileReach = 64;              // tiles a part may lie from its lead, and a mask tile's coordinate
constexpr std::size_t kMostMaskTiles = 256; // tiles one mask group may name
constexpr std::size_t kMaskBytes = 32;      // 16 rows of a 16-bit word
constexpr std::uint8_t kGroupValue = 7;     // a data value holding others
constexpr int kCells = 8;                   // a mask's 16 x 16 bits are read as 8 x 8 cells
constexpr float kCellInset = 0.01f;         // rectangles stay this far inside their cells
constexpr float kNarrowest = 1.0f / 16;     // a placed rectangle pulled in narrower than this is widened
constexpr float kWidened = 0.125f - 0.02f;  // to this
constexpr std::size_t kBoxFlagsField = 8;   // object data: bit 7 takes the definition's box
constexpr std::uint16_t kBoxFlag = 0x80;
constexpr std::size_t kGraphicField = 9; // object data of the lead: which mask group
constexpr std::size_t kBoxSideWord = 67; // definition: the box's side in sixteenths
constexpr std::size_t kBoxInsetsWord = 77;

constexpr float kFixedOne = 65536.0f; // positions are 16.16 fixed point

// Null when the graphic has no group, which callers treat as no footprint. A nonzero graphic is
// looked up by its decimal name.
const scenegraph::DataValue* graphicMasks(const scenegraph::DataValue& footprints, int graphic) {
    if (graphic != 0) return footprints.find(std::to_string(graphic));
    // Graphic 0 takes the group whose name sorts first, byte by byte.
    const scenegraph::DataValue* first = nullptr;
    // Names compare as text, so of "10" and "2" the group "10" is taken. Of two equal names the
    // earlier child stays.
    for (const scenegraph::DataValue& child : footprints.children)
        if (child.type == kGroupValue && (!first || child.name < first->name)) first = &child;
    return first;
}

// Takes only one whole decimal number from -64 to 64. from_chars accepts no leading space or plus
// sign, and stop must reach the end, so "3x" gives none.
std::optional<int> tileCoordinate(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < -kTileReach || value > kTileReach) return std::nullopt;
    return value;
}

// "(a,b)" names tile (a, -b).
std::optional<FootprintTile> tileOfName(std::string_view name) {
    // The shortest full form has five characters, as in (0,0). Testing the size first also keeps
    // front and back from reading an empty name.
    if (name.size() <= 4 || name.front() != '(' || name.back() != ')') return std::nullopt;
    const std::size_t comma = name.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const std::optional<int> a = tileCoordinate(name.substr(1, comma - 1));
    const std::optional<int> b = tileCoordinate(name.substr(comma + 1, name.size() - comma - 2));
    if (!a || !b) return std::nullopt;
    return FootprintTile{*a, -*b};
}

// cellRows reads bytes 0 to 31 with no size check of its own, so a mask must pass this test first.
bool isMask(const scenegraph::DataValue& value) { return value.bytes.size() == kMaskBytes; }

// Each 8-bit row of cells, a cell set when any of its four bits is.
std::array<std::uint8_t, kCells> cellRows(const std::vector<std::uint8_t>& mask) {
    std::array<std::uint8_t, kCells> rows{};
    for (std::size_t row = 0; row < kCells; ++row) {
        const std::size_t at = row * 4;
        // Two 16-bit words, low byte first, are merged, so cell row 1 covers mask rows 2 and 3.
        // Bit 5 set in either word then sets cell 2, which stands for bits 4 and 5.
        const unsigned bits =
            (unsigned(mask[at]) | unsigned(mask[at + 1]) << 8) | (unsigned(mask[at + 2]) | unsigned(mask[at + 3]) << 8);
        for (unsigned column = 0; column < kCells; ++column)
            if (bits & (3u << (2 * column))) rows[row] = std::uint8_t(rows[row] | 1u << column);
    }
    return rows;
}

bool finite(const RouteRect& rect) {
    return std::isfinite(rect.x0) && std::isfinite(rect.y0) && std::isfinite(rect.x1) && std::isfinite(rect.y1);
}

// Each edge goes to its nearest eighth line and 0.01 inward, but not outward from where it was: a
// low edge of 0.2 moves to 0.26, while one of 0.3 would land on 0.26 too and so stays.
void pullIn(float& low, float& high) {
    const bool wide = high > low;
    const float pulledLow = std::max(std::floor(8.0f * low + 0.5f) / 8.0f + kCellInset, low);
    float pulledHigh = std::min(std::ceil(8.0f * high - 0.5f) / 8.0f - kCellInset, high);
    // The range 0.2 to 0.3 comes out as 0.26 to 0.24, inside out, so its high edge is set to
    // 0.365, past where it began. A range that had no width at the start is not widened.
    if (wide && pulledHigh - pulledLow < kNarrowest) pulledHigh = pulledLow + kWidened;
    low = pulledLow;
    high = pulledHigh;
}

// An odd facing shares the quarter turn of the even one below it: 3 gives 1, as 2 does.
int quarterTurn(int facing) { return (facing >> 1) & 3; }

float tiles(std::int32_t fixed) { return float(fixed) / kFixedOne; }

} // namespace

std::vector<FootprintTile> footprintMaskTiles(const scenegraph::DataValue& footprints, int graphic) {
    std::vector<FootprintTile> tiles;
    const scenegraph::DataValue* group = graphicMasks(footprints, graphic);
    if (!group) return tiles;
    for (const scenegraph::DataValue& child : group->children) {
        if (!isMask(child)) continue;
        const std::optional<FootprintTile> tile = tileOfName(child.name);
        if (!tile) continue;
        // Tested before the push, so a group of exactly 256 tiles gives no warning.
        if (tiles.size() == kMostMaskTiles) {
            WRN_WARN_ONCE("footprints: a model names more than 256 footprint tiles, the rest are left out");
            break;
        }
        tiles.push_back(*tile);
    }
    return tiles;
}

std::vector<RouteRect> footprintTile(const scenegraph::DataValue& footprints, int graphic, int x, int y) {
    if (x < -kTileReach || x > kTileReach || y < -kTileReach || y > kTileReach) {
        WRN_WARN_ONCE("footprints: an object part more than 64 tiles from its lead gets no footprint");
        return {};
    }
    const scenegraph::DataValue* group = graphicMasks(footprints, graphic);
    if (!group) return {};
    // The inverse of tileOfName: y is negated again, so tile (1, 2) is looked up as (1,-2).
    const scenegraph::DataValue* mask = group->find("(" + std::to_string(x) + "," + std::to_string(-y) + ")");
    if (!mask || !isMask(*mask)) return {};

    // Rows of equal cells make one band; each run of set cells across a band one rectangle. Row 0 is the top.
    const std::array<std::uint8_t, kCells> rows = cellRows(mask->bytes);
    std::vector<RouteRect> rects;
    // A band grows while rows equal its first one, so a full mask gives a single rectangle from
    // -0.49 to 0.49 on both axes.
    for (int first = 0; first < kCells;) {
        int end = first + 1;
        while (end < kCells && rows[std::size_t(end)] == rows[std::size_t(first)])
            ++end;
        const unsigned cells = rows[std::size_t(first)];
        for (int from = 0; from < kCells;) {
            if (!(cells & 1u << from)) {
                ++from;
                continue;
            }
            int to = from + 1;
            while (to < kCells && cells & 1u << to)
                ++to;
            // Columns count up from x = -0.5 but rows count down from y = 0.5, so the band's end
            // gives the low y. Cells 2 and 3 of rows 0 and 1 give x from -0.24 to -0.01 and y from
            // 0.26 to 0.49.
            rects.push_back({float(from) / kCells - 0.5f + kCellInset, 0.5f - float(end) / kCells + kCellInset,
                             float(to) / kCells - 0.5f - kCellInset, 0.5f - float(first) / kCells - kCellInset});
            from = to;
        }
        first = end;
    }
    return rects;
}

// One source is used, tried in the order box, masks, extent. When there are masks but none for
// this part's tile, the result is empty and the extent is not tried.
std::vector<RouteRect> footprintRects(const FootprintShape& shape) {
    if (shape.useBox) {
        const float half = shape.boxSize / 2;
        const auto inset = [&shape](int nibble) { return float((shape.boxInsets >> (4 * nibble)) & 0xF) / 16; };
        // With side 1 and insets 0x0004 only the low y edge moves, by 4/16, from -0.5 to -0.25.
        return {{inset(1) - half, inset(0) - half, half - inset(3), half - inset(2)}};
    }
    if (shape.masks) return footprintTile(*shape.masks, shape.graphic, shape.tileX, shape.tileY);
    if (shape.extent) {
        // The extent's y runs the other way; the part's own tile of it is kept.
        const RouteRect& extent = *shape.extent;
        const float tileX = float(shape.tileX);
        const float tileY = float(shape.tileY);
        // An extent with y from -1.5 to 0.5 spans -0.5 to 1.5 once turned over, so tiles 0 and 1
        // each get their full height.
        return {{std::max(extent.x0 - tileX, -0.5f), std::max(-extent.y1 - tileY, -0.5f),
                 std::min(extent.x1 - tileX, 0.5f), std::min(-extent.y0 - tileY, 0.5f)}};
    }
    return {};
}

// tileX and tileY are written only on success.
bool footprintTileOf(float leadX, float leadY, int leadFacing, float x, float y, int& tileX, int& tileY) {
    const float dx = std::round(x - leadX); // half away from zero
    const float dy = std::round(y - leadY);
    // The limit holds for the rounded offset: a piece of the object 64.4 tiles from its lead is on tile 64.
    if (!std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > kTileReach || std::fabs(dy) > kTileReach)
        return false;
    // The casts are well defined because the test above leaves only finite values of at most 64 in
    // magnitude.
    const int rx = int(dx);
    const int ry = int(dy);
    // Undoes the turn placedRect makes for the same facing. With the lead at facing 2, a part one
    // tile further along the lot's x lies on tile (0, -1).
    switch (quarterTurn(leadFacing)) {
    case 0:
        tileX = rx;
        tileY = ry;
        break;
    case 1:
        tileX = ry;
        tileY = -rx;
        break;
    case 2:
        tileX = -rx;
        tileY = -ry;
        break;
    default:
        tileX = -ry;
        tileY = rx;
        break;
    }
    return true;
}

std::optional<RouteRect> placedRect(const RouteRect& local, float x, float y, int facing) {
    RouteRect placed;
    // Each turn chooses the local edges so that the low one stays low: after one quarter turn the
    // new low x comes from the local high y, negated.
    switch (quarterTurn(facing)) {
    case 0:
        placed = {x + local.x0, y + local.y0, x + local.x1, y + local.y1};
        break;
    case 1:
        placed = {x - local.y1, y + local.x0, x - local.y0, y + local.x1};
        break;
    case 2:
        placed = {x - local.x1, y - local.y1, x - local.x0, y - local.y0};
        break;
    default:
        placed = {x + local.y0, y - local.x1, x + local.y1, y - local.x0};
        break;
    }
    // Pulled in after the move, so the same local rectangle can come out with another size at a
    // spot with another fraction.
    pullIn(placed.x0, placed.x1);
    pullIn(placed.y0, placed.y1);
    if (!finite(placed)) return std::nullopt;
    return placed;
}

std::vector<RouteRect> placeFootprint(const std::vector<RouteRect>& local, float x, float y, int facing) {
    std::vector<RouteRect> placed;
    placed.reserve(local.size());
    for (const RouteRect& rect : local)
        if (const std::optional<RouteRect> one = placedRect(rect, x, y, facing)) placed.push_back(*one);
    return placed;
}

std::vector<RouteRect> placeFootprintTurned(const std::vector<RouteRect>& local, float x, float y, int facing) {
    std::vector<RouteRect> placed;
    placed.reserve(local.size());
    for (const RouteRect& rect : local) {
        // Pulling in around the origin keeps the size independent of the spot, up to float
        // rounding. y is negated here and back again by the turns below, which matters for a
        // narrow rectangle: pullIn widens it at the high edge, here the object's low y.
        const std::optional<RouteRect> pulled = placedRect({rect.x0, -rect.y1, rect.x1, -rect.y0}, 0, 0, 0);
        if (!pulled) continue;
        const auto [x0, y0, x1, y1] = *pulled;
        RouteRect turned;
        switch (quarterTurn(facing)) {
        case 0:
            turned = {x + x0, y - y1, x + x1, y - y0};
            break;
        case 1:
            turned = {x + y0, y + x0, x + y1, y + x1};
            break;
        case 2:
            turned = {x - x1, y + y0, x - x0, y + y1};
            break;
        default:
            turned = {x - y1, y - x1, x - y0, y - x0};
            break;
        }
        // The earlier test covered the local edges only; a spot that is not finite shows up here.
        if (finite(turned)) placed.push_back(turned);
    }
    return placed;
}

// None means the part's offset could not be found; an empty list means the object has no shape on
// its tile.
std::optional<std::vector<RouteRect>> localFootprint(const SimObject& object, const SimObject& lead,
                                                     const ObjectType& type, const RouteModel* model) {
    FootprintShape shape;
    shape.useBox = (std::uint16_t(object.objectData[kBoxFlagsField]) & kBoxFlag) != 0;
    const std::uint16_t side = definitionWord(type.definition, kBoxSideWord);
    // A stored side of 0 gives one tile, the same as 16.
    shape.boxSize = side != 0 ? float(side) / 16 : 1.0f;
    shape.boxInsets = definitionWord(type.definition, kBoxInsetsWord);
    // Borrowed from the model, so the shape must not outlive it.
    if (model && model->hasFootprints) shape.masks = &model->footprints;
    if (model) shape.extent = model->extent;
    // Read from the lead and not the part, so the parts of one object use the same mask group.
    shape.graphic = lead.objectData[kGraphicField];
    // The lead, or a copy with its id, keeps tile (0, 0). The offset is worked out even when the
    // box is used, so a part too far away loses its box as well.
    if (&object != &lead && object.id != lead.id &&
        !footprintTileOf(tiles(lead.x), tiles(lead.y), lead.objectData[object_data::kDirection], tiles(object.x),
                         tiles(object.y), shape.tileX, shape.tileY))
        return std::nullopt;
    return footprintRects(shape);
}

// Both an offset that can't be found and an object without a shape give an empty list here;
// localFootprint tells them apart.
std::vector<RouteRect> objectFootprintAt(const SimObject& object, const SimObject& lead, const ObjectType& type,
                                         const RouteModel* model, float x, float y, short facing) {
    const std::optional<std::vector<RouteRect>> local = localFootprint(object, lead, type, model);
    return local ? placeFootprint(*local, x, y, facing) : std::vector<RouteRect>{};
}

std::vector<RouteRect> objectPlacementFootprintAt(const SimObject& object, const SimObject& lead,
                                                  const ObjectType& type, const RouteModel* model, float x, float y,
                                                  short facing) {
    // This step doesn't depend on x, y or facing, so a search over many spots can do it once and
    // call placeFootprintTurned for each spot.
    const std::optional<std::vector<RouteRect>> local = localFootprint(object, lead, type, model);
    return local ? placeFootprintTurned(*local, x, y, facing) : std::vector<RouteRect>{};
}

} // namespace wrn::sim
