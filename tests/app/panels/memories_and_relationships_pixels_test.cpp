/*
 * Draws a relationships panel and a memories page on one screen through the GPU renderer and
 * compares single pixels of the picture with known colours. The fixture loads both panels'
 * resources before the renderer opens. The test then attaches each panel to its own script, fills
 * it, opens the memory popup with a click and draws once, so whatever should be visible has to be
 * in place before that draw. Sample points are offsets from window origins, so they follow the
 * panels if these are moved.
 */
#include "app/panels/memories_page.h"
#include "app/panels/relationships_panel.h"

#include "content/ui/ui_meters.h"
#include "support/panel_pixels.h"
#include "support/panel_screen.h"
#include "support/relationship_scripts.h"

namespace app {
namespace {

namespace relations = wrn::test::relations;
using Rgba = wrn::test::PanelPixels::Rgba;

class MemoriesAndRelationshipsPixels : public wrn::test::DrawnFixture<wrn::test::PanelScreen> {
protected:
    // The two resource lists are joined first because one call to open serves both panels.
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> resources = relations::relationshipResources();
        for (wrn::test::RawEntry& entry : relations::memoryResources())
            resources.push_back(std::move(entry));
        open(std::move(resources));
        gpu.open();
    }
};

// A small-view relationships page of six rows with meters, icons and portraits, and a memories page with its popup
// open, on a 640 × 480 screen drawn through the real renderer.
TEST_F(MemoriesAndRelationshipsPixels, theMetersIconsPortraitsAndPopupShowTheirColours) {
    ASSERT_NE(gpu.renderer, nullptr);
    RelationshipsPanel relationships;
    relationships.attach(*screen, addScript(relations::relationshipsPageText(), 10, 0));
    // One opaque 40 × 40 block of a single colour, shared by the six rows, so the sample does not
    // depend on how the portrait is cropped.
    const auto portrait =
        std::make_shared<const wrn::tga::Pixels>(wrn::tga::Pixels{40, 40, [] {
                                                                      std::vector<std::uint8_t> rgba;
                                                                      for (int k = 0; k < 40 * 40; ++k)
                                                                          rgba.insert(rgba.end(), {230, 90, 40, 255});
                                                                      return rgba;
                                                                  }()});
    // Entries at the same index belong to one row. The meter values include both ends of the
    // range, its middle and points between.
    const std::array<std::int32_t, 6> daily{-100, -50, 0, 50, 100, 20};
    const std::array<std::uint16_t, 6> icons{0x0001, 0x0010, 0x0008, 0x0020, 0x0004, 0x0080};
    std::vector<RelationshipsPanel::Person> rows;
    for (std::size_t k = 0; k < 6; ++k) {
        RelationshipsPanel::Person row;
        row.id = static_cast<std::int16_t>(k + 1);
        row.flags = static_cast<std::uint16_t>(kMayShow | icons[k]);
        row.daily = daily[k];
        // The sign is turned so that one row tests two different meter values: row 0 has daily
        // -100 and lifetime 100. Row 2 has 0 in both.
        row.lifetime = -daily[k];
        row.group = static_cast<std::int32_t>(k);
        row.fractionA = 0.5f;
        row.name = "Zora";
        row.portrait = portrait;
        rows.push_back(row);
    }
    relationships.show(rows, 0);

    MemoriesPage memories;
    memories.attach(*screen, addScript(relations::memoriesPageText(), 120, 170));
    std::vector<MemoriesPage::Memory> list(4);
    // Memories 0 and 2 are flagged and 1 and 3 are not; only memory 1 has a subject.
    for (std::size_t k = 0; k < list.size(); ++k)
        list[k] = {"Memory", "It happened.", k == 1 ? "Ann" : "", k % 2 == 0, nullptr, nullptr};
    memories.show(list);
    ASSERT_TRUE(memories.clicked(screen->find(memories.smallThumbnails[1].window, 13)));

    const wrn::scene::Image picture = gpu.draw(*screen, 640, 480);
    gpu.save(picture, "memories_and_relationships.png");
    ASSERT_EQ(picture.width, 640u);
    // Reads the picture at an offset from a window's origin. The sum must not be negative, since
    // the cast to unsigned would turn it into a huge coordinate.
    auto at = [&](wrn::ui::Point place, int dx, int dy) {
        return gpu.pixel(picture, static_cast<std::uint32_t>(place.x + dx), static_cast<std::uint32_t>(place.y + dy));
    };
    // The icon frame expected for each entry of icons, in the same order: flag 0x0010 at index 1
    // should show frame 7.
    const std::array<int, 6> frames{1, 7, 5, 9, 6, 8};
    for (std::size_t k = 0; k < 6; ++k) {
        const RelationshipsPanel::Thumbnail& thumbnail = relationships.smallThumbnails[k];
        const int daily = wrn::content::meterRow(rows[k].daily, -100, 100, relations::kPaletteRows);
        const int lifetime = wrn::content::meterRow(rows[k].lifetime, -100, 100, relations::kPaletteRows);
        EXPECT_TRUE(gpu.near(at(screen->origin(thumbnail.dailyBar), 20, 3), relations::paletteRowColour(daily), 2))
            << k;
        EXPECT_TRUE(
            gpu.near(at(screen->origin(thumbnail.lifetimeBar), 20, 3), relations::paletteRowColour(lifetime), 2))
            << k;
        // The icon's window depends on the flag: row 0 uses 165, row 1 uses 166, rows 3 and 5 use
        // 168, and rows 2 and 4 use 167.
        const int icon = screen->find(thumbnail.window, k == 0 ? 165 : k == 1 ? 166 : k == 3 || k == 5 ? 168 : 167);
        EXPECT_TRUE(gpu.near(at(screen->origin(icon), 8, 8), relations::iconFrameColour(frames[k]), 2)) << k;
        const wrn::ui::Point face = screen->origin(screen->find(thumbnail.window, 163));
        EXPECT_TRUE(gpu.near(at(face, 5, 30), Rgba{230, 90, 40, 255}, 2)) << "portrait " << k;
        EXPECT_TRUE(
            gpu.near(at(screen->origin(screen->find(thumbnail.window, 240)), 25, 5), relations::stripAColour(12), 2))
            << k;
    }
    const wrn::ui::Point back = screen->origin(screen->find(memories.popup, 1));
    EXPECT_TRUE(gpu.near(at(back, 3, 70), Rgba{235, 235, 220, 255}, 2)) << "the popup's back";
    // Index 2 is even and so flagged, index 1 is not; the two backgrounds must differ in colour.
    const wrn::ui::Point flagged = screen->origin(memories.smallThumbnails[2].window);
    EXPECT_TRUE(gpu.near(at(flagged, 3, 3), Rgba{200, 170, 60, 255}, 2));
    const wrn::ui::Point plain = screen->origin(memories.smallThumbnails[1].window);
    EXPECT_TRUE(gpu.near(at(plain, 3, 3), Rgba{90, 90, 140, 255}, 2));
}

} // namespace
} // namespace app
