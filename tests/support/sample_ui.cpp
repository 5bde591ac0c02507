/*
 * Builds the sample install's user interface in memory and writes it to disk: window scripts as
 * text, pictures as flat or framed colours, and text tables, each wrapped as a package entry. The
 * private helpers make the scripts and pictures, `sampleMenuEntries` and `dialogEntries` pair them
 * with their keys, and `sampleUiEntries` joins them with the entries of the other support modules.
 * `writeSampleUi` puts the joined list into one package, with cursors and a font beside it. The
 * scripts refer to pictures by group and instance, so a key used in a script has to match the one
 * its picture is stored under. Separate functions write neighborhood folders with their names,
 * video and picture.
 */
#include "support/sample_ui.h"

#include "support/byte_builder.h"
#include "support/editing_scripts.h"
#include "support/font_files.h"
#include "support/lot_ui_scripts.h"
#include "support/needs_scripts.h"
#include "support/neighborhood_ui_scripts.h"
#include "support/notification_scripts.h"
#include "support/reia_builder.h"
#include "support/sample_build_catalog.h"
#include "support/sample_pictures.h"
#include "support/stb_pictures.h"
#include "support/temp_folder.h"
#include "support/tga_builder.h"
#include "support/ui_package.h"

#include <fmt/format.h>

#include <set>
#include <stdexcept>
#include <tuple>

