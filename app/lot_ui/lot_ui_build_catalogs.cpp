/*
 * Fills build mode's script-driven lists and answers what is chosen in them. The load methods read
 * the build scripts, fetch texts and pictures, and hand the panel a list of guids or of plain
 * numbers. Fireplaces and staircases are objects, so their texts go into scriptedTexts under the
 * guid; wall tools, platform kinds and elevation tools live in vectors whose item k appears in the
 * grid as number k + 1. The show methods run such a grid and store the choice as an index, which
 * the const methods turn into a style, entry or brush with its price.
 */
#include "app/lot_ui/funds_text.h"
#include "app/lot_ui/lot_ui.h"
#include "app/lot_ui/scripted_texts.h"
#include "formats/hash.h"
#include "sim/core/code_source.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

using wrn::content::BuildScripts;

constexpr std::uint32_t kBuildTips = 145; // the tip table beside every text table of the build scripts
// The key the level tool is looked up by in the scripts' toolProxies; without that entry the
// elevation list holds sculpt brushes alone.
constexpr std::uint32_t kLevelToolProxy = 0xAAE62C5B;
constexpr std::uint32_t kSmallSide = 40;
constexpr std::uint32_t kLargeSide = 117;
// The side asked for when a fireplace, staircase or platform picture is made; keepPictures then
// fits that one picture to both smaller sizes.
constexpr std::uint32_t kCachedSide = 512;
constexpr std::size_t kFireplacePrice = 18;
constexpr std::uint8_t kEnglish = 1;

// Lowers A to Z and leaves other bytes as they are, so the result does not depend on the locale.
std::string asciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// The numbers 1 to count, as the numbered grids list them.
std::vector<std::uint32_t> numbered(std::size_t count) {
    // 0 is left out because the numbered grids treat it as no item; a count of 3 gives 1, 2, 3.
    std::vector<std::uint32_t> numbers(count);
    for (std::size_t k = 0; k < count; ++k)
        numbers[k] = static_cast<std::uint32_t>(k + 1);
    return numbers;
}

// Without a source picture both sizes stay empty, and the grids then get a null picture.
void keepPictures(LotUi::ScriptedItemText& text, const std::optional<wrn::tga::Pixels>& picture) {
    if (!picture) return;
    text.small = fittedPicture(*picture, kSmallSide, kSmallSide);
    text.large = fittedPicture(*picture, kLargeSide, kLargeSide);
}

LotUi::ScriptedItemText scriptedItem(ItemTexts texts, const std::optional<wrn::tga::Pixels>& picture) {
    LotUi::ScriptedItemText made{std::move(texts.name), std::move(texts.description), texts.price, {}, {}};
    keepPictures(made, picture);
    return made;
}

// An item's three texts from its text resource (a group name and a table).
std::optional<ItemTexts> itemTexts(wrn::content::UiData& data, const std::string& resource, std::uint32_t table,
                                   std::int32_t index, std::int32_t tip) {
    // Both tables lie in the same group, found by the hash of the resource name; index picks from
    // the item's table and tip from the tip table. Callers leave an item out of their grid when
    // the result is empty.
    const std::uint32_t group = wrn::hash::groupId(resource);
    return threeTexts(data.texts(group, table, kEnglish), index, data.texts(group, kBuildTips, kEnglish), tip);
}

// What a numbered grid shows of its item n - 1.
struct NumberedItem {
    // The references must lead to stored items, not to locals of the itemAt callback: picture
    // pointers are taken through them after the callback has returned.
    const std::string& name;
    const std::string& description;
    std::int32_t price;
    const std::optional<wrn::tga::Pixels>& small;
    const std::optional<wrn::tga::Pixels>& large;
};

// Whether a pick alone arms the tool or a click is needed. Wall tools wait for a click; platforms
// and elevation tools arm on a pick too.
enum class PickArms : bool { no, yes };

