/*
 * Swaps the walls of the shown scene for rebuilt ones while keeping as many mesh and instance
 * slots as it can, and lists in WallUploads what was touched. Materials come first, because mesh
 * comparison and placement both need their remap. Then the wall records are replaced, the cut
 * lists are moved from old record indexes to new ones, and gone walls are settled. Only after that
 * are instances placed, through the use counts of MeshSlots. The last step publishes a new
 * LotWalls object that carries the instance and gone lists to the next merge, which starts from
 * them.
 */
#include "app/tools/rebuilt_walls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

namespace app {
namespace {

using wrn::scene::Image;
using wrn::scene::Instance;
using wrn::scene::LotWalls;
using wrn::scene::Mesh;
using wrn::scene::Primitive;
using wrn::scene::Scene;
using wrn::scene::ThickWall;

constexpr std::array<std::uint8_t, 4> kWallMapFill{0x80, 0x80, 0x80, 0x80};
constexpr std::array<std::uint8_t, 4> kWallIncidenceFill{0x80, 0x80, 0xFF, 0xFF};

// A wall across rebuilds: its doubled midpoint, rounded, and its level.
using WallKey = std::tuple<long long, long long, int>;

// Adding the two ends makes the key independent of the wall's direction: (3,4) to (5,4) and (5,4)
// to (3,4) both give (8, 8) plus the level. The sum is not halved, so a midpoint on a half unit
// still rounds to a whole number of its own.
WallKey wallKeyOf(const ThickWall& wall) {
    return {std::llround(double(wall.start[0]) + double(wall.end[0])),
            std::llround(double(wall.start[1]) + double(wall.end[1])), wall.level};
}

// The sign is tested before the cast, since -1, used throughout for no mesh, image or material,
// would turn into a huge unsigned number.
bool validIndex(long long index, std::size_t size) { return index >= 0 && std::size_t(index) < size; }

// Which of `count` instances the list names.
std::vector<bool> markedOf(const std::vector<std::size_t>& list, std::size_t count) {
    std::vector<bool> marked(count);
    // Indexes past the end are skipped, so a list that names instances the scene doesn't hold
    // can't write outside the marks.
    for (const std::size_t index : list)
        if (index < count) marked[index] = true;
    return marked;
}

template <typename T> void addOnce(std::vector<T>& list, T value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// The shown picture for a rebuilt one: by key when it was carried over before, else a new copy.
int takeImage(Scene& shown, const Scene& rebuilt, int image, const std::vector<std::string>& imageKeys,
              ImageIndexByKey& imageIndexByKey) {
    if (!validIndex(image, rebuilt.images.size())) return -1;
    // The key list may be shorter than the image list; a picture beyond its end counts as having
    // no key, and is copied afresh each time it is asked for.
    const std::string key = std::size_t(image) < imageKeys.size() ? imageKeys[std::size_t(image)] : std::string();
    if (!key.empty()) {
        const auto found = imageIndexByKey.find(key);
        // A key left from an earlier scene names nothing here; the picture is copied again.
        if (found != imageIndexByKey.end() && found->second < shown.images.size()) return int(found->second);
    }
    shown.images.push_back(rebuilt.images[std::size_t(image)]);
    const int index = int(shown.images.size() - 1);
    // Recording the new index lets the next material with this key, in this merge or a later one,
    // share the copy.
    if (!key.empty()) imageIndexByKey[key] = std::uint64_t(index);
    return index;
}

// Makes the picture at least `rows` tall; the new rows take `fill`, the mip and stored levels stay as they are.
void growImage(Image& image, unsigned rows, const std::array<std::uint8_t, 4>& fill) {
    if (image.height >= rows) return;
    const std::size_t size = std::size_t(image.width) * rows * 4;
    // The fill starts on a whole pixel even if the stored bytes end inside one. With a width of 4,
    // growing from 2 rows to 3 takes the buffer from 32 to 48 bytes and fills the four pixels from
    // byte 32 on.
    const std::size_t from = std::min(image.pixels.size(), size) / 4 * 4;
    image.pixels.resize(size);
    for (std::size_t i = from; i < size; i += 4)
        std::copy(fill.begin(), fill.end(), image.pixels.begin() + std::ptrdiff_t(i));
    image.height = rows;
}

// The wall light map grown to the rows its rectangles reach, with its half-size companion.
void growWallLightMap(Scene& shown, WallUploads& uploads) {
    // Needs the new wall rectangles in place already, and shown.lightMaps must be set. The map
    // only ever grows: when the rectangles now need fewer rows, the picture keeps its height and
    // nothing is uploaded.
    const wrn::scene::LightMaps& maps = *shown.lightMaps;
    // Starting at 0 keeps the height from going negative, so the unsigned casts below hold even
    // with no rectangles.
    int rows = 0;
    for (const auto& [face, rect] : maps.wallRects)
        rows = std::max(rows, rect.y1);
    if (!validIndex(maps.wallImage, shown.images.size())) return;
    Image& wallMap = shown.images[std::size_t(maps.wallImage)];
    if (wallMap.height >= unsigned(rows)) return;
    growImage(wallMap, unsigned(rows), kWallMapFill);
    uploads.images.push_back(maps.wallImage);
    if (!validIndex(maps.wallIncidenceImage, shown.images.size())) return;
    // Half the rows, rounded down, but at least one: 301 rows give the companion 150, and a single
    // row gives it 1 instead of 0.
    growImage(shown.images[std::size_t(maps.wallIncidenceImage)], std::max(1u, unsigned(rows) / 2), kWallIncidenceFill);
    uploads.images.push_back(maps.wallIncidenceImage);
}

// An index outside the remap, such as -1 for no material, stays -1, so it can be compared with and
// stored in shown primitives directly.
int remapped(const std::vector<int>& remap, int material) {
    return validIndex(material, remap.size()) ? remap[std::size_t(material)] : -1;
}

// Material indexes count in different lists in the two scenes, so the rebuilt one goes through the
// remap before it is compared. A primitive with bone indices on either side is treated as
// different, whatever they hold.
bool samePrimitive(const Primitive& shown, const Primitive& rebuilt, const std::vector<int>& remap) {
    // Float lists compare value by value, so a NaN never matches and its mesh is sent again.
    return shown.material == remapped(remap, rebuilt.material) && shown.name == rebuilt.name &&
           shown.groupFlags == rebuilt.groupFlags && shown.groupIndex == rebuilt.groupIndex &&
           shown.positions == rebuilt.positions && shown.normals == rebuilt.normals && shown.uvs == rebuilt.uvs &&
           shown.alphas == rebuilt.alphas && shown.directions == rebuilt.directions && shown.colors == rebuilt.colors &&
           shown.uvs2 == rebuilt.uvs2 && shown.boneWeights == rebuilt.boneWeights &&
           shown.morphFloatsA == rebuilt.morphFloatsA && shown.morphFloatsB == rebuilt.morphFloatsB &&
           shown.eyeUvs == rebuilt.eyeUvs && shown.indices == rebuilt.indices && shown.boneIndices.empty() &&
           rebuilt.boneIndices.empty();
}

// Primitives are compared by position, so the same primitives in another order count as a changed
// mesh.
bool sameMesh(const Mesh& shown, const Mesh& rebuilt, const std::vector<int>& remap) {
    if (shown.primitives.size() != rebuilt.primitives.size()) return false;
    for (std::size_t p = 0; p < shown.primitives.size(); ++p)
        if (!samePrimitive(shown.primitives[p], rebuilt.primitives[p], remap)) return false;
    return true;
}

// The wall meshes of the shown scene with their use counts: released ones are emptied and their slots reused
// before the mesh list grows; each rebuilt mesh is placed once.
class MeshSlots {
public:
    // Must be built before wall instances are replaced, because the use counts are taken from the
    // shown instances as they stand. The scenes, the remap and the upload lists are held by
    // reference and have to outlive this object.
    MeshSlots(Scene& shown, Scene& rebuilt, const std::vector<int>& remap, WallUploads& uploads)
        : shown_(shown), rebuilt_(rebuilt), remap_(remap), uploads_(uploads), uses_(shown.meshes.size()),
          placed_(rebuilt.meshes.size(), -1) {
        // Shadow and ground meshes are not part of the use counts. They are marked apart so that
        // an empty mesh one of them refers to isn't handed out as a free slot.
        std::vector<bool> named(shown.meshes.size());
        for (const Instance& instance : shown.instances) {
            if (validIndex(instance.mesh, uses_.size())) ++uses_[std::size_t(instance.mesh)];
            if (validIndex(instance.shadowMesh, named.size())) named[std::size_t(instance.shadowMesh)] = true;
        }
        if (shown.lotGround)
            for (const int mesh : shown.lotGround->meshes)
                if (validIndex(mesh, named.size())) named[std::size_t(mesh)] = true;
        // Slots an earlier merge emptied are taken first, lowest first.
        for (std::size_t mesh = shown.meshes.size(); mesh-- > 0;)
            if (uses_[mesh] == 0 && !named[mesh] && shown.meshes[mesh].primitives.empty()) free_.push_back(mesh);
    }

    // Takes one use away from the instance's mesh. While others still draw the mesh it stays
    // whole; the last use empties it and puts the slot at the back of the free list, where the
    // next placement takes it first.
    void release(const Instance& instance) {
        if (!validIndex(instance.mesh, uses_.size())) return;
        const std::size_t mesh = std::size_t(instance.mesh);
        // A count already at zero is left alone, as lowering it would wrap the unsigned number
        // around.
        if (uses_[mesh] == 0 || --uses_[mesh] > 0) return;
        shown_.meshes[mesh].primitives = {};
        uploads_.meshes.push_back(mesh);
        free_.push_back(mesh);
    }

    // The shown index of rebuilt mesh `m`, counted as used once more.
    int use(int m) {
        // Placing comes before counting, because a mesh that gets an appended slot has no count
        // entry until place has added one. The caller must pass a valid rebuilt index.
        const int index = place(m);
        ++uses_[std::size_t(index)];
        return index;
    }

    // Whether rebuilt mesh `m` is what `shownMesh` already holds; once it is, `m` stays at that index.
    bool unchanged(int m, int shownMesh) {
        // A mesh that was placed may have been moved out of the rebuilt scene, so its contents
        // can't be compared any more; the recorded index answers instead.
        if (placed_[std::size_t(m)] >= 0) return placed_[std::size_t(m)] == shownMesh;
        if (!validIndex(shownMesh, shown_.meshes.size()) ||
            !sameMesh(shown_.meshes[std::size_t(shownMesh)], rebuilt_.meshes[std::size_t(m)], remap_))
            return false;
        // Later uses of this rebuilt mesh now resolve to the slot that already holds it, with no
        // move and no upload.
        placed_[std::size_t(m)] = shownMesh;
        return true;
    }

private:
    int place(int m) {
        if (placed_[std::size_t(m)] >= 0) return placed_[std::size_t(m)];
        Mesh mesh = std::move(rebuilt_.meshes[std::size_t(m)]);
        // The primitives leave the rebuilt scene here, so their materials must be turned into
        // shown indexes before they are stored.
        for (Primitive& primitive : mesh.primitives)
            primitive.material = remapped(remap_, primitive.material);
        std::size_t slot = 0;
        if (!free_.empty()) {
            // The constructor pushes free slots from the highest down, so with slots 4 and 9 empty
            // the back of the list is 4.
            slot = free_.back();
            free_.pop_back();
            shown_.meshes[slot] = std::move(mesh);
        } else {
            slot = shown_.meshes.size();
            shown_.meshes.push_back(std::move(mesh));
            // The count list grows with the mesh list so that every shown mesh keeps an entry; use
            // adds the first count.
            uses_.push_back(0);
        }
        uploads_.meshes.push_back(slot);
        placed_[std::size_t(m)] = int(slot);
        return int(slot);
    }

    Scene& shown_;
    Scene& rebuilt_;
    const std::vector<int>& remap_;
    WallUploads& uploads_;
    std::vector<std::size_t> uses_;
    std::vector<int> placed_; // shown index of each rebuilt mesh, -1 before it is placed
    std::vector<std::size_t> free_;
};

// The rebuilt wall records, carried into the scene by the lot's placement, in place of the old ones at `first`.
void replaceWallRecords(Scene& shown, const Scene& rebuilt, const LotWalls& old, std::size_t first,
                        std::size_t erased) {
    std::vector<wrn::scene::WallInfo> records = rebuilt.walls;
    for (wrn::scene::WallInfo& record : records)
        for (std::array<float, 2>* point : {&record.start, &record.end}) {
            // The placement works on three coordinates, so the flat point gets a zero height for
            // the call and drops it afterwards.
            std::array<float, 3> at{(*point)[0], (*point)[1], 0};
            old.place.apply(at.data(), true);
            *point = {at[0], at[1]};
        }
    const auto at = shown.walls.begin() + std::ptrdiff_t(first);
    shown.walls.erase(at, at + std::ptrdiff_t(erased));
    // The position is worked out again from begin(), since erasing invalidates the iterator used
    // for it.
    shown.walls.insert(shown.walls.begin() + std::ptrdiff_t(first), records.begin(), records.end());
}

// The record index of each rebuilt wall by its key, in one sorted list; of two walls with one key the first counts.
class NewWalls {
public:
    // Record numbers are the wall's place in the list plus `first`, which relies on the rebuilt
    // scene's wall records being in the same order as these walls.
    NewWalls(const std::vector<ThickWall>& walls, std::size_t first) {
        byKey_.reserve(walls.size());
        for (std::size_t j = 0; j < walls.size(); ++j)
            byKey_.emplace_back(wallKeyOf(walls[j]), int(first + j));
        // The stable sort leaves walls with equal keys in list order, so the lower bound in find
        // lands on the one with the smallest record number.
        std::stable_sort(byKey_.begin(), byKey_.end(),
                         [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }

    std::optional<int> find(const WallKey& key) const {
        const auto found = std::lower_bound(byKey_.begin(), byKey_.end(), key,
                                            [](const Entry& entry, const WallKey& k) { return entry.first < k; });
        if (found == byKey_.end() || found->first != key) return std::nullopt;
        return found->second;
    }

private:
    using Entry = std::pair<WallKey, int>;
    std::vector<Entry> byKey_;
};

// What the cut steps share: the old walls, the range of scene records they filled, the new walls
// by key, and the gone records by key. The old walls are only referenced, so the caller keeps them
// alive.
struct CutState {
    const LotWalls& old;
    std::size_t first = 0;
    std::size_t erased = 0;
    NewWalls newWalls;
    std::map<WallKey, LotWalls::Gone> gone{};
};

// The cut lists of doors, windows and objects moved to the new records; a cut whose wall is gone becomes a gone
// record naming the instance.
void followCuts(Scene& shown, CutState& cuts, WallUploads& uploads) {
    // Wall instances carry record lists too, but placeWallInstances overwrites or clears those, so
    // only the other instances are followed here.
    const std::vector<bool> wallInstances = markedOf(cuts.old.instances, shown.instances.size());
    for (std::size_t k = 0; k < shown.instances.size(); ++k) {
        std::vector<int>& list = shown.instances[k].wallRecords;
        if (list.empty() || wallInstances[k]) continue;
        std::vector<int> moved;
        bool changed = false;
        for (const int index : list) {
            if (index < 0 || std::size_t(index) < cuts.first || std::size_t(index) >= cuts.first + cuts.erased) {
                moved.push_back(index);
                continue;
            }
            // The scene's records have been replaced by now, so the old index is read against the
            // old walls. With `first` at 10, index 12 is old wall 2; if its key is new wall 5, the
            // cut moves to record 15.
            const ThickWall& wall = cuts.old.walls[std::size_t(index) - cuts.first];
            const WallKey key = wallKeyOf(wall);
            if (const std::optional<int> found = cuts.newWalls.find(key)) {
                moved.push_back(*found);
                changed = changed || *found != index;
                continue;
            }
            // A record already held for this wall, from an earlier merge or an earlier instance,
            // is kept and only gains the instance.
            LotWalls::Gone& record = cuts.gone.try_emplace(key, LotWalls::Gone{.wall = wall}).first->second;
            addOnce(record.instances, k);
            changed = true;
        }
        // An instance whose indexes all came out the same is neither rewritten nor uploaded.
        if (!changed) continue;
        list = std::move(moved);
        uploads.instances.push_back(k);
    }
}

// The gone records still needed, in key order: a wall that came back cuts its standing objects again, and its
// record stays only for the objects that don't stand.
std::vector<LotWalls::Gone> settleGone(Scene& shown, const CutState& cuts, const StandingTest& standing,
                                       WallUploads& uploads) {
    std::vector<LotWalls::Gone> settled;
    for (const auto& [key, record] : cuts.gone) {
        LotWalls::Gone kept{.wall = record.wall};
        std::vector<bool> stands;
        for (const std::size_t instance : record.instances) {
            if (instance >= shown.instances.size()) continue;
            const std::optional<bool> answer = standing(instance);
            // An instance that is neither live nor among the removed can't come back to cut the
            // wall, so it drops out, and a record left with no instances goes with it.
            if (!answer) continue;
            kept.instances.push_back(instance);
            stands.push_back(*answer);
        }
        if (kept.instances.empty()) continue;
        const std::optional<int> back = cuts.newWalls.find(key);
        if (!back) {
            settled.push_back(std::move(kept));
            continue;
        }
        bool anyAway = false;
        for (std::size_t i = 0; i < kept.instances.size(); ++i) {
            if (!stands[i]) {
                anyAway = true;
                continue;
            }
            // The kept record below can still name standing objects beside the removed ones, so a
            // later merge may come by here again; adding once keeps the cut from being listed
            // twice.
            addOnce(shown.instances[kept.instances[i]].wallRecords, *back);
            uploads.instances.push_back(kept.instances[i]);
        }
        if (anyAway) settled.push_back(std::move(kept));
    }
    return settled;
}

// The rebuilt instances moved into the old wall instances' slots, then appended; the old ones left over draw
// nothing but stay listed for a later merge. Returns the new wall-instance list.
std::vector<std::size_t> placeWallInstances(Scene& shown, Scene& rebuilt, const LotWalls& old, int first,
                                            MeshSlots& meshes, WallUploads& uploads) {
    // Collects the used slots first and the emptied ones after them, so the next merge fills its
    // drawing slots before the idle ones.
    std::vector<std::size_t> placed;
    std::size_t i = 0;
    for (Instance& instance : rebuilt.instances) {
        instance.transform = old.place * instance.transform;
        // The rebuilt scene counts its wall records from 0, while in the shown scene they begin at
        // `first`.
        for (int& record : instance.wallRecords)
            record += first;
        if (!validIndex(instance.mesh, rebuilt.meshes.size())) continue;
        const int m = instance.mesh;
        std::size_t slot = 0;
        if (i < old.instances.size() && old.instances[i] < shown.instances.size()) {
            slot = old.instances[i++];
            Instance& reused = shown.instances[slot];
            // When the mesh is the same, the slot goes on using it and the use count stays right
            // without a release or a use.
            if (meshes.unchanged(m, reused.mesh)) {
                instance.mesh = reused.mesh;
            } else {
                // Releasing first frees the slot's old mesh, if nothing else draws it, for the new
                // mesh to move into. It also has to happen before the instance is overwritten, as
                // it reads the old mesh index.
                meshes.release(reused);
                instance.mesh = meshes.use(m);
            }
            reused = std::move(instance);
        } else {
            instance.mesh = meshes.use(m);
            slot = shown.instances.size();
            shown.instances.push_back(std::move(instance));
        }
        // The instance is uploaded even when its mesh is unchanged, because its other state has
        // been replaced.
        uploads.instances.push_back(slot);
        placed.push_back(slot);
    }
    for (; i < old.instances.size(); ++i) {
        const std::size_t slot = old.instances[i];
        if (slot >= shown.instances.size()) continue;
        Instance& left = shown.instances[slot];
        meshes.release(left);
        // Removing the instance from the list would shift the indexes of those behind it, which
        // cut and gone records refer to, so it stays without a mesh.
        left.mesh = -1;
        left.wallRecords.clear();
        uploads.instances.push_back(slot);
        placed.push_back(slot);
    }
    return placed;
}

} // namespace

std::vector<int> takeMaterials(Scene& shown, const Scene& rebuilt, const std::vector<std::string>& imageKeys,
                               ImageIndexByKey& imageIndexByKey) {
    std::map<std::string, int> byName;
    // Among shown materials of one name the first wins, as try_emplace leaves an existing entry
    // alone.
    for (std::size_t i = 0; i < shown.materials.size(); ++i)
        byName.try_emplace(shown.materials[i].name, int(i));
    std::vector<int> remap(rebuilt.materials.size(), -1);
    for (std::size_t i = 0; i < rebuilt.materials.size(); ++i) {
        const wrn::scene::Material& material = rebuilt.materials[i];
        if (const auto found = byName.find(material.name); found != byName.end()) {
            remap[i] = found->second;
            continue;
        }
        wrn::scene::Material copy = material;
        for (int* image : {&copy.texture, &copy.cutout, &copy.detailTexture, &copy.normalMap, &copy.causticsTexture,
                           &copy.waterNormalMaps[0], &copy.waterNormalMaps[1]})
            *image = takeImage(shown, rebuilt, *image, imageKeys, imageIndexByKey);
        copy.envCube = -1;
        shown.materials.push_back(std::move(copy));
        remap[i] = int(shown.materials.size() - 1);
        // Two rebuilt materials with the same new name end up sharing one appended copy.
        byName.emplace(material.name, remap[i]);
    }
    return remap;
}

WallUploads putRebuiltWalls(Scene& shown, Scene& rebuilt, const std::vector<std::string>& imageKeys,
                            ImageIndexByKey& imageIndexByKey, const StandingTest& standing) {
    WallUploads uploads;
    if (!shown.lotWalls || !rebuilt.lotWalls) return uploads;
    const std::shared_ptr<const LotWalls> kept = shown.lotWalls; // outlives the replacement below
    const LotWalls& old = *kept;
    const std::vector<int> remap = takeMaterials(shown, rebuilt, imageKeys, imageIndexByKey);
    if (shown.lightMaps && rebuilt.lightMaps) {
        shown.lightMaps->wallRects = std::move(rebuilt.lightMaps->wallRects);
        shown.lightMaps->outdoorWalls = std::move(rebuilt.lightMaps->outdoorWalls);
        growWallLightMap(shown, uploads);
    }

    // The old range is cut to the records the scene really holds. With 12 records, a start of 10
    // and 5 old walls, only 2 are erased.
    const auto first =
        std::size_t(std::clamp<long long>(old.firstWallRecord, 0, static_cast<long long>(shown.walls.size())));
    const std::size_t erased = std::min(shown.walls.size() - first, old.walls.size());
    replaceWallRecords(shown, rebuilt, old, first, erased);
    const LotWalls& fresh = *rebuilt.lotWalls;
    CutState cuts{.old = old, .first = first, .erased = erased, .newWalls = NewWalls(fresh.walls, first)};
    // Earlier gone records go in before the cuts are followed, so that new losses of the same wall
    // join them instead of starting a second record.
    for (const LotWalls::Gone& record : old.gone)
        cuts.gone.try_emplace(wallKeyOf(record.wall), record);
    // Has to run before instances are placed: new wall instances already hold new record numbers,
    // which would be misread here as old ones.
    followCuts(shown, cuts, uploads);
    std::vector<LotWalls::Gone> gone = settleGone(shown, cuts, standing, uploads);

    MeshSlots meshes(shown, rebuilt, remap, uploads);
    std::vector<std::size_t> wallInstances = placeWallInstances(shown, rebuilt, old, int(cuts.first), meshes, uploads);

    // The rebuilt walls are copied, then the members that depend on the shown scene are set again:
    // the record start, the placement, the instance slots and the gone list. Anyone holding the
    // previous object keeps it unaltered.
    auto walls = std::make_shared<LotWalls>(fresh);
    walls->firstWallRecord = int(cuts.first);
    walls->place = old.place;
    walls->instances = std::move(wallInstances);
    walls->gone = std::move(gone);
    shown.lotWalls = std::move(walls);
    return uploads;
}

void forgetCutsOfObjectsAway(Scene& shown, const StandingTest& standing) {
    if (!shown.lotWalls) return;
    // The shown walls are constant and may be shared, so the changes go into a copy that replaces
    // them at the end.
    LotWalls copy = *shown.lotWalls;
    const std::vector<bool> wallInstances = markedOf(copy.instances, shown.instances.size());
    bool changed = false;
    for (std::size_t k = 0; k < shown.instances.size(); ++k) {
        const std::vector<int>& cuts = shown.instances[k].wallRecords;
        if (cuts.empty() || wallInstances[k]) continue;
        const std::optional<bool> answer = standing(k);
        // Both false and no answer go on to the masks, but only false, a removed object that is
        // still known, gets a gone record below.
        if (answer.value_or(false)) continue;
        for (const int index : cuts) {
            // Cut lists hold scene-wide record numbers; subtracting the start gives the lot's own
            // wall, so with a start of 10, record 12 is wall 2. Records outside the lot's walls
            // are passed over.
            const long long wallIndex = static_cast<long long>(index) - copy.firstWallRecord;
            if (index < copy.firstWallRecord || !validIndex(wallIndex, copy.walls.size())) continue;
            ThickWall& wall = copy.walls[std::size_t(wallIndex)];
            if (answer.has_value()) {
                const WallKey key = wallKeyOf(wall);
                const auto same = std::find_if(copy.gone.begin(), copy.gone.end(),
                                               [&](const LotWalls::Gone& gone) { return wallKeyOf(gone.wall) == key; });
                if (same != copy.gone.end())
                    addOnce(same->instances, k);
                else
                    copy.gone.push_back({.wall = wall, .instances = {k}});
            }
            changed = changed || !wall.masks[0].empty() || !wall.masks[1].empty();
            wall.masks = {};
        }
    }
    // Only masks that held something count as a change, and without one the shown object stays the
    // same.
    if (changed) shown.lotWalls = std::make_shared<const LotWalls>(std::move(copy));
}

// An object with no answer counts as not standing, and a record with no instances is left out.
std::vector<LotWalls::Gone> goneWithObjectsStanding(const LotWalls& walls, const StandingTest& standing) {
    std::vector<LotWalls::Gone> kept;
    for (const LotWalls::Gone& record : walls.gone)
        if (std::any_of(record.instances.begin(), record.instances.end(),
                        [&](std::size_t instance) { return standing(instance).value_or(false); }))
            kept.push_back(record);
    return kept;
}

} // namespace app