namespace wrn::test {
namespace {

// The entry type of the string table that holds a neighborhood's name and description, written by
// `writeMenuNeighborhood`.
constexpr std::uint32_t kNeighborhoodNames = 0x43545353;
// The entry type of the record that `neighborhoodIdEntry` builds.
constexpr std::uint32_t kNeighborhoodIdType = 0xAC8A7A2E;

// Picture instances of the menu's windows, in the menu's own group.
constexpr std::uint32_t kBeaconStrip = 0x49A01018;
constexpr std::uint32_t kTileBack = 0x49A01019;
constexpr std::uint32_t kPageButton = 0x49A0101A;
constexpr std::uint32_t kQuitButton = 0x49A0101B;
constexpr std::uint32_t kPreviewBack = 0x49A0101C;
constexpr std::uint32_t kSubHoodButton = 0x49A0101D;
constexpr std::uint8_t kPreviewBackColour[3] = {40, 40, 60};

// The parameter is a reference to an array of exactly three, so a colour with another number of
// channels doesn't compile. The raw texels serve both the TGA files here and the PNG of
// `sampleHoodPicture`.
std::vector<std::uint8_t> flatRgba(int width, int height, const std::uint8_t (&rgb)[3]) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
    return rgba;
}

// The TGA writer takes 16-bit sizes, so width and height must each lie within 0 to 65535 or the
// casts would change them.
std::vector<std::uint8_t> flatPicture(int width, int height, const std::uint8_t (&rgb)[3]) {
    return rgbaTgaFile(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
                       flatRgba(width, height, rgb));
}

// The backdrop: the menu colour inside an 11-pixel frame of a dark one, which fitting it never shows.
std::vector<std::uint8_t> backdropPicture() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kBackdropHeight; ++y) {
        for (int x = 0; x < kBackdropWidth; ++x) {
            // The right and bottom limits are inclusive: with a width of W the frame covers x = 0
            // to 10 and x = W - 11 to W - 1, eleven columns on each side.
            const bool frame = x < 11 || y < 11 || x >= kBackdropWidth - 11 || y >= kBackdropHeight - 11;
            const std::uint8_t dark[3] = {30, 30, 30};
            // Both choices are arrays of the same type, so the conditional yields the array itself
            // and the reference binds to it without a copy.
            const std::uint8_t(&rgb)[3] = frame ? dark : kMenuColour;
            rgba.insert(rgba.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
    }
    return rgbaTgaFile(kBackdropWidth, kBackdropHeight, rgba);
}

// Frames side by side, each `width` wide.
std::vector<std::uint8_t> stripPicture(int width, int height, const std::vector<std::array<std::uint8_t, 3>>& colours) {
    std::vector<std::uint8_t> rgba;
    // Texels are stored row by row, so every row has to run through all the colours before the
    // next begins. Four colours of width 40 give a picture 160 wide, whose first row is 40 texels
    // of each colour in turn.
    for (int y = 0; y < height; ++y) {
        for (const std::array<std::uint8_t, 3>& colour : colours) {
            for (int x = 0; x < width; ++x)
                rgba.insert(rgba.end(), {colour[0], colour[1], colour[2], 255});
        }
    }
    return rgbaTgaFile(static_cast<std::uint16_t>(width * colours.size()), static_cast<std::uint16_t>(height), rgba);
}

// A button's four states (normal, hovered, held, disabled) of one colour getting lighter, then grey.
std::vector<std::uint8_t> buttonPicture(int width, int height, std::array<std::uint8_t, 3> colour) {
    auto lighter = [&](int by) {
        std::array<std::uint8_t, 3> c{};
        // The sum is an int, so it is capped before it is narrowed to a byte; narrowing first
        // would wrap a bright channel round to a dark one. For the dialog button {200, 190, 150},
        // 40 more gives {240, 230, 190} and 80 more gives {255, 255, 230}.
        for (std::size_t i = 0; i < 3; ++i)
            c[i] = static_cast<std::uint8_t>(std::min(255, colour[i] + by));
        return c;
    };
    // The order of the frames is the order of the states, and the grey last one doesn't depend on
    // the button's colour.
    return stripPicture(width, height, {colour, lighter(40), lighter(80), {110, 110, 110}});
}

// Doubled braces print as single ones, so the result has the form image={group,instance}, both as
// eight hexadecimal digits. The callers insert it as an argument, whose braces fmt doesn't read
// again as placeholders.
std::string image(std::uint32_t instance) { return fmt::format("image={{{:08X},{:08X}}}", kMenuGroup, instance); }

// The arguments fill the placeholders by position, so a window added to or moved in the text needs
// its arguments added or moved to the same place in the list. Areas are left, top, right, bottom,
// which is why sizes are added to positions below. The windows 0xE1 and 0xE3 name no image: the
// instances of their pictures stand in the captions kUpperLeft and kLowerRight instead. Window
// 0x3000, unlike its two buttons, has no winflag_visible.
std::string mainMenuScript() {
    return fmt::format("<LEGACY iid=IGZWinGen id=0x1 area=(0,0,{},{}) winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinBMP id=0x0DA36C7D area=(0,0,{},{}) {}>\n"
                       "<LEGACY iid=IGZWinBMP id=0x00000ABC area=(368,24,432,88) {} winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x8D9DF6D4 area=(0,0,1,1)>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x1 area=(0,0,1,1) caption=\"kType=kPixelStrip\">\n"
                       "<LEGACY iid=IGZWinGen id=0x2 area=(0,0,1,1) caption=\"kFrameRate=4\">\n"
                       "</CHILDREN>\n"
                       "</CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x4DC1DCE2 area=(0,0,1,1)>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x1 area=(0,0,1,1) caption=\"kUpperLeft={:X}\">\n"
                       "<LEGACY iid=IGZWinGen id=0x2 area=(0,0,1,1) caption=\"kLowerRight={:X}\">\n"
                       "</CHILDREN>\n"
                       "<LEGACY iid=IGZWinBMP id=0xE1 area=({},{},{},{}) winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBMP id=0xE3 area=({},{},{},{}) winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinGen id=0x1006 area=({},{},{},{}) winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBtn id=0x1004 area=(40,230,80,270) {} winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBtn id=0x1005 area=(720,230,760,270) {} winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinGen id=0x8DC06B6A area=(660,0,800,60) winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinBtn id=0xA5 area=(20,10,120,50) {} winflag_visible=yes>\n"
                       "</CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x3000 area=(0,0,260,60)>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinBtn id=0xA3 area=(20,10,120,50) {} winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBtn id=0xA4 area=(140,10,240,50) {} winflag_visible=yes>\n"
                       "</CHILDREN>\n"
                       "</CHILDREN>\n",
                       kMenuWidth, kMenuHeight, kMenuWidth, kMenuHeight, image(kMenuBackdrop), image(kBeaconStrip),
                       kZoraPictures[0], kZoraPictures[1], kZoraLeft[0], kZoraTop, kZoraLeft[0] + kZoraWidth,
                       kZoraTop + kZoraHeight, kZoraLeft[1], kZoraTop, kZoraLeft[1] + kZoraWidth,
                       kZoraTop + kZoraHeight, kTileContainerX, kTileContainerY, kTileContainerX + kTileContainerWidth,
                       kTileContainerY + kTileContainerHeight, image(kPageButton), image(kPageButton),
                       image(kQuitButton), image(kQuitButton), image(kQuitButton));
}

// The picture 0xA1 and the button 0xA2 cover the same rectangle, so its four bounds are passed
// twice and must stay equal for the button to cover the whole picture.
std::string tileScript() {
    return fmt::format("<LEGACY iid=IGZWinGen id=0x100 area=(0,0,{},{}) {} winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinText id=0xA5 area=(8,4,172,24) font=default forecolor=(255,255,255) "
                       "align=center winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBMP id=0xA1 area=({},{},{},{}) winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBtn id=0xA2 area=({},{},{},{}) winflag_visible=yes>\n"
                       "</CHILDREN>\n",
                       kTileWidth, kTileHeight, image(kTileBack), kTilePictureLeft, kTilePictureTop, kTilePictureRight,
                       kTilePictureBottom, kTilePictureLeft, kTilePictureTop, kTilePictureRight, kTilePictureBottom);
}

std::string previewScript() {
    std::string subHoods;
    // The ids are listed because they don't run on by one in hexadecimal: 0x2010 comes after
    // 0x2009.
    const std::uint32_t buttons[4] = {0x2007, 0x2008, 0x2009, 0x2010};
    // Buttons are 40 wide with gaps of 8: the first spans x = 16 to 56, the last 160 to 200. That
    // width and the height of 40 match one frame of the picture stored for `kSubHoodButton`.
    for (int i = 0; i < 4; ++i)
        subHoods += fmt::format("<LEGACY iid=IGZWinBtn id=0x{:X} area=({},200,{},240) {} tips=yes tiptext=\"{}\" "
                                "winflag_visible=yes>\n",
                                buttons[i], 16 + 48 * i, 56 + 48 * i, image(kSubHoodButton), kSubHoodTips[i]);
    // The sub-neighborhood buttons are already formatted text and go in through the bare
    // placeholder after the description box, which makes them children of window 0x201. That
    // window is 480 by 360, and the areas of its children fit within this size.
    return fmt::format("<LEGACY iid=IGZWinGen id=0x200 area=(0,0,{},{}) winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x201 area=(160,120,640,480) {} winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinText id=0x2003 area=(16,12,464,36) font=default forecolor=(255,255,255) "
                       "winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBMP id=0x2001 area=(16,44,208,188) winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinTextEdit id=0x2002 area=(224,44,464,188) font=default "
                       "colorfontnormal=(230,230,230) highlightcolor=(60,90,200) colorfonthilited=(255,255,255) "
                       "caretcolor=(255,255,255) wrapped=yes winflag_visible=yes>\n"
                       "<CHILDREN>\n"
                       "<LEGACY iid=IGZWinGen id=0x2102 area=(0,0,10,144) winflag_visible=yes>\n"
                       "</CHILDREN>\n"
                       "{}"
                       "<LEGACY iid=IGZWinBtn id=0xB2 area=(264,300,354,340) {} winflag_visible=yes>\n"
                       "<LEGACY iid=IGZWinBtn id=0xB3 area=(364,300,454,340) {} winflag_visible=yes>\n"
                       "</CHILDREN>\n"
                       "</CHILDREN>\n",
                       kMenuWidth, kMenuHeight, image(kPreviewBack), subHoods, image(kQuitButton), image(kQuitButton));
}

std::vector<Text> menuTexts() {
    // Text numbers count from 1 and vector indexes from 0, hence the subtractions: text 0x34 sits
    // at index 0x33. The table is just long enough for its highest text, 0x3F, and the unused ones
    // stay empty so that the numbers hold.
    std::vector<Text> texts(0x3F, Text{1, ""});
    texts[0x34 - 1].text = kNoDescriptionText;
    texts[0x3F - 1].text = kTileTipText;
    return texts;
}

} // namespace

