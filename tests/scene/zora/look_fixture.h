#pragma once

#include "scene/zora/zora_look.h"
#include "support/look_install.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Skin parts, their models and materials, and a character file wearing them, for the Zora look tests.
namespace wrn::test {

inline constexpr std::uint32_t kLookParts = 12;

// Parts 1 to 9 wear model mN and material tN and pass every category; 10 is of category 1 only; 11 has no
// override; 12 names a model that is missing.
inline void addLookParts(LookInstall& install) {
    for (std::uint32_t i = 1; i <= 9; ++i)
        install.addPart(i, {.model = "m" + std::to_string(i), .material = "t" + std::to_string(i)});
    install.addPart(10, {.model = "m10", .material = "t10", .extra = {{"category", "1"}}});
    install.addPart(11, {.model = "m11"});
    install.addPart(12, {.material = "t12", .extra = {{"name", "hat"}}});
}

// The character file's references: part N is entry N - 1, then the extra links.
inline std::vector<scenegraph::Link> lookReferences(const std::vector<scenegraph::Link>& extra = {}) {
    std::vector<scenegraph::Link> links;
    for (std::uint32_t i = 1; i <= kLookParts; ++i)
        links.push_back(partLink(i));
    links.insert(links.end(), extra.begin(), extra.end());
    return links;
}

// List entries by part number.
inline std::vector<std::uint32_t> lookEntries(std::initializer_list<std::uint32_t> numbers) {
    std::vector<std::uint32_t> entries;
    for (std::uint32_t n : numbers)
        entries.push_back(n - 1);
    return entries;
}

inline constexpr std::uint32_t listKey(std::uint32_t category, std::uint32_t partType) {
    return category << 16 | partType;
}

// "kind:model" of each worn part.
inline std::string wornText(const scene::ZoraLook& look) {
    std::string text;
    for (const scene::ZoraPart& part : look.parts)
        text += (text.empty() ? "" : " ") + std::to_string(part.kind) + ":" + part.model;
    return text;
}

inline std::string overridesText(const std::vector<scenegraph::MaterialOverride>& overrides) {
    std::string text;
    for (const scenegraph::MaterialOverride& entry : overrides)
        text += (text.empty() ? "" : " ") + entry.material + "@" + entry.subset;
    return text;
}

// The look of a character file holding the age data, over the look parts and what the test adds to `install`.
class LookTest : public testing::Test {
protected:
    scene::ZoraLook lookOf(const TextValues& properties, const std::vector<OutfitListValues>& lists,
                           std::optional<std::uint32_t> category = std::nullopt,
                           const std::vector<scenegraph::Link>& extraReferences = {}) {
        addLookParts(install);
        const auto file = install.characterFile("N001_User00001.package", ageDataValues(properties, lists),
                                                lookReferences(extraReferences));
        assets = install.open();
        return scene::zoraLook(*assets, file, category);
    }

    LookInstall install;
    std::unique_ptr<scene::Assets> assets;
};

} // namespace wrn::test
