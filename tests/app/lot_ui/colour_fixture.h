#pragma once

#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/catalog/object_thumbnails.h"
#include "lot_ui_fixture.h"
#include "support/hand_lot.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace app::colours {

using wrn::test::hand_lot::kGroup;
using wrn::test::hand_lot::kMasterGuid; // two tiles, drawn with "Chair_cres" and "table"

inline constexpr std::uint32_t kChairGuid = 0x0000E901; // drawn with "Chair_cres"
inline constexpr std::uint32_t kFarGuid = 0x0000E902;   // its model entry (fields 72 and 73) is past the table
inline constexpr std::uint32_t kLampGuid = 0x0000E903;  // drawn with "Lamp_CRES", which has no subsets
inline constexpr std::uint32_t kDesignTextTable = 0x93;
inline constexpr const char* kDesignText = "Recolour it for %s? (%s)";

// A picture whose colour changes across it, so placing and scaling show in the bytes.
inline wrn::tga::Pixels rampOf(std::uint32_t width, std::uint32_t height, std::uint8_t tone) {
    wrn::tga::Pixels made{width, height, {}};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            made.rgba.insert(made.rgba.end(), {tone, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
    return made;
}

// An empty thumbnails file, of the index kind that keeps instance-highs.
inline void writeEmptyThumbnails(const std::filesystem::path& file) {
    wrn::test::RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    wrn::test::writeFile(file, builder.build());
}

// The chair's seat comes in red (its default), blue and green and its frame in oak and ash (the default); the
// table's top in white and black (the default); the lamp shade's materials, cream, and its base's, brass and tin.
inline wrn::test::HandLotOptions colourLot() {
    using wrn::test::recolourMaterial;
    wrn::test::HandLotOptions options;
    options.materials = {recolourMaterial(1, "Chair_cres", "seat", "chair_seat_red", "red", 0, true),
                         recolourMaterial(2, "Chair_cres", "seat", "chair_seat_blue", "blue"),
                         recolourMaterial(3, "Chair_cres", "seat", "chair_seat_green", "green"),
                         recolourMaterial(4, "Chair_cres", "frame", "chair_frame_oak", "oak"),
                         recolourMaterial(5, "Chair_cres", "frame", "chair_frame_ash", "ash", 0, true),
                         recolourMaterial(6, "table", "top", "table_top_white", "white"),
                         recolourMaterial(7, "table", "top", "table_top_black", "black", 0, true),
                         recolourMaterial(8, "lampshade", "Shade_cres", "shade_cream", "cream", 0, true),
                         recolourMaterial(9, "lampshade", "base", "base_brass", "brass", 0, true),
                         recolourMaterial(10, "lampshade", "base", "base_tin", "tin")};
    return options;
}

// A lot UI over the lot scripts with the design dialog's text, and a live lot whose models' subsets the test sets:
// the chair has its seat and frame, the table its top.
class ColourFixture : public LotUiFixture {
protected:
    void SetUp() override {
        lot.life->designSubsetSource = [this](const std::string& model) {
            asked.push_back(model);
            return subsets[model];
        };
        subsets["chair"] = {{"Seat", "Chair_cres"}, {"frame", "Chair_cres"}};
        subsets["table"] = {{"top", "table"}};
        lot.addType(kChairGuid, {{72, 0}});
        lot.addType(kFarGuid, {{72, 0}, {73, 1}});
        lot.addType(kLampGuid, {{72, 3}});
        std::vector<wrn::test::Text> texts(0x15 - 1, {1, ""}); // texts count from 1
        texts.push_back({1, kDesignText});
        make({}, {wrn::test::tableEntry(LotUi::kTextGroup, kDesignTextTable, texts)});
        lotUi->open();
        thumbnails = folder / "ObjectThumbnails.package";
        colourFile = folder / "DesignModeThumbnails.package";
        writeEmptyThumbnails(colourFile);
        lotUi->setObjectThumbnails(thumbnails);
    }

    LotLife& life() { return *lot.life; }
    LotUi& ui() { return *lotUi; }
    CatalogGrid& grid() { return lotUi->buyModePanel.grid; }
    // The object described in the buy grid as a click on it describes it.
    void describe(std::uint32_t guid) {
        grid().clickedItem = guid;
        ui().showCatalog(life(), grid());
    }
    static std::uint32_t keyOf(const std::string& model, const std::string& subset, const std::string& material,
                               std::uint32_t group = kGroup) {
        return wrn::content::ObjectThumbnails::colourKey(group, model, subset, material);
    }

    // The picture the design-mode file gives back for the key (it keeps pictures in a lossy form).
    wrn::tga::Pixels kept(std::uint32_t group, std::uint32_t key) const {
        wrn::content::ObjectThumbnails file(colourFile);
        std::optional<wrn::tga::Pixels> picture = file.pictureAt(group, key, 128);
        EXPECT_TRUE(picture);
        return picture.value_or(wrn::tga::Pixels{});
    }

    wrn::test::HandLot lot{colourLot()};
    std::vector<std::string> asked;
    std::map<std::string, std::vector<wrn::scene::Assets::DesignSubset>> subsets;
    wrn::test::TempFolder folder;
    std::filesystem::path thumbnails;
    std::filesystem::path colourFile;
};

} // namespace app::colours
