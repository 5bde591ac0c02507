/*
 * Puts the main menu on the UI screen: a backdrop, a beacon animation, three neighborhood tiles to
 * a page and a preview window. setUpTiles() lists the neighborhoods and starts reading their tile
 * videos in the background; showPage() depends on that list and those futures, and playVideos()
 * advances the videos it started. showPendingPreview() opens the preview once a lone tile click
 * has waited out the double-click time. showChooser() and closeChooser() lay the same menu over a
 * running game and take it away again, switching the modal window and the world's mouse input with
 * it.
 */
#include "app/menu/main_menu.h"

#include "app/cursors/cursors.h"
#include "app/game/game.h"
#include "app/lot_ui/lot_ui.h"
#include "app/menu/menu_zora.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/widgets/description_box.h"
#include "content/nhood/neighborhood_folders.h"
#include "formats/picture/picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <semaphore>
#include <stdexcept>

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMenuGroup = 0xA99D8A11;
constexpr std::uint32_t kMainMenuScript = 0x49001017;
constexpr std::uint32_t kTileScript = 0x49001018;
constexpr std::uint32_t kPreviewScript = 0x49001021;

constexpr std::uint32_t kBeacon = 0xABC;
constexpr std::uint32_t kBeaconProperties = 0x8D9DF6D4;
constexpr unsigned kBeaconValue = 30;
constexpr std::uint32_t kZoraProperties = 0x4DC1DCE2;
constexpr std::uint32_t kTileContainer = 0x1006;
constexpr std::uint32_t kTileName = 0xA5;
constexpr std::uint32_t kTilePicture = 0xA1;
constexpr std::uint32_t kTileButton = 0xA2;
constexpr std::uint32_t kPreviewPicture = 0x2001;
constexpr std::uint32_t kPreviewDescription = 0x2002;
constexpr std::uint32_t kPreviewName = 0x2003;
constexpr std::size_t kTileNameLength = 30;
constexpr std::size_t kDescriptionLength = 1000;

constexpr std::uint32_t kZoraPictures = 0x499DB772;
constexpr std::uint32_t kMenuTexts = 0x7F3A262A;
constexpr std::uint32_t kMenuTable = 0x86;
constexpr std::uint32_t kTileTip = 0x3F;
constexpr std::uint32_t kNoDescription = 0x34;

constexpr int kBackdropFrame = 11; // pixels of the backdrop picture's edge that are never shown
constexpr std::uint32_t kLargestPictureSide = 0x4000;

// A picture file, read whole; nothing when it is missing, empty, too large or no picture.
std::optional<wrn::tga::Pixels> readImage(const fs::path& file) {
    const std::vector<std::uint8_t> bytes = readMenuFile(file);
    if (bytes.empty()) return std::nullopt;
    return wrn::image::decode(bytes, kLargestPictureSide);
}

// The last window with the id under `root`, entering only windows whose own flag shows them.
int lastShownWithId(const wrn::ui::Screen& screen, int root, std::uint32_t id) {
    // Depth first with a stack: children go on in reverse, so they come off in order and the last
    // match wins. A hidden window drops its whole subtree. The flag of `root` itself isn't tested,
    // so this also works on the preview while it is hidden. The result is -1 without a match.
    int found = -1;
    std::vector<int> open(screen.children(root).rbegin(), screen.children(root).rend());
    while (!open.empty()) {
        const int h = open.back();
        open.pop_back();
        if (!screen.visible(h)) continue;
        if (screen.id(h) == id) found = h;
        const std::vector<int>& children = screen.children(h);
        open.insert(open.end(), children.rbegin(), children.rend());
    }
    return found;
}

std::string withName(std::string tip, std::string_view name) {
    // Replaces the first "%s" alone; a tip without one comes back unchanged.
    if (const std::size_t at = tip.find("%s"); at != std::string::npos) tip.replace(at, 2, name);
    return tip;
}

} // namespace

