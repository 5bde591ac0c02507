#pragma once

#include "app/catalog/catalog_grid.h"
#include "app/catalog/panel_ends.h"
#include "ui/screen/screen.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app {

// Build mode's catalog panel: twelve category buttons and, for the open panel, its sub-panel of buttons beside the
// catalog grid. A button's row lists build-catalog entries by category masks, floor or wall coverings of one
// covering category, or one of the tool lists the lot UI hands over. The panel asks for the wall tool when a
// wall-drawing list opens and keeps a three-button brush size. Inert until attached.
class BuildPanel : public CatalogPanelWindows {
public:
    // One entry of the build catalog.
    struct Entry {
        std::uint32_t item = 0;
        std::uint16_t categories = 0;
        std::uint16_t subcategories = 0;
    };
    struct CoveringEntry {
        std::uint32_t item = 0;
        bool wall = false; // else a floor covering
        std::string category;
    };

    // What a row lists.
    enum Kind : int {
        catalogEntries = 0,
        wallCoverings = 1,
        floorCoverings = 2,
        wallToolList = 3,
        halfWallList = 4,
        fenceList = 5,
        fireplaceList = 6,
        staircaseList = 7,
        platformList = 8,
        elevationList = 9,
    };
    struct Mask {
        std::uint16_t categories;
        std::uint16_t subcategories; // 0: any
    };
    struct CatalogButton {
        std::uint32_t button; // 0: the panel's list shows without a button
        int panel;
        std::array<Mask, 5> pairs;
        std::size_t pairCount;
        Kind kind;
        const char* coveringCategory; // null for none
    };

    static constexpr std::size_t kPanels = 12;
    static constexpr std::uint32_t kFirstSubPanel = 0xB100; // + 0x100 × panel
    static constexpr std::uint32_t kFirstCategory = 0xA100; // + 0x100 × panel, in the category frame
    static constexpr std::uint32_t kFirstBack = 0xB110;     // + 0x100 × panel, in its sub-panel
    static constexpr std::uint32_t kHome = 0xA6;
    static constexpr std::uint32_t kArea = 0xA8;
    static constexpr std::uint32_t kCategoryFrame = 0xA000;
    static constexpr std::uint32_t kLeftPiece = 0xB1;
    static constexpr std::uint32_t kJoinedLeftPiece = 0xB2;
    static constexpr std::uint32_t kFiller = 0xB4;
    static constexpr std::uint32_t kEndCap = 0xB5;
    static constexpr std::uint32_t kGridWindow = 0xAD502BBF;
    static constexpr std::uint32_t kBrushBox = 0xB750;
    static constexpr std::array<std::uint32_t, 3> kBrushButtons{0xB751, 0xB752, 0xB753};
    static constexpr std::array<std::uint32_t, 7> kHidden{0xB3, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xAC};
    static constexpr std::uint32_t kAlsoHidden = 0xAD;
    static constexpr std::uint32_t kHalfWallsButton = 0xB130;
    static constexpr std::uint32_t kFencesButton = 0xBA50;

    // The 45 rows, in table order (build_panel_rows.cpp).
    static std::span<const CatalogButton> catalogButtons();

    void attach(wrn::ui::Screen& onScreen, int panelWindow);
    void setCatalog(std::vector<Entry> entries);
    void setCoverings(std::vector<CoveringEntry> entries);
    void setHalfWalls(std::vector<std::uint32_t> items);
    void setFences(std::vector<std::uint32_t> items);
    void setFireplaces(std::vector<std::uint32_t> items);
    void setStaircases(std::vector<std::uint32_t> items);
    void setPlatforms(std::vector<std::uint32_t> items);
    void setElevation(std::vector<std::uint32_t> items);
    // Lays out again only while the wall tools are shown.
    void setTools(std::vector<std::uint32_t> items);
    void open();
    bool clicked(int clickedWindow);
    bool showItem(std::uint32_t item);
    void showCovering(std::uint32_t item, bool wall);
    void showFence(std::uint32_t item);
    bool fencesOpen() const;
    bool staircaseListOpen() const;
    void setBrushSize(int size);
    void setWallTool(bool on);
    void layout();

    int panel = -1; // the open panel, -1 for the category list
    std::vector<std::uint32_t> chosen = std::vector<std::uint32_t>(kPanels, 0); // each panel's chosen button
    std::vector<Entry> catalog;
    std::vector<CoveringEntry> coverings;
    std::vector<std::uint32_t> wallTools;
    std::vector<std::uint32_t> halfWalls;
    std::vector<std::uint32_t> fences;
    std::vector<std::uint32_t> fireplaces;
    std::vector<std::uint32_t> staircases;
    std::vector<std::uint32_t> platforms;
    std::vector<std::uint32_t> elevationTools;
    int shownList = 0; // 0 catalog entries, 1 wall and 2 floor coverings, 3 wall tools, 4 half walls, 5 fences,
                       // 6 platforms, 7 elevation tools
    bool wallToolAsked = false;
    std::optional<int> brushSizeAsked;
    CatalogGrid grid;

private:
    // The row of the open panel for its chosen button, else its row without a button.
    const CatalogButton* shownRow() const;
    bool rowOpen(int panelIndex, Kind kind) const;
    std::vector<std::uint32_t> listOf(const CatalogButton& row) const;
    void layEnds(bool joined, bool withRow);
    void openOn(int panelIndex, std::uint32_t button, std::uint32_t item);
};

} // namespace app
