/*
 * Feeds the build mode catalogs for wall and floor coverings, fences, fence arches and half walls,
 * and answers price and name questions about them. listCoverings and loadFences fill the lists and
 * start background tasks that read the small grid pictures; the two catalog methods, run each
 * frame, take in finished tasks, consume the grid's clicks and make a limited number of missing
 * pictures themselves. Pictures are kept by id and size, and an empty entry means that none could
 * be made. The eyedrop methods switch mode if needed and set the same choices that the catalogs
 * set.
 */
#include "app/lot_ui/funds_text.h"
#include "app/lot_ui/lot_ui.h"
#include "app/lot_ui/scripted_texts.h"
#include "content/catalog/catalog_sort.h"
#include "formats/hash.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

using wrn::content::CatalogFence;
using wrn::content::CoveringKind;

constexpr std::uint32_t kGridPictureSide = 40;
constexpr std::uint32_t kCoveringPopupSide = 117;
constexpr std::uint32_t kCachePictureSide = 512;
// Counted per call of showCoveringCatalog, and just for pictures that have no entry yet: with ten
// missing, three calls make 4, 4 and 2.
constexpr std::size_t kUncachedCoveringsPerFrame = 4;
// Checked before a missing fence picture is made, so the picture under way when the time runs out
// is still finished.
constexpr std::chrono::milliseconds kFencePictureBudget{12};

std::string lowerCased(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool isWall(CoveringKind kind) { return kind == CoveringKind::wall; }

// A GUID written as 1 to 8 hexadecimal digits (already lower-cased); nothing for any other text.
std::optional<std::uint32_t> hexadecimalGuid(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'a' && c <= 'f')) return std::nullopt;
        // Each digit moves the value up four bits: "1a" gives 1, then 16 + 10 = 26. Eight digits
        // fill the 32 bits exactly, which is why longer text is refused above.
        value = value << 4 | static_cast<std::uint32_t>(digit ? c - '0' : c - 'a' + 10);
    }
    return value;
}

// The pointer leads into the entry itself, so it holds as long as that entry is neither erased nor
// assigned again. An empty entry gives null.
const wrn::tga::Pixels* pictureIn(const std::optional<wrn::tga::Pixels>& entry) { return entry ? &*entry : nullptr; }

// A fence's texts from the scripts' text resource; a fence whose index is invalid keeps empty texts and price 0.
CatalogFence scriptedFence(wrn::content::UiData& data, const std::string& resource, std::uint32_t table,
                           std::uint32_t id, std::int32_t index, bool shown) {
    CatalogFence fence{id, {}, {}, 0, shown};
    // Without a text resource there is no group to look in, so the fence is listed with its id and
    // shown flag alone.
    if (resource.empty()) return fence;
    const std::uint32_t group = wrn::hash::groupId(resource);
    if (std::optional<ItemTexts> texts = threeTexts(data.texts(group, table, 1), index, {}, 0)) {
        fence.name = std::move(texts->name);
        fence.description = std::move(texts->description);
        fence.price = texts->price;
    }
    return fence;
}

std::vector<std::uint32_t> idsOf(const std::vector<CatalogFence>& list) {
    std::vector<std::uint32_t> ids;
    for (const CatalogFence& fence : list)
        ids.push_back(fence.guid);
    return ids;
}

// Moves a finished task's pictures in under (id, 40), never over a picture asked for meanwhile.
void takeFinished(std::future<LotUi::Pictures>& task,
                  std::map<std::pair<std::uint32_t, std::uint32_t>, std::optional<wrn::tga::Pixels>>& pictures) {
    // Waiting for zero seconds asks whether the task is done without holding up the frame. A task
    // that was never started, or whose result was already taken, stops at the first check.
    if (!task.valid() || task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    LotUi::Pictures made = task.get();
    // The cleared future is no longer valid, which lets listCoverings start a new task on its next
    // call.
    task = {};
    for (auto& [id, pixels] : made)
        pictures.try_emplace({id, kGridPictureSide}, std::move(pixels));
}

} // namespace

