/*
 * Turns the wall script into WallStyle entries. WallReader gets each line: text-wide keys are
 * handled first, a "wall" line opens a style, and other keys go to the open style, where the flag
 * table is tried before the special cases. A style's catalog clones are filled slot by slot from
 * thumbnail and text index lines, which can come in either order.
 */
#include "content/build_scripts/build_scripts.h"

#include "content/build_scripts/build_script_lines.h"

#include <array>

namespace wrn::content {

using namespace scriptlines;

namespace {

// Valid clone slots are 0 to 15; the same number caps how many values are read from one line.
constexpr std::size_t kMaxClones = 16;

// Pairs a key, matched with its case, with the member it sets, so another plain flag needs only a
// table row and a larger array size.
struct FlagKey {
    std::string_view key;
    bool WallStyle::*field;
};

constexpr std::array<FlagKey, 11> kFlagKeys{{
    {"requiresFlatBottom", &WallStyle::requiresFlatBottom},
    {"requiresFlatTop", &WallStyle::requiresFlatTop},
    {"mayPlaceDiagonally", &WallStyle::mayPlaceDiagonally},
    {"blocksLocomotion", &WallStyle::blocksLocomotion},
    {"requiresSupportUnderneath", &WallStyle::requiresSupportUnderneath},
    {"submersible", &WallStyle::submersible},
    {"blocksPlacement", &WallStyle::blocksPlacement},
    {"mayCutAway", &WallStyle::mayCutAway},
    {"mayChangeSurface", &WallStyle::mayChangeSurface},
    {"blocksLight", &WallStyle::blocksLight},
    {"bearsLoad", &WallStyle::bearsLoad},
}};

void setVerticalSpan(WallStyle& style, std::string_view value) {
    std::string span = lowered(value);
    style.verticalSpan = span == "fixedheight"                ? 0
                         : span == "floortoroof"              ? 2
                         : span == "floortostairs"            ? 3
                         : span == "floortofloorbasedceiling" ? 4
                                                              : 1;
    // All three are assigned, so an earlier line leaves no trace: "floorToRoof" gives verticalSpan
    // 2 and sets spansToRoof alone.
    style.spansToBasedCeiling = span == "floortofloorbasedceiling";
    style.spansToRoof = span == "floortoroof";
    style.spansFloorToFloor = span == "floortofloor";
}

// Replaces the default 15, where all four bits are set, with the bit of one tool. A second line
// replaces the first, and an unknown word changes nothing.
void setDeleteTool(WallStyle& style, std::string_view value) {
    std::string tool = lowered(value);
    if (tool == "partition")
        style.deleteTools = 1;
    else if (tool == "roof")
        style.deleteTools = 2;
    else if (tool == "levelroom")
        style.deleteTools = 4;
    else if (tool == "modularstairs")
        style.deleteTools = 8;
}

// Grows the list up to the slot, filling gaps with default clones: slot 3 of an empty list makes
// four. Callers keep the position below kMaxClones, and later growth may invalidate the reference.
WallStyle::CatalogClone& cloneAt(WallStyle& style, std::size_t position) {
    if (style.catalogClones.size() <= position) style.catalogClones.resize(position + 1);
    return style.catalogClones[position];
}

// One text's reading state: the build tips carry from one style to the next.
struct WallReader {
    BuildScripts& scripts;
    WallStyle* current = nullptr;
    bool notInCatalog = false;
    std::vector<std::int64_t> buildTips;

    void apply(std::string_view key, std::string_view value) {
        if (key == "catalogTextResource") {
            assignTextResource(value, scripts.wallTextResource, scripts.wallTextInstance);
        } else if (key == "buildTipIndices") {
            buildTips = numbers(value, 0, kMaxClones);
        } else if (key == "wall") {
            // A repeated id starts from defaults; the pointer holds while further styles join the
            // map.
            current = &(scripts.wallStyles[u32(value)] = WallStyle{});
            notInCatalog = false;
        } else if (current) {
            applyToStyle(*current, key, value);
        }
    }

    void applyToStyle(WallStyle& style, std::string_view key, std::string_view value) {
        for (const FlagKey& flagKey : kFlagKeys) {
            if (key == flagKey.key) {
                style.*flagKey.field = flag(value);
                return;
            }
        }
        if (key == "thumbnailResource") {
            std::vector<std::int64_t> parts = numbers(value, 0, kMaxClones);
            // Exactly a slot, a group and an instance are needed. The sign is tested before the
            // cast to size_t, which would turn -1 into a huge slot.
            if (parts.size() != 3 || parts[0] < 0 || parts[0] >= static_cast<std::int64_t>(kMaxClones) || notInCatalog)
                return;
            WallStyle::CatalogClone& clone = cloneAt(style, static_cast<std::size_t>(parts[0]));
            clone.thumbnailGroup = static_cast<std::uint32_t>(parts[1]);
            clone.thumbnailInstance = static_cast<std::uint32_t>(parts[2]);
        } else if (key == "catalogTextIndex" || key == "catalogTextIndices") {
            if (notInCatalog) return;
            std::vector<std::int64_t> indices = numbers(value, 0, kMaxClones);
            for (std::size_t m = 0; m < indices.size(); ++m) {
                WallStyle::CatalogClone& clone = cloneAt(style, m);
                clone.catalogTextIndex = static_cast<std::int32_t>(indices[m]);
                clone.buildTipIndex = m < buildTips.size() ? static_cast<std::int32_t>(buildTips[m]) : 0;
            }
        } else if (key == "notInCatalog") {
            // Clearing removes the clones made so far and the mark blocks later ones, so the line
            // works anywhere within the style.
            style.catalogClones.clear();
            notInCatalog = true;
        } else if (key == "wallThickness") {
            style.hasThickness = value != "none";
        } else if (key == "verticalSpan") {
            setVerticalSpan(style, value);
        } else if (key == "stageWall") {
            style.spansFloorToFloor = false;
            style.wallKind = 2;
        } else if (key == "invisibleLightBlocking") {
            style.wallKind = 1;
        } else if (key == "deleteTool") {
            setDeleteTool(style, value);
        } else if (key == "notRendered") {
            style.rendered = false;
        } else if (key == "defaultPattern") {
            style.defaultPattern = lowered(value);
        }
    }
};

} // namespace

void BuildScripts::addWallStyles(std::string_view text) {
    // A fresh reader for each text keeps the open style and the build tips from reaching the next
    // pack's text.
    WallReader reader{*this, nullptr, false, {}};
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) { reader.apply(key, value); });
}

} // namespace wrn::content
