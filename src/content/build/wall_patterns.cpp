/*
 * Keeps the pattern names of wall and stage sides: a map holds each name by id, and the entries
 * hold the ids. A side set here counts as one use of its pattern, so changing a side means
 * releasing the old id and counting the new name. Walls use the manager's own map and entries,
 * while stage sides use the map and entry list the owner hooks up and edit the layers as well.
 */
#include "content/build/wall_entries.h"
#include "content/build/wall_manager.h"

namespace wrn::content {
namespace {

using namespace walls;

// The pattern ids a map can hand out: 0xFFFF marks a side without a pattern.
constexpr std::uint32_t kUsableIds = 0xFFFF;

// An id that is not in the map gives the empty name, the same as a side without a pattern.
std::string nameIn(const WallManager::PatternMap& map, std::uint16_t id) {
    auto found = map.find(id);
    return found != map.end() ? found->second.name : std::string{};
}

} // namespace

void WallManager::addPatternTo(PatternMap& map, const std::string& name) {
    if (name.empty()) return;
    for (auto& [id, entry] : map)
        if (entry.name == name) {
            ++entry.value;
            return;
        }
    // The map runs in id order, so the first id that differs from the counter marks a gap: with 0,
    // 1 and 3 taken, the loop stops at 2.
    std::uint32_t free = 0;
    for (const auto& [id, entry] : map) {
        if (id != free) break;
        ++free;
    }
    // A map whose every usable id is taken can only come from a record written elsewhere; the name gets no id.
    if (free >= kUsableIds) return;
    map.emplace(static_cast<std::uint16_t>(free), stringmap::Entry{name, 1});
}

std::uint16_t WallManager::patternIdIn(const PatternMap& map, const std::string& name) {
    if (name.empty()) return kNoPattern;
    for (const auto& [id, entry] : map)
        if (entry.name == name) return id;
    return kNoPattern;
}

// Dropping the last use erases the entry and frees its id for the next new name. Ids not in the
// map are ignored.
void WallManager::releasePatternIn(PatternMap& map, std::uint16_t id) {
    auto found = map.find(id);
    if (found == map.end()) return;
    if (found->second.value >= 2)
        --found->second.value;
    else
        map.erase(found);
}

void WallManager::addPattern(const std::string& name) { addPatternTo(*patterns_, name); }

std::uint16_t WallManager::patternId(const std::string& name) const { return patternIdIn(*patterns_, name); }

void WallManager::releasePattern(std::uint16_t id) { releasePatternIn(*patterns_, id); }

// The names come in stored order whichever way the given segment runs; sidePattern picks the side
// by direction. Arches are tried after walls and carry no names.
std::optional<WallManager::Kept> WallManager::keptOn(const WallSegment& segment) const {
    if (WallLayer* all = layer(kAllWalls))
        if (auto ref = all->find(segment)) {
            Kept kept{WallLayer::segmentOf({ref->edge, 0}), styleOf(segment), {}, {}};
            if (const walllayer::Entry* entry = firstEntry(*wallEntries_, std::uint32_t(ref->edge->id))) {
                kept.pattern1 = nameIn(*patterns_, patternOf(entry->patternA));
                kept.pattern2 = nameIn(*patterns_, patternOf(entry->patternB));
            }
            return kept;
        }
    if (WallLayer* arches = layer(kArches))
        if (auto ref = arches->find(segment))
            return Kept{WallLayer::segmentOf({ref->edge, 0}), styleOf(segment), {}, {}};
    return std::nullopt;
}

std::optional<std::string> WallManager::sidePattern(const WallSegment& segment) const {
    std::optional<Kept> kept = keptOn(segment);
    if (!kept) return std::nullopt;
    return runsAsStored(segment, kept->segment) ? kept->pattern1 : kept->pattern2;
}

bool WallManager::setSidePattern(const WallSegment& segment, const std::string& name) {
    WallLayer* all = layer(kAllWalls);
    std::optional<WallLayer::Ref> ref = all ? all->find(segment) : std::nullopt;
    if (!ref) return false;
    walllayer::Entry* entry = firstEntry(*wallEntries_, std::uint32_t(ref->edge->id));
    if (!entry) return false;
    std::int16_t& slot =
        runsAsStored(segment, WallLayer::segmentOf({ref->edge, 0})) ? entry->patternA : entry->patternB;
    // Releasing first lets an id whose last use was here be taken again at once. The id is looked
    // up last because even the same name may come back under a lower free id.
    releasePattern(patternOf(slot));
    addPattern(name);
    slot = storedPattern(patternId(name));
    return true;
}

bool WallManager::addStageSide(const WallSegment& segment, const std::string& pattern1, const std::string& pattern2) {
    if (!segmentFits(segment)) return false;
    if (!layer(kStageSides) || !stageEntries || !stagePatterns || holds(kStageSides, segment)) return false;
    // Unlike a wall, a stage side needs the tiles on both of its sides inside the bounds.
    if (!tileInBounds(leftQuarter(segment)) || !tileInBounds(leftQuarter(segment.reversed()))) return false;
    const WallLayer::Edge* edge = addTo(kStageSides, segment);
    // A wall on the segment may already block placement, so the edge is added only where it is
    // missing.
    if (layer(kPlacementBlocking) && !holds(kPlacementBlocking, segment)) addTo(kPlacementBlocking, segment);
    // Both names are counted before their ids are looked up. One name on both sides counts twice,
    // matching the two releases in removeStageSide.
    addPatternTo(*stagePatterns, pattern1);
    addPatternTo(*stagePatterns, pattern2);
    insertEntry(*stageEntries, {std::uint32_t(edge ? edge->id : -1), kStageSideStyle,
                                storedPattern(patternIdIn(*stagePatterns, pattern1)),
                                storedPattern(patternIdIn(*stagePatterns, pattern2))});
    return true;
}

std::optional<WallManager::Kept> WallManager::removeStageSide(const WallSegment& segment) {
    WallLayer* sides = layer(kStageSides);
    std::optional<WallLayer::Ref> ref = sides ? sides->find(segment) : std::nullopt;
    if (!ref) return std::nullopt;
    WallSegment stored = WallLayer::segmentOf({ref->edge, 0});
    Kept kept{stored, kStageSideStyle, {}, {}};
    if (stageEntries && stagePatterns) {
        auto id = std::uint32_t(ref->edge->id);
        if (const walllayer::Entry* entry = firstEntry(*stageEntries, id)) {
            std::uint16_t first = patternOf(entry->patternA);
            std::uint16_t second = patternOf(entry->patternB);
            // The names follow the given segment's direction; the segment kept is the stored one.
            bool asStored = runsAsStored(segment, stored);
            // The names are read before the releases, since a release may erase the map entry that
            // holds them.
            kept.pattern1 = nameIn(*stagePatterns, asStored ? first : second);
            kept.pattern2 = nameIn(*stagePatterns, asStored ? second : first);
            releasePatternIn(*stagePatterns, first);
            releasePatternIn(*stagePatterns, second);
            eraseFirstEntry(*stageEntries, id);
        }
    }
    removeFrom(kStageSides, segment);
    // Placement stays blocked while a wall of one of these kinds still stands on the segment.
    bool walled = holds(kFloorToFloor, segment) || holds(kFloorToRoof, segment) || holds(kHalfWalls, segment) ||
                  holds(kStageHalfWalls, segment);
    if (holds(kPlacementBlocking, segment) && !walled) removeFrom(kPlacementBlocking, segment);
    return kept;
}

} // namespace wrn::content