// A menu of a single window and its picture, stored under the same script key as the full menu of
// `sampleMenuEntries`, so one package can hold only one of the two.
std::vector<RawEntry> bareMenuEntries() {
    const std::string script =
        fmt::format("<LEGACY iid=IGZWinGen id=0x1 area=(0,0,{},{}) {} imagerect=(0,0,8,8) winflag_visible=yes>",
                    kMenuWidth, kMenuHeight, image(kBareMenuPicture));
    return {scriptEntry(kMenuGroup, kMainMenuScript, script),
            pictureEntry(kMenuGroup, kBareMenuPicture, flatPicture(8, 8, kMenuColour))};
}

std::vector<RawEntry> sampleMenuEntries() {
    // `stripPicture` takes std::array colours, so the plain arrays are copied over, one frame of
    // the strip for each beacon colour in their order.
    std::vector<std::array<std::uint8_t, 3>> beacon;
    for (const auto& colour : kBeaconColours)
        beacon.push_back({colour[0], colour[1], colour[2]});
    // Button frames have the size of the windows that show them in the main menu: 40 by 40 for the
    // page buttons, 100 by 40 for the quit button. The Zora pictures lie in a group of their own,
    // apart from the other menu pictures.
    return {scriptEntry(kMenuGroup, kMainMenuScript, mainMenuScript()),
            scriptEntry(kMenuGroup, kTileScript, tileScript()),
            scriptEntry(kMenuGroup, kPreviewScript, previewScript()),
            pictureEntry(kMenuGroup, kMenuBackdrop, backdropPicture()),
            pictureEntry(kMenuGroup, kBeaconStrip, stripPicture(kBeaconSide, kBeaconSide, beacon)),
            pictureEntry(kMenuGroup, kTileBack, flatPicture(kTileWidth, kTileHeight, kTileBackColour)),
            pictureEntry(kMenuGroup, kPageButton, buttonPicture(40, 40, {70, 110, 170})),
            pictureEntry(kMenuGroup, kQuitButton, buttonPicture(100, 40, {150, 60, 50})),
            pictureEntry(kMenuGroup, kPreviewBack, flatPicture(8, 8, kPreviewBackColour)),
            pictureEntry(kMenuGroup, kSubHoodButton, buttonPicture(40, 40, {60, 130, 80})),
            pictureEntry(kZoraPictureGroup, kZoraPictures[0], flatPicture(40, 55, kZoraColours[0])),
            pictureEntry(kZoraPictureGroup, kZoraPictures[1], flatPicture(40, 55, kZoraColours[1])),
            tableEntry(kMenuTextGroup, kMenuTextTable, menuTexts()),
            // The description boxes' scroll bar.
            editing::boxBarPictures()[0], editing::boxBarPictures()[1]};
}

