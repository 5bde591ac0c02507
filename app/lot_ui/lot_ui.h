#pragma once

#include "app/catalog/build_panel.h"
#include "app/catalog/buy_panel.h"
#include "app/catalog/design_dialog.h"
#include "app/lot_ui/lot_ui_seams.h"
#include "app/lot_ui/portrait_set.h"
#include "app/lot_ui/portrait_windows.h"
#include "app/lot_ui/skewer.h"
#include "app/options/audio_options_panel.h"
#include "app/options/game_options_panel.h"
#include "app/options/graphics_options_panel.h"
#include "app/options/options_menu.h"
#include "app/panels/live_panel.h"
#include "app/panels/notification_stack.h"
#include "app/panels/pause_frame.h"
#include "app/panels/queue_panel.h"
#include "content/build_scripts/build_scripts.h"
#include "content/catalog/covering_catalog.h"
#include "content/catalog/covering_colors.h"
#include "content/catalog/object_thumbnails.h"
#include "content/catalog/recolour_catalog.h"
#include "content/install/installed_packs.h"
#include "content/ui/ui_data.h"
#include "content/wants/wants.h"
#include "sim/core/tick_pacer.h"
#include "ui/screen/screen.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::sim {
class CodeSource;
}

namespace app {

class LotLife;

// The screens over a played lot, built from the game's own UI scripts on the one UI screen: the control panel
// with its mode buttons, the live, pet, options, buy, build and held-object panels, the neighborhood strip, the
// wall-mode menu and the version label. The game controller owns one for the whole run, writes the state fields
// below before it asks, and carries out the action a click returns. Main thread only.
class LotUi {
public:
    enum Mode : std::int32_t { live = 0, buy = 1, build = 2, options = 3 };

    enum Tool : std::int32_t {
        hand = 0,
        design = 1,
        eyedropper = 2,
        sledgehammer = 3,
        walls = 4,
        floors = 5,
        wallPaint = 6,
        stairs = 7,
        platforms = 8,
        levelling = 9,
        sculpting = 10,
    };

    // What a click asks the game controller to do.
    enum class Action : std::uint8_t {
        none = 0,
        toNeighborhood = 1,
        quit = 2,
        save = 3,
        togglePause = 4,
        unpause = 5,
        speedNormal = 6,
        speedHigh = 7,
        speedUltra = 8,
        leaveLive = 9,
        backToLive = 10,
        gameOptionsChanged = 11,
        graphicsOptionsChanged = 12,
        audioOptionsChanged = 13,
        rewardsOpened = 14,
        rewardsClosed = 15,
        zoraClicked = 16,
        trackZora = 17,
        showSubject = 18,
        closeNotification = 19,
        sellHeld = 20,
        handTool = 21,
        buyTool1 = 22,
        buyTool2 = 23,
        buyTool3 = 24,
        dayNight = 25,
        cameraKind1 = 26,
        cameraKind2 = 27,
        undo = 28,
        redo = 29,
        storeyUp = 30,
        storeyDown = 31,
        setWallMode = 32,
        toggleCeilings = 33,
        chooser = 34,
    };

    // A picture the game controller draws for the lot UI and hands back with `setDrawnPicture`.
    struct PictureToDraw {
        std::uint32_t guid = 0; // the object whose catalog thumbnail is wanted; 0 for a recoloured object
        std::string model;      // the model and part to recolour, empty for a thumbnail
        std::string subset;
        std::string material;
        std::uint32_t cacheGroup = 0; // the keys the drawing is kept under in a thumbnails file
        std::uint32_t cacheKey = 0;
        std::vector<std::pair<std::string, std::string>> overrides; // (material, subset) pairs to draw with
        bool forDescription = false;                                // the large picture of a catalog description
    };
    // Whether the household can pay for an object, by GUID.
    using Affords = std::function<bool(std::uint32_t)>;
    using SharedPicture = std::shared_ptr<const wrn::tga::Pixels>;

    // Script group and instances.
    static constexpr std::uint32_t kScriptGroup = 0xA99D8A11;
    static constexpr std::uint32_t kControlScript = 0x4905F85B;
    static constexpr std::uint32_t kLiveScript = 0x49060005;
    static constexpr std::uint32_t kPetScript = 0xFEED2000;
    static constexpr std::uint32_t kOptionsScript = 0x49060001;
    static constexpr std::uint32_t kBuyScript = 0x49060004;
    static constexpr std::uint32_t kBuildScript = 0x49060003;
    static constexpr std::uint32_t kHeldScript = 0x49060007;
    static constexpr std::uint32_t kHoodScript = 0x0BB40010;
    static constexpr std::uint32_t kTextGroup = 0x7FA7DC7C;
    static constexpr std::uint32_t kHoodTips = 0xBB41; // STR#: 75 unfold the strip, 76 fold it

