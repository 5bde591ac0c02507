#pragma once

#include "app/options/audio_options_panel.h"
#include "app/options/game_options_panel.h"
#include "app/options/graphics_options_panel.h"
#include "app/options/options_menu.h"
#include "app/widgets/description_box.h"
#include "formats/nhood/nhood_lot.h"
#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::content {
class UiData;
}

namespace wrn::ui {
class Screen;
struct Window;
} // namespace wrn::ui

namespace app {

// The neighborhood view's screen: the root window with its bottom bar, the families and lots bins, the options
// box, the lot tag and the lot card with its glows, built from the game's UI scripts on the game's screen. What it
// shows of the save folder is gathered first, off the main thread, by `read`, and handed over whole to `open`.
// Main thread only, but for `read`.
class NeighborhoodUi {
public:
    enum class Bin { none = 0, families = 1, lots = 2 };

    // One picture strip of a bin: its window and its picture slots, left to right (-1 for none).
    struct Strip {
        std::int32_t window = -1;
        std::vector<std::int32_t> items;
    };

    // Everything a lot's card and tag show. A card owns its texts and pictures; cards are moved, never shared.
    struct LotCard {
        struct Tenant {
            std::string familyName;
            std::int64_t funds = 0;
            bool atHome = false; // only then can the apartment be entered
            std::uint32_t apartmentLot = 0;
            std::vector<wrn::tga::Pixels> portraits; // first 8 members, 36 x 36, straight alpha; width 0 for none
        };

        bool community = false;
        std::string name;
        std::string familyName;
        std::string description;
        wrn::tga::Pixels familyPicture;
        bool markedForSale = false;
        std::optional<std::int64_t> worth;
        std::optional<std::int64_t> price;
        bool apartmentBuilding = false;
        std::vector<std::optional<Tenant>> tenants; // one per apartment record, empty where nobody lives
        std::uint32_t apartments = 0;               // at most 4
        std::int64_t rentFrom = 0;
        std::int64_t rentTo = 0;
    };

    using Cards = std::map<std::uint32_t, LotCard>;

    // What the neighborhood build gathers for the screen.
    struct Content {
        std::vector<wrn::tga::Pixels> familyPictures;  // homeless families with members, by record instance
        std::vector<wrn::tga::Pixels> catalogPictures; // the save folder's lot catalog, greatest name first
        std::vector<std::uint32_t> livedInLots;
        Cards cards;
    };

    // Runs on any thread and touches no screen. Throws when the neighborhood package or a family record can't be
    // read, or an existing thumbnails package can't be opened.
    static Content read(const std::filesystem::path& neighborhoodFolder, const std::filesystem::path& saveFolder);

    // What `clicked` asks of the game.
    enum Action : std::int32_t {
        kNothing = 0,
        kChooseNeighborhood = 1,
        kEnterLot = 2, // enter lotToEnter(), after hiding the card
        kQuitBox = 3,
        kGameOptionsChanged = 4,
        kGraphicsOptionsChanged = 5,
        kAudioOptionsChanged = 6,
        kToggleNight = 7,
    };

    // Removes no window from the screen at its end.
    NeighborhoodUi(wrn::ui::Screen& screen, wrn::content::UiData& ui, std::int32_t width, std::int32_t height);

    void open(const std::filesystem::path& neighborhoodFolder, std::string_view name, Content content);
    void close();
    void setSize(std::int32_t newWidth, std::int32_t newHeight);
    void showBin(Bin shown);
    void showOptions(bool show);
    // 1 and 2 turn the camera one way and the other, 3 and 4 zoom; 0 for none held.
    std::int32_t heldCameraButton() const;
    std::int32_t clicked(std::int32_t window);
    // The lot (or apartment) the card's enter button enters; 0 for none.
    std::uint32_t lotToEnter() const;
    void chooseApartment(std::int32_t apartment);
    // Hides every window of the screen, or brings back what the first hiding found.
    void hideAll(bool hide);
    bool clickable(std::uint32_t lot) const;
    bool forSale(std::uint32_t lot) const;