std::vector<std::uint8_t> readMenuFile(const fs::path& file) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size == 0 || size > kLargestMenuFile) return {};
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank after its size was taken fails this read and counts as unreadable, so a
    // half-filled buffer is never returned.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return {};
    return bytes;
}

std::vector<std::shared_future<std::vector<std::uint8_t>>> startTilePictures(const std::vector<fs::path>& files,
                                                                             const MenuFileReader& read) {
    // Shared by the tasks, because they can outlive this call. Every file gets its task at once,
    // but a task beyond the limit waits in acquire(). Dropping the last future of an unfinished
    // task blocks until that task ends.
    auto reads = std::make_shared<std::counting_semaphore<kMostTileReads>>(kMostTileReads);
    std::vector<std::shared_future<std::vector<std::uint8_t>>> pictures;
    pictures.reserve(files.size());
    for (const fs::path& file : files) {
        pictures.push_back(std::async(std::launch::async, [reads, file, read] {
                               reads->acquire();
                               std::vector<std::uint8_t> bytes;
                               // Catching here lets a failed read still reach release(); otherwise
                               // its slot would stay taken and waiting tasks could hang.
                               try {
                                   bytes = read(file);
                               } catch (const std::exception&) {
                                   // A file that can't be read leaves its tile to the neighborhood's picture.
                               }
                               reads->release();
                               return bytes;
                           }).share());
    }
    return pictures;
}

std::size_t subHoodCount(const std::map<std::uint32_t, wrn::nhoodid::NeighborhoodId>& records,
                         std::string_view folderName, const SubHoodButton& row) {
    // A record counts when its name is the folder name, its second name isn't empty and both pack
    // and type fit the row. With the row {10, 0x2010, 5, 7}, a record of kind 10 and type 6
    // counts, while one of type 4 doesn't.
    return static_cast<std::size_t>(std::count_if(records.begin(), records.end(), [&](const auto& each) {
        const wrn::nhoodid::NeighborhoodId& record = each.second;
        return record.name == folderName && !record.secondName.empty() && record.type >= row.firstType &&
               record.type <= row.lastType && record.kind == row.packBit;
    }));
}

std::string Game::menuText(std::uint32_t number) {
    try {
        // The shift binds before the |, so table 0x86 and text 0x3F give 0x86003F.
        return ui.text(kMenuTexts, kMenuTable << 16 | number, 1);
    } catch (const std::runtime_error& error) {
        WRN_WARN_ONCE(std::string("menu: a text can't be read: ") + error.what());
        return {};
    }
}

void Game::setUpMenu() {
    screen.screenSize = {uiWidth, uiHeight};
    menuWindow = screen.load(kMenuGroup, kMainMenuScript, 0, 0, -1);
    if (menuWindow < 0) throw std::runtime_error("the main menu's UI script is missing");
    centreMenu();

    screen.setVisible(screen.find(menuWindow, kBackdrop), true);
    fitBackdrop();
    beaconWindow = screen.find(menuWindow, kBeacon);
    playBeacon();
}

void Game::fitBackdrop() {
    const int backdrop = screen.find(menuWindow, kBackdrop);
    const wrn::ui::Size picture = screen.imageSize(backdrop);
    // At least one pixel must remain inside the frame, so both sides need 23 or more; this also
    // keeps the divisions below away from zero.
    if (backdrop < 0 || picture.width < 2 * kBackdropFrame + 1 || picture.height < 2 * kBackdropFrame + 1) return;
    const double usableWidth = picture.width - 2 * kBackdropFrame;
    const double usableHeight = picture.height - 2 * kBackdropFrame;
    // The larger ratio makes the picture cover the whole UI and overhang on the other axis. A
    // picture of 822 by 622 has 800 by 600 usable; for a UI of 1600 by 900 the scale is max(2,
    // 1.5) = 2, giving 1600 by 1200.
    const double scale = std::max(uiWidth / usableWidth, uiHeight / usableHeight);
    // Rounded up, since rounding down could leave an uncovered strip at the edge.
    const int width = static_cast<int>(std::ceil(scale * usableWidth));
    const int height = static_cast<int>(std::ceil(scale * usableHeight));
    screen.resize(backdrop, width, height);
    screen.setImagePart(
        backdrop, {kBackdropFrame, kBackdropFrame, picture.width - kBackdropFrame, picture.height - kBackdropFrame});
    // Centred on the UI, then shifted by the menu's own offset because the backdrop is placed
    // relative to the menu window. In the example above, y is -150 - menuY.
    screen.move(backdrop, (uiWidth - width) / 2 - menuX, (uiHeight - height) / 2 - menuY);
}