    // Control ids.
    static constexpr std::uint32_t kHoodStrip = 0x46BE0001;
    static constexpr std::uint32_t kHoodToggle = 0x46BE0000;
    static constexpr std::uint32_t kHoodToggleButton = 0x46000005;
    static constexpr std::uint32_t kClock = 0x37D82A93;
    static constexpr std::uint32_t kPause = 0x27D7258F;
    static constexpr std::uint32_t kSpeedNormal = 0x57E01CC1;
    static constexpr std::uint32_t kSpeedHigh = 0x37E01CC3;
    static constexpr std::uint32_t kSpeedUltra = 0x47E01CC5;
    static constexpr std::uint32_t kFunds = 0x3000;
    static constexpr std::uint32_t kWallMenu = 0x4000;
    static constexpr std::uint32_t kWallMenuArea = 5;
    static constexpr std::array<std::uint32_t, 4> kCameraButtons{0x1001, 0x1000, 0x1002, 0x1003};
    static constexpr std::uint32_t kLiveButton = 0x37D97B25;
    static constexpr std::uint32_t kBuyButton = 0x67D97B2A;
    static constexpr std::uint32_t kBuildButton = 0x77D97B28;
    static constexpr std::uint32_t kOptionsButton = 0x67D97B2F;
    static constexpr std::uint32_t kHouseholdButton = 0x27D97B2D;
    static constexpr std::uint32_t kStoreyUp = 0x2001;
    static constexpr std::uint32_t kStoreyDown = 0x2000;
    static constexpr std::uint32_t kCeilings = 0x7000;
    static constexpr std::uint32_t kWallModeButton = 0x1100; // to 0x1103, one per wall mode
    static constexpr std::uint32_t kPortraitFrame = 0x4BDEFFA4;
    static constexpr std::uint32_t kLiveExtra = 0x1320BD2F;
    static constexpr std::uint32_t kPetsBackground = 0xA94E97E3;
    static constexpr std::uint32_t kPeopleBackground = 0xA94E97E4;
    static constexpr std::uint32_t kPetKept = 0x7235F4C7;
    static constexpr std::uint32_t kOptionsNeighborhood = 0xA210;
    static constexpr std::uint32_t kOptionsQuit = 0xA220;
    static constexpr std::uint32_t kOptionsSave = 0xA230;
    static constexpr std::uint32_t kOptionsHidden = 0xA211;
    static constexpr std::uint32_t kHeldSell = 2;
    static constexpr std::uint32_t kTrackedMarker = 0x4BDEFFAA; // in the portrait frame
    static constexpr std::uint32_t kHeldText = 0x880005;        // STR# 0x88, text 5: the sale's "%s"
    static constexpr std::uint32_t kVersionLabel = 0x12345678;

    LotUi(wrn::ui::Screen& screen, std::int32_t width, std::int32_t height);
    LotUi(const LotUi&) = delete;
    LotUi& operator=(const LotUi&) = delete;

    void setFolders(wrn::content::UiData& uiData, std::filesystem::path installFolder,
                    std::vector<wrn::content::Product> products, const std::filesystem::path& saveFolder);
    void setObjectThumbnails(std::filesystem::path folder);

    // One step of loading; nothing once loaded.
    void load();
    void open();
    void close();
    void setSize(std::int32_t newWidth, std::int32_t newHeight);
    void setMode(std::int32_t m);
    void setFamily(bool on);
    void hideForFreeCamera(bool hide);
    void showLivePanel(bool show);
    void showPetsBackground(bool pets);
    void showHoodPanel(bool show);
    void showHoodStrip(bool show);
    void setNeighborhood(std::string_view name);
    void openWallMenu();
    void closeWallMenu();
    void showWallMode(std::int32_t wallMode);
    void showStoreyLimits(bool canGoUp, bool canGoDown);
    void showCeilings(bool on);
    // 1 to 4 while the first to fourth camera button is held, else 0.
    int heldCameraButton() const;
    // The buy or build panel's tool buttons, slot by slot (hand, tools 1-3, day/night, camera kinds, undo, redo);
    // empty outside those modes.
    std::span<const std::uint32_t> sharedButtons() const;
    int left(int handle) const;
    int top(int handle) const;
    // Moves the window so that its ":bl" marker lands on the control panel's control the marker names.
    void anchor(int window);
    // The version label, shown in a release build only while testing cheats are on.
    void setUpVersion(bool release);

