/*
 * Reads the arch and fence scripts into lists that keep the catalog order. A header line opens an
 * entry through resetInPlace, and the lines after it fill that entry until the next header. The
 * text resource line belongs to the whole list, not to the open entry, so it is accepted before
 * any header too, and the last whole one read stays.
 */
#include "content/build_scripts/build_scripts.h"

#include "content/build_scripts/build_script_lines.h"

namespace wrn::content {

using namespace scriptlines;

namespace {

// A redefined id is reset where it first stood, so the catalog keeps the order of first definitions.
template <typename Entry> std::size_t resetInPlace(std::vector<Entry>& entries, std::uint32_t id) {
    // Ids 7, 9 and 7 again leave the order 7, 9, with 7 back at its defaults.
    Entry fresh;
    fresh.id = id;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        if (entries[at].id == id) {
            entries[at] = std::move(fresh);
            return at;
        }
    }
    entries.push_back(std::move(fresh));
    return entries.size() - 1;
}

} // namespace

void BuildScripts::addFenceArches(std::string_view text) {
    // An index, not a pointer, because push_back in resetInPlace may move the elements.
    std::optional<std::size_t> current;
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) {
        if (key == "catalogTextResource") {
            assignTextResource(value, archTextResource, archTextInstance);
            return;
        }
        if (key == "fenceArch") {
            std::uint32_t id = u32(value);
            fenceArchIds.insert(id);
            current = resetInPlace(fenceArches, id);
            return;
        }
        // Lines before the first header have no arch to go to.
        if (!current) return;
        FenceArch& arch = fenceArches[*current];
        if (key == "archCenterModel")
            arch.centerModel = value;
        else if (key == "archEastModel")
            arch.eastModel = value;
        else if (key == "archWestModel")
            arch.westModel = value;
        else if (key == "archPostModel")
            arch.postModel = value;
        else if (key == "catalogTextIndex")
            arch.catalogTextIndex = i32(value);
        else if (key == "notInCatalog")
            arch.inCatalog = false;
    });
}

void BuildScripts::addFences(std::string_view text) {
    std::optional<std::size_t> current;
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) {
        if (key == "catalogTextResource") {
            assignTextResource(value, fenceTextResource, fenceTextInstance);
        } else if (key == "fence") {
            // A repeated fence loses its earlier text index and is in the catalog again unless a
            // new "notInCatalog" line follows.
            current = resetInPlace(fences, u32(value));
        } else if (current && key == "catalogTextIndex") {
            fences[*current].catalogTextIndex = i32(value);
        } else if (current && key == "notInCatalog") {
            fences[*current].inCatalog = false;
        }
    });
}

} // namespace wrn::content
