/*
 * Reads tool proxies and sculpt brushes, entries that begin at a header and take the lines below
 * it. Proxies live in a map under a numeric id, brushes in a list searched by exact name. A text
 * resource line belongs to the open proxy in the one text, but in the other it is file-wide and
 * goes to the brushes opened after it.
 */
#include "content/build_scripts/build_scripts.h"

#include "content/build_scripts/build_script_lines.h"

#include <algorithm>

namespace wrn::content {

using namespace scriptlines;

namespace {

// A "thumbnailresource" value: a group and an instance in base 0; fewer than two words change nothing.
template <typename Entry> void setThumbnail(Entry& entry, std::string_view value) {
    // Base 0 lets each word choose its own notation: "0x10 16" gives 16 twice. A word that isn't a
    // number still counts as a word and gives 0.
    std::vector<std::int64_t> parts = numbers(value, 0, 2);
    if (parts.size() < 2) return;
    entry.thumbnailGroup = static_cast<std::uint32_t>(parts[0]);
    entry.thumbnailInstance = static_cast<std::uint32_t>(parts[1]);
}

// The whole lowered word must match; anything else, an empty value included, means raise.
BuildScripts::SculptBrush::Operation operation(std::string_view value) {
    using Operation = BuildScripts::SculptBrush::Operation;
    std::string word = lowered(value);
    if (word == "lower") return Operation::lower;
    if (word == "smooth" || word == "smoothen") return Operation::smooth;
    return Operation::raise;
}

} // namespace

void BuildScripts::addToolProxies(std::string_view text) {
    ToolProxy* current = nullptr;
    forEachLine(text, KeyCase::lowered, [&](std::string_view key, std::string_view value) {
        if (key == "usertoolproxy") {
            // A repeated id starts over from defaults. The pointer survives later insertions, as
            // map nodes stay in place.
            current = &(toolProxies[u32(value, 0)] = ToolProxy{});
            return;
        }
        if (!current) return;
        if (key == "thumbnailresource")
            setThumbnail(*current, value);
        else if (key == "catalogtextresource")
            assignTextResource(value, current->catalogTextResource, current->catalogTextInstance);
        else if (key == "buildtipindex")
            current->buildTipIndex = i32(value);
        else if (key == "catalogtextindex")
            current->catalogTextIndex = i32(value);
    });
}

void BuildScripts::addSculptBrushes(std::string_view text) {
    TextResource fileResource;
    // An index stays right when push_back moves the brushes.
    std::optional<std::size_t> current;
    forEachLine(text, KeyCase::lowered, [&](std::string_view key, std::string_view value) {
        if (key == "catalogtextresource") {
            assignTextResource(value, fileResource.name, fileResource.instance);
            return;
        }
        if (key == "sculptbrush") {
            SculptBrush fresh;
            fresh.name = value;
            fresh.catalogTextResource = fileResource.name;
            fresh.catalogTextInstance = fileResource.instance;
            auto same = std::find_if(sculptBrushes.begin(), sculptBrushes.end(),
                                     [&](const SculptBrush& brush) { return brush.name == value; });
            // Taken before push_back, which may invalidate the iterator. For a new name the search
            // gives the end, so with three brushes stored this is 3, the place the new one is
            // about to take.
            current = static_cast<std::size_t>(same - sculptBrushes.begin());
            if (same == sculptBrushes.end())
                sculptBrushes.push_back(std::move(fresh));
            else
                *same = std::move(fresh);
            return;
        }
        if (!current) return;
        SculptBrush& brush = sculptBrushes[*current];
        if (key == "operationname")
            brush.operation = operation(value);
        else if (key == "profiletextureid")
            brush.profileTexture = u32(value, 0);
        else if (key == "sculptbrushstrength")
            brush.strength = leadingFloat(value);
        else if (key == "thumbnailresource")
            setThumbnail(brush, value);
        else if (key == "buildtipindex")
            brush.buildTipIndex = i32(value);
        else if (key == "catalogtextindex")
            brush.catalogTextIndex = i32(value);
        else if (key == "notincatalog")
            brush.inCatalog = false;
    });
}

} // namespace wrn::content
