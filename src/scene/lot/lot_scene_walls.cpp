/*
 * Reads the lot's wall graphs and the layers that give each graph wall its style and patterns, and
 * makes from them the list of thick walls, the scene's wall records and the rails, posts and arch
 * pieces. collectWalls comes first: it places rails as it goes, notes in fenceJoins the points
 * inside a gate, appends the stage sides and then writes one record per wall in list order.
 * placeFencePosts depends on those noted points. placeArches works from a graph of its own and
 * needs nothing from the other two.
 */
#include "content/lot/storey_levels.h"
#include "scene/lot/lot_scene.h"
#include "scene/lot/saved_words.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace wrn::scene::lotscene {

namespace {

constexpr float kLowestPoint = -1;
constexpr float kHighestPoint = 257;
constexpr std::size_t kSizeXWord = 3; // of the main graph's header: the lot's size in tiles
constexpr std::size_t kSizeYWord = 4;
constexpr std::size_t kKindWord = 9; // of an object definition
constexpr std::uint32_t kPoolWallStyle = 29;
constexpr std::uint32_t kStageStyle = 301;
constexpr std::uint32_t kArchGraph = 0x13;
constexpr std::int32_t kSpansToRoof = 2;
constexpr std::int32_t kSpansToBasedCeiling = 4;
constexpr float kHalfWallHeight = 1.025f;
constexpr float kBasedCeilingDrop = 0.15f;
constexpr float kBelowSurfaces = 0.01f; // walls stand this far down, so their feet never show a gap
constexpr float kStageSideHeight = 0.75f;
constexpr float kWallHalfThickness = 0.075f;
constexpr float kStageHalfThickness = 0.05f;
constexpr std::uint32_t kStagePointBits = 0xC0000000;
constexpr float kFarthestDoorway = 1024;

using Openings = std::map<LotSceneBuilder::WallSpot, std::vector<std::uint32_t>>;
using Entries = std::map<std::uint32_t, const walllayer::Entry*>;
using Segment = std::tuple<int, float, float, float, float>; // level, from x, y, to x, y

// Also turns away null, which stands for a point the graph doesn't hold, and coordinates that are
// not numbers, since comparisons with those are false.
bool inReach(const wallgraph::Point* point) {
    return point && point->x >= kLowestPoint && point->x <= kHighestPoint && point->y >= kLowestPoint &&
           point->y <= kHighestPoint;
}

int rounded(double value) { return static_cast<int>(std::round(value)); } // only for points in reach

// Doubling the midpoint keeps half tiles whole: a wall from (4, 2) to (5, 2) gives (9, 4), and so
// does a doorway at (4.5, 2). The direction of the wall makes no difference.
LotSceneBuilder::WallSpot spotOf(WallPoint a, WallPoint b, int storey) {
    return {rounded(double(a[0]) + b[0]), rounded(double(a[1]) + b[1]), storey};
}

// The pointers lead into `layer`, which must outlive the map and stay unchanged; if a wall id
// occurs twice, the later entry counts.
Entries entriesOf(const std::vector<walllayer::Entry>& layer) {
    Entries entries;
    for (const walllayer::Entry& entry : layer)
        entries[entry.wallId] = &entry;
    return entries;
}

// Null for an unknown id, which callers must expect: such a wall is still built, with default
// properties.
const content::WallStyle* styleOf(const Assets& assets, std::uint32_t id) {
    auto found = assets.buildScripts.wallStyles.find(id);
    return found == assets.buildScripts.wallStyles.end() ? nullptr : &found->second;
}

Openings openingsOf(LotSceneBuilder& self) {
    Openings openings;
    // A doorway handed in may lie anywhere; one no wall could reach is left out before its key is rounded.
    const auto add = [&](const Doorway& doorway) {
        // Within 1024 the doubled value stays within 2048 and fits an int; a coordinate that is
        // not a number fails the test as well.
        const bool near = std::abs(doorway.x) <= kFarthestDoorway && std::abs(doorway.y) <= kFarthestDoorway;
        if (near)
            openings[{rounded(2.0 * doorway.x), rounded(2.0 * doorway.y), doorway.level}].push_back(doorway.object);
    };
    // A list handed in replaces the lot's objects entirely, even if it is empty.
    if (self.doorways) {
        for (const Doorway& doorway : *self.doorways)
            add(doorway);
        return openings;
    }
    for (const content::LotObject& object : self.lot.objects) {
        if (!object.type) continue;
        const objd::ObjectDefinition* definition = self.assets.objectDefinition(object.type->guid);
        if (!definition) continue;
        // A definition too short to hold the word counts as kind 0.
        const int kind = definition->words.size() > kKindWord ? definition->words[kKindWord] : 0;
        const SavedWords words = SavedWords::of(object.saved);
        // A positive lead word is used instead of the object's own id, so that pieces with the
        // same lead count as one object when gateAt looks for joined segments.
        const std::uint32_t id = words.lead > 0 ? std::uint32_t(words.lead) : object.instance;
        for (const Doorway& doorway :
             doorwaysOf(self.lot, kind, short(words.sides), words.x, words.y, words.storey, words.direction, id))
            add(doorway);
    }
    return openings;
}

// Rails, posts and arch pieces belong to the walls: they go with them in the cut-away views.
void placeWallPiece(LotSceneBuilder& self, int mesh, const std::string& name, const Transform& place, int storey) {
    // The index is read directly after place, while the piece is the last instance; if nothing was
    // placed, nothing is recorded.
    if (Instance* instance = self.builder.place(mesh, name, place, Part::kObject, storey)) {
        instance->sunTest = SunTest::top;
        self.wallInstances.push_back(self.builder.scene.instances.size() - 1);
    }
}

// A rail leans with the ground from one end to the other: its height grows along its own x.
void placeRail(LotSceneBuilder& self, const std::string& model, const wallgraph::Point& a, const wallgraph::Point& b,
               int storey) {
    if (model.empty()) return;
    const int mesh = self.builder.model(model);
    if (mesh < 0) return;
    ++self.stats.fenceRails;
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float h = self.heights.corner(storey, a.x, a.y);
    Transform place = Transform::at(a.x, a.y, h, std::atan2(dy, dx));
    const float length = std::sqrt(dx * dx + dy * dy);
    // The rise for each unit of the rail's own x, added on top of the start height: from 1 up to 2
    // over a length of 2 it is 0.5. A rail without length stays level, which avoids dividing by
    // zero.
    place.m[8] = length > 0 ? (self.heights.corner(storey, b.x, b.y) - h) / length : 0;
    placeWallPiece(self, mesh, "rail " + model, place, storey);
}

// Whether the fence segment holds a gate; marks the points between two segments of one gate object.
bool gateAt(LotSceneBuilder& self, const Openings& openings, const wallgraph::Point& a, const wallgraph::Point& b,
            int storey, std::map<std::tuple<std::uint32_t, int, float, float>, int>& counts) {
    // `counts` must live through the whole walk over the graph, because a join shows only when a
    // second segment reaches the same point. For a gate over (2, 5) to (3, 5) and (3, 5) to (4,
    // 5), the point (3, 5) reaches 2 and is noted, while the outer points stay at 1 and keep their
    // posts.
    if (openings.empty()) return false;
    const auto found = openings.find(spotOf({a.x, a.y}, {b.x, b.y}, storey));
    if (found == openings.end()) return false;
    for (std::uint32_t object : found->second)
        for (const wallgraph::Point* point : {&a, &b})
            if (++counts[{object, storey, point->x, point->y}] == 2)
                self.fenceJoins.insert({storey, point->x, point->y});
    return true;
}

std::string sideMaterial(LotSceneBuilder& self, std::int16_t patternId, const content::WallStyle* style,
                         std::uint32_t styleId) {
    // Pattern ids are stored signed but looked up unsigned, so -1 finds 65535.
    const auto pattern = self.lot.wallPatterns.find(std::uint16_t(patternId));
    const std::string name = pattern == self.lot.wallPatterns.end() ? std::string() : pattern->second.name;
    const std::string material = self.assets.patternMaterial(name, true);
    // An empty name marks a side without a usable material; maskSides passes over such a side.
    if (self.builder.material(material, false) < 0) return {};
    if (style && styleId == kPoolWallStyle) return self.builder.poolWallMaterial(material);
    return material;
}

// The wall a graph wall becomes, before its materials; `halfWall` for a half-wall fence, which has no style.
ThickWall graphWall(LotSceneBuilder& self, const wallgraph::Wall& source, const wallgraph::Point& a,
                    const wallgraph::Point& b, int storey, const content::WallStyle* style, bool halfWall) {
    // `style` may be null, for a half wall or an unknown style; the wall is then thick and may be
    // cut away.
    ThickWall wall{.start = {a.x, a.y}, .end = {b.x, b.y}};
    wall.startBottom = self.heights.corner(storey, a.x, a.y);
    wall.endBottom = self.heights.corner(storey, b.x, b.y);
    // A full wall ends at the next storey's floor, taken at each end separately, so its top
    // follows a sloping floor. A half wall keeps a fixed height above its own foot.
    wall.startTop = halfWall ? wall.startBottom + kHalfWallHeight : self.heights.corner(storey + 1, a.x, a.y);
    wall.endTop = halfWall ? wall.endBottom + kHalfWallHeight : self.heights.corner(storey + 1, b.x, b.y);
    if (style && style->verticalSpan == kSpansToBasedCeiling) {
        wall.startTop -= kBasedCeilingDrop;
        wall.endTop -= kBasedCeilingDrop;
    }
    // The tops go down with the feet, so the height is unchanged: a half wall on ground at 3 runs
    // from 2.99 to 4.015.
    for (float* height : {&wall.startBottom, &wall.startTop, &wall.endBottom, &wall.endTop})
        *height -= kBelowSurfaces;
    wall.startPoint = std::uint32_t(a.id);
    wall.endPoint = std::uint32_t(b.id);
    wall.level = storey;
    wall.thick = style ? style->hasThickness : true;
    wall.halfThickness = kWallHalfThickness;
    wall.lowWall = wall.halfWall = halfWall;
    wall.fromWallGraph = true;
    wall.cuttable = style ? style->mayCutAway : true;
    wall.notAStorey = style && style->verticalSpan == kSpansToRoof;
    wall.cutFromFront = source.fromValue != 0;
    wall.cutFromBack = source.toValue != 0;
    return wall;
}

// Points on the lot's border count as outside.
bool strictlyInside(const wallgraph::Point& point, double sizeX, double sizeY) {
    return point.x > 0 && point.x < sizeX && point.y > 0 && point.y < sizeY;
}

} // namespace