    // Input.
    Action clicked(int handle);
    Action rightClicked(int handle, LotLife* lotLife, bool redraw);
    void mouseMoved(int x, int y);
    Action modeKey(std::int32_t m);
    // A press or release; a release on the queue icon that was pressed cancels that interaction.
    void mouseButton(int x, int y, bool down, LotLife& lotLife);

    // Once a lot frame: the clock, money, panels, portrait, household and queue from the live lot.
    void showLife(LotLife& lotLife);
    void show(const std::string& clock, wrn::sim::Speed speed, bool paused, std::int32_t funds);
    void showHeld(LotLife& lotLife);
    void showBuyTools();
    // The household the game controller sorted, with the portraits it drew.
    void showHousehold(std::vector<Skewer::Member> members);
    void setPortrait(std::int16_t zora, const wrn::tga::Pixels& pixels);
    void showTracked(std::int16_t zora);
    void showNames(LotLife& lotLife, std::int16_t selectedZora);
    void showQueue(LotLife& lotLife, std::int16_t zora);
    std::string fullName(LotLife& lotLife, std::int16_t zora);

    // Once a lot frame: fills the buy and build catalogs when first needed and runs the open grid. The overloads
    // over a code source are the same steps without a live lot.
    void showCatalogs(LotLife& lotLife);
    void showCatalogs(wrn::sim::CodeSource& source, const Affords& affords);
    void showCatalog(LotLife& lotLife, CatalogGrid& grid);
    void showCatalog(wrn::sim::CodeSource& source, CatalogGrid& grid, const Affords& affords);

    // An object's picture fitted into width × height (height 0: square), cached, a missing one too; null for none.
    // The picture stays whole for as long as the caller holds it, whatever the cache drops meanwhile.
    SharedPicture objectPicture(LotLife& lotLife, std::uint32_t guid, std::uint32_t pictureWidth,
                                std::uint32_t pictureHeight = 0, std::uint32_t graphic = 0);
    SharedPicture objectPicture(wrn::sim::CodeSource& source, std::uint32_t guid, std::uint32_t pictureWidth,
                                std::uint32_t pictureHeight = 0, std::uint32_t graphic = 0);
    // From the game's files, the thumbnails file or an earlier drawing; else a drawing is asked for and none given.
    std::optional<wrn::tga::Pixels> objectImage(LotLife& lotLife, std::uint32_t guid, std::uint32_t graphic);
    std::optional<wrn::tga::Pixels> objectImage(wrn::sim::CodeSource& source, std::uint32_t guid,
                                                std::uint32_t graphic);
    // A career object's icon at 24 × 24, cached; null for none.
    SharedPicture careerIcon(LotLife& lotLife, std::uint32_t guid);
    SharedPicture careerIcon(wrn::sim::CodeSource& source, std::uint32_t guid);
    // Forgets the object's pictures and asks for it to be drawn anew, whatever the thumbnails file holds.
    void redrawPicture(std::uint32_t guid);
    // The next picture the game controller should draw, one at a time.
    std::optional<PictureToDraw> pictureToDraw();
    void setDrawnPicture(PictureToDraw request, std::optional<wrn::tga::Pixels> picture);

    // A neighbor's portrait from the first source that has one; null while loading, wanted or without any. The
    // picture stays whole for as long as the caller holds it, whatever the sets do meanwhile.
    std::shared_ptr<const wrn::tga::Pixels> targetPicture(PortraitSet& set, LotLife& lotLife, std::int16_t neighbor);
    void setDrawnPortrait(std::int16_t neighbor, std::optional<wrn::tga::Pixels> picture);

