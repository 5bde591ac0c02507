#pragma once

#include "content/build/room_grid.h"
#include "content/build/wall_layer.h"
#include "content/build_scripts/build_scripts.h"
#include "content/lot/lot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The build model of a played lot's walls: one editable layer per wall graph, rooms split and joined in the room
// grids, wall entries with their side patterns and use counts, stage sides and fence posts, all edited in the lot.
namespace wrn::content {

// The bounds walls may touch, value by value from the lot's world bounds; all zeros without them.
WallBounds wallBoundsOf(const Lot& lot);

class WallManager {
public:
    // What the owner's fence callback tells of a style id.
    struct Fence {
        bool halfWall = false;
        std::int32_t postTileSpacing = 0; // a post every this many tiles of a run; 0 for none
        float height = 0;                 // of the fence model
        bool bearsLoad = false;
        bool greenhouse = false;
    };

    struct WallAt {
        WallSegment segment;
        std::uint32_t style = 0;
    };

    // What a wall or arch keeps: its segment as stored and the pattern names of its two sides (empty for none).
    struct Kept {
        WallSegment segment;
        std::uint32_t style = 0;
        std::string pattern1;
        std::string pattern2;
    };

    struct Layers {
        std::array<std::unique_ptr<WallLayer>, 12> layers; // null where the lot has no such wall graph
        std::optional<RoomGrid> lightRooms;
        std::optional<RoomGrid> loadRooms;
        std::optional<RoomGrid> placementRooms;
    };

    struct PostChanges {
        std::vector<fencepostlayer::Post> added;
        std::vector<fencepostlayer::Post> restyled; // each as it was before
    };

    using PatternMap = std::map<std::uint16_t, stringmap::Entry>;
    using FenceOf = std::function<std::optional<Fence>(unsigned style)>;
    using Allowed = std::function<bool(float x, float y)>;

    static constexpr std::uint32_t kStageSideStyle = 301;
    static constexpr std::uint16_t kNoPattern = 0xFFFF;

    // The lot's members are edited in place and must outlive the manager; so must the scripts.
    WallManager(std::map<std::uint32_t, wallgraph::WallGraph>& wallGraphs,
                std::map<std::uint32_t, array3d::Array3D>& grids, std::vector<walllayer::Entry>& wallEntries,
                PatternMap& patterns, WallBounds bounds, const BuildScripts& scripts);
    WallManager(const WallManager&) = delete;
    WallManager& operator=(const WallManager&) = delete;

    // Style questions.
    std::uint32_t styleOf(const WallSegment& segment) const;
    std::optional<std::uint32_t> styleOn(const WallSegment& segment) const;
    std::optional<WallStyle> layersOf(unsigned style) const;
    bool isHalfWall(unsigned style) const;

    // Place questions.
    bool has(const WallSegment& segment) const;
    bool archOn(const WallSegment& segment) const;
    bool dividesOn(const WallSegment& segment) const;
    bool halfWallOn(const WallSegment& segment, bool onStage) const;
    bool stageSideOn(const WallSegment& segment) const;
    std::vector<WallAt> wallsAt(float x, float y, int level) const;
    std::vector<WallSegment> archesAt(float x, float y, int level) const;
    bool cornerOnStage(float x, float y, int level) const;
    int halfWallLayer(const WallSegment& segment) const;
    // The room on the segment's left in grid 0 (light), 1 (support) or 2 (placement); 0xFFFF where none is known.
    std::uint16_t roomByPoint(const WallSegment& segment, int grid) const;

    // Editing; refusals return false with nothing changed.
    bool add(unsigned style, const std::string& pattern1, const std::string& pattern2, const WallSegment& segment);
    bool remove(const WallSegment& segment);
    bool addArch(unsigned style, const WallSegment& segment);
    bool removeArch(const WallSegment& segment);
    void save();

    // Pattern maps: names by id with use counts; new ids are the lowest free from 0.
    static void addPatternTo(PatternMap& map, const std::string& name);
    static std::uint16_t patternIdIn(const PatternMap& map, const std::string& name);
    static void releasePatternIn(PatternMap& map, std::uint16_t id);
    void addPattern(const std::string& name);
    std::uint16_t patternId(const std::string& name) const;
    void releasePattern(std::uint16_t id);

    // Wall sides, named by the direction of the segment given: as stored the first side, reversed the second.
    std::optional<Kept> keptOn(const WallSegment& segment) const;
    std::optional<std::string> sidePattern(const WallSegment& segment) const;
    bool setSidePattern(const WallSegment& segment, const std::string& name);

    // Stage sides.
    bool addStageSide(const WallSegment& segment, const std::string& pattern1, const std::string& pattern2);
    std::optional<Kept> removeStageSide(const WallSegment& segment);

    // Fence posts.
    bool addPost(const fencepostlayer::Post& post);
    bool removePost(float x, float y, int level);
    std::optional<fencepostlayer::Post> postAt(float x, float y, int level) const;
    std::optional<std::uint32_t> postStyleAt(float x, float y, int level) const;
    std::optional<fencepostlayer::Post> refreshPost(float x, float y, int level);
    bool needsPost(float x, float y, int level) const;
    PostChanges addRunPosts(unsigned style, float x0, float y0, float x1, float y1, int level, int count,
                            const Allowed& allowed);

    const Layers& layers() const { return layers_; }
    const WallBounds& bounds() const { return bounds_; }
    int baseLevel() const { return baseLevel_; }

    // Set by the owner right after construction.
    FenceOf fence;
    std::vector<fencepostlayer::Post>* posts = nullptr;
    std::vector<walllayer::Entry>* stageEntries = nullptr;
    std::vector<walllayer::Entry>* archEntries = nullptr;
    PatternMap* stagePatterns = nullptr;

private:
    class StyleLookup;

    WallLayer* layer(int index) const { return layers_.layers[std::size_t(index)].get(); }
    bool holds(int index, const WallSegment& segment) const;
    RoomGrid* roomsOfLayer(int index);
    std::uint16_t roomByPoint(const WallSegment& segment, int grid, StyleLookup* styles) const;
    const WallLayer::Edge* addTo(int index, const WallSegment& segment);
    bool removeFrom(int index, const WallSegment& segment);
    bool tileInBounds(const TileQuarter& quarter) const;
    std::optional<Fence> fenceOf(unsigned style) const;

    std::map<std::uint32_t, wallgraph::WallGraph>* wallGraphs_;
    std::vector<walllayer::Entry>* wallEntries_;
    PatternMap* patterns_;
    WallBounds bounds_;
    const BuildScripts* scripts_;
    Layers layers_;
    array3d::Array3D* stageGrid_ = nullptr;
    int baseLevel_ = 0;
};

} // namespace wrn::content
