/*
 * Reads the platform script in two ways: addPlatforms keeps one Platform per id, and
 * addPlatformCatalog lists the catalog entries of each platform. Both recognise the same header
 * keys through platformKind. A repeated id resets the stored platform but adds no second set of
 * catalog entries. The catalog persists between texts, so that check covers earlier packs as well.
 */
#include "content/build_scripts/build_scripts.h"

#include "content/build_scripts/build_script_lines.h"

#include <algorithm>

namespace wrn::content {

using namespace scriptlines;

namespace {

// The catalog stops taking platforms once it holds this many entries; one more platform may still add two.
constexpr std::size_t kCatalogLimit = 511;

// The platform kind a header key names, or -1.
std::int32_t platformKind(std::string_view key) {
    if (key == "foundation") return 0;
    if (key == "deck") return 1;
    if (key == "pool") return 2;
    if (key == "stage") return 3;
    return -1;
}

// The options are independent bits found anywhere in the value, so their order doesn't matter:
// "-corners -floodFill" gives 4 | 1 = 5. Without a known option the result is 0.
std::uint8_t supportLayout(std::string_view value) {
    std::string words = lowered(value);
    std::uint8_t layout = 0;
    if (words.find("-floodfill") != std::string::npos) layout |= 1;
    if (words.find("-edgefill") != std::string::npos) layout |= 2;
    if (words.find("-corners") != std::string::npos) layout |= 4;
    return layout;
}

// At most the first two words, as decimal 32-bit numbers.
std::vector<std::int32_t> twoNumbers(std::string_view value) {
    std::vector<std::int32_t> list;
    for (std::int64_t number : numbers(value, 10, 2))
        list.push_back(static_cast<std::int32_t>(number));
    return list;
}

} // namespace

void BuildScripts::addPlatforms(std::string_view text) {
    std::optional<std::int32_t> current;
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) {
        if (std::int32_t kind = platformKind(key); kind >= 0) {
            current = i32(value);
            // A redefinition starts from defaults, so the wall style and supports of an earlier
            // text don't linger.
            platforms[*current] = Platform{};
            platforms[*current].kind = kind;
            return;
        }
        if (key == "catalogTextResource") {
            assignTextResource(value, platformTextResource, platformTextInstance);
            return;
        }
        if (!current) return;
        Platform& platform = platforms[*current];
        if (key == "floorPattern")
            platformFloorPatterns[*current] = lowered(value);
        else if (key == "wallStyle")
            platform.wallStyle = u32(value);
        else if (key == "catalogTextIndex" || key == "catalogTextIndices")
            platform.catalogTextIndex = i32(value);
        else if (key == "supportLayout")
            platform.supportLayout = supportLayout(value);
        else if (key == "supportObject")
            platform.supportObject = u32(value, 0);
        else if (key == "supportObjectUpperLevel")
            platform.supportObjectUpperLevel = u32(value, 0);
    });
}

void BuildScripts::addPlatformCatalog(std::string_view text) {
    // The span of entries that the latest header added; text indices are written only inside it.
    std::size_t groupStart = 0;
    std::size_t groupCount = 0;
    // Not cleared at a header, so tips carry on to later platforms, and a tips line must come
    // before the index line that uses it.
    std::vector<std::int32_t> buildTips;
    forEachLine(text, KeyCase::exact, [&](std::string_view key, std::string_view value) {
        if (std::int32_t kind = platformKind(key); kind >= 0) {
            std::int32_t id = i32(value);
            bool listed = std::any_of(platformCatalog.begin(), platformCatalog.end(),
                                      [&](const PlatformEntry& entry) { return entry.platformId == id; });
            // The span is emptied before the early return, so the index lines of a refused
            // platform can't alter the previous platform's entries.
            groupStart = platformCatalog.size();
            groupCount = 0;
            if (listed || platformCatalog.size() >= kCatalogLimit) return;
            // Platform 5 gets one entry, the others two. With four entries listed, a new id 7
            // takes positions 4 and 5 with variants 0 and 1.
            groupCount = id == 5 ? 1 : 2;
            for (std::size_t variant = 0; variant < groupCount; ++variant) {
                PlatformEntry& entry = platformCatalog.emplace_back();
                entry.position = static_cast<std::int32_t>(platformCatalog.size() - 1);
                entry.platformId = id;
                entry.kind = kind;
                entry.variant = static_cast<std::int32_t>(variant);
            }
        } else if (key == "buildTipIndices") {
            buildTips = twoNumbers(value);
        } else if (key == "catalogTextIndex" || key == "catalogTextIndices") {
            std::vector<std::int32_t> indices = twoNumbers(value);
            // With groupStart 4 and groupCount 2, "12 13" gives entry 4 the index 12 and entry 5
            // the index 13. Numbers past the span are ignored, and an entry without a matching tip
            // gets 0.
            for (std::size_t k = 0; k < indices.size() && k < groupCount; ++k) {
                PlatformEntry& entry = platformCatalog[groupStart + k];
                entry.catalogTextIndex = indices[k];
                entry.buildTipIndex = k < buildTips.size() ? buildTips[k] : 0;
            }
        }
    });
}

} // namespace wrn::content