// One frame of a grid that lists the numbers 1 to count: the picked and clicked numbers become the choice, a click
// (and for some lists a pick) arms the tool, and each cell shows its item's small picture.
template <class ItemAt>
void runNumberedGrid(CatalogGrid& grid, std::size_t count, std::size_t& choice, bool& picked, PickArms pickArms,
                     ItemAt itemAt) {
    // Rejects an empty optional, 0 and numbers past the end, so *n - 1 below is a valid index;
    // with count 0 nothing passes.
    const auto listed = [count](const std::optional<std::uint32_t>& n) { return n && *n >= 1 && *n <= count; };
    // The exchange empties pickedItem, so a pick is handled once even if its number is out of
    // range. Picks run before clicks, so when both came in, the click decides the choice.
    if (const std::optional<std::uint32_t> n = std::exchange(grid.pickedItem, std::nullopt); listed(n)) {
        choice = *n - 1;
        if (pickArms == PickArms::yes) picked = true;
    }
    if (const std::optional<std::uint32_t> n = std::exchange(grid.clickedItem, std::nullopt); listed(n)) {
        choice = *n - 1;
        picked = true;
        const NumberedItem item = itemAt(choice);
        CatalogGrid::Description description;
        description.name = item.name;
        description.price = fundsText(item.price);
        description.text = item.description;
        description.picture = item.large ? &*item.large : nullptr;
        grid.showDescription(description);
    }
    // Runs without a pick as well, so the grid's mark follows a choice changed elsewhere: when
    // chosenElevation goes back to 0, number 1 is marked.
    grid.choose(static_cast<std::uint32_t>(choice + 1));
    grid.showPictures([&](std::uint32_t n) -> const wrn::tga::Pixels* {
        // Guards the n - 1 below, which would wrap around for 0.
        if (n == 0 || n > count) return nullptr;
        const std::optional<wrn::tga::Pixels>& small = itemAt(n - 1).small;
        return small ? &*small : nullptr;
    });
}

} // namespace

// The colours object is made on first use and kept, so the load methods share one.
wrn::content::CoveringColors& LotUi::buildModeColours() {
    if (!coveringColours) coveringColours.emplace(buildThumbnails);
    return *coveringColours;
}