// The game's message boxes: the edged frame and button pictures and the quit box's texts (group 0x7FA7DC7C:
// buttons in table 0x8E, messages in 0x99, the title as text 0x12 of table 0x1).
std::vector<RawEntry> dialogEntries() {
    constexpr std::uint32_t kDialogPictures = 0x499DB772;
    constexpr std::uint32_t kDialogTexts = 0x7FA7DC7C;
    std::vector<std::uint8_t> frame;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The edge is three texels wide on all sides, which leaves a middle of 18 by 18 in the
            // light colour.
            const bool edge = x < 3 || y < 3 || x >= 21 || y >= 21;
            frame.insert(frame.end(),
                         {static_cast<std::uint8_t>(edge ? 40 : 235), static_cast<std::uint8_t>(edge ? 50 : 225),
                          static_cast<std::uint8_t>(edge ? 120 : 190), 255});
        }
    // Seventeen empty texts come before the title so that it becomes text 0x12, the last of the
    // table.
    std::vector<Text> titles(0x12, {1, ""});
    titles.back().text = "Quit";
    // A message's place is its number: counted from 1, the three questions are texts 3, 5 and 7.
    // The empty ones between them keep those numbers and can't be dropped.
    const std::vector<Text> messages = {{1, ""},
                                        {1, ""},
                                        {1, "Are you sure you want to quit?"},
                                        {1, ""},
                                        {1, "Save this lot before you leave it?"},
                                        {1, ""},
                                        {1, "Save this lot before you quit?"}};
    return {pictureEntry(kDialogPictures, 0xA9500615, rgbaTgaFile(24, 24, frame)),
            pictureEntry(kDialogPictures, 0xA9500630, buttonPicture(60, 34, {200, 190, 150})),
            tableEntry(kDialogTexts, 0x8E, {{1, "OK"}, {1, "Cancel"}, {1, "Yes"}, {1, "No"}}),
            tableEntry(kDialogTexts, 0x99, messages), tableEntry(kDialogTexts, 0x1, titles)};
}