    // The selected Zora's or pet's panel fed from the live lot once a frame, and the records it is fed.
    // The balloon a Zora shows for a want or fear.
    struct BalloonWant {
        std::string key;                         // what the balloon effect's thumbnail is known by
        std::int16_t zora = 0;                   // the neighbor the game draws into the balloon, 0 none
        std::optional<wrn::tga::Pixels> picture; // 128 × 128
        std::optional<wrn::tga::Pixels> background;
    };
    void showZoraPanel(LotLife& lotLife, std::int16_t zora);
    void showPetPanel(LotLife& lotLife, std::int16_t pet);
    RewardsPanel::Zora rewardsOf(LotLife& lotLife, std::int16_t zora);
    // The same over person data given apart, of any length: an entry past its end reads 0.
    RewardsPanel::Zora rewardsOf(LotLife& lotLife, std::int16_t zora, Cells personData);
    std::vector<MemoriesPage::Memory> panelMemories(LotLife& lotLife, std::int16_t zora);
    // The aspiration and career reward lists, each by the points its rewards need; kept until
    // `setObjectThumbnails`.
    void buildRewardLists(wrn::sim::CodeSource& source);
    std::vector<RelationshipsPanel::Person> panelRelationships(LotLife& lotLife, std::int16_t zora);
    AspirationPopup::Content aspirationPopupContent(LotLife& lotLife, std::int16_t zora);
    AspirationPopup::Content aspirationPopupContent(LotLife& lotLife, std::int16_t zora, Cells personData);
    // One entry per want, in order; an unknown want keeps only its id, target and hold.
    std::vector<WantsPanel::Want> panelWants(LotLife& lotLife, const std::vector<wrn::swaf::Want>& wants);
    // The entry's title, text and tip.
    void wantPopupTexts(LotLife& lotLife, const wrn::swaf::Want& want, const wrn::content::WantDefinition& definition,
                        WantsPanel::Want& entry);
    BalloonWant balloonWant(LotLife& lotLife, const wrn::swaf::Want& want);
    std::optional<wrn::tga::Pixels> balloonObjectPicture(LotLife& lotLife, std::uint32_t guid, std::uint32_t graphic);
    std::optional<wrn::tga::Pixels> balloonMemoryPicture(LotLife& lotLife, std::uint32_t guid);
    // Nothing while the portrait loads.
    std::optional<wrn::tga::Pixels> balloonPortrait(LotLife& lotLife, std::int16_t zora);

    // Once a lot frame with its seconds: the world's notifications as bubbles; those whose time is up leave its
    // list.
    void showNotifications(LotLife& lotLife, double time);
    // Carries out `closeNotification`: the clicked bubble's notification leaves the world's list.
    void closeClickedNotification(LotLife& lotLife);
    // A message dialog's picture, 40 × 40: the neighbor's portrait, else the object's picture; none for neither.
    std::optional<wrn::tga::Pixels> messagePicture(LotLife& lotLife, std::int16_t zora, std::uint32_t guid);
    // The stack's answers for one frame; `notificationHeld` keeps the pictures it is handed until the frame ends.
    NotificationStack::Look notificationLook(LotLife& lotLife);

