/*
 * Makes the buy and build catalogs from the object definitions and runs the open grid.
 * showCatalogs is the frame step: it makes missing catalogs, loads the build lists, deals with a
 * fence or item waiting to be shown, runs the grid of the current mode and last clears the change
 * marks. showCatalog runs an object grid: picks and clicks go to choosePicked, a click also to
 * describe, and then pictures are made within a time budget. Items in scriptedTexts show those
 * texts and prices in place of the object's own.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/catalog_ratings.h"
#include "app/lot_ui/funds_text.h"
#include "app/lot_ui/lot_ui.h"
#include "sim/core/code_source.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace app {

namespace {

using std::chrono::milliseconds;

// From here to kFunctionSubcategories these are places in an object definition's list of words; a
// definition may be too short to hold one, which present tests.
constexpr std::size_t kSubIndex = 11;
constexpr std::size_t kNotForSale = 16;
constexpr std::size_t kPrice = 18;
constexpr std::size_t kRooms = 39;
constexpr std::size_t kFunctions = 40;
constexpr std::size_t kCatalogTexts = 41;
constexpr std::size_t kBuildCategories = 69;
constexpr std::size_t kBuildSubcategories = 74;
constexpr std::size_t kFunctionSubcategories = 94;
constexpr std::uint32_t kGridSide = 40;
constexpr std::uint32_t kDescriptionSide = 117;
// The time one showGridPictures call may spend on pictures the grid asks for and, after that, on
// pictures made ahead. The clock is read before a picture is started, so the last one can run
// over.
constexpr milliseconds kPictureBudget{12};
constexpr milliseconds kPrefetchBudget{2};
// What the build panel's `shownList` holds while it lists platforms or elevation tools.
constexpr int kPlatformsShown = 6;
constexpr int kElevationShown = 7;

std::uint16_t word(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return wrn::sim::definitionWord(definition, index);
}

bool present(const wrn::objd::ObjectDefinition& definition, std::size_t index) {
    return index < definition.words.size();
}

// A part of a multi-tile object other than its lead.
bool otherPart(const wrn::objd::ObjectDefinition& definition) {
    // A lead has 0xFFFF as its sub index. With a nonzero multi-tile word, a sub index of 0xFFFF is
    // listed and 0 or 1 is not, and a definition too short to have the sub index counts as a part
    // as well.
    return word(definition, wrn::sim::kMultiTileWord) != 0 &&
           (!present(definition, kSubIndex) || word(definition, kSubIndex) != 0xFFFF);
}

// The object types the catalogs may list, each with its definition, in the code source's order.
template <class Take> void forEachListedType(wrn::sim::CodeSource& source, Take take) {
    for (const std::uint32_t guid : source.objectTypeGuids()) {
        const wrn::sim::ObjectType* type = source.objectType(guid);
        if (!type || otherPart(type->definition) || word(type->definition, kNotForSale) != 0) continue;
        take(guid, type->definition);
    }
}

// Prices are 16-bit words, so they lie between 0 and 65535.
std::int32_t priceOf(const wrn::objd::ObjectDefinition& definition) { return word(definition, kPrice); }

// The live lot whose design subsets the colour rows are formed from, while one catalog step runs over it.
class ColourRowsOf {
public:
    // Keeps the lot that was set before and puts it back when the scope ends, so one such step can
    // run inside another. Copying is ruled out because a copy would restore the old value a second
    // time.
    ColourRowsOf(LotUi& ui, LotLife& lotLife) : ui(ui), before(std::exchange(ui.catalogLife, &lotLife)) {}
    ColourRowsOf(const ColourRowsOf&) = delete;
    ColourRowsOf& operator=(const ColourRowsOf&) = delete;
    ~ColourRowsOf() { ui.catalogLife = before; }

private:
    LotUi& ui;
    LotLife* before;
};

} // namespace

// An object needs both a room and a function to be listed. The sort is stable, so equal prices
// keep the code source's order.
std::vector<BuyPanel::Entry> buyCatalog(wrn::sim::CodeSource& source) {
    std::vector<BuyPanel::Entry> entries;
    forEachListedType(source, [&](std::uint32_t guid, const wrn::objd::ObjectDefinition& definition) {
        const std::uint16_t rooms = word(definition, kRooms);
        const std::uint16_t functions = word(definition, kFunctions);
        if (rooms == 0 || functions == 0) return;
        entries.push_back({guid, functions, word(definition, kFunctionSubcategories), rooms, priceOf(definition)});
    });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const BuyPanel::Entry& a, const BuyPanel::Entry& b) { return a.price < b.price; });
    return entries;
}

// The entries carry no price, so it travels beside them for the sort and is dropped afterwards.
std::vector<BuildPanel::Entry> buildCatalog(wrn::sim::CodeSource& source) {
    std::vector<std::pair<BuildPanel::Entry, std::int32_t>> priced;
    forEachListedType(source, [&](std::uint32_t guid, const wrn::objd::ObjectDefinition& definition) {
        const std::uint16_t categories = word(definition, kBuildCategories);
        if (categories == 0) return;
        priced.push_back({{guid, categories, word(definition, kBuildSubcategories)}, priceOf(definition)});
    });
    std::stable_sort(priced.begin(), priced.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<BuildPanel::Entry> entries;
    entries.reserve(priced.size());
    for (const auto& [entry, price] : priced)
        entries.push_back(entry);
    return entries;
}

// Without a simulation there is no code source, so nothing runs, and a waiting item and the change
// marks stay for a later call. rows must stay in scope until the inner call returns, as it is what
// sets catalogLife.
void LotUi::showCatalogs(LotLife& lotLife) {
    if (!lotLife.simulation) return;
    const ColourRowsOf rows(*this, lotLife);
    showCatalogs(lotLife.simulation->code(), [&](std::uint32_t guid) { return lotLife.handAffords(guid); });
}

void LotUi::showCatalogs(wrn::sim::CodeSource& source, const Affords& affords) {
    // An empty catalog is made again next frame; handing it over would lay the shown list out afresh each frame.
    if (mode == buy && buyModePanel.catalog.empty())
        if (std::vector<BuyPanel::Entry> made = buyCatalog(source); !made.empty())
            buyModePanel.setCatalog(std::move(made));
    if (mode == build && buildModePanel.catalog.empty())
        if (std::vector<BuildPanel::Entry> made = buildCatalog(source); !made.empty())
            buildModePanel.setCatalog(std::move(made));

    // Comes before the waiting fence and item are dealt with, because these are looked up in the
    // lists filled here. The grids run after that, so what was found can show in the same frame.
    loadBuildLists(source);
    showPendingFence();

    bool gridsRun = false;
    if (itemToShow != 0) {
        if (mode == buy && buyModePanel.catalog.empty()) {
            // The item waits for a catalog to show it in.
            showCatalog(source, buyModePanel.grid, affords);
            // The buy grid has had its turn; running it again below would spend the picture budget
            // twice in one frame.
            gridsRun = true;
        } else if (mode == build && buildModePanel.catalog.empty()) {
            // Likewise; the open grid still runs.
        } else {
            if (mode == buy) buyModePanel.showItem(itemToShow);
            // A staircase is found in the build catalog only once staircases are listed.
            if (mode == build && buildModePanel.showItem(itemToShow) && staircaseEyedropped) staircasePicked = true;
            // Dropped whether or not the item was found, and also in a mode without a catalog, so
            // it is not looked up again.
            itemToShow = 0;
            staircaseEyedropped = false;
        }
    }
    if (!gridsRun) {
        if (mode == buy) showCatalog(source, buyModePanel.grid, affords);
        if (mode == build) showBuildGrid(source, affords);
    }
    showDesignPictures();
    // The marks go once the grids have run: showCatalog reads changedGuids to renew cells and the
    // description.
    colourPicturesChanged = false;
    changedGuids.clear();
}

// Each list has a flag that is set before its loader runs, so a load that finds nothing is not
// repeated each frame. While products or installFolder is still empty the flag stays down and the
// load waits.
void LotUi::loadBuildLists(wrn::sim::CodeSource& source) {
    if (!products.empty() && !fireplacesLoaded) {
        fireplacesLoaded = true;
        loadFireplaces(source);
    }
    if (mode == build && !products.empty() && !staircasesLoaded) {
        staircasesLoaded = true;
        loadStaircases(source);
    }
    // loadWallTools fills the platform and elevation lists too, so this one flag stands for all
    // three.
    if (mode == build && !products.empty() && !wallToolsLoaded && buildModePanel.wallTools.empty()) {
        wallToolsLoaded = true;
        loadWallTools();
    }
    // The eyedropper finds a floor or wall in buy mode too.
    const bool coveringsWanted = mode == build || (mode == buy && tool == eyedropper);
    if (coveringsWanted && !installFolder.empty() && !coveringsListed && buildModePanel.coverings.empty()) {
        coveringsListed = true;
        listCoverings();
    }
    if (mode == build && !installFolder.empty() && !fencesLoaded) {
        fencesLoaded = true;
        loadFences();
    }
}

// 0 means no fence is waiting. Outside build mode a waiting fence is dropped; in build mode it is
// kept until fencesLoaded is set, which loadBuildLists may have done just before in the same
// frame.
void LotUi::showPendingFence() {
    if (fenceToShow == 0) return;
    if (mode != build) {
        fenceToShow = 0;
    } else if (fencesLoaded) {
        chosenFence = fenceToShow;
        buildModePanel.showFence(fenceToShow);
        fenceToShow = 0;
    }
}

void LotUi::showBuildGrid(wrn::sim::CodeSource& source, const Affords& affords) {
    CatalogGrid& grid = buildModePanel.grid;
    switch (buildModePanel.shownList) {
    case BuildPanel::catalogEntries:
        showCatalog(source, grid, affords);
        break;
    case BuildPanel::wallToolList:
        showWallToolCatalog(grid);
        break;
    case BuildPanel::halfWallList:
        showFenceCatalog(grid, halfWalls, chosenHalfWall);
        break;
    case BuildPanel::fenceList:
        showFenceCatalog(grid, fences, chosenFence);
        break;
    case kPlatformsShown:
        showPlatformCatalog(grid);
        break;
    case kElevationShown:
        showElevationCatalog(grid);
        break;
    // A value without a case is taken as a covering list; the flag tells wall coverings from the
    // others.
    default:
        showCoveringCatalog(grid, buildModePanel.shownList == BuildPanel::wallCoverings);
        break;
    }
}

void LotUi::showCatalog(LotLife& lotLife, CatalogGrid& grid) {
    if (!lotLife.simulation) return;
    const ColourRowsOf rows(*this, lotLife);
    showCatalog(lotLife.simulation->code(), grid, [&](std::uint32_t guid) { return lotLife.handAffords(guid); });
}

void LotUi::showCatalog(wrn::sim::CodeSource& source, CatalogGrid& grid, const Affords& affords) {
    // The exchanges empty both fields, so a pick or click counts once. The click comes second and
    // so has the last word over a pick from the same frame.
    if (const std::optional<std::uint32_t> picked = std::exchange(grid.pickedItem, std::nullopt))
        choosePicked(grid, *picked);
    if (const std::optional<std::uint32_t> clicked = std::exchange(grid.clickedItem, std::nullopt)) {
        choosePicked(grid, *clicked);
        describe(source, grid, *clicked);
    }
    showColourChanges(grid);
    // describedItems holds the guid last described in each grid, so a description gets its new
    // picture without another click; items in scriptedTexts are passed over. The shared picture
    // lives until the call returns, so the raw pointer is good for that long.
    if (const auto described = describedItems.find(&grid); described != describedItems.end() &&
                                                           changedGuids.contains(described->second) &&
                                                           !scriptedTexts.contains(described->second))
        grid.showDescriptionPicture(objectPicture(source, described->second, kDescriptionSide).get());
    for (const std::uint32_t guid : changedGuids)
        grid.pictureChanged(guid);
    showGridPictures(source, grid);
    grid.showAffordable(affords);
}

// A staircase is kept by its script id and raises staircasePicked, leaving pickedObject as it was.
// Other guids go into pickedObject together with the grid they came from.
void LotUi::choosePicked(CatalogGrid& grid, std::uint32_t guid) {
    if (const auto staircase = staircaseIds.find(guid); staircase != staircaseIds.end()) {
        chosenStaircase = staircase->second;
        staircasePicked = true;
        return;
    }
    pickedObject = guid;
    pickedFrom = &grid;
}

// A scripted item takes its name, text and price from scriptedTexts and leaves buyable at its
// default. Other objects take string 0 as name and string 1 as text from their own catalog texts,
// and a missing string is shown as empty.
void LotUi::describe(wrn::sim::CodeSource& source, CatalogGrid& grid, std::uint32_t guid) {
    const wrn::sim::ObjectType* type = source.objectType(guid);
    if (!type) return;
    describedItems[&grid] = guid;
    const wrn::objd::ObjectDefinition& definition = type->definition;
    const std::uint16_t texts = word(definition, kCatalogTexts);
    CatalogGrid::Description description;
    description.ratings = catalogRatings(screen.data(), definition);
    // Declared out here because description.picture is a raw pointer: its owner must live until
    // showDescription has returned.
    SharedPicture picture;
    if (const auto scripted = scriptedTexts.find(guid); scripted != scriptedTexts.end()) {
        const ScriptedItemText& text = scripted->second;
        description.name = text.name;
        description.text = text.description;
        description.price = fundsText(text.price);
        if (!text.large) picture = objectPicture(source, guid, kDescriptionSide);
        description.picture = text.large ? &*text.large : picture.get();
        description.colours = describedColours(grid, guid);
        grid.showDescription(description);
        return;
    }
    picture = objectPicture(source, guid, kDescriptionSide);
    description.name = source.catalogString(type->group, texts, 0).value_or("");
    description.text = source.catalogString(type->group, texts, 1).value_or("");
    description.price = fundsText(priceOf(definition));
    description.picture = picture.get();
    description.colours = describedColours(grid, guid);
    description.buyable = true;
    grid.showDescription(description);
}

// Asks the cache without making a picture. The key packs both sides into one number, 40 << 16 | 40
// = 2621480, and must agree with the key the pictures are stored under.
bool LotUi::cachedAt40(std::uint32_t guid) const {
    return objectPictures.contains({guid, kGridSide << 16 | kGridSide, 0});
}

void LotUi::showGridPictures(wrn::sim::CodeSource& source, CatalogGrid& grid) {
    // Every picture made this frame is held until the grid has copied it.
    std::vector<SharedPicture> made;
    const auto began = steadyClock();
    grid.showPictures([&](std::uint32_t guid) -> const wrn::tga::Pixels* {
        if (const auto scripted = scriptedTexts.find(guid); scripted != scriptedTexts.end() && scripted->second.small)
            return &*scripted->second.small;
        // Cached pictures are given out at any time, while new ones are started only within the
        // budget: at 11 ms one more is begun, at 12 ms the cell gets null and a later call can
        // fill it.
        if (!cachedAt40(guid) && steadyClock() - began >= kPictureBudget) return nullptr;
        made.push_back(objectPicture(source, guid, kGridSide));
        return made.back().get();
    });
    const auto ended = steadyClock();
    // The pictures returned here are dropped, since the point is to have them in the cache for a
    // later call. The 2 ms count from ended, so this loop gets its time even when the cells have
    // used up their 12 ms.
    for (const std::uint32_t guid : grid.items) {
        if (guid == 0 || cachedAt40(guid)) continue;
        if (steadyClock() - ended >= kPrefetchBudget) break;
        objectPicture(source, guid, kGridSide);
    }
}

} // namespace app