// Appends to `walls`. Without a main wall graph it returns at once, so no stage sides are
// collected either.
void LotSceneBuilder::collectWalls() {
    if (!lot.wallGraph) return;
    const wallgraph::WallGraph& graph = *lot.wallGraph;
    const Entries entries = entriesOf(lot.roomWallCoverings);
    const Openings gates = openingsOf(*this);
    // Emptied before the loop, since gateAt adds to it and placeFencePosts later reads it.
    fenceJoins.clear();
    const wallgraph::PointIndex points(graph);
    const double sizeX = graph.header[kSizeXWord];
    const double sizeY = graph.header[kSizeYWord];
    std::map<std::tuple<std::uint32_t, int, float, float>, int> gateCounts;
    for (const wallgraph::Wall& source : graph.walls) {
        const wallgraph::Point* a = points(source.from);
        const wallgraph::Point* b = points(source.to);
        if (!inReach(a) || !inReach(b)) continue;
        // The storey comes from the first point alone.
        const int storey = content::gridIndex(lot, a->level);
        const auto entry = entries.find(source.id);
        // A graph wall without a layer entry has no style, and so gets neither a rail nor a wall.
        if (entry == entries.end()) continue;
        const std::uint32_t styleId = entry->second->style;
        const content::WallStyle* style = nullptr;
        const Assets::Fence* fence = assets.fence(styleId);
        if (fence) {
            // A half-wall fence never asks gateAt, so it keeps its rail at an opening and marks no
            // joins.
            const bool gate = !fence->isHalfWall && gateAt(*this, gates, *a, *b, storey, gateCounts);
            const bool diagonal = b->x - a->x != 0 && b->y - a->y != 0;
            if (!gate) placeRail(*this, diagonal ? fence->diagRail : fence->rail, *a, *b, storey);
            // Plain fences end here with just their rail; a half-wall fence goes on to become a
            // thick wall as well.
            if (!fence->isHalfWall) continue;
        } else {
            style = styleOf(assets, styleId);
            if (style && !style->rendered) continue;
        }
        // One end inside the lot is enough. On a lot 30 tiles wide and deep, (0, 5) to (0, 6) is
        // dropped and (0, 5) to (1, 5) is kept. The test comes after the rails, so fences on the
        // border still get theirs.
        if (!strictlyInside(*a, sizeX, sizeY) && !strictlyInside(*b, sizeX, sizeY)) continue;
        ThickWall wall = graphWall(*this, source, *a, *b, storey, style, fence != nullptr);
        // Half walls have no style here and so count as blocking light, as do pool walls whatever
        // their style says.
        wall.letsLightThrough = style && !style->blocksLight && styleId != kPoolWallStyle;
        wall.sideMaterials = {sideMaterial(*this, entry->second->patternA, style, styleId),
                              sideMaterial(*this, entry->second->patternB, style, styleId)};
        // Saved now, because masking later overwrites sideMaterials.
        wall.plainMaterials = wall.sideMaterials;
        ++stats.graphWalls;
        walls.push_back(std::move(wall));
    }
    // Comes before the records are written, so that stage sides get theirs in the same run of
    // numbers.
    collectStageSides();
    // Taken before the first push: with 10 records already in the scene, wall 3 becomes record 13.
    firstWallRecord = static_cast<int>(builder.scene.walls.size());
    stats.walls = walls.size();
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const ThickWall& wall = walls[i];
        builder.scene.walls.push_back({.start = wall.start,
                                       .end = wall.end,
                                       .level = wall.level,
                                       .cutFromFront = wall.cutFromFront,
                                       .cutFromBack = wall.cutFromBack,
                                       .cuttable = wall.cuttable,
                                       .notAStorey = wall.notAStorey});
        // Lets a wall be found by its midpoint and level; where two share a spot, the later index
        // stays.
        wallSpots[spotOf(wall.start, wall.end, wall.level)] = static_cast<int>(i);
    }
}

