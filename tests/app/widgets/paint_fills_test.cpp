/*
 * Checks that paintFills gives bitmap children of a dialog a one-pixel picture in the colour their
 * script names. The fixture loads the dialog from a script, and each test then calls paintFills
 * with the same script's id, so the function reads the script again and matches its children to
 * the windows by place. Results are read as the first pixel of a child's picture, where an empty
 * pixel means that nothing was painted.
 */
#include "app/widgets/paint_fills.h"

#include "app/widgets/window_recipes.h"
#include "support/panel_screen.h"
#include "support/panel_scripts.h"

namespace app {
namespace {

namespace panels = wrn::test::panels;
using Pixel = std::vector<std::uint8_t>;

constexpr std::uint32_t kDialog = 0x3000;
constexpr std::uint32_t kBadDialog = 0x3001;

// Each child differs from a paintable one in at most one respect, apart from the out-of-range
// colours. Child 0x8 has a child of its own, and 0xA follows it to show that nested windows don't
// shift the pairing of direct children.
constexpr const char* kDialogScript =
    "<LEGACY iid=IGZWinGen id=0x1000 area=(0,0,300,200) winflag_visible=yes>\n"
    "<CHILDREN>\n"
    "<LEGACY iid=IGZWinBMP id=0x1 area=(0,0,10,10) transparentbkg=no fillcolor=(300,20,10)>\n"
    "<LEGACY iid=IGZWinBMP id=0x2 transparentbkg=yes fillcolor=(1,2,3)>\n"
    "<LEGACY iid=IGZWinBMP id=0x3 transparentbkg=no fillcolor=(1,2,3) image={499db772,e9f50525}>\n"
    "<LEGACY iid=IGZWinBMP id=0x4 transparentbkg=no fillcolor=(1,2,3,4)>\n"
    "<LEGACY iid=IGZWinGen id=0x5 transparentbkg=no fillcolor=(1,2,3)>\n"
    "<LEGACY iid=IGZWinBMP id=0x6 transparentbkg=no fillcolor=(-5,128,0)>\n"
    "<LEGACY iid=IGZWinBMP id=0x7 fillcolor=(1,2,3)>\n"
    "<LEGACY iid=IGZWinGen id=0x8>\n"
    "<CHILDREN><LEGACY iid=IGZWinBMP id=0x9 transparentbkg=no fillcolor=(9,9,9)></CHILDREN>\n"
    "<LEGACY iid=IGZWinBMP id=0xA transparentbkg=no fillcolor=(7,8,9)>\n"
    "</CHILDREN>\n";

const Pixel kTrackPixel(panels::kTrackStartColour.begin(), panels::kTrackStartColour.end());

class PaintFillsTest : public wrn::test::PanelScreen {
protected:
    void SetUp() override {
        PanelScreen::SetUp();
        std::vector<wrn::test::RawEntry> resources = panels::barPictures();
        resources.push_back(wrn::test::scriptEntry(panels::kScriptGroup, kDialog, kDialogScript));
        // The tag is never closed, so this entry exists but can't be parsed, unlike an id that
        // isn't there at all.
        resources.push_back(wrn::test::scriptEntry(panels::kScriptGroup, kBadDialog, "<LEGACY iid=IGZWinGen"));
        open(std::move(resources));
        dialog = loadScript(*screen, panels::kScriptGroup, kDialog, 0, 0, -1);
        ASSERT_GE(dialog, 0);
    }
    Pixel pixelOf(std::uint32_t id) const { return firstPixel(screen->find(dialog, id)); }

    int dialog = -1;
};

TEST_F(PaintFillsTest, bitmapChildrenWithAnOpaqueFillOfThreeNumbersArePainted) {
    paintFills(*screen, dialog, panels::kScriptGroup, kDialog);
    struct Case {
        const char* name;
        std::uint32_t id;
        Pixel pixel;
    };
    // Colour parts are clamped to 0 .. 255 and alpha is set to 255: (300,20,10) gives
    // 255,20,10,255. The background must be declared opaque; leaving transparentbkg out is not
    // enough. Child 0x3 keeps its own picture's colour.
    for (const Case& c :
         {Case{"fill clamped to 255", 0x1, {255, 20, 10, 255}}, Case{"transparent", 0x2, {}},
          Case{"has a picture", 0x3, kTrackPixel}, Case{"four numbers", 0x4, {}}, Case{"another kind", 0x5, {}},
          Case{"fill clamped to 0", 0x6, {0, 128, 0, 255}}, Case{"no transparentbkg", 0x7, {}},
          Case{"grandchild", 0x9, {}}, Case{"last child", 0xA, {7, 8, 9, 255}}}) {
        EXPECT_EQ(pixelOf(c.id), c.pixel) << c.name;
    }
    EXPECT_EQ(screen->imageSize(screen->find(dialog, 0x1)), (wrn::ui::Size{1, 1}));
    EXPECT_EQ(screen->imageSize(screen->find(dialog, 0x3)), (wrn::ui::Size{panels::kTrackWidth, 16}));

    // Painting again replaces the picture in its own slot.
    const int slot = at(screen->find(dialog, 0x1)).image;
    paintFills(*screen, dialog, panels::kScriptGroup, kDialog);
    EXPECT_EQ(at(screen->find(dialog, 0x1)).image, slot);
}

TEST_F(PaintFillsTest, childrenPairByPlaceUpToTheShorterList) {
    // The script still lists nine direct children but the dialog now has eight, so every pair
    // after this point is off by one.
    screen->remove(screen->find(dialog, 0x1));
    paintFills(*screen, dialog, panels::kScriptGroup, kDialog);
    // Each script child now pairs with the screen child after its own.
    EXPECT_EQ(pixelOf(0x2), (Pixel{255, 20, 10, 255}));
    // Script child 0x6, with its fill of (-5,128,0), now meets window 0x7.
    EXPECT_EQ(pixelOf(0x7), (Pixel{0, 128, 0, 255}));
    EXPECT_EQ(pixelOf(0x6), Pixel{});
    // Window 0xA meets script child 0x8, which has no fill, and script child 0xA has no window
    // left to paint.
    EXPECT_EQ(pixelOf(0xA), Pixel{});
}

TEST_F(PaintFillsTest, aMissingOrUnreadableScriptPaintsNothing) {
    paintFills(*screen, dialog, panels::kScriptGroup, 0x999);
    paintFills(*screen, dialog, panels::kScriptGroup, kBadDialog);
    // Here the script is good and the window handle is not, so this call must end without painting
    // too.
    paintFills(*screen, -1, panels::kScriptGroup, kDialog);
    for (std::uint32_t id : {0x1u, 0x6u, 0xAu})
        EXPECT_EQ(pixelOf(id), Pixel{}) << id;
}

} // namespace
} // namespace app
