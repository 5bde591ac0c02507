/*
 * Reads fireplaces and modular staircases, whose texts carry settings for the entries opened after
 * them. Both parsers ask FileWideSettings first, then look for a header, then fill the open entry.
 * They differ on a repeated id: a fireplace replaces the earlier one at its header, while a
 * staircase is built aside and dropped if its id is already stored.
 */
#include "content/build_scripts/build_scripts.h"

#include "content/build_scripts/build_script_lines.h"

namespace wrn::content {

using namespace scriptlines;

namespace {

// What a fireplace or staircase text sets for every entry opened after it.
struct FileWideSettings {
    TextResource textResource;
    std::int32_t buildTip = 0;

    // True when the key was one of the file-wide settings.
    bool apply(std::string_view key, std::string_view value) {
        // Expects lowered keys, which is why the callers ask forEachLine for them. It runs before
        // the header test, so settings count even with no entry open.
        if (key == "catalogtextresource") {
            assignTextResource(value, textResource.name, textResource.instance);
            return true;
        }
        if (key == "buildtipindex") {
            buildTip = i32(value);
            return true;
        }
        return false;
    }
};

// Takes a role and an object id in hexadecimal: "step 10" sets stepObject to 16. Fewer than two
// words or an unknown role change nothing, and words past the second are ignored.
void setPieceObject(BuildScripts::Staircase& staircase, std::string_view value) {
    std::vector<std::string_view> parts = words(value);
    if (parts.size() < 2) return;
    std::string role = lowered(parts[0]);
    std::uint32_t object = u32(parts[1], 16);
    if (role == "landing")
        staircase.landingObject = object;
    else if (role == "placeholder")
        staircase.placeholderObject = object;
    else if (role == "step")
        staircase.stepObject = object;
    else if (role == "topstep")
        staircase.topStepObject = object;
    else if (role == "bottomstep")
        staircase.bottomStepObject = object;
}

} // namespace

void BuildScripts::addFireplaces(std::string_view text) {
    FileWideSettings settings;
    Fireplace* current = nullptr;
    forEachLine(text, KeyCase::lowered, [&](std::string_view key, std::string_view value) {
        if (settings.apply(key, value)) return;
        if (key == "fireplace") {
            current = &(fireplaces[i32(value)] = Fireplace{});
            // Settings are copied at the header, so a settings line further down reaches only the
            // fireplaces opened after it.
            current->catalogTextResource = settings.textResource.name;
            current->catalogTextInstance = settings.textResource.instance;
            current->buildTipIndex = settings.buildTip;
            return;
        }
        if (!current) return;
        if (key == "mantle")
            current->mantleModel = value;
        else if (key == "chimneyhearth")
            current->hearthModel = value;
        else if (key == "chimneytop")
            current->chimneyTopModel = value;
        else if (key == "chimneytopfp")
            current->chimneyTopFpModel = value;
        else if (key == "chimneyfoundation")
            current->chimneyFoundationModel = value;
        else if (key == "catalogtextindex")
            current->catalogTextIndex = i32(value);
    });
}

void BuildScripts::addStaircases(std::string_view text) {
    FileWideSettings settings;
    // The staircase being read; stored at the next header or the end, unless its id is taken already.
    // Kept apart from its id: g++ 12 warns falsely (-Wmaybe-uninitialized) on the texts of an optional pair.
    std::optional<std::int32_t> openId;
    Staircase open;
    auto store = [&] {
        // try_emplace keeps the first staircase with an id, also across packs.
        if (openId) staircases.try_emplace(*openId, std::move(open));
        openId.reset();
    };
    forEachLine(text, KeyCase::lowered, [&](std::string_view key, std::string_view value) {
        if (settings.apply(key, value)) return;
        if (key == "modularstairs") {
            // The previous staircase must be stored before openId and open are overwritten.
            store();
            openId = i32(value);
            // The contents may have been moved out by store, so the next staircase starts from
            // defaults.
            open = Staircase{};
            open.catalogTextResource = settings.textResource.name;
            open.catalogTextInstance = settings.textResource.instance;
            open.buildTipIndex = settings.buildTip;
            return;
        }
        if (!openId) return;
        Staircase& staircase = open;
        if (key == "objectid")
            setPieceObject(staircase, value);
        else if (key == "catalogtextindex")
            staircase.catalogTextIndex = i32(value);
        else if (key == "notincatalog")
            staircase.inCatalog = false;
    });
    // No header follows the last staircase, so it is stored here.
    store();
}

} // namespace wrn::content