void LotSceneBuilder::collectStageSides() {
    const content::WallStyle* style = styleOf(assets, kStageStyle);
    // Stage sides take their thickness, cutting and light from this one style, so without it none
    // are made.
    if (!style || !lot.stageWallGraph) return;
    const wallgraph::WallGraph& graph = *lot.stageWallGraph;
    const Entries entries = entriesOf(lot.stageWallLayer);
    const std::string fallback = assets.patternMaterial(style->defaultPattern, true);
    const auto material = [&](std::int16_t id) {
        const auto pattern = lot.stagePatterns.find(std::uint16_t(id));
        // Id 0 and unknown ids fall back to the style's default pattern; a side without a layer
        // entry is passed in as 0 for the same result.
        const bool named = id != 0 && pattern != lot.stagePatterns.end();
        std::string name = named ? assets.patternMaterial(pattern->second.name, true) : fallback;
        return builder.material(name, false) < 0 ? std::string() : name;
    };
    const wallgraph::PointIndex points(graph);
    for (const wallgraph::Wall& source : graph.walls) {
        const wallgraph::Point* a = points(source.from);
        const wallgraph::Point* b = points(source.to);
        if (!inReach(a) || !inReach(b)) continue;
        const int storey = content::gridIndex(lot, a->level);
        ThickWall wall{.start = {a->x, a->y}, .end = {b->x, b->y}};
        wall.startBottom = heights.corner(storey, a->x, a->y) - kBelowSurfaces;
        wall.endBottom = heights.corner(storey, b->x, b->y) - kBelowSurfaces;
        // Measured from the lowered foot, so the side is exactly 0.75 high and needs no second
        // lowering.
        wall.startTop = wall.startBottom + kStageSideHeight;
        wall.endTop = wall.endBottom + kStageSideHeight;
        // Their own point ids, so stage sides join one another and never the main walls.
        wall.startPoint = ~std::uint32_t(a->id) | kStagePointBits;
        // Id 5 becomes 0xFFFFFFFA. The two top bits are always set, and ids below 2^30 stay
        // distinct from one another.
        wall.endPoint = ~std::uint32_t(b->id) | kStagePointBits;
        wall.level = storey;
        wall.thick = style->hasThickness;
        wall.halfThickness = kStageHalfThickness;
        wall.lowWall = true;
        wall.cuttable = style->mayCutAway;
        wall.letsLightThrough = !style->blocksLight;
        wall.cutFromFront = wall.cutFromBack = true;
        const auto entry = entries.find(source.id);
        // Unlike a main wall, a stage side without an entry is still built.
        const bool hasEntry = entry != entries.end();
        wall.sideMaterials = {material(hasEntry ? entry->second->patternA : 0),
                              material(hasEntry ? entry->second->patternB : 0)};
        wall.plainMaterials = wall.sideMaterials;
        walls.push_back(std::move(wall));
    }
}