    // Members in the order of their life: the screen first, what is found on it after.
    wrn::ui::Screen& screen;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool testingCheats = false;
    int controlPanel = -1;
    int livePanel = -1;
    int optionsPanel = -1;
    int buyPanel = -1;
    int buildPanel = -1;
    int heldPanel = -1;
    std::uint32_t heldObject = 0;
    std::uint32_t shownHeld = 0;
    bool shownHeldInBuild = false;
    bool canUndo = false;
    bool canRedo = false;
    bool handBusy = false;
    Tool tool = hand;
    bool cameraKindOne = false;
    bool cameraKindTwo = false;
    DesignDialog designDialog; // closed (window -1) until the player recolours an object
    std::int32_t mode = live;
    int petPanel = -1;
    bool petShown = false;
    int versionLabel = -1;
    std::int32_t loadStage = 0;
    int fundsLabel = -1;
    int wallMenu = -1;
    int liveClock = -1;
    int livePause = -1;
    int liveSpeedNormal = -1;
    int liveSpeedHigh = -1;
    int liveSpeedUltra = -1;
    int petClock = -1;
    int petPause = -1;
    int petSpeedNormal = -1;
    int petSpeedHigh = -1;
    int petSpeedUltra = -1;
    std::array<int, 4> cameraButtons{-1, -1, -1, -1};
    std::int32_t shownWallMode = 0;
    std::int32_t pickedWallMode = 0;
    int hoodPanel = -1;
    int hoodStrip = -1;
    int hoodToggle = -1;
    std::string hoodTipTemplate;
    LivePanel liveZora;              // the selected Zora's tabs and pages, on `livePanel`
    PetPanel livePet;                // the selected pet's, on `petPanel`
    BuyPanel buyModePanel;           // buy mode's categories and catalog grid, on `buyPanel`
    BuildPanel buildModePanel;       // build mode's, on `buildPanel`
    OptionsMenu optionsMenu{screen}; // on the options panel; its pages open and close it
    // Its pages, read when the folders are set.
    GameOptionsPanel gameOptions{screen, optionsMenu};
    AudioOptionsPanel audioOptions{screen, optionsMenu};
    GraphicsOptionsPanel graphicsOptions{screen, optionsMenu};
    bool hiddenForFreeCamera = false;
    std::int32_t modeBeforeFreeCamera = live;
    bool hasFamily = false;
    std::int16_t clickedZora = 0;
    std::int16_t clickedSubject = 0;
    std::int16_t clickedNotification = 0;
    bool notificationClosing = false;
    NotificationStack notifications; // its portraits are the two notification sets below
    // The household, the live controls and the portraits.
    Skewer skewer;
    QueuePanel queuePanel;
    PauseFrame pauseFrame; // around the whole screen while the game is paused
    int pressedQueueItem = -1;
    bool queueItemPressed = false;
    bool rewardsPaused = false;
    bool pauseBlinkOn = false;
    bool wasPaused = false;
    std::chrono::steady_clock::time_point lastBlink{};
    std::optional<std::int32_t> shownFunds; // what the funds control shows
    std::function<std::chrono::steady_clock::time_point()> steadyClock = std::chrono::steady_clock::now;
    std::map<std::int16_t, wrn::tga::Pixels> householdPortraits;
    std::int32_t shownPortraitZora = -1;
    PortraitWindows portraitWindows;
    std::int16_t trackedZora = 0;
    std::optional<bool> trackedMarker;
    std::vector<std::int32_t> namesKey;
    std::vector<std::int32_t> namesScratch;
    PortraitSet balloonPortraits{128};
    PortraitSet notificationPortraits{0};
    PortraitSet notificationSmallPortraits{40};
    std::vector<SharedPicture> notificationHeld; // the pictures handed to the notification stack this frame
    PortraitSet wantPortraits{44};
    PortraitSet relationshipPortraits{56};
    PortraitSet memoryPortraits{64};
    PortraitSet wantSmallPortraits{46};
    PortraitSet queuePortraits{40};
    PortraitSet phoneBookPortraits{46};
    std::map<std::int16_t, std::optional<wrn::tga::Pixels>> neighborPortraits;
    std::vector<std::int16_t> wantedPortraits;
    std::vector<LotUiSeams::QueuedAction> shownQueue;
    std::vector<std::shared_ptr<const wrn::tga::Pixels>> queuePictures;    // one per shown row, held while shown
    std::vector<std::shared_ptr<const wrn::tga::Pixels>> queueRowPictures; // scratch: this frame's, one per row
    LotUiSeams seams = laterLotUiSeams();
    std::filesystem::path installFolder;
    std::vector<wrn::content::Product> products;
    std::filesystem::path buildThumbnails;
    std::filesystem::path objectThumbnailsPath;
    // The catalogs: what the player took from a grid, what each grid describes, and the pictures they show.
    std::optional<std::uint32_t> pickedObject;
    CatalogGrid* pickedFrom = nullptr;
    std::map<const CatalogGrid*, std::uint32_t> describedItems;
    std::uint32_t itemToShow = 0; // 0 for none
    bool staircaseEyedropped = false;
    bool colourPicturesChanged = false;
    std::set<std::uint32_t> changedGuids; // pictures drawn since the catalogs last looked
    // Fitted pictures by (GUID, width << 16 | height, graphic); null for none.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, SharedPicture> objectPictures;
    std::map<std::uint32_t, PictureToDraw> objectQueue;
    std::set<std::uint32_t> redrawGuids;
    std::map<std::uint32_t, std::optional<wrn::tga::Pixels>> drawnObjectPictures;
    std::map<std::uint32_t, SharedPicture> careerIcons;
    std::optional<wrn::content::ObjectThumbnails> objectThumbnails; // opened on first use
    std::optional<PictureToDraw> urgentPicture;
    CatalogGrid* descriptionGrid = nullptr; // not owned
    std::optional<wrn::tga::Pixels> descriptionPicture;
    // The shown wants and fears, the lists, Zora and names counter they were built from, and the panels' caches.
    std::vector<WantsPanel::Want> shownWants;
    std::vector<WantsPanel::Want> shownFears;
    std::vector<wrn::swaf::Want> wantsBuiltFrom;
    std::vector<wrn::swaf::Want> fearsBuiltFrom;
    std::int16_t wantsZora = 0;
    std::uint32_t wantsNamesVersion = 0;
    bool wantsDirty = true;
    std::optional<std::vector<std::uint32_t>> aspirationRewards; // built once, with the career rewards
    std::vector<std::uint32_t> careerRewards;
    std::map<std::uint32_t, SharedPicture> memoryIcons; // by group; null for none
    std::optional<wrn::tga::Pixels> balloonMask;        // read once; empty when the picture is missing

