#pragma once

#include "content/catalog/covering_colors.h"
#include "formats/code/propset.h"
#include "formats/hash.h"
#include "formats/picture/jpeg_alpha.h"
#include "lot_ui_fixture.h"
#include "support/memory_code_source.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <array>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace app::build_catalogs {

inline constexpr std::string_view kBaseGame = "The Zora 2";
inline constexpr const char* kTextResource = "BuildTexts"; // every text table of the tests' scripts
inline const std::uint32_t kTextGroup = wrn::hash::groupId(kTextResource);
inline constexpr std::uint32_t kTipTable = 145;

// A picture of one colour.
inline wrn::tga::Pixels flatPicture(std::uint32_t width, std::uint32_t height, std::array<std::uint8_t, 4> rgba) {
    wrn::tga::Pixels made{width, height, {}};
    for (std::uint32_t k = 0; k < width * height; ++k)
        made.rgba.insert(made.rgba.end(), rgba.begin(), rgba.end());
    return made;
}

inline std::vector<std::uint8_t> flatTga(std::uint16_t width, std::uint16_t height, std::array<std::uint8_t, 4> rgba) {
    return wrn::test::rgbaTgaFile(width, height, flatPicture(width, height, rgba).rgba);
}

// An STR# table of language-1 texts in the tests' text group.
inline wrn::test::RawEntry textTable(std::uint32_t table, const std::vector<std::string>& texts) {
    std::vector<wrn::test::Text> entries;
    for (const std::string& text : texts)
        entries.push_back({1, text});
    return wrn::test::tableEntry(kTextGroup, table, entries);
}

// A picture of the build-mode thumbnails file, kept as JPEG with alpha as the game keeps them.
inline wrn::test::RawEntry buildModePicture(std::uint32_t type, std::uint32_t instance, const wrn::tga::Pixels& picture,
                                            std::uint32_t instanceHigh = 0) {
    return {type, 1, instance, instanceHigh, wrn::image::encodeJpegWithAlpha(picture), {}, {}};
}

inline wrn::test::RawEntry coveringPictureEntry(wrn::content::CoveringKind kind, std::uint32_t guid,
                                                const wrn::tga::Pixels& picture) {
    const std::string name = wrn::content::coveringPictureName(guid);
    return buildModePicture(wrn::content::coveringPictureType(kind), wrn::content::nameHash32(name), picture,
                            wrn::content::nameHash24(name));
}

using Properties = std::map<std::string, std::string>;

inline std::vector<std::uint8_t> propertySet(const Properties& properties) {
    std::vector<wrn::propset::Property> list;
    for (const auto& [key, value] : properties)
        list.push_back({wrn::propset::AnyString, key, 0, value, {}});
    return wrn::propset::writeBinary(list);
}

// A lot UI over an install whose base game has the build scripts, pattern packages and build-mode thumbnails the
// test writes, driven over a code source of the test's own object types.
class BuildCatalogFixture : public LotUiFixture {
protected:
    std::filesystem::path res() { return install.addRes(kBaseGame); }

    void script(std::string_view file, std::string_view text) {
        wrn::test::writeFile(res() / "Catalog" / "Scripts" / file, text);
    }

    void patterns(std::string_view file, std::vector<wrn::test::RawEntry> entries) {
        wrn::test::RawPackageBuilder builder;
        for (wrn::test::RawEntry& entry : entries)
            builder.add(std::move(entry));
        wrn::test::writeFile(res() / "Catalog" / "Patterns" / file, builder.build());
    }

    std::filesystem::path thumbnailsFile() const {
        return install.save() / "Thumbnails" / "BuildModeThumbnails.package";
    }

    void thumbnails(std::vector<wrn::test::RawEntry> entries) {
        wrn::test::RawPackageBuilder builder;
        builder.indexMinorVersion = 2; // instance-highs need the wide index
        for (wrn::test::RawEntry& entry : entries)
            builder.add(std::move(entry));
        wrn::test::writeFile(thumbnailsFile(), builder.build());
    }

    // An object type named `name` with a price, listed in the code source's order of adding.
    void addObject(std::uint32_t guid, std::string name, std::uint16_t price = 0, std::uint16_t buildCategories = 0) {
        wrn::sim::ObjectType type;
        type.group = 0x7F000000 | (guid & 0xFFFF);
        type.definition.name = std::move(name);
        type.definition.words.assign(100, 0);
        type.definition.words[14] = static_cast<std::uint16_t>(guid);
        type.definition.words[15] = static_cast<std::uint16_t>(guid >> 16);
        type.definition.words[18] = price;
        type.definition.words[69] = buildCategories;
        source.addType(std::move(type));
    }

    // Loaded, opened in live mode with a household and the test's clock, its folders set unless asked not to.
    LotUi& built(std::vector<wrn::test::RawEntry> extra = {}, bool withFolders = true) {
        LotUi& ui = make({}, std::move(extra));
        ui.steadyClock = [this] { return now; };
        ui.open();
        ui.hasFamily = true;
        if (withFolders) setFolders(ui);
        return ui;
    }

    void setFolders(LotUi& ui) {
        ui.setFolders(*data, install.install(), wrn::content::findProducts(install.install()), install.save());
    }

    void frame(LotUi& ui) {
        ui.showCatalogs(source, [](std::uint32_t) { return true; });
    }

    // Opens build panel `index` on its button (0: the panel's first).
    void openBuildList(LotUi& ui, std::uint32_t index, std::uint32_t button = 0) {
        BuildPanel& panel = ui.buildModePanel;
        ASSERT_TRUE(panel.clicked(screen->find(panel.categoryFrame, BuildPanel::kFirstCategory + 0x100 * index)));
        if (button != 0) {
            ASSERT_TRUE(panel.clicked(screen->find(panel.subPanels.at(index), button)));
        }
    }

    wrn::test::MemoryCodeSource source;
    std::chrono::steady_clock::time_point now{std::chrono::seconds(50)};
};

} // namespace app::build_catalogs