void Game::playBeacon() {
    // Cleared first, so each early return below leaves no animation running.
    beacon.reset();
    if (beaconWindow < 0) return;
    const std::vector<std::string> lines = screen.childTexts(screen.find(beaconWindow, kBeaconProperties));
    wrn::ui::AnimatedBitmap animation(lines, screen.imageSize(beaconWindow).width, screen.width(beaconWindow),
                                      kBeaconValue);
    if (!animation.play(0)) return;
    beacon = animation;
    // Must be set before showBeacon(), which measures the elapsed time from it.
    beaconStartMs = platform.ticksNs() / 1'000'000;
    showBeacon();
}

void Game::showBeacon() {
    if (!beacon) return;
    if (!screen.shown(beaconWindow)) {
        // A beacon that is no longer shown is dropped, not paused; showChooser() starts it afresh
        // through playBeacon().
        beacon.reset();
        return;
    }
    const std::uint64_t nowMs = platform.ticksNs() / 1'000'000;
    // A clock at or before the start counts as 0 instead of wrapping around, and the time stops
    // growing at the 32-bit maximum of milliseconds.
    const std::uint64_t elapsed =
        std::min<std::uint64_t>(nowMs > beaconStartMs ? nowMs - beaconStartMs : 0, std::uint64_t{4294967295});
    const int frame = beacon->at(static_cast<std::int64_t>(elapsed)).frame;
    const int width = screen.width(beaconWindow);
    const int height = std::min(screen.height(beaconWindow), screen.imageSize(beaconWindow).height);
    // The frames lie side by side, each as wide as the window: at width 40, frame 3 is the strip
    // from x 120 to 160.
    screen.setImagePart(beaconWindow, {frame * width, 0, frame * width + width, height});
}

void Game::pickMenuZora(std::mt19937& random) {
    const int properties = screen.find(menuWindow, kZoraProperties);
    for (const MenuZoraLine& line : menuZoraLines(screen.childTexts(properties))) {
        // An empty list would make the modulo below divide by zero; skipping it here also draws no
        // random number for it.
        if (line.pictures.empty()) continue;
        const auto n = static_cast<std::uint32_t>(random());
        const std::uint32_t instance = line.pictures[n % line.pictures.size()];
        // A picture that can't be loaded leaves the window as it was.
        if (std::optional<wrn::tga::Pixels> picture = ui.image(kZoraPictures, instance))
            screen.setImage(screen.find(menuWindow, line.window), std::move(*picture));
    }
}

