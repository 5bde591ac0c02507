/*
 * Checks the skewer, the columns of household thumbnails that stand over the control panel, on a
 * screen built from test scripts. attach takes the frame, the layout constants and the pictures
 * from the loaded control panel; setHousehold then makes one entry with its own window per member
 * and lays them out. Later calls for mood, away icons, tracking, portrait or name find their entry
 * by Zora id. The tests read the results back from the screen's windows and textures, so
 * attached() has to come before anything that looks at them.
 */
#include "app/lot_ui/skewer.h"

#include "content/ui/ui_pictures.h"
#include "support/font_files.h"
#include "support/lot_ui_scripts.h"
#include "support/package_screen.h"
#include "support/ui_package.h"
#include "ui/script/parse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace app {
namespace {

namespace scripts = wrn::test::lot_ui;

constexpr int kControlY = 304; // the control panel's top on a 400-pixel screen
// Where the frame's bottom edge must stay however tall its columns grow. In the layout cases cap,
// column and foot add up to it each time: 256 + 4 + 42 + 6, 215 + 4 + 83 + 6 and 198 + 4 + 100 + 6
// are all 308.
constexpr int kBase = kControlY + scripts::kSkewerAnchorHeight;

struct Place {
    int x;
    int y;
    friend bool operator==(const Place&, const Place&) = default;
};

// Lets a failed comparison print the two coordinates instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Place& place) { return out << place.x << "," << place.y; }

class SkewerTest : public wrn::test::PackageScreen {
protected:
    SkewerTest() : PackageScreen(wrn::ui::Fonts{scripts::kLotUiStyles, {wrn::test::notoSansRegular()}}) {}

    // The skewer on a control panel at the screen's bottom, over the lot scripts less any picture left out.
    Skewer& attached(const std::vector<std::string>& constants = {}, std::uint32_t withoutPicture = 0) {
        // Some tests call this once per case, so the package, the control panel and the skewer are
        // all made anew and no entry or constant of the case before remains.
        std::vector<wrn::test::RawEntry> entries;
        for (wrn::test::RawEntry& entry : scripts::lotUiEntries({scripts::kControl.script}))
            if (entry.instance != withoutPicture) entries.push_back(std::move(entry));
        entries.push_back(wrn::test::scriptEntry(scripts::kLotScriptGroup, scripts::kControl.script,
                                                 scripts::controlScriptWith(constants)));
        open(std::move(entries));
        skewer = Skewer{};
        control = screen->load(scripts::kLotScriptGroup, scripts::kControl.script, 0, kControlY, -1);
        skewer.attach(*screen, control);
        return skewer;
    }

    int piece(std::uint32_t id) const { return screen->find(skewer.frame, id); }
    // The same ids occur in each thumbnail, so the search starts at the entry's own window. An
    // entry out of range throws.
    int inMember(std::size_t entry, std::uint32_t id) const {
        return screen->find(skewer.entries.at(entry).window, id);
    }
    // Taken from the window's origin on the screen, so that windows with different parents can be
    // compared.
    Place screenPlace(int h) const {
        const wrn::ui::Point at = screen->origin(h);
        return {at.x, at.y};
    }
    bool shown(int h) const { return screen->visible(h); }

    // Members without a portrait and not pets; the flag in each pair puts the Zora in the second
    // group.
    static std::vector<Skewer::Member> members(std::initializer_list<std::pair<std::int16_t, bool>> list) {
        std::vector<Skewer::Member> made;
        for (const auto& [zora, second] : list)
            made.push_back({zora, std::nullopt, second, false});
        return made;
    }