// A post's value is looked up as a fence first and as an arch only if no fence has it; a value
// known to neither leaves the model empty and the post is skipped.
void LotSceneBuilder::placeFencePosts() {
    for (const fencepostlayer::Post& post : lot.fencePosts) {
        const int storey = content::gridIndex(lot, post.level);
        std::string model;
        if (const Assets::Fence* fence = assets.fence(post.value)) {
            // Leaves out posts in the middle of a gate. The coordinates are compared exactly, so a
            // post must lie precisely on the graph's point. Arch posts are not tested.
            if (fenceJoins.contains({storey, post.x, post.y})) continue;
            model = fence->post;
        } else if (const content::BuildScripts::FenceArch* arch = assets.buildScripts.arch(post.value)) {
            model = arch->postModel;
        }
        const int mesh = model.empty() ? -1 : builder.model(model);
        if (mesh < 0) continue;
        ++stats.fencePosts;
        placeWallPiece(*this, mesh, "post " + model,
                       Transform::at(post.x, post.y, heights.corner(storey, post.x, post.y), 0), storey);
    }
}

void LotSceneBuilder::placeArches() {
    const auto graphFound = lot.wallGraphs.find(kArchGraph);
    if (graphFound == lot.wallGraphs.end() || lot.archWallLayer.empty()) return;
    const wallgraph::WallGraph& graph = graphFound->second;
    std::map<std::uint32_t, std::uint32_t> archOf;
    for (const walllayer::Entry& entry : lot.archWallLayer)
        archOf[entry.wallId] = entry.style;
    const wallgraph::PointIndex points(graph);
    // Arches are gathered before any is placed, since a neighbour that decides on an end piece may
    // come later in the graph.
    std::vector<std::tuple<const wallgraph::Point*, const wallgraph::Point*, std::uint32_t>> arches;
    std::set<Segment> segments;
    for (const wallgraph::Wall& source : graph.walls) {
        const wallgraph::Point* a = points(source.from);
        const wallgraph::Point* b = points(source.to);
        const auto arch = archOf.find(source.id);
        if (!inReach(a) || !inReach(b) || arch == archOf.end()) continue;
        segments.insert({a->level, a->x, a->y, b->x, b->y});
        // Stored in both directions, so that a neighbour is found whichever way it was drawn.
        segments.insert({a->level, b->x, b->y, a->x, a->y});
        arches.emplace_back(a, b, arch->second);
    }
    const auto place = [&](const std::string& model, WallPoint at, float angle, int storey) {
        const int mesh = model.empty() ? -1 : builder.model(model);
        if (mesh < 0) return;
        ++stats.arches;
        placeWallPiece(*this, mesh, "arch " + model,
                       Transform::at(at[0], at[1], heights.corner(storey, at[0], at[1]), angle), storey);
    };
    for (const auto& [a, b, id] : arches) {
        const content::BuildScripts::FenceArch* arch = assets.buildScripts.arch(id);
        // An unknown arch places nothing, but its segment still counts as a neighbour, so the arch
        // beside it gets no end piece there.
        if (!arch) continue;
        const int storey = content::gridIndex(lot, a->level);
        const float dx = b->x - a->x;
        const float dy = b->y - a->y;
        const float angle = std::atan2(dy, dx);
        // The centre piece stands at the wall's first point, turned towards the second. For the
        // run (2, 5) to (3, 5) to (4, 5), the first wall finds no segment from (1, 5) and gets the
        // west piece at (2, 5); the second finds none on to (5, 5) and gets the east piece at (4,
        // 5).
        place(arch->centerModel, {a->x, a->y}, angle, storey);
        // The ends of a run of collinear arch walls get the run's end pieces.
        if (!segments.contains({a->level, a->x - dx, a->y - dy, a->x, a->y}))
            place(arch->westModel, {a->x, a->y}, angle, storey);
        // Only a neighbour of the same length and direction continues the run; a corner or a wall
        // of another length ends it.
        if (!segments.contains({a->level, b->x, b->y, b->x + dx, b->y + dy}))
            place(arch->eastModel, {b->x, b->y}, angle, storey);
    }
}

} // namespace wrn::scene::lotscene