void Game::setUpTiles() {
    neighborhoods = wrn::content::listNeighborhoods(options.saveFolder / "Neighborhoods");
    wrn::diag::write(wrn::diag::Level::info, fmt::format("{} neighborhoods", neighborhoods.size()));

    // Without the container the tiles are left out, rather than loaded as windows of their own.
    for (PartOwner<DescriptionBox>& box : tileBoxes)
        box = makePart<DescriptionBox>();
    if (const int container = screen.find(menuWindow, kTileContainer); container >= 0) {
        for (std::size_t i = 0; i < tileWindows.size(); ++i) {
            tileWindows[i] = screen.load(kMenuGroup, kTileScript, 0, 0, container);
            tileBoxes[i]->attach(screen, screen.find(tileWindows[i], kTileName), kTileNameLength, true);
        }
        const int tileWidth = screen.width(tileWindows[0]);
        const int tileHeight = screen.height(tileWindows[0]);
        // The 8 is two gaps of 4 between three tiles. With a container 800 wide and tiles of 200,
        // x0 is 96 and the tiles stand at 96, 300 and 504.
        const int x0 = (screen.width(container) - 3 * tileWidth - 8) / 2;
        const int y = (screen.height(container) - tileHeight) / 2;
        for (int i = 0; i < 3; ++i)
            screen.move(tileWindows[static_cast<std::size_t>(i)], x0 + i * (tileWidth + 4), y);
    }

    std::vector<fs::path> files;
    // One file per neighborhood, in the same order, so that showPage() can use one index for both
    // lists. A folder N001 gives N001_Neighborhood.reia.
    for (const wrn::content::NeighborhoodEntry& entry : neighborhoods)
        files.push_back(entry.folder / (entry.folder.filename().native() + "_Neighborhood.reia"));
    tilePictures = startTilePictures(files);
    // Rounds up to whole pages: 7 neighborhoods make 3. An empty list still has one page, with its
    // tiles hidden.
    pageCount = std::max<std::int32_t>(1, static_cast<std::int32_t>((neighborhoods.size() + 2) / 3));
}

void Game::showPage() {
    for (std::size_t i = 0; i < tileWindows.size(); ++i) {
        TileVideo& video = tileVideos[i];
        // Reset even for a tile about to be hidden, so playVideos() finds no frames left from the
        // previous page.
        resetVideo(video);
        const int tile = tileWindows[i];
        // On page 2 the middle tile (i = 1) shows neighborhood 7, counting from 0.
        const std::size_t h = static_cast<std::size_t>(page) * 3 + i;
        const bool shown = h < neighborhoods.size();
        screen.setVisible(tile, shown);
        if (!shown) continue;

        const wrn::content::NeighborhoodEntry& entry = neighborhoods[h];
        tileBoxes[i]->setText(screen, entry.name);
        screen.setTip(screen.find(tile, kTileButton), menuText(kTileTip));
        video.window = screen.find(tile, kTilePicture);
        // get() blocks until this file has been read. It returns a reference to bytes held by the
        // shared future, and the video's frames point into them, so tilePictures must not be
        // replaced while a video plays.
        if (startVideo(video, tilePictures[h].get()))
            screen.setImage(video.window, video.picture);
        else if (std::optional<wrn::tga::Pixels> picture = readImage(entry.picture))
            screen.setImage(video.window, std::move(*picture));
    }
    screen.setVisible(screen.find(menuWindow, kPreviousPage), page > 0);
    screen.setVisible(screen.find(menuWindow, kNextPage), page + 1 < pageCount);
    // Taken last, so time spent waiting for reads above doesn't make the videos skip frames.
    pageShownAt = platform.ticksNs();
}

void Game::playVideos() {
    const std::uint64_t now = platform.ticksNs();
    // The times are unsigned, so the smaller is taken from the larger and the sign added
    // afterwards; stepVideo() treats a negative time as the first frame.
    const double seconds = now >= pageShownAt ? static_cast<double>(now - pageShownAt) / 1e9
                                              : -static_cast<double>(pageShownAt - now) / 1e9;
    for (TileVideo& video : tileVideos) {
        if (stepVideo(video, seconds)) screen.setImage(video.window, video.picture);
    }
}

void Game::setUpPreview() {
    previewWindow = screen.load(kMenuGroup, kPreviewScript, menuX, menuY, -1);
    screen.setVisible(previewWindow, false);
    previewDescription = makePart<DescriptionBox>();
    previewDescription->attach(screen, screen.find(previewWindow, kPreviewDescription), kDescriptionLength, false);
    // Keeps the tips as loaded, with their "%s". showPreview() overwrites the buttons' tips with a
    // neighborhood's name filled in, so the next preview needs these originals.
    for (const SubHoodButton& row : kSubHoodButtons)
        subHoodTips.push_back(screen.tip(lastShownWithId(screen, previewWindow, row.button)));
}