    int control = -1;
    Skewer skewer;
};

TEST_F(SkewerTest, attachReadsTheConstantsFirstNameWinningAndKeepsDefaultsForAnythingElse) {
    // The second kThumbnailOffsetX loses to the first, and 1.5 is read as the whole number 1. The
    // spaces around the equals sign keep kOverflowCeiling from being recognized, so its default of
    // 100 stands. An unknown name and a text without an equals sign are passed over.
    attached({"kThumbnailOffsetX=3", "kThumbnailOffsetX=9", "kThumbnailSpacer=1.5", "kSkewerCeiling2=-20",
              "kOverflowCeiling = 4", "kUnknown=7", "noEquals"});
    EXPECT_EQ(skewer.offsetX, 3);
    EXPECT_EQ(skewer.spacer, 1);
    EXPECT_EQ(skewer.ceiling2, -20);
    EXPECT_EQ(skewer.overflowCeiling, 100);
    EXPECT_EQ(skewer.topMargin1, 0);
    EXPECT_EQ(skewer.bottomMargin1, 2);
    EXPECT_EQ(skewer.bottomMargin2, -10);
    EXPECT_EQ(skewer.ceiling1, 100);
    // The frame became a top window under the control panel, where it stood, and hidden.
    EXPECT_EQ(screen->parent(skewer.frame), -1);
    EXPECT_FALSE(shown(skewer.frame));
    EXPECT_EQ(screenPlace(skewer.frame), (Place{scripts::kSkewerAnchorX, kControlY}));
    const std::vector<int> order = screen->drawOrder();
    // Earlier in the draw order means underneath. A frame missing from the order would get the
    // position past the end and fail here.
    EXPECT_LT(std::find(order.begin(), order.end(), skewer.frame) - order.begin(),
              std::find(order.begin(), order.end(), control) - order.begin());
    // One row of colour for each mood row, which run from 0 for the best to 4 for the worst.
    EXPECT_EQ(skewer.moodColours.height, 5u);
    EXPECT_EQ(skewer.thumbnailMask.width, 32u);
}

// A household with the geometry expected for it. The heights are those of the two column pieces,
// and a second height of 0 means that the household has no second group.
struct LayoutCase {
    const char* name;
    std::vector<std::string> constants;
    std::vector<std::pair<std::int16_t, bool>> household; // (Zora, second group)
    int column1Height;
    int column2Height;
    std::vector<Place> thumbnails; // on the screen, in household order
    Place frame;
};

TEST_F(SkewerTest, laysOutTheGroupsTheirColumnsTheOverflowAndTheFrame) {
    // Worked by hand from the script's pieces: the foot 6 high at the frame's bottom, the caps 4 high, group 2's
    // column 50 to the right; thumbnails 40 high, so a step is 41 with the default spacer.
    const std::vector<LayoutCase> cases{
        {"one member: the column is thumb + 2", {}, {{5, false}}, 42, 0, {{311, 260}}, {310, 256}},
        {"both groups, the last member lowest",
         {},
         {{5, false}, {6, false}, {7, true}},
         83,
         30,
         {{311, 219}, {311, 260}, {361, 266}},
         {310, 215}},
        {"a household taller than its ceiling overflows to the right, bottom to top",
         {"kSkewerCeiling1=250", "kOverflowCeiling=250", "kThumbnailOffsetX=1", "kThumbnailOffsetX=7"},
         {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}},
         100,
         0,
         {{461, 260}, {411, 219}, {411, 260}, {311, 219}, {311, 260}},
         {310, 198}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        attached(c.constants);
        std::vector<Skewer::Member> list;
        for (const auto& [zora, second] : c.household)
            list.push_back({zora, std::nullopt, second, false});
        skewer.setHousehold(list);
        ASSERT_EQ(skewer.entries.size(), c.household.size());
        EXPECT_TRUE(shown(skewer.frame));
        EXPECT_EQ(screen->height(piece(0xA002)), c.column1Height);
        EXPECT_EQ(screen->height(piece(0xA007)), c.column2Height);
        // The second column's pieces must be hidden as well as have no height when nobody is in
        // that group.
        const bool second = c.column2Height > 0;
        for (const std::uint32_t id : {0xA005u, 0xA006u, 0xA007u})
            EXPECT_EQ(shown(piece(id)), second) << std::hex << id;
        EXPECT_TRUE(shown(piece(0xA002)));
        for (std::size_t i = 0; i < c.thumbnails.size(); ++i)
            EXPECT_EQ(screenPlace(skewer.entries[i].window), c.thumbnails[i]) << i;
        EXPECT_EQ(screenPlace(skewer.frame), c.frame);
        // The frame grows upward only: whatever its height, its bottom edge stays on the base.
        EXPECT_EQ(screen->y(skewer.frame) + screen->height(skewer.frame), kBase);
        // Nothing inside the frame stands at a negative place.
        for (const int each : screen->children(skewer.frame))
            EXPECT_TRUE(screen->x(each) >= 0 && screen->y(each) >= 0) << std::hex << screen->id(each);
    }
}

TEST_F(SkewerTest, anEmptyHouseholdHidesTheFrameAndRemovesTheThumbnails) {
    attached();
    skewer.setHousehold(members({{5, false}, {6, true}}));
    // The handle is kept because the entry that holds it is gone after the next call, and the
    // thumbnail's window must have left the frame too.
    const int first = skewer.entries.front().window;
    ASSERT_TRUE(shown(skewer.frame));
    skewer.setHousehold({});
    EXPECT_FALSE(shown(skewer.frame));
    EXPECT_TRUE(skewer.entries.empty());
    EXPECT_TRUE(screen->children(skewer.frame).end() ==
                std::find(screen->children(skewer.frame).begin(), screen->children(skewer.frame).end(), first));
}

TEST_F(SkewerTest, liveModeAndHidingDecideTheFramesVisibility) {
    attached();
    skewer.setHousehold(members({{5, false}}));
    // The household stays the same throughout, so each change of visibility comes from the mode or
    // the hiding alone. The frame shows only in live mode and while not hidden.
    skewer.setLiveMode(false);
    EXPECT_FALSE(shown(skewer.frame));
    skewer.setLiveMode(true);
    EXPECT_TRUE(shown(skewer.frame));
    skewer.setHidden(true);
    EXPECT_FALSE(shown(skewer.frame));
    skewer.setHidden(false);
    EXPECT_TRUE(shown(skewer.frame));
}

TEST_F(SkewerTest, aMoodChangesTheRingOnlyWhenItsRowChanges) {
    attached();
    skewer.setHousehold(members({{5, false}, {6, false}}));
    // Empties the list of textures changed while the household was built, so that the counts below
    // belong to setMood alone.
    screen->takeChangedTextures();
    const int ring = skewer.entries[0].moodWindow;
    ASSERT_GE(ring, 0);

    skewer.setMood(5, 100);
    std::vector<int> changed = screen->takeChangedTextures();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], at(ring).image);
    // The round mask filled with the best mood's colour, row 0.
    const wrn::tga::Pixels& picture = screen->textures.at(static_cast<std::size_t>(at(ring).image));
    EXPECT_EQ(picture.width, 32u);
    const auto& best = scripts::kMoodRowColours[0];
    // Texel 16, 16 is the middle of the 32-pixel picture, well inside the round mask. The expected
    // value packs red in the lowest byte, then green, then blue.
    EXPECT_EQ(wrn::content::pixel(picture, 16, 16),
              std::uint32_t{best[0]} | std::uint32_t{best[1]} << 8 | std::uint32_t{best[2]} << 16);

    // The same mood falls in the same row, so no texture is touched; the drop to -100 moves it to
    // row 4 and changes just one.
    skewer.setMood(5, 100);
    EXPECT_TRUE(screen->takeChangedTextures().empty());
    skewer.setMood(5, -100);
    EXPECT_EQ(screen->takeChangedTextures().size(), 1u);
    EXPECT_EQ(skewer.entries[0].moodRow, 4);
    // The other member was never given a mood, and -1 marks a ring not yet coloured.
    EXPECT_EQ(skewer.entries[1].moodRow, -1);
}