// The lot screens' pause frame, its corners and edges this thick; its top left corner of a colour of its own and
// the other pieces clear, so that the frame shows at (0, 0) only and covers nothing the program tests look at.
constexpr int kPauseCorner = 4;
// The colour of the frame's top left corner, opaque, while the other pieces get an alpha of 0.
constexpr panels::Colour kPauseColour{150, 120, 170, 255};

// Each helper returns a fresh list, so its entries can be moved out instead of copied. New sources
// of entries belong before the key check at the end, or they would go unchecked.
std::vector<RawEntry> sampleUiEntries() {
    std::vector<RawEntry> entries = sampleMenuEntries();
    for (RawEntry& entry : dialogEntries())
        entries.push_back(std::move(entry));
    for (RawEntry& entry : hood_ui::resources())
        entries.push_back(std::move(entry));
    for (RawEntry& entry : lot_ui::lotUiEntries())
        entries.push_back(std::move(entry));
    for (RawEntry& entry : panels::noteResources(panels::noteLayoutsText(), panels::kGameNoteConstants))
        entries.push_back(std::move(entry));
    entries.push_back(scriptEntry(lot_ui::kLotScriptGroup, panels::kNeedsBarScript, panels::needsBarText()));
    entries.push_back(panels::needNames());
    entries.push_back(
        scriptEntry(lot_ui::kLotScriptGroup, panels::kPauseFrameScript, panels::pauseFrameText(kPauseCorner)));
    for (RawEntry& entry : panels::needsPictures())
        entries.push_back(std::move(entry));
    std::vector<RawEntry> pause = panels::pausePictures(kPauseCorner);
    // The pictures keep their keys and only their bytes are replaced. Piece 0 is the top left
    // corner; every piece is 4 by 4 texels.
    for (std::size_t piece = 0; piece < pause.size(); ++piece) {
        const panels::Colour clear{0, 0, 0, 0};
        pause[piece].bytes = panels::solidPicture(kPauseCorner, kPauseCorner, piece == 0 ? kPauseColour : clear);
        entries.push_back(std::move(pause[piece]));
    }
    for (RawEntry& entry : sample::buildCatalogUiEntries())
        entries.push_back(std::move(entry));
    entries.push_back(sampleDragArrow());
    // Entries come from many modules that choose their keys independently. A key is the type,
    // group and instance together, so two entries may share an instance if their type or group
    // differs. The first repeated key throws and names itself, before `writeSampleUi` has written
    // anything.
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> keys;
    for (const RawEntry& entry : entries)
        if (!keys.emplace(entry.type, entry.group, entry.instance).second)
            throw std::runtime_error(fmt::format("the sample UI writes {:08X} {:08X} {:08X} twice", entry.type,
                                                 entry.group, entry.instance));
    return entries;
}