    // The tag over the lot under the mouse at (x, y); a lot without a card hides it.
    void showTag(std::uint32_t lot, std::int32_t x, std::int32_t y);
    // The lot's card beside (x, y), with its glow and the pointer glow towards (x, y).
    void showCard(std::uint32_t lot, std::int32_t x, std::int32_t y);
    // The pointer glow towards the lot's point, drawn again only when the point moved.
    void setCardPoint(std::int32_t x, std::int32_t y);
    void hideCard();

    // One line slot of the tag: a text window in each of the two fonts and a bullet.
    struct TagSlot {
        std::int32_t text = -1;
        std::int32_t priceText = -1;
        std::int32_t bullet = -1;
    };

private:
    void layoutStrip(Strip& strip, const std::vector<wrn::tga::Pixels>& pictures);
    void openBins(const std::filesystem::path& neighborhoodFolder, Content& content);
    void openOptionsBox();
    void makeCardWindows();
    void makeTag();
    void buildTagLines(const LotCard& card);
    void showForSale(const LotCard& card);
    void showApartments(const LotCard& card);
    void showApartmentRow(std::int32_t part, std::int32_t k, const LotCard& card);
    void showGlow(std::int32_t window, wrn::tga::Pixels picture, std::int32_t x, std::int32_t y);
    void showCardGlow();
    void clearApartmentZora();
    std::string text(std::uint32_t instance, std::uint32_t number);
    void checkBarButtons(std::uint32_t id, bool checked);
    bool inBar(std::int32_t window) const;
    const LotCard* cardOf(std::uint32_t lot) const;

    wrn::ui::Screen& screen;
    wrn::content::UiData& ui;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t root = -1;
    std::int32_t familiesBin = -1;
    std::int32_t lotsBin = -1;
    std::int32_t card = -1;
    std::int32_t optionsBox = -1;
    std::int32_t cardGlow = -1;
    std::int32_t pointerGlow = -1;
    std::int32_t cardFrame = -1;
    std::array<float, 4> frameRect{}; // left, top, right, bottom of the card frame, screen units
    wrn::tga::Pixels glowPicture;
    std::array<std::int32_t, 2> glowOrigin{};
    std::array<std::int32_t, 2> cardPoint{};

public:
    OptionsMenu optionsMenu{screen}; // on the options box; its pages open and close it
    // Its pages; the game copies the lot screens' settings in.
    GameOptionsPanel gameOptions{screen, optionsMenu};
    AudioOptionsPanel audioOptions{screen, optionsMenu};
    GraphicsOptionsPanel graphicsOptions{screen, optionsMenu};

private:
    std::vector<std::pair<std::int32_t, bool>> hiddenWindows; // (window, was shown)
    std::int32_t tag = -1;
    std::int32_t tagIcon = -1;
    std::vector<TagSlot> tagLines;
    std::uint32_t tagLot = 0;
    std::int32_t bar = -1;
    Strip familiesStrip;
    Strip lotsStrip;
    std::vector<wrn::tga::Pixels> familyPictures;
    std::vector<wrn::tga::Pixels> catalogPictures;

public:
    Bin bin = Bin::none;
    std::vector<std::uint32_t> livedInLots;

private:
    Cards cards;

public:
    std::uint32_t shownLot = 0;
    // The card's family description, a 1000-character box; while its part is shown the game drives it.
    DescriptionBox familyText;
    bool familyTextShown = false;

private:
    std::int32_t chosenApartment = 0; // 1 to 4, 0 for none