TEST_F(SkewerTest, withoutTheMoodPictureTheRingIsLeftAlone) {
    attached({}, scripts::kMoodColours);
    skewer.setHousehold(members({{5, false}}));
    // The image is noted before the mood is set, so the test sees both that no texture was redrawn
    // and that the ring was not given another one.
    const int before = at(skewer.entries[0].moodWindow).image;
    screen->takeChangedTextures();
    skewer.setMood(5, 100);
    EXPECT_TRUE(screen->takeChangedTextures().empty());
    EXPECT_EQ(at(skewer.entries[0].moodWindow).image, before);
}

// Away bits for one member and the icons they must bring up. The flag matters for bit 0x1, where
// it swaps icon 0x5000 for 0xC00A.
struct AwayCase {
    const char* name;
    bool pet;
    std::uint32_t bits;
    bool flag;
    std::vector<std::uint32_t> iconsShown;
};

TEST_F(SkewerTest, awayIconsFollowTheBits) {
    // All the icons the cases deal with, so that each case also proves the unwanted ones hidden.
    const std::vector<std::uint32_t> icons{0x5000, 0x6000, 0x7000, 0x8000, 0xA000, 0x900A,
                                           0xA00A, 0xB00A, 0xC00A, 0xD00A, 0xD00B};
    // For a person the bits add up: 0x2A6 is 0x200 + 0x80 + 0x20 + 0x4 + 0x2 and brings up five
    // icons. A pet shows one at most: 5 holds bits 4 and 1, yet only the icon of bit 4 appears,
    // and 0x300 gives a single icon for its two bits.
    const std::vector<AwayCase> cases{
        {"nothing away", false, 0, false, {}},
        {"bit 1 without the flag", false, 0x1, false, {0x5000}},
        {"bit 1 with the flag", false, 0x1, true, {0xC00A}},
        {"bit 8", false, 0x8, false, {0x8000}},
        {"several bits", false, 0x2A6, false, {0x6000, 0x7000, 0x900A, 0xA00A, 0xD00B}},
        {"a pet with 5: bit 4 comes first", true, 0x5, false, {0x7000}},
        {"a pet with 2: no pet icon", true, 0x2, false, {}},
        {"a pet with 0x300", true, 0x300, false, {0xD00A}},
    };
    for (const AwayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh skewer per case is needed because bits equal to the last ones are ignored. The
        // second and third cases differ only in the flag, and without this the third would change
        // nothing.
        attached();
        skewer.setHousehold({{5, std::nullopt, false, c.pet}});
        skewer.setAwayIcons(5, c.bits, c.flag);
        for (const std::uint32_t icon : icons) {
            const bool wanted = std::find(c.iconsShown.begin(), c.iconsShown.end(), icon) != c.iconsShown.end();
            EXPECT_EQ(shown(inMember(0, icon)), wanted) << std::hex << icon;
        }
        // The two select buttons take turns on the bits, not on the icons: a pet with 2 shows no
        // icon but still has the away button.
        EXPECT_EQ(shown(inMember(0, Skewer::kSelect)), c.bits == 0);
        EXPECT_EQ(shown(inMember(0, Skewer::kSelectAway)), c.bits != 0);
        EXPECT_EQ(skewer.entries[0].away, c.bits);
    }
}