// Reads the coverings once, starts the picture task when none is held, and hands the list to the
// build panel on each call.
void LotUi::listCoverings() {
    if (coverings.empty()) {
        coverings = wrn::content::loadCoverings(products);
        coveringsById.clear();
        coveringsByName.clear();
        // Both maps hold positions in coverings, so the vector must not be reordered or shortened
        // without building them again. The wall flag is part of the key, so a floor is never found
        // when a wall is asked for, and the first of two equal keys wins.
        for (std::size_t k = 0; k < coverings.size(); ++k) {
            const bool wall = isWall(coverings[k].kind);
            coveringsById.try_emplace({wall, coverings[k].guid}, k);
            coveringsByName.try_emplace({wall, lowerCased(coverings[k].filename)}, k);
        }
    }
    if (!coveringPicturesTask.valid()) {
        std::vector<std::pair<std::uint32_t, CoveringKind>> wanted;
        for (const wrn::content::Covering& each : coverings)
            wanted.emplace_back(each.guid, each.kind);
        // The thread works on its own copies of the path and the list and opens its own cache, so
        // it touches no member. Its result reaches coveringPictures through takeFinished.
        coveringPicturesTask = std::async(std::launch::async, [path = buildThumbnails, wanted = std::move(wanted)] {
            wrn::content::CoveringColors cache(path);
            Pictures made;
            for (const auto& [guid, kind] : wanted) {
                if (made.contains(guid)) continue;
                if (std::optional<wrn::tga::Pixels> picture =
                        cache.picture(kind, wrn::content::coveringPictureName(guid), kCachePictureSide))
                    made.emplace(guid, fittedPicture(*picture, kGridPictureSide, kGridPictureSide));
            }
            return made;
        });
    }
    std::vector<BuildPanel::CoveringEntry> entries;
    for (const wrn::content::Covering& each : coverings)
        entries.push_back({each.guid, isWall(each.kind), each.subsort});
    buildModePanel.setCoverings(std::move(entries));
}

void LotUi::loadFences() {
    halfWalls = wrn::content::loadHalfWalls(products);
    const wrn::content::BuildScripts scripts = wrn::content::loadBuildScripts(products);
    wrn::content::UiData& data = screen.data();
    std::vector<CatalogFence> scripted;
    for (const wrn::content::BuildScripts::ScriptFence& fence : scripts.fences)
        scripted.push_back(scriptedFence(data, scripts.fenceTextResource, scripts.fenceTextInstance, fence.id,
                                         fence.catalogTextIndex, fence.inCatalog));
    // The scripted fences are passed in with their texts already read, since loadFences has no
    // access to the text data.
    fences = wrn::content::loadFences(products, std::move(scripted));
    std::vector<CatalogFence> arches;
    for (const wrn::content::BuildScripts::FenceArch& arch : scripts.fenceArches) {
        // Arches that are not in the catalog are dropped here, while scripted fences are passed on
        // with their flag.
        if (!arch.inCatalog) continue;
        arches.push_back(scriptedFence(data, scripts.archTextResource, scripts.archTextInstance, arch.id,
                                       arch.catalogTextIndex, true));
        // Arches and fences end up in one list, and their pictures are read by different calls.
        // This set tells them apart, so it must be filled before the picture list below is made
        // and before fencePicture runs.
        archIds.insert(arch.id);
    }
    // One or two arches keep the order of the scripts; from three on they are sorted by price.
    // They then follow the fences as a block, not mixed in by price.
    if (arches.size() > 2)
        wrn::content::catalogSort(arches,
                                  [](const CatalogFence& a, const CatalogFence& b) { return a.price < b.price; });
    fences.insert(fences.end(), arches.begin(), arches.end());
    buildModePanel.setHalfWalls(idsOf(halfWalls));
    buildModePanel.setFences(idsOf(fences));

    std::vector<std::pair<std::uint32_t, bool>> wanted;
    // fences already contains the arches at this point, so one pass over the two lists covers
    // everything that needs a picture.
    for (const std::vector<CatalogFence>* list : {&halfWalls, &fences})
        for (const CatalogFence& fence : *list)
            wanted.emplace_back(fence.guid, archIds.contains(fence.guid));
    // Assigning over a task from std::async that is still running waits for it to end, so a second
    // call of loadFences may block here.
    fencePicturesTask = std::async(std::launch::async, [path = buildThumbnails, wanted = std::move(wanted)] {
        wrn::content::CoveringColors cache(path);
        Pictures made;
        for (const auto& [id, arch] : wanted) {
            if (made.contains(id)) continue;
            const std::optional<wrn::tga::Pixels> picture =
                arch ? cache.fenceArchPicture(id, kCachePictureSide) : cache.fencePicture(id, kCachePictureSide);
            if (picture) made.emplace(id, fittedPicture(*picture, kGridPictureSide, kGridPictureSide));
        }
        return made;
    });
}