    // The colour rows of catalog objects and of the design dialog, their swatch pictures, and the colours bought
    // with an object or chosen in the dialog.
    struct ShownStrips {
        std::vector<wrn::content::RecolourStrip> strips;
        std::map<std::string, std::string> modelOfSubset; // a subset's plain name → the model it belongs to
    };
    static constexpr std::uint32_t kDesignText = 0x930015; // STR# 0x93, text 0x15: the fee's "%s"
    // One row per recolourable part of the catalog object; `forHand` when its grid is the one the picked object
    // came from, whose rows are then the ones bought with it.
    std::vector<SwatchStrip::Choices> colourStrips(LotLife& lotLife, std::uint32_t guid, bool forHand);
    // A recoloured model's picture fitted into width × height, cached, a missing one too; null until drawn. A
    // missing one is asked for once.
    SharedPicture colourPicture(std::uint32_t group, const std::string& model, const std::string& subset,
                                const std::string& material, std::uint32_t pictureWidth, std::uint32_t pictureHeight);
    std::vector<SwatchStrip::Choices> designSwatches(LotLife& lotLife);
    // Opens the design dialog for the lot object at the screen point; false when it can't be recoloured.
    bool openDesign(LotLife& lotLife, std::uint32_t objectId, int x, int y, std::int32_t fee);
    // The dialog's changed rows: the chosen colours, or with `restore` the ones they replace.
    std::vector<wrn::content::RecolourChoice> designedColours(bool restore) const;
    // The colours picked in the picked object's grid where they differ from its own.
    std::vector<wrn::content::RecolourChoice> boughtColours() const;

    std::map<std::uint32_t, ShownStrips> shownStrips; // by GUID, the rows last formed
    std::vector<wrn::content::RecolourStrip> handStrips;
    std::vector<wrn::content::RecolourStrip> designStrips;
    std::uint32_t designedObject = 0;
    std::optional<wrn::content::ObjectThumbnails> colourThumbnails; // opened on first use
    // Fitted by (group, colour key, width << 16 | height); null for none.
    std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, SharedPicture> colourPictures;
    std::map<std::pair<std::uint32_t, std::uint32_t>, PictureToDraw> colourQueue; // by (group, colour key)
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::optional<wrn::tga::Pixels>> drawnColourPictures;
    LotLife* catalogLife = nullptr; // the live lot the running catalog step forms colour rows with; not owned

    // Build mode's catalogs from the build scripts and pattern packages, and the eyedropper's picks.
    // A fireplace's or staircase's texts and pictures (40 and 117 pixels a side).
    struct ScriptedItemText {
        std::string name;
        std::string description;
        std::int32_t price = 0;
        std::optional<wrn::tga::Pixels> small;
        std::optional<wrn::tga::Pixels> large;
    };
    struct WallToolEntry {
        std::uint32_t style = 0; // the wall style's id
        std::int32_t tool = 0;   // the tool's index within its style
        std::int32_t price = 0;
        std::string name;
        std::string description;
        std::optional<wrn::tga::Pixels> small;
        std::optional<wrn::tga::Pixels> large;
    };
    struct ElevationChoice {
        std::optional<wrn::content::BuildScripts::SculptBrush> brush; // none: the level tool
        std::int32_t price = 0;
    };
    struct ElevationTool {
        std::size_t brushIndex = 0; // into `sculptBrushes`
        bool isBrush = false;       // else the level tool
        ScriptedItemText text;
    };
    struct WallToolChoice {
        std::uint32_t id = 0; // the wall style, half wall or fence
        std::int32_t tool = 0;
        std::int32_t price = 0;
    };
    struct PlatformChoice {
        wrn::content::BuildScripts::PlatformEntry entry;
        std::int32_t price = 0;
    };
    struct CoveringChoice {
        std::string pictureName;
        std::int32_t cost = 0;
    };
    using Pictures = std::map<std::uint32_t, wrn::tga::Pixels>;
    using CoveringTexture = std::function<std::optional<wrn::tga::Pixels>(std::uint32_t guid, bool wall)>;