TEST_F(SkewerTest, theSameAwayBitsTwiceChangeNothing) {
    attached();
    skewer.setHousehold(members({{5, false}}));
    skewer.setAwayIcons(5, 0x8, false);
    // A window changed behind the skewer's back stays as it is: the second call looks at nothing.
    screen->setVisible(inMember(0, 0x8000), false);
    // The flag differs from the first call but the bits do not, and the bits alone decide whether
    // there is anything to do.
    skewer.setAwayIcons(5, 0x8, true);
    EXPECT_FALSE(shown(inMember(0, 0x8000)));
    skewer.setAwayIcons(5, 0x1, false);
    EXPECT_TRUE(shown(inMember(0, 0x5000)));
}

TEST_F(SkewerTest, selectionTrackingPressingAndClicks) {
    attached();
    skewer.setHousehold(members({{5, false}, {6, false}}));
    skewer.select(6);
    EXPECT_FALSE(screen->checked(inMember(0, Skewer::kSelect)));
    EXPECT_TRUE(screen->checked(inMember(1, Skewer::kSelect)));
    // Both buttons carry the selection, so it is still visible when the member goes away and the
    // other button takes over.
    EXPECT_TRUE(screen->checked(inMember(1, Skewer::kSelectAway)));

    skewer.setTracked(5);
    EXPECT_TRUE(shown(inMember(0, Skewer::kTrackedMarker)));
    EXPECT_FALSE(shown(inMember(1, Skewer::kTrackedMarker)));
    // A new household keeps the selection and the tracked Zora.
    skewer.setHousehold(members({{6, false}, {5, false}}));
    EXPECT_TRUE(screen->checked(inMember(0, Skewer::kSelect)));
    EXPECT_TRUE(shown(inMember(1, Skewer::kTrackedMarker)));
    EXPECT_FALSE(shown(inMember(0, Skewer::kTrackedMarker)));
    EXPECT_FALSE(shown(inMember(0, Skewer::kUnused)));

    skewer.setPressable(5, false);
    // Both buttons of the member change state together, while the other member's stays as it was.
    EXPECT_EQ(at(inMember(1, Skewer::kSelect)).state, 3);
    EXPECT_EQ(at(inMember(1, Skewer::kSelectAway)).state, 3);
    EXPECT_NE(at(inMember(0, Skewer::kSelect)).state, 3);

    // clicked only turns a window into a Zora id, so the member made unpressable above is still
    // named. Just the two select buttons count; the thumbnail itself, its portrait, the control
    // panel and -1 give nothing.
    EXPECT_EQ(skewer.clicked(inMember(1, Skewer::kSelect)), std::optional<std::int16_t>{5});
    EXPECT_EQ(skewer.clicked(inMember(0, Skewer::kSelectAway)), std::optional<std::int16_t>{6});
    EXPECT_EQ(skewer.clicked(skewer.entries[0].window), std::nullopt);
    EXPECT_EQ(skewer.clicked(inMember(0, 1)), std::nullopt); // the portrait, inside the box
    EXPECT_EQ(skewer.clicked(control), std::nullopt);
    EXPECT_EQ(skewer.clicked(-1), std::nullopt);

    skewer.setName(5, "Ada Bell");
    EXPECT_EQ(screen->tip(inMember(1, Skewer::kBox)), "Ada Bell");
}