// Returns the picture at the wanted size, or null. On a miss it fits the cached picture; failing
// that it draws a thumbnail from the covering's texture and stores that in the cache for later
// use, then fits it.
const wrn::tga::Pixels* LotUi::coveringPicture(std::uint32_t guid, bool wall, std::uint32_t size) {
    if (const auto found = coveringPictures.find({guid, size}); found != coveringPictures.end())
        return pictureIn(found->second);
    const CoveringKind kind = wall ? CoveringKind::wall : CoveringKind::floor;
    const std::string name = wrn::content::coveringPictureName(guid);
    wrn::content::CoveringColors& cache = buildModeColours();
    std::optional<wrn::tga::Pixels> made;
    if (std::optional<wrn::tga::Pixels> cached = cache.picture(kind, name, kCachePictureSide)) {
        made = fittedPicture(*cached, size, size);
    } else if (coveringTexture) {
        if (std::optional<wrn::tga::Pixels> texture = coveringTexture(guid, wall)) {
            const wrn::tga::Pixels thumbnail = wrn::content::coveringThumbnail(*texture, kind);
            // The thumbnail is stored before fitting, so that other sizes can be made from the
            // full picture and not from a shrunken one.
            cache.store(kind, name, thumbnail);
            made = fittedPicture(thumbnail, size, size);
        }
    }
    // The assignment yields the map's own entry, so the pointer does not lead to the local. A
    // failure is stored as an empty entry, and the next call returns null without trying again.
    return pictureIn(coveringPictures[{guid, size}] = std::move(made));
}

// Works like coveringPicture but has no texture to fall back on: a fence missing from the cache
// stays without a picture.
const wrn::tga::Pixels* LotUi::fencePicture(std::uint32_t id, std::uint32_t size) {
    if (const auto found = fencePictures.find({id, size}); found != fencePictures.end())
        return pictureIn(found->second);
    wrn::content::CoveringColors& cache = buildModeColours();
    const std::optional<wrn::tga::Pixels> picture = archIds.contains(id) ? cache.fenceArchPicture(id, kCachePictureSide)
                                                                         : cache.fencePicture(id, kCachePictureSide);
    std::optional<wrn::tga::Pixels> made;
    if (picture) made = fittedPicture(*picture, size, size);
    return pictureIn(fencePictures[{id, size}] = std::move(made));
}

void LotUi::showCoveringCatalog(CatalogGrid& grid, bool wall) {
    // Comes before showPictures, so pictures the task has made are not made a second time or
    // counted against the limit.
    takeFinished(coveringPicturesTask, coveringPictures);
    std::uint32_t& choice = wall ? chosenWallCovering : chosenFloor;
    bool& picked = wall ? wallCoveringPicked : floorPicked;
    // Taking the item out of the grid makes each pick act once. A pick sets the choice; a click,
    // handled next, also opens the description and counts just when the covering is known.
    if (const std::optional<std::uint32_t> item = std::exchange(grid.pickedItem, std::nullopt)) {
        choice = *item;
        picked = true;
    }
    if (const std::optional<std::uint32_t> item = std::exchange(grid.clickedItem, std::nullopt)) {
        const auto found = std::find_if(coverings.begin(), coverings.end(),
                                        [&](const wrn::content::Covering& each) { return each.guid == *item; });
        if (found != coverings.end()) {
            CatalogGrid::Description description;
            description.name = found->name;
            description.price = fundsText(found->cost);
            description.text = found->description;
            description.picture = coveringPicture(*item, wall, kCoveringPopupSide);
            description.buyable = true;
            grid.showDescription(description);
            choice = *item;
            picked = true;
        }
    }
    std::size_t made = 0;
    grid.showPictures([&](std::uint32_t guid) -> const wrn::tga::Pixels* {
        if (!coveringPictures.contains({guid, kGridPictureSide})) {
            // Null leaves the cell without a picture for now; a later call gets its turn.
            if (made == kUncachedCoveringsPerFrame) return nullptr;
            ++made;
        }
        return coveringPicture(guid, wall, kGridPictureSide);
    });
}

void LotUi::showFenceCatalog(CatalogGrid& grid, const std::vector<CatalogFence>& list, std::uint32_t& choice) {
    takeFinished(fencePicturesTask, fencePictures);
    // A pick changes the choice alone, while the click below also selects the wall tool.
    if (const std::optional<std::uint32_t> item = std::exchange(grid.pickedItem, std::nullopt)) choice = *item;
    if (const std::optional<std::uint32_t> item = std::exchange(grid.clickedItem, std::nullopt)) {
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const CatalogFence& fence) { return fence.guid == *item; });
        if (found != list.end()) {
            choice = *item;
            wallToolPicked = true; // fences and half walls are drawn with the wall tool
            CatalogGrid::Description description;
            description.name = found->name;
            description.price = fundsText(found->price);
            description.text = found->description;
            description.picture = fencePicture(*item, kCoveringPopupSide);
            grid.showDescription(description);
        }
    }
    // 0 stands for nothing chosen yet, so the first entry becomes the choice. An empty list leaves
    // it at 0.
    if (choice == 0) choice = list.empty() ? 0 : list.front().guid;
    grid.choose(choice);
    const auto began = steadyClock();
    // Limited by time where the coverings are limited by number. Pictures that have an entry are
    // returned even after the budget is spent.
    grid.showPictures([&](std::uint32_t id) -> const wrn::tga::Pixels* {
        if (!fencePictures.contains({id, kGridPictureSide}) && steadyClock() - began >= kFencePictureBudget)
            return nullptr;
        return fencePicture(id, kGridPictureSide);
    });
}

