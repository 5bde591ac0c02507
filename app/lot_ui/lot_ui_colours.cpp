/*
 * Turns an object's recolour choices into rows of small pictures for the catalog popup, the design
 * dialog and the object in hand. Each choice is resolved to a model and a resource group, and
 * colourPicture then finds, fits or queues the picture for it. A picture that is not at hand comes
 * back empty, and the rows are built again when colourPicturesChanged is set. The strips behind
 * the rows are kept in shownStrips, handStrips and designStrips, because picked colours come back
 * as indexes into them; rows and strips must therefore stay in the same order.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/funds_text.h"
#include "app/lot_ui/lot_ui.h"
#include "app/tools/design_names.h"
#include "sim/core/code_source.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

constexpr std::uint32_t kSwatchSide = 44;
constexpr std::uint32_t kPreviewSide = 117;
constexpr std::uint32_t kKeptSide = 128; // the design-mode file's pictures
constexpr std::size_t kMultiTileIndex = 11;
constexpr std::uint16_t kLeadIndex = 0xFFFF;
// askRecolouredPicture works just for objects with this many strips: row 0 gives the model and its
// material, row 1 a possible override on the same model.
constexpr std::size_t kRowsForPicture = 2;
constexpr const char* kColourFile = "DesignModeThumbnails.package";

// A model's group by its plain name, the first one named winning.
using GroupOfModel = std::map<std::string, std::uint32_t>;

// True for the part that stands for a whole object of several tiles: its multi-tile word is set
// and word 11 holds 0xFFFF. The size check comes before the read because a definition may have
// fewer words.
bool leadsTiles(const wrn::objd::ObjectDefinition& definition) {
    return wrn::sim::definitionWord(definition, wrn::sim::kMultiTileWord) != 0 &&
           kMultiTileIndex < definition.words.size() && definition.words[kMultiTileIndex] == kLeadIndex;
}

// The model an object type is drawn with: its entry of the model names table, none when missing or empty.
std::optional<std::string> modelOf(wrn::sim::CodeSource& source, const wrn::sim::ObjectType& type) {
    const std::vector<std::uint16_t>& words = type.definition.words;
    // The index is 32 bits wide, split over two words with the low half first: words 5 and 1 give
    // 0x00010005. A definition that ends before the high word uses the low half alone, and one
    // that ends before both uses entry 0.
    std::uint32_t index = words.size() > kModelIndexWord ? words[kModelIndexWord] : 0u;
    if (words.size() > kModelIndexWord + 1) index |= static_cast<std::uint32_t>(words[kModelIndexWord + 1]) << 16;
    std::optional<std::string> name = source.string(type.group, kModelNamesTable, index);
    if (name && name->empty()) return std::nullopt;
    return name;
}

// Keys go through bareName, and colourChoiceDrawnAs looks them up the same way. When two subsets
// share a bare name, the first one's model is kept.
std::map<std::string, std::string> modelsOfSubsets(const std::vector<wrn::content::DesignSubset>& subsets) {
    std::map<std::string, std::string> models;
    for (const wrn::content::DesignSubset& subset : subsets)
        models.try_emplace(bareName(subset.subset), subset.model);
    return models;
}

// Changes A to Z alone and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The result is shared and const because the same picture sits in colourPictures and in the rows
// handed out.
LotUi::SharedPicture sharedFit(const wrn::tga::Pixels& picture, std::uint32_t width, std::uint32_t height) {
    return std::make_shared<const wrn::tga::Pixels>(fittedPicture(picture, width, height));
}

} // namespace

// Gives the model name and group a choice's picture is looked up and drawn with. The object's own
// model for the subset wins over the one named by the choice, and a model that is in none of the
// object's parts falls back to the group passed as otherwise.
std::pair<std::string, std::uint32_t> colourChoiceDrawnAs(const wrn::content::RecolourChoice& choice,
                                                          const std::map<std::string, std::string>& modelOfSubset,
                                                          const std::map<std::string, std::uint32_t>& groupOfModel,
                                                          std::uint32_t otherwise) {
    const auto model = modelOfSubset.find(bareName(choice.subset));
    std::string name = model != modelOfSubset.end() ? model->second : choice.model;
    const auto group = groupOfModel.find(bareName(name));
    // Moving the name here is fine for the group, since the iterator points into the map and not
    // at the name.
    return {std::move(name), group != groupOfModel.end() ? group->second : otherwise};
}

// Builds one row for each recolour strip of an object type, with a swatch and a larger preview for
// each choice. It also refreshes shownStrips for the guid, which askRecolouredPicture reads later,
// and with forHand it replaces handStrips, which boughtColours reads. Without a simulation or a
// known type it returns no rows and leaves both untouched.
std::vector<SwatchStrip::Choices> LotUi::colourStrips(LotLife& lotLife, std::uint32_t guid, bool forHand) {
    if (!lotLife.simulation) return {};
    wrn::sim::CodeSource& source = lotLife.simulation->code();
    const wrn::sim::ObjectType* type = source.objectType(guid);
    if (!type) return {};
    std::vector<const wrn::sim::ObjectType*> parts{type};
    // The lead tile stands for the whole object, so the models of all its parts are gathered; a
    // subset may belong to a part other than the lead.
    if (leadsTiles(type->definition)) parts = source.multiTileParts(*type);
    GroupOfModel groups;
    std::vector<std::string> models;
    for (const wrn::sim::ObjectType* part : parts)
        if (std::optional<std::string> model = modelOf(source, *part)) {
            // The group must be recorded before the next line moves the model name away.
            groups.try_emplace(bareName(*model), part->group);
            models.push_back(std::move(*model));
        }
    const std::vector<wrn::content::DesignSubset> subsets = lotLife.designSubsetsOf(models, guid);
    ShownStrips& shown = shownStrips[guid];
    shown.strips = wrn::content::recolourStrips(lotLife.simulation->recolours(), subsets);
    shown.modelOfSubset = modelsOfSubsets(subsets);
    if (forHand) handStrips = shown.strips;

    std::vector<SwatchStrip::Choices> rows;
    for (const wrn::content::RecolourStrip& strip : shown.strips) {
        SwatchStrip::Choices& row = rows.emplace_back();
        row.chosen = strip.selected;
        for (const wrn::content::RecolourChoice& choice : strip.choices) {
            const auto [model, group] = colourChoiceDrawnAs(choice, shown.modelOfSubset, groups, type->group);
            // Both sizes share one group and key, so when the picture is missing the first call
            // queues it and the second finds it queued.
            row.swatches.push_back(colourPicture(group, model, choice.subset, choice.name, kSwatchSide, kSwatchSide));
            row.previews.push_back(colourPicture(group, model, choice.subset, choice.name, kPreviewSide, kPreviewSide));
        }
    }
    return rows;
}

// Looks in four places in turn: pictures already fitted to this size, the design-mode file,
// pictures drawn during play, and the queue of pictures to draw. The result may be empty, which
// callers pass on as a swatch without a picture.
LotUi::SharedPicture LotUi::colourPicture(std::uint32_t group, const std::string& model, const std::string& subset,
                                          const std::string& material, std::uint32_t pictureWidth,
                                          std::uint32_t pictureHeight) {
    // The file is opened on first use, next to the object thumbnails. With no thumbnails path an
    // empty path is passed on, so the member is still set and this runs once.
    if (!colourThumbnails)
        colourThumbnails.emplace(objectThumbnailsPath.empty() ? std::filesystem::path()
                                                              : objectThumbnailsPath.parent_path() / kColourFile);
    const std::uint32_t key = wrn::content::ObjectThumbnails::colourKey(group, model, subset, material);
    // Width and height share one number, width in the upper 16 bits: 44 by 44 becomes 0x002C002C.
    // Height is masked so that it can't spill into the width.
    const std::tuple cached{group, key, pictureWidth << 16 | (pictureHeight & 0xFFFFu)};
    if (const auto found = colourPictures.find(cached); found != colourPictures.end()) return found->second;

    SharedPicture fitted;
    if (const std::optional<wrn::tga::Pixels> kept = colourThumbnails->pictureAt(group, key, kKeptSide)) {
        fitted = sharedFit(*kept, pictureWidth, pictureHeight);
    } else if (const auto drawn = drawnColourPictures.find({group, key}); drawn != drawnColourPictures.end()) {
        // An entry without a picture leaves the result empty and is not queued again, so a drawing
        // that gave nothing is not repeated.
        if (drawn->second) fitted = sharedFit(*drawn->second, pictureWidth, pictureHeight);
    } else if (!colourQueue.contains({group, key})) {
        // The request has no size, because one drawn picture serves each size through sharedFit.
        PictureToDraw request;
        request.model = model;
        request.subset = subset;
        request.material = material;
        request.cacheGroup = group;
        request.cacheKey = key;
        colourQueue.emplace(std::pair{group, key}, std::move(request));
    }
    // Empty results are remembered too. The entry must be taken out of colourPictures before a
    // picture drawn later can appear at this size.
    colourPictures.emplace(cached, fitted);
    return fitted;
}

// The design dialog's version of colourStrips, without previews. It reads designedObject and
// designStrips, so openDesign has to set both first.
std::vector<SwatchStrip::Choices> LotUi::designSwatches(LotLife& lotLife) {
    if (!lotLife.simulation) return {};
    GroupOfModel groups;
    std::uint32_t defaultGroup = 0;
    for (const LotLife::DesignModel& model : lotLife.designModels(designedObject)) {
        groups.try_emplace(bareName(model.model), model.group);
        // The first group that is not 0 serves the choices whose model is not among the object's
        // own.
        if (defaultGroup == 0) defaultGroup = model.group;
    }
    const std::map<std::string, std::string> modelOfSubset = modelsOfSubsets(lotLife.designSubsets(designedObject));
    std::vector<SwatchStrip::Choices> rows;
    for (const wrn::content::RecolourStrip& strip : designStrips) {
        SwatchStrip::Choices& row = rows.emplace_back();
        row.chosen = strip.selected;
        for (const wrn::content::RecolourChoice& choice : strip.choices) {
            const auto [model, group] = colourChoiceDrawnAs(choice, modelOfSubset, groups, defaultGroup);
            row.swatches.push_back(colourPicture(group, model, choice.subset, choice.name, kSwatchSide, kSwatchSide));
        }
    }
    return rows;
}

bool LotUi::openDesign(LotLife& lotLife, std::uint32_t objectId, int x, int y, std::int32_t fee) {
    if (!lotLife.simulation) return false;
    const std::optional<LotLife::HandSale> sale = lotLife.handSale(objectId);
    // A member and not a local, because designedColours turns the dialog's chosen indexes back
    // into choices through it.
    designStrips = lotLife.designStrips(objectId);
    if (!sale || designStrips.empty()) return false;
    designedObject = objectId;
    const std::vector<SwatchStrip::Choices> swatches = designSwatches(lotLife);
    const std::string text = replaceFirstPlaceholder(screen.data().text(kTextGroup, kDesignText, 1), fundsText(fee));
    return designDialog.open(screen, x, y, lotLife.objectName(sale->guid), text, swatches);
}

// Lists the rows whose colour was changed in the dialog, as the new choices or, with restore, as
// the ones worn before. If row 0 had choice 2 selected and 5 is now chosen, restore false gives
// choice 5 and restore true gives choice 2.
std::vector<wrn::content::RecolourChoice> LotUi::designedColours(bool restore) const {
    const std::vector<std::size_t> chosen = designDialog.chosen();
    std::vector<wrn::content::RecolourChoice> changed;
    for (std::size_t i = 0; i < chosen.size() && i < designStrips.size(); ++i) {
        const wrn::content::RecolourStrip& strip = designStrips[i];
        const std::size_t count = strip.choices.size();
        // Both indexes must be in range whichever one is asked for, so the two forms of the list
        // name the same rows.
        if (chosen[i] == strip.selected || chosen[i] >= count || strip.selected >= count) continue;
        changed.push_back(strip.choices[restore ? strip.selected : chosen[i]]);
    }
    return changed;
}

std::vector<wrn::content::RecolourChoice> LotUi::boughtColours() const {
    if (!pickedFrom) return {};
    const std::vector<std::uint64_t> chosen = pickedFrom->chosenColours();
    std::vector<wrn::content::RecolourChoice> bought;
    for (std::size_t i = 0; i < chosen.size() && i < handStrips.size(); ++i) {
        const wrn::content::RecolourStrip& strip = handStrips[i];
        // Here just the chosen index has to be in range: an object whose strip had no valid
        // selection can still be bought in a new colour.
        if (chosen[i] != strip.selected && chosen[i] < strip.choices.size()) bought.push_back(strip.choices[chosen[i]]);
    }
    return bought;
}

std::vector<SwatchStrip::Choices> LotUi::describedColours(const CatalogGrid& grid, std::uint32_t guid) {
    // handStrips is replaced just for the grid the object in hand was picked from, so looking at
    // an item in another grid does not change what boughtColours reads.
    return catalogLife ? colourStrips(*catalogLife, guid, &grid == pickedFrom) : std::vector<SwatchStrip::Choices>{};
}

// A colour picked in the grid's popup asks for the described object in both rows' colours; late swatches of its
// rows come in once drawn.
void LotUi::showColourChanges(CatalogGrid& grid) {
    const auto described = describedItems.find(&grid);
    // The flag is taken before the early return, so a pick made while nothing is described is
    // dropped and does not act on the next item.
    const bool picked = std::exchange(grid.colourPickedForCatalog, false);
    if (described == describedItems.end() || !catalogLife) return;
    if (picked) askRecolouredPicture(grid, described->second);
    if (colourPicturesChanged)
        grid.showStripPictures(colourStrips(*catalogLife, described->second, &grid == pickedFrom));
}

void LotUi::askRecolouredPicture(CatalogGrid& grid, std::uint32_t guid) {
    const auto shown = shownStrips.find(guid);
    const std::vector<std::uint64_t> chosen = grid.chosenColours();
    if (shown == shownStrips.end() || shown->second.strips.size() != kRowsForPicture ||
        chosen.size() != kRowsForPicture)
        return;
    PictureToDraw request;
    request.forDescription = true;
    for (std::size_t row = 0; row < kRowsForPicture; ++row) {
        const wrn::content::RecolourStrip& strip = shown->second.strips[row];
        // A bad index in row 0 leaves the model empty and nothing is asked for; in row 1 the
        // picture is still asked for with row 0's colour alone.
        if (chosen[row] >= strip.choices.size()) break;
        const wrn::content::RecolourChoice& choice = strip.choices[chosen[row]];
        // Looked up as the row names its subset, unchanged.
        const auto model = shown->second.modelOfSubset.find(strip.subset);
        const std::string& name = model != shown->second.modelOfSubset.end() ? model->second : choice.model;
        if (row == 0) {
            request.model = name;
            request.subset = choice.subset;
            // The second colour can be added just when it lies on the model being drawn; names are
            // compared without regard to ASCII case.
            request.material = choice.name;
        } else if (lowered(name) == lowered(request.model)) {
            request.overrides.emplace_back(choice.name, choice.subset);
        }
    }
    if (request.model.empty()) return;
    // There is one urgent place, so a newer pick replaces a request still waiting. descriptionGrid
    // remembers which grid's description it is meant for.
    urgentPicture = std::move(request);
    descriptionGrid = &grid;
}

void LotUi::showDesignPictures() {
    if (colourPicturesChanged && designDialog.isOpen() && catalogLife)
        designDialog.showPictures(designSwatches(*catalogLife));
}

// The held object in its worn colours when it wears a recolour, else its own picture.
LotUi::SharedPicture LotUi::heldPicture(LotLife& lotLife, std::uint32_t shownGuid, std::uint32_t saleGuid,
                                        int control) {
    // A negative size is raised to 0 before the conversion, which would otherwise turn it into a
    // huge unsigned number.
    const auto width = static_cast<std::uint32_t>(std::max(0, screen.width(control)));
    const auto height = static_cast<std::uint32_t>(std::max(0, screen.height(control)));
    // Worn colours belong to the object being sold; when another type is shown in its place, that
    // type's plain picture is used.
    if (shownGuid == saleGuid && lotLife.simulation)
        if (const auto worn = lotLife.handRecolourOf(heldObject)) {
            const wrn::sim::ChosenRecolour& colour = worn->first;
            return colourPicture(worn->second, colour.model, colour.subset, colour.material, width, height);
        }
    return objectPicture(lotLife, shownGuid, width, height, 0);
}

} // namespace app