    friend struct NeighborhoodUiProbe;
};

namespace neighborhood_ui_detail {

// Save-folder pictures bigger than this on a side stay empty: a small file must not claim gigabytes.
inline constexpr std::uint32_t kMaxSavedPictureSide = 1024;
inline constexpr std::uint32_t kMaxFamilyInstance = 32736; // from here on, the game's own families
inline constexpr std::uint32_t kThumbnailType = 0x8C3CE95A;

// The folder's own name: the last part of its path.
std::string folderName(const std::filesystem::path& folder);
// folder/"Thumbnails"/(name + "_FamilyThumbnails.package").
std::filesystem::path thumbnailsPackage(const std::filesystem::path& neighborhoodFolder);
// Whether the path is a regular file itself, a final link not followed; never throws.
bool isPlainFile(const std::filesystem::path& path);

// A lot's value from its own package; `global21` receives the lot's simulator global 21 when given.
std::optional<std::int32_t> lotValue(const std::filesystem::path& neighborhoodFolder,
                                     const wrn::nhood::LotDescription& description, std::int16_t* global21);

// The cards made from the records of an open neighborhood package; the folder is asked only for lot values,
// character files and portraits. Noted families by lot go to `families` when given. Errors are logged; a record
// that can't be read gives an empty map.
NeighborhoodUi::Cards cardsFromPackage(wrn::dbpf::Package& package, const std::filesystem::path& neighborhoodFolder,
                                       std::map<std::uint32_t, std::uint32_t>* families = nullptr);
// All cards of the neighborhood folder with their family pictures; never throws.
NeighborhoodUi::Cards lotCards(const std::filesystem::path& neighborhoodFolder);

inline constexpr std::uint32_t kScriptGroup = 0xA99D8A11; // the screen's UI scripts

// The card's parts; a part's frame is its id | 1.
inline constexpr std::uint32_t kForSalePart = 0xD000;
inline constexpr std::uint32_t kFamilyPart = 0xA000;
inline constexpr std::uint32_t kCommunityPart = 0xE000;
inline constexpr std::uint32_t kApartmentsPart = 0xD0000; // rows 0xD0000 + 256 k, k = 1 to 4

// The sub-neighborhoods whose controls come in versions, by the file a neighborhood folder holds for each.
inline constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> kSubNeighborhoods{{
    {8, "Vacation"},
    {0x10000003, "Suburb"},
    {6, "Downtown"},
    {4, "University"},
}};

// Keeps one version of each control the window holds several times: the first of a fixed id, else the shown copy
// the neighborhood's sub-neighborhood files choose.
void chooseVersions(wrn::ui::Screen& screen, std::int32_t window, const std::filesystem::path& neighborhoodFolder,
                    const std::vector<std::uint32_t>& fixedIds);
std::vector<std::int32_t> childrenWithId(const wrn::ui::Screen& screen, std::int32_t window, std::uint32_t id);
// The first descendant, depth first, whose text ends with ":tl" or ":bl"; -1 for none.
std::int32_t anchorMark(const wrn::ui::Screen& screen, std::int32_t window);
// The window's place summed with all its ancestors'.
std::array<std::int32_t, 2> absolutePlace(const wrn::ui::Screen& screen, std::int32_t window);
// A window made in code: its kind, painted over (0, 0, 1, 1), shown, then the extra pairs.
wrn::ui::Window tagWindow(std::string_view kind, std::vector<std::pair<std::string, std::string>> extra);
// The first "%s" of the text takes `from`, the next one `to`.
std::string rentText(std::string_view format, std::int64_t from, std::int64_t to);
// The card's x beside the point: right of it in the screen's left half, left of it in the right half.
std::int32_t cardX(std::int32_t x, std::int32_t cardWidth, std::int32_t screenWidth);

// A glow picture and its screen place; an empty picture draws nothing.
struct Glow {
    wrn::tga::Pixels picture;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

inline constexpr int kGlowStrength = 112; // alpha of 255
inline constexpr double kGlowFade = 24;
inline constexpr double kGlowInset = 6;
inline constexpr double kGlowRadiusLimit = 30;

// The soft glow round the card frame (left, top, right, bottom), cut at the screen's edges.
Glow cardGlowPicture(const std::array<float, 4>& frame, std::int32_t screenWidth, std::int32_t screenHeight);
// The soft triangle from the point to where its lines touch the card glow's rounded rectangle, drawn so that over
// the card glow (its picture at its origin) the two give the larger of their alphas.
Glow pointerGlowPicture(const std::array<float, 4>& frame, std::int32_t x, std::int32_t y, const wrn::tga::Pixels& card,
                        const std::array<std::int32_t, 2>& cardOrigin, std::int32_t screenWidth,
                        std::int32_t screenHeight);

} // namespace neighborhood_ui_detail

} // namespace app