// Accepts a GUID in hexadecimal or a file name, with or without its prefix. "1a" is first tried as
// GUID 26; "brick" is not hexadecimal and is looked up as "brick", then as "wall_brick" for a
// wall. A name such as "face" that reads as a number still reaches the name lookup if no covering
// has that GUID. The pointer leads into coverings and ends with that list.
const wrn::content::Covering* LotUi::covering(std::string_view name, CoveringKind kind) const {
    const std::string lowered = lowerCased(name);
    const bool wall = isWall(kind);
    if (const std::optional<std::uint32_t> guid = hexadecimalGuid(lowered))
        if (const auto found = coveringsById.find({wall, *guid}); found != coveringsById.end())
            return &coverings[found->second];
    for (const std::string& key : {lowered, (wall ? "wall_" : "floor_") + lowered})
        if (const auto found = coveringsByName.find({wall, key}); found != coveringsByName.end())
            return &coverings[found->second];
    return nullptr;
}

std::optional<std::int32_t> LotUi::floorPrice(std::string_view name) const {
    const wrn::content::Covering* found = covering(name, CoveringKind::floor);
    // An unknown name gives nothing and not 0, so the caller can tell it from a covering that
    // costs nothing.
    if (!found) return std::nullopt;
    return found->cost;
}

std::optional<std::int32_t> LotUi::wallCoveringPrice(std::string_view name) const {
    const wrn::content::Covering* found = covering(name, CoveringKind::wall);
    if (!found) return std::nullopt;
    return found->cost;
}

std::optional<LotUi::CoveringChoice> LotUi::chosenCovering(std::uint32_t guid, bool wall) const {
    // 0 is the value of a choice not made yet.
    if (guid == 0) return std::nullopt;
    const auto found = coveringsById.find({wall, guid});
    if (found == coveringsById.end()) return std::nullopt;
    return CoveringChoice{wrn::content::coveringPictureName(guid), coverings[found->second].cost};
}

std::optional<LotUi::CoveringChoice> LotUi::floorChoice() const { return chosenCovering(chosenFloor, false); }

std::optional<LotUi::CoveringChoice> LotUi::wallCoveringChoice() const {
    return chosenCovering(chosenWallCovering, true);
}

std::string LotUi::fenceName(std::uint32_t id) const {
    // fences includes the arches, so their names are found here too; an unknown id gives an empty
    // name.
    for (const std::vector<CatalogFence>* list : {&fences, &halfWalls})
        for (const CatalogFence& fence : *list)
            if (fence.guid == id) return fence.name;
    return {};
}

void LotUi::eyedropCovering(const wrn::content::Covering& picked) {
    if (mode != build) setMode(build);
    // The kind of the covering decides which choice and which picked flag are set, so picking a
    // wall leaves the floor choice alone.
    const bool wall = isWall(picked.kind);
    buildModePanel.showCovering(picked.guid, wall);
    (wall ? chosenWallCovering : chosenFloor) = picked.guid;
    (wall ? wallCoveringPicked : floorPicked) = true;
}

void LotUi::eyedropItem(std::uint32_t guid, bool inBuild) {
    // The condition is the whole of inBuild or the lookup: an item with scripted texts belongs to
    // build mode even when it was not picked there, and other items open buy mode.
    const std::int32_t wanted = inBuild || scriptedTexts.contains(guid) ? build : buy;
    if (mode != wanted) setMode(wanted);
    itemToShow = guid;
}

void LotUi::eyedropFence(std::uint32_t id) {
    if (mode != build) setMode(build);
    fenceToShow = id;
}

// Sets the staircase and the item to show together, with a flag that the choice came from the
// eyedropper; the id and the guid must name the same staircase.
void LotUi::eyedropStaircase(std::int32_t id, std::uint32_t guid) {
    if (mode != build) setMode(build);
    chosenStaircase = id;
    itemToShow = guid;
    staircaseEyedropped = true;
}

} // namespace app