// Joins two sources: the scripts know a fireplace by id and mantle model, the code source by guid
// and object name. The name, lowered on both sides, leads from one to the other. A fireplace
// without a matching object or without texts is left out.
void LotUi::loadFireplaces(wrn::sim::CodeSource& source) {
    const BuildScripts scripts = wrn::content::loadBuildScripts(products);
    // This map and the next are filled with try_emplace, so the first fireplace with a model name
    // and the first object for an id win, and later duplicates are ignored. Empty model names are
    // skipped, or a nameless object would match.
    std::map<std::string, std::int32_t> idOfName;
    for (const auto& [id, fireplace] : scripts.fireplaces)
        if (!fireplace.mantleModel.empty()) idOfName.try_emplace(asciiLowered(fireplace.mantleModel), id);
    std::map<std::int32_t, std::uint32_t> guidOfId;
    for (const std::uint32_t guid : source.objectTypeGuids()) {
        const wrn::sim::ObjectType* type = source.objectType(guid);
        if (!type) continue;
        if (const auto named = idOfName.find(asciiLowered(type->definition.name)); named != idOfName.end())
            guidOfId.try_emplace(named->second, guid);
    }
    std::vector<std::pair<std::int32_t, std::uint32_t>> priced;
    // Runs in id order, which the stable sort below keeps among equal prices: ids 1, 2 and 5 at
    // 300, 300 and 200 reach the panel as 5, 1, 2.
    for (const auto& [id, guid] : guidOfId) {
        const BuildScripts::Fireplace& fireplace = scripts.fireplaces.at(id);
        std::optional<ItemTexts> texts =
            itemTexts(screen.data(), fireplace.catalogTextResource, fireplace.catalogTextInstance,
                      fireplace.catalogTextIndex, fireplace.buildTipIndex);
        if (!texts) continue;
        // The object's own price, not the text's.
        texts->price = wrn::sim::definitionWord(source.objectType(guid)->definition, kFireplacePrice);
        // The price is in place before scriptedItem copies it, so the sort and the description
        // agree on one figure.
        priced.emplace_back(texts->price, guid);
        scriptedTexts[guid] = scriptedItem(std::move(*texts), buildModeColours().fireplacePicture(id, kCachedSide));
    }
    std::stable_sort(priced.begin(), priced.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::uint32_t> guids;
    for (const auto& [price, guid] : priced)
        guids.push_back(guid);
    buildModePanel.setFireplaces(std::move(guids));
}

// A staircase is listed under the guid of its step object, so no names need matching. Beside the
// texts this fills staircaseIds, by which choosePicked tells a staircase from another object.
void LotUi::loadStaircases(wrn::sim::CodeSource& source) {
    const BuildScripts scripts = wrn::content::loadBuildScripts(products);
    std::vector<std::pair<std::int32_t, std::uint32_t>> priced;
    for (const auto& [id, staircase] : scripts.staircases) {
        const std::uint32_t guid = staircase.stepObject;
        if (!staircase.inCatalog || !source.objectType(guid)) continue;
        std::optional<ItemTexts> texts =
            itemTexts(screen.data(), staircase.catalogTextResource, staircase.catalogTextInstance,
                      staircase.catalogTextIndex, staircase.buildTipIndex);
        if (!texts) continue;
        priced.emplace_back(texts->price, guid);
        staircaseIds[guid] = id;
        scriptedTexts[guid] = scriptedItem(std::move(*texts), buildModeColours().staircasePicture(id, kCachedSide));
    }
    // Equal prices fall back to the staircase id: prices 500, 300, 500 with ids 3, 8, 1 come out
    // as ids 8, 1, 3. at() finds its guid because the loop above enters it together with the
    // price.
    std::stable_sort(priced.begin(), priced.end(), [this](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return staircaseIds.at(a.second) < staircaseIds.at(b.second);
    });
    std::vector<std::uint32_t> guids;
    for (const auto& [price, guid] : priced)
        guids.push_back(guid);
    buildModePanel.setStaircases(std::move(guids));
}

// Loads platforms, elevation tools and wall tools in one go. Wall tools are appended without
// clearing the list first, so this must run once; loadBuildLists guards the call with
// wallToolsLoaded.
void LotUi::loadWallTools() {
    const BuildScripts scripts = wrn::content::loadBuildScripts(products);
    wrn::content::UiData& data = screen.data();
    if (!scripts.platformTextResource.empty()) {
        const std::vector<std::string> table =
            data.texts(wrn::hash::groupId(scripts.platformTextResource), scripts.platformTextInstance, kEnglish);
        // A platform whose index has no price in the table is left out, and platformPrice then
        // answers 0 for it.
        for (const auto& [id, platform] : scripts.platforms)
            if (const std::optional<std::int32_t> price = indexedPrice(table, platform.catalogTextIndex))
                platformPrices[id] = *price;
        loadPlatformKinds(scripts);
    }
    // Stands before the early return below, so the elevation tools load even when the scripts name
    // no wall texts.
    loadElevationTools(scripts);
    if (scripts.wallTextResource.empty()) return;
    for (const auto& [id, style] : scripts.wallStyles) {
        // One style can give several tools, one for each catalog clone that has texts; k is stored
        // beside the style id, and wallToolChoice hands back the pair.
        for (std::size_t k = 0; k < style.catalogClones.size(); ++k) {
            const wrn::content::WallStyle::CatalogClone& clone = style.catalogClones[k];
            std::optional<ItemTexts> texts = itemTexts(data, scripts.wallTextResource, scripts.wallTextInstance,
                                                       clone.catalogTextIndex, clone.buildTipIndex);
            if (!texts) continue;
            LotUi::ScriptedItemText text =
                scriptedItem(std::move(*texts), data.image(clone.thumbnailGroup, clone.thumbnailInstance));
            wallTools.push_back({id, static_cast<std::int32_t>(k), text.price, std::move(text.name),
                                 std::move(text.description), std::move(text.small), std::move(text.large)});
        }
    }
    buildModePanel.setTools(numbered(wallTools.size()));
}

void LotUi::loadPlatformKinds(const BuildScripts& scripts) {
    platformKinds.clear();
    // Two passes put variant 0 ahead of variant 1 and keep the scripts' order within each: entries
    // a, b, c, d of variants 1, 0, 1, 0 are listed as b, d, a, c.
    for (const std::int32_t variant : {0, 1}) {
        for (const BuildScripts::PlatformEntry& entry : scripts.platformCatalog) {
            if (entry.variant != variant || entry.kind == 2) continue; // pools have a tool of their own
            std::optional<ItemTexts> texts =
                itemTexts(screen.data(), scripts.platformTextResource, scripts.platformTextInstance,
                          entry.catalogTextIndex, entry.buildTipIndex);
            if (!texts) continue;
            // The entry is kept with its texts because skipped entries shift the numbering: a grid
            // number leads into platformKinds, not into platformCatalog.
            platformKinds.emplace_back(entry, scriptedItem(std::move(*texts), buildModeColours().platformPicture(
                                                                                  entry.position, kCachedSide)));
        }
    }
    buildModePanel.setPlatforms(numbered(platformKinds.size()));
}

// Builds two lists: sculptBrushes with each brush of the scripts, for lookups by operation, and
// elevationTools with what the grid shows. The level tool joins the second list alone.
void LotUi::loadElevationTools(const BuildScripts& scripts) {
    wrn::content::UiData& data = screen.data();
    sculptBrushes.clear();
    std::vector<std::pair<std::int32_t, ElevationTool>> keyed;
    for (const BuildScripts::SculptBrush& brush : scripts.sculptBrushes) {
        std::optional<ItemTexts> texts = itemTexts(data, brush.catalogTextResource, brush.catalogTextInstance,
                                                   brush.catalogTextIndex, brush.buildTipIndex);
        // The brush goes in before the catalog check, and its price is read before texts is moved
        // from. A brush without texts gets price 0.
        sculptBrushes.push_back({brush, texts ? texts->price : 0});
        if (!brush.inCatalog || !texts) continue;
        // size() - 1 is the place of the brush just added, so brushIndex stays right when the sort
        // moves the tool.
        keyed.push_back({brush.catalogTextIndex,
                         {sculptBrushes.size() - 1, true,
                          scriptedItem(std::move(*texts), data.image(brush.thumbnailGroup, brush.thumbnailInstance))}});
    }
    if (const auto level = scripts.toolProxies.find(kLevelToolProxy); level != scripts.toolProxies.end()) {
        // The level tool is no brush: the 0 given as its brushIndex has no meaning, so isBrush
        // must be tested before the index is used.
        const BuildScripts::ToolProxy& proxy = level->second;
        if (std::optional<ItemTexts> texts = itemTexts(data, proxy.catalogTextResource, proxy.catalogTextInstance,
                                                       proxy.catalogTextIndex, proxy.buildTipIndex))
            keyed.push_back(
                {proxy.catalogTextIndex,
                 {0, false,
                  scriptedItem(std::move(*texts), data.image(proxy.thumbnailGroup, proxy.thumbnailInstance))}});
    }
    // The text index sets the order and mixes the level tool in: brushes at 4 and 1 and the level
    // tool at 2 are listed as 1, 2, 4.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    elevationTools.clear();
    for (auto& [key, tool] : keyed)
        elevationTools.push_back(std::move(tool));
    // An index kept from an earlier list could mean another tool or lie past the end.
    chosenElevation = 0;
    buildModePanel.setElevation(numbered(elevationTools.size()));
}

void LotUi::showWallToolCatalog(CatalogGrid& grid) {
    runNumberedGrid(grid, wallTools.size(), chosenWallTool, wallToolPicked, PickArms::no, [this](std::size_t k) {
        const WallToolEntry& tool = wallTools[k];
        return NumberedItem{tool.name, tool.description, tool.price, tool.small, tool.large};
    });
}

void LotUi::showPlatformCatalog(CatalogGrid& grid) {
    runNumberedGrid(grid, platformKinds.size(), chosenPlatform, platformPicked, PickArms::yes, [this](std::size_t k) {
        const ScriptedItemText& text = platformKinds[k].second;
        return NumberedItem{text.name, text.description, text.price, text.small, text.large};
    });
}

void LotUi::showElevationCatalog(CatalogGrid& grid) {
    runNumberedGrid(grid, elevationTools.size(), chosenElevation, elevationPicked, PickArms::yes,
                    [this](std::size_t k) {
                        const ScriptedItemText& text = elevationTools[k].text;
                        return NumberedItem{text.name, text.description, text.price, text.small, text.large};
                    });
}

// With the half wall or fence list open in build mode, the choice is a guid looked up in that list
// and the tool number is 0; a guid not found there gives an empty answer. Otherwise the chosen
// wall tool answers.
std::optional<LotUi::WallToolChoice> LotUi::wallToolChoice() const {
    const int list = buildModePanel.shownList;
    if (mode == build && (list == BuildPanel::halfWallList || list == BuildPanel::fenceList)) {
        const bool halves = list == BuildPanel::halfWallList;
        const std::uint32_t id = halves ? chosenHalfWall : chosenFence;
        for (const wrn::content::CatalogFence& fence : halves ? halfWalls : fences)
            if (fence.guid == id) return WallToolChoice{id, 0, fence.price};
        return std::nullopt;
    }
    // Covers the empty list too, as any index is then past the end.
    if (chosenWallTool >= wallTools.size()) return std::nullopt;
    const WallToolEntry& tool = wallTools[chosenWallTool];
    return WallToolChoice{tool.style, tool.tool, tool.price};
}

std::optional<LotUi::PlatformChoice> LotUi::platformChoice() const {
    if (chosenPlatform >= platformKinds.size()) return std::nullopt;
    const auto& [entry, text] = platformKinds[chosenPlatform];
    return PlatformChoice{entry, text.price};
}

// An empty brush in the answer stands for the level tool; an empty answer means there is no tool
// at the chosen index.
std::optional<LotUi::ElevationChoice> LotUi::elevationChoice() const {
    if (chosenElevation >= elevationTools.size()) return std::nullopt;
    const ElevationTool& tool = elevationTools[chosenElevation];
    if (!tool.isBrush) return ElevationChoice{std::nullopt, tool.text.price};
    if (tool.brushIndex >= sculptBrushes.size()) return std::nullopt;
    return sculptBrushes[tool.brushIndex];
}

// Searches the full brush list, so it also finds brushes the grid does not show; if several share
// an operation, the first in script order wins.
std::optional<LotUi::ElevationChoice>
LotUi::sculptBrush(wrn::content::BuildScripts::SculptBrush::Operation operation) const {
    for (const ElevationChoice& choice : sculptBrushes)
        if (choice.brush && choice.brush->operation == operation) return choice;
    return std::nullopt;
}

std::int32_t LotUi::levelPrice() const {
    for (const ElevationTool& tool : elevationTools)
        if (!tool.isBrush) return tool.text.price;
    return 0;
}

// The map leads from guid to id, so an id is found by going through the entries. An empty answer
// means the staircase is not listed, not that it is free.
std::optional<std::int32_t> LotUi::staircasePrice(std::int32_t id) const {
    for (const auto& [guid, staircase] : staircaseIds) {
        if (staircase != id) continue;
        const auto text = scriptedTexts.find(guid);
        if (text == scriptedTexts.end()) return std::nullopt;
        return text->second.price;
    }
    return std::nullopt;
}

std::int32_t LotUi::platformPrice(std::int32_t id) const {
    const auto found = platformPrices.find(id);
    return found == platformPrices.end() ? 0 : found->second;
}

// The first hit wins, in the order half walls, fences, wall tools. A style with several tools gets
// the price of its first one: 70 and 90 give 70. An unknown id gives 0.
std::int32_t LotUi::wallStylePrice(std::uint32_t id) const {
    for (const std::vector<wrn::content::CatalogFence>* list : {&halfWalls, &fences})
        for (const wrn::content::CatalogFence& fence : *list)
            if (fence.guid == id) return fence.price;
    for (const WallToolEntry& tool : wallTools)
        if (tool.style == id) return tool.price;
    return 0;
}

} // namespace app
