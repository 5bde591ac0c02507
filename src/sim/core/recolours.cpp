/*
 * Turns a catalog material into changed material names on an object. applyRecolour reads the
 * object's table rows, takes the material's whole family from the catalog, lets recolourRow pick a
 * row for each member and has setMaterialName replace the name there. applyChosenRecolours does
 * this for the saved overrides of a lot, so a later override wins where two take the same row.
 */
#include "sim/core/recolours.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "diag/log.h"

namespace wrn::sim {
namespace {

constexpr std::uint16_t kMaterialRowTable = 136;
constexpr std::size_t kMostMaterialRows = 1024;
constexpr std::string_view kCresEnding = "_cres";
// In the order a material's name is searched for them.
constexpr std::string_view kStateWords[] = {"_dirty", "_clean", "_lit", "_unlit"};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    return std::equal(
        ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
}

// The order of kStateWords decides, not the place in the name: "a_lit_dirty" gives "_dirty". The
// leading underscore keeps "_lit" from matching within "_unlit".
std::string_view stateWord(std::string_view material) {
    for (std::string_view word : kStateWords)
        if (contains(material, word)) return word;
    return {};
}

std::vector<std::string> materialRows(CodeSource& code, const SimObject& object) {
    std::vector<std::string> rows;
    while (std::optional<std::string> row = code.string(object.group, kMaterialRowTable, rows.size())) {
        // Tested after one more row was read, so a table of exactly 1024 rows ends without the
        // warning.
        if (rows.size() == kMostMaterialRows) {
            WRN_WARN_ONCE("recolours: a material table's rows past 1024 are left out");
            break;
        }
        rows.push_back(std::move(*row));
    }
    return rows;
}

void setMaterialName(SimObject& object, std::size_t row, const std::string& name) {
    // Taken only before the first change, so that later recolours do not replace the original
    // names with recoloured ones.
    if (!object.savedMaterialNames) object.savedMaterialNames = object.materialNames;
    // Names lie one place past their row: row 4 is stored at index 5, so the list needs 6 entries.
    if (object.materialNames.size() < row + 2) object.materialNames.resize(row + 2);
    object.materialNames[row + 1] = name;
}

} // namespace

std::optional<std::size_t> recolourRow(std::span<const std::string> rows, const std::string& model,
                                       const std::string& subset, const std::string& material) {
    std::string_view base = model;
    if (endsWithIgnoringCase(base, kCresEnding)) base.remove_suffix(kCresEnding.size());
    std::string pattern = "_" + subset + "_";
    std::string_view state = stateWord(material);
    std::optional<std::size_t> found;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string& text = rows[row];
        // An exact match ends the search at once, even after an earlier row has matched by its
        // parts.
        if (text == model) return row;
        bool counts = (base.empty() || contains(text, base)) && contains(text, pattern) &&
                      (state.empty() || contains(text, state));
        // No break here, as the last match counts. For model "chair_cres", subset "seat" and a
        // material without a state word, rows "chair_seat_red" and "chair_seat_blue" give row 1.
        if (counts) found = row;
    }
    return found;
}

bool applyRecolour(CodeSource& code, SimObject& object, const content::RecolourCatalog& catalog,
                   const std::string& model, const std::string& subset, const std::string& material) {
    const content::RecolourMaterial* chosen = catalog.find(model, subset, material);
    if (!chosen) return false;
    // Rows are read from the code source and not from the object's current names, so earlier
    // recolours do not affect which row matches.
    std::vector<std::string> rows = materialRows(code, object);
    for (const content::RecolourMaterial* member : catalog.family(chosen->model, chosen->family))
        if (std::optional<std::size_t> row = recolourRow(rows, member->model, member->subset, member->name))
            setMaterialName(object, *row, member->name);
    // True means the catalog knows the material; it is also returned when no row took a member of
    // the family.
    return true;
}

void applyChosenRecolours(const content::Lot& lot, CodeSource& code, World& world,
                          const content::RecolourCatalog& catalog) {
    for (const content::LotObject& lotObject : lot.objects) {
        const std::optional<xobj::Tail>& tail = lotObject.saved.tail;
        // The range test comes before the cast to 16 bits, which could otherwise turn a large
        // instance into another object's id.
        if (!tail || tail->materialOverrides.empty() || lotObject.instance < 1 ||
            lotObject.instance > World::kHighestId)
            continue;
        SimObject* object = world.find(static_cast<std::int16_t>(lotObject.instance));
        if (!object) continue;
        for (const xobj::MaterialOverride& choice : tail->materialOverrides) {
            applyRecolour(code, *object, catalog, choice.first, choice.second, choice.third);
            // Noted whatever applyRecolour answered, so a choice the catalog lacks stays recorded
            // with the object.
            object->chosenRecolours.push_back({choice.first, choice.second, choice.third});
        }
    }
}

} // namespace wrn::sim