    void loadFireplaces(wrn::sim::CodeSource& source);
    void loadStaircases(wrn::sim::CodeSource& source);
    // Also loads the platform kinds and elevation tools from the same reading of the scripts.
    void loadWallTools();
    void loadPlatformKinds(const wrn::content::BuildScripts& scripts);
    void loadElevationTools(const wrn::content::BuildScripts& scripts);
    void showWallToolCatalog(CatalogGrid& grid);
    void showPlatformCatalog(CatalogGrid& grid);
    void showElevationCatalog(CatalogGrid& grid);
    std::optional<WallToolChoice> wallToolChoice() const;
    std::optional<PlatformChoice> platformChoice() const;
    std::optional<ElevationChoice> elevationChoice() const;
    std::optional<ElevationChoice> sculptBrush(wrn::content::BuildScripts::SculptBrush::Operation operation) const;
    std::int32_t levelPrice() const;
    std::optional<std::int32_t> staircasePrice(std::int32_t id) const;
    std::int32_t platformPrice(std::int32_t id) const;
    std::int32_t wallStylePrice(std::uint32_t id) const;

    void listCoverings();
    void loadFences();
    void showCoveringCatalog(CatalogGrid& grid, bool wall);
    void showFenceCatalog(CatalogGrid& grid, const std::vector<wrn::content::CatalogFence>& list,
                          std::uint32_t& choice);
    // The covering of that kind by GUID (1 to 8 hexadecimal digits) or by file name, with or without its kind's
    // prefix; null for none.
    const wrn::content::Covering* covering(std::string_view name, wrn::content::CoveringKind kind) const;
    std::optional<std::int32_t> floorPrice(std::string_view name) const;
    std::optional<std::int32_t> wallCoveringPrice(std::string_view name) const;
    std::optional<CoveringChoice> floorChoice() const;
    std::optional<CoveringChoice> wallCoveringChoice() const;
    // Null for none; valid until `setFolders` drops the pictures.
    const wrn::tga::Pixels* coveringPicture(std::uint32_t guid, bool wall, std::uint32_t size);
    const wrn::tga::Pixels* fencePicture(std::uint32_t id, std::uint32_t size);
    std::string fenceName(std::uint32_t id) const;
    void eyedropCovering(const wrn::content::Covering& picked);
    void eyedropItem(std::uint32_t guid, bool inBuild);
    void eyedropFence(std::uint32_t id);
    void eyedropStaircase(std::int32_t id, std::uint32_t guid);