void Game::showPreview() {
    if (chosenNeighborhood < 0 || static_cast<std::size_t>(chosenNeighborhood) >= neighborhoods.size()) return;
    unfocusTileBoxes();
    const wrn::content::NeighborhoodEntry& entry = neighborhoods[static_cast<std::size_t>(chosenNeighborhood)];
    screen.setText(screen.find(previewWindow, kPreviewName), entry.name);
    previewDescription->setText(screen, entry.description.empty() ? menuText(kNoDescription) : entry.description);
    if (std::optional<wrn::tga::Pixels> picture = readImage(entry.picture))
        screen.setImage(screen.find(previewWindow, kPreviewPicture), std::move(*picture));

    // Read again for each preview, so the counts follow what is in the folder now.
    const auto records = wrn::content::neighborhoodIds(options.saveFolder / "Neighborhoods");
    const std::string folderName = entry.folder.filename().string();
    for (std::size_t row = 0; row < kSubHoodButtons.size(); ++row) {
        const SubHoodButton& button = kSubHoodButtons[row];
        const int h = lastShownWithId(screen, previewWindow, button.button);
        // A row whose pack isn't installed keeps its button untouched; pack bit 10 tests 0x400 in
        // the mask.
        if (h < 0 || (installedPacks & (1u << button.packBit)) == 0) continue;
        const std::size_t count = subHoodCount(records, folderName, button);
        screen.setEnabled(h, count > 0);
        if (count > 0 && row < subHoodTips.size() && !subHoodTips[row].empty())
            screen.setTip(h, withName(subHoodTips[row], entry.name));
    }
    screen.setVisible(previewWindow, true);
    screen.modal = previewWindow;
}

void Game::showPendingPreview(std::uint64_t now) {
    // The exact counterpart of the test in menuClicked(): at 250 ms a second click still makes a
    // double click, and the preview opens only after that.
    if (!firstClick.waiting || now - firstClick.at <= kDoubleClickNs) return;
    chosenNeighborhood = firstClick.neighborhood;
    // Cleared so that the same click doesn't open the preview again on the next call.
    firstClick.waiting = false;
    showPreview();
}

void Game::showChooser() {
    // A press or drag begun on the world ends here: the menu covers it.
    pressPending = false;
    dragging = false;
    screen.remove(pressWindow);
    pressWindow = -1;
    endCameraDrag();

    screen.setVisible(screen.find(menuWindow, kBackdrop), false);
    screen.setVisible(screen.find(menuWindow, kHiddenOverGame), false);
    screen.setVisible(screen.find(menuWindow, kBackPanel), true);
    // On a lot its screen steps aside; otherwise the neighborhood's screen and its lot tag do.
    if (lotShown) {
        if (lotUi) lotUi->hideForFreeCamera(true);
    } else if (hoodUi) {
        hoodUi->hideAll(true);
        hoodUi->showTag(0, 0, 0);
    }
    worldTakesMouse = false;
    if (cursors) cursors->show(1);

    screen.setVisible(menuWindow, true);
    playBeacon();
    // The preview is raised second so that it lies above the menu when it opens.
    screen.raise(menuWindow);
    screen.raise(previewWindow);
    screen.modal = menuWindow;
}

void Game::closeChooser() {
    // Forgets a waiting first click, which showPendingPreview() would otherwise turn into a
    // preview over the game.
    firstClick = {};
    unfocusTileBoxes();
    screen.setVisible(menuWindow, false);
    screen.modal = -1;
    if (lotShown) {
        if (lotUi) lotUi->hideForFreeCamera(false);
    } else if (hoodUi) {
        hoodUi->hideAll(false);
    }
    worldTakesMouse = true;
}

void Game::unfocusTileBoxes() {
    for (PartOwner<DescriptionBox>& box : tileBoxes)
        if (box) box->unfocus(screen);
}

} // namespace app