void writeSampleUi(const std::filesystem::path& install) {
    const std::filesystem::path ui = install / "Base/TZData/Res/UI";
    writePackage(ui / "ui.package", sampleUiEntries());
    writeSampleCursors(install);
    // The style is called "default" because the text windows of the scripts here ask for
    // font=default.
    writeFile(ui / "Fonts/FontStyle.ini", "[Font Styles]\ndefault = Noto Sans, 11\n");
    writeFile(ui / "Fonts/NotoSans.mxf", mxfFile(notoSansRegular(), 0x5A));
}

void writeMenuNeighborhood(const std::filesystem::path& neighborhoods, const MenuNeighborhood& neighborhood) {
    const std::filesystem::path folder = neighborhoods / neighborhood.folder;
    // A copy, so the caller's records stay as they are when the names are added.
    std::vector<RawEntry> entries = neighborhood.records;
    // The name is text 1 and the description text 2 of the table. It takes group 0 and instance 1
    // of its type, a key the given records must leave free, as no check for repeated keys runs
    // here.
    entries.push_back(
        {kNeighborhoodNames, 0, 1, 0, stringTable({{1, neighborhood.name}, {1, neighborhood.description}}), {}, {}});
    writePackage(folder / (neighborhood.folder + "_Neighborhood.package"), std::move(entries));
    // A neighborhood without a video or a picture gets no file for it rather than an empty one.
    // With the folder "N001" the files are N001/N001_Neighborhood.package, .reia and .png.
    if (!neighborhood.video.empty())
        writeFile(folder / (neighborhood.folder + "_Neighborhood.reia"), neighborhood.video);
    if (!neighborhood.picture.empty())
        writeFile(folder / (neighborhood.folder + "_Neighborhood.png"), neighborhood.picture);
}

RawEntry neighborhoodIdEntry(const std::string& name, std::uint32_t id, std::uint32_t type,
                             const std::string& secondName, std::uint32_t kind) {
    ByteBuilder record;
    // The order of the calls is the layout of the record, so fields can't be reordered. The id is
    // written here and used as the entry's instance too, which keeps the two equal.
    record.u32(9).text32(name).u32(id).u32(type).text32(secondName).u32(0).u32(0).u32(kind).u32(0);
    return {kNeighborhoodIdType, 0, id, 0, record.bytes, {}, {}};
}

std::vector<std::uint8_t> sampleHoodVideo() {
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (const auto& colour : kHoodVideoColours)
        colours.push_back({colour[0], colour[1], colour[2]});
    return flatVideo(kHoodVideoSide, kHoodVideoSide, 2, 1, colours);
}

// 64 by 48 texels of one opaque colour, as a PNG where the menu's own pictures are TGA.
std::vector<std::uint8_t> sampleHoodPicture() { return stbPng({64, 48, flatRgba(64, 48, kHoodPictureColour)}); }

void writeSampleHoodPictures(const std::filesystem::path& neighborhoodFolder) {
    // The file names repeat the folder's last component, as in `writeMenuNeighborhood`. The path
    // must not end in a separator, since filename() would then be empty and the files would be
    // called "_Neighborhood".
    const std::string name = neighborhoodFolder.filename().string();
    writeFile(neighborhoodFolder / (name + "_Neighborhood.reia"), sampleHoodVideo());
    writeFile(neighborhoodFolder / (name + "_Neighborhood.png"), sampleHoodPicture());
}

} // namespace wrn::test