TEST_F(SkewerTest, portraitsShowCroppedAndMaskedWithTheirSilhouetteUnder) {
    attached();
    wrn::tga::Pixels portrait{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 200)};
    skewer.setHousehold({{5, portrait, false, false}, {6, std::nullopt, false, false}});
    const int picture = inMember(0, 1);
    const int silhouette = inMember(0, 2);
    EXPECT_TRUE(shown(silhouette));
    EXPECT_FALSE(shown(inMember(1, 2)));
    // The order matters: the portrait is cropped first, then scaled to the mask's 32 by 32, and
    // masked last so that the mask meets a picture of its own size.
    const wrn::tga::Pixels expected =
        wrn::content::masked(wrn::content::scaled(wrn::content::portraitCrop(portrait), 32, 32), skewer.thumbnailMask);
    EXPECT_EQ(skewer.thumbnailPicture(portrait).rgba, expected.rgba);
    // The screen recolours clear texels in what it stores, so its texture is compared with a copy
    // treated the same way, while thumbnailPicture is compared with the untreated one.
    wrn::tga::Pixels kept = expected;
    wrn::ui::colourClearTexels(kept); // as the screen keeps its pictures
    EXPECT_EQ(screen->textures.at(static_cast<std::size_t>(at(picture).image)).rgba, kept.rgba);

    // A portrait that arrives after the household was set must fill the picture and bring up the
    // silhouette, just as one given at the start.
    skewer.setPortrait(6, portrait);
    EXPECT_TRUE(shown(inMember(1, 2)));
    EXPECT_EQ(screen->textures.at(static_cast<std::size_t>(at(inMember(1, 1)).image)).rgba, kept.rgba);
}

TEST_F(SkewerTest, withoutTheThumbnailMaskTheCropItselfIsTheThumbnail) {
    attached({}, scripts::kThumbnailMask);
    const wrn::tga::Pixels portrait{64, 64, std::vector<std::uint8_t>(64 * 64 * 4, 90)};
    // Without a mask the scaling to 32 by 32 is left out too, so the result keeps the size of the
    // crop.
    EXPECT_EQ(skewer.thumbnailPicture(portrait).rgba, wrn::content::portraitCrop(portrait).rgba);
}

TEST_F(SkewerTest, aSkewerNeverAttachedOrWithoutItsFrameDoesNothing) {
    // With no screen attached, each call must return before it reaches for a window, and no
    // entries may be made.
    Skewer loose;
    loose.setHousehold(members({{5, false}}));
    loose.setMood(5, 10);
    loose.layout();
    EXPECT_TRUE(loose.entries.empty());
    EXPECT_EQ(loose.clicked(3), std::nullopt);

    open(scripts::lotUiEntries());
    // A control panel whose one window is not the skewer's frame. attach then leaves frame at -1,
    // and setHousehold makes no entries because there is nothing to put them in.
    const int bare = screen->addWindows(wrn::ui::parse("<LEGACY iid=IGZWinGen id=0x1 area=(0,0,10,10)>\n"), 0, 0, -1);
    Skewer frameless;
    frameless.attach(*screen, bare);
    frameless.setHousehold(members({{5, false}}));
    EXPECT_EQ(frameless.frame, -1);
    EXPECT_TRUE(frameless.entries.empty());
}

} // namespace
} // namespace app