    bool fireplacesLoaded = false;
    bool staircasesLoaded = false;
    bool wallToolsLoaded = false;
    bool coveringsListed = false;
    bool fencesLoaded = false;
    // The choices the build tools read; the game controller takes each picked flag and arms the tool.
    std::size_t chosenWallTool = 0;
    bool wallToolPicked = false;
    std::uint32_t chosenFloor = 0; // covering GUIDs, 0 for none
    bool floorPicked = false;
    std::uint32_t chosenWallCovering = 0;
    bool wallCoveringPicked = false;
    std::uint32_t chosenHalfWall = 0;
    std::uint32_t chosenFence = 0;
    std::int32_t chosenStaircase = -1; // none
    bool staircasePicked = false;
    std::size_t chosenPlatform = 0;
    bool platformPicked = false;
    std::size_t chosenElevation = 0;
    bool elevationPicked = false;
    std::map<std::uint32_t, ScriptedItemText> scriptedTexts; // fireplaces and staircases by GUID
    std::map<std::uint32_t, std::int32_t> staircaseIds;      // by GUID
    std::vector<WallToolEntry> wallTools;
    std::map<std::int32_t, std::int32_t> platformPrices; // by platform id
    std::vector<std::pair<wrn::content::BuildScripts::PlatformEntry, ScriptedItemText>> platformKinds;
    std::vector<ElevationChoice> sculptBrushes; // one per brush of the scripts
    std::vector<ElevationTool> elevationTools;
    std::vector<wrn::content::Covering> coverings;
    std::map<std::pair<bool, std::uint32_t>, std::size_t> coveringsById; // (wall, GUID); the first wins
    std::map<std::pair<bool, std::string>, std::size_t> coveringsByName; // (wall, lower-cased file name)
    std::vector<wrn::content::CatalogFence> halfWalls;
    std::vector<wrn::content::CatalogFence> fences;
    std::set<std::uint32_t> archIds;
    std::uint32_t fenceToShow = 0;                               // 0 for none
    std::optional<wrn::content::CoveringColors> coveringColours; // opened on first use
    // Every picture asked for by (id, side), the misses too.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::optional<wrn::tga::Pixels>> coveringPictures;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::optional<wrn::tga::Pixels>> fencePictures;
    CoveringTexture coveringTexture; // installed by the game controller
    std::future<Pictures> coveringPicturesTask;
    std::future<Pictures> fencePicturesTask;

private:
    // Whether the three panels the lot UI can't do without were loaded.
    bool ready() const;
    // The first direct child of the window with the control id, or -1.
    int child(int window, std::uint32_t id) const;
    int loadScript(std::uint32_t instance, int y);
    void loadScripts();
    void finishLoading();
    void readPortraitFrame();
    void keepOnly(int window, std::span<const int> kept);
    void hideMainWindows();
    Action modeButtonClicked(int handle);
    std::optional<Action> livePanelClicked(int handle);
    void showPanelPortrait();
    void showAwayAndMoods(LotLife& lotLife, const std::vector<std::int16_t>& household);
    void showNames(LotLife& lotLife, std::int16_t selectedZora, const std::vector<std::int16_t>& household);
    void switchPetPanel(bool pet);
    void blinkPause(bool paused);
    int shownPanel() const;
    bool isPet(LotLife& lotLife, std::int16_t zora) const;
    std::shared_ptr<const wrn::tga::Pixels> answerFromSources(PortraitSet& set, LotLife& lotLife, std::int16_t id);
    void clearPortraitSets();
    std::optional<Action> sharedButtonClicked(int handle);
    void choosePicked(CatalogGrid& grid, std::uint32_t guid);
    void describe(wrn::sim::CodeSource& source, CatalogGrid& grid, std::uint32_t guid);
    void showGridPictures(wrn::sim::CodeSource& source, CatalogGrid& grid);
    bool cachedAt40(std::uint32_t guid) const;
    void dropPictures(std::uint32_t guid);
    static Action speedOrOptionsAction(std::uint32_t id, bool inOptions);
    void showWants(LotLife& lotLife, std::int16_t zora);
    bool wantPicturePending(const wrn::swaf::Want& want, const WantsPanel::Want& entry) const;
    std::string wantText(const wrn::content::WantDefinition& definition, std::uint32_t number);
    std::optional<Action> notificationClicked(int handle);
    std::vector<SwatchStrip::Choices> describedColours(const CatalogGrid& grid, std::uint32_t guid);
    void showColourChanges(CatalogGrid& grid);
    void askRecolouredPicture(CatalogGrid& grid, std::uint32_t guid);
    void showDesignPictures();
    void setDrawnColourPicture(const PictureToDraw& request, std::optional<wrn::tga::Pixels> picture);
    SharedPicture heldPicture(LotLife& lotLife, std::uint32_t shownGuid, std::uint32_t saleGuid, int control);

    // Build mode's catalogs.
    wrn::content::CoveringColors& buildModeColours();
    std::optional<CoveringChoice> chosenCovering(std::uint32_t guid, bool wall) const;
    void loadBuildLists(wrn::sim::CodeSource& source);
    void showPendingFence();
    void showBuildGrid(wrn::sim::CodeSource& source, const Affords& affords);
};

// The control id a ":bl" marker text names: the text less its last three characters, 1 to 8 hexadecimal digits
// (either case) after an optional "0x"; nothing for any other text.
std::optional<std::uint32_t> anchorMarkerId(std::string_view text);

// The buy catalog: every listed object by price, cheapest first, equal prices in the code source's order.
std::vector<BuyPanel::Entry> buyCatalog(wrn::sim::CodeSource& source);
// The build catalog's object entries, likewise.
std::vector<BuildPanel::Entry> buildCatalog(wrn::sim::CodeSource& source);
// The picture scaled to width × height when it is larger either way, else centred on a clear canvas of that size.
wrn::tga::Pixels fittedPicture(const wrn::tga::Pixels& picture, std::uint32_t width, std::uint32_t height);

// The model and group a colour choice is drawn and kept under: the model of its subset's plain name, else its own;
// the group of that model's plain name, else `otherwise`.
std::pair<std::string, std::uint32_t> colourChoiceDrawnAs(const wrn::content::RecolourChoice& choice,
                                                          const std::map<std::string, std::string>& modelOfSubset,
                                                          const std::map<std::string, std::uint32_t>& groupOfModel,
                                                          std::uint32_t otherwise);

// Whether the two lists hold the same wants, held flags included.
bool sameWants(const std::vector<wrn::swaf::Want>& a, const std::vector<wrn::swaf::Want>& b);

// The text with its first "%s" replaced by the value, taken literally.
std::string replaceFirstPlaceholder(std::string_view text, std::string_view value);

} // namespace app
